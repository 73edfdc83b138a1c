#pragma once
// Everything the builder writes into a "Data" folder, gathered in memory first so
// that every source step only fills its part and one writer lays out the files.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/geodata/AscFile.h"
#include "core/geodata/GeoTables.h"

struct TBuiltLake {
    TLakeIndexRec Rec{};
    std::vector<TAscPoint> Points;  // closed ring, latitude positive to the south
};
struct TBuiltRiver {
    TRiverIndexRec Rec{};
    std::vector<TAscPoint> Points;  // from source to mouth
};
struct TBuiltBorder {
    TBorderIndexRec Rec{};
    std::vector<TAscPoint> Points;
};

struct TGeoDataSet {
    std::unique_ptr<TTopoGrid> Topo = std::make_unique<TTopoGrid>();
    std::unique_ptr<TVegGrid> Veg = std::make_unique<TVegGrid>();
    // Ids are the 1-based positions in these lists.
    std::vector<TBuiltLake> Lakes;
    std::vector<TBuiltRiver> Rivers;
    std::vector<TRiverSystemRec> RiverSystems;
    std::vector<TBuiltBorder> Borders;
    std::vector<TCityFileRec> Cities;
    std::vector<TNativeNameRec> NativeNames;
    std::vector<TCountryRec> Countries;
    // Small height tiles by tile number (300 x 150 height codes, north row first).
    std::map<int32_t, std::vector<int16_t>> SmallTopoTiles;
};

// The box of a point list, in the coordinates of the points.
TGeoBoundsRec BoundsOf(const std::vector<TAscPoint>& points);

// Writes every file of the data set into a new (staging) folder,
// reporting each step on stdout. Index tables are padded with empty records.
void WriteDataSet(const TGeoDataSet& data, const std::string& dataFolder);
