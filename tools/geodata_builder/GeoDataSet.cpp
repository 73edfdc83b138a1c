/*
 * Lays out a finished TGeoDataSet as the files of a data folder. Grids and height tiles go first,
 * then lakes, rivers, river systems and borders, and last the town, name and country tables. For
 * lakes, rivers and borders, each item's points go into a file of their own while its record goes
 * into a fixed-size table, both under the same id. Too many items for a table raise an error,
 * which leaves the files written so far in place.
 */
#include "GeoDataSet.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/GeoGridFiles.h"
#include "core/geodata/IndexTableFile.h"
#include "core/geodata/TileIndexFile.h"
#include "core/geodata/TownTableFiles.h"
#include "core/geodata/Tiles.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"

// Latitudes keep the sign of the points, so for stored points with south positive LatMin is the
// northern edge.
TGeoBoundsRec BoundsOf(const std::vector<TAscPoint>& points)
{
    // Starts inside out, so that the first point sets all four sides; without points a zero box is
    // returned instead.
    TGeoBoundsRec b{1e9, -1e9, 1e9, -1e9};
    for (const TAscPoint& p : points) {
        b.LonMin = std::min(b.LonMin, p.X);
        b.LonMax = std::max(b.LonMax, p.X);
        b.LatMin = std::min(b.LatMin, p.Y);
        b.LatMax = std::max(b.LatMax, p.Y);
    }
    return points.empty() ? TGeoBoundsRec{} : b;
}

namespace {

// Every file goes into a staging folder that is moved into place as a whole.
constexpr geofile::WriteMode kStaged = geofile::WriteMode::Staged;

// Ids run from 1 to Table::Count, and -1 marks a record as unused until WriteVectors fills it.
template <typename Table>
std::unique_ptr<Table> EmptyTable()
{
    auto t = std::make_unique<Table>();
    for (int32_t i = 1; i <= Table::Count; ++i)
        (*t)[i].Id = -1;
    return t;
}

// Copies each record into its table slot and writes its points to the file named for that id. The
// caller writes the table itself afterwards.
template <typename Built, typename Table>
void WriteVectors(const std::vector<Built>& items, Table& table, const std::string& dataFolder,
                  std::string (*fileName)(int32_t), const char* what)
{
    // Checked before the first file is written, since a larger id would fall outside the table.
    if (items.size() > static_cast<size_t>(Table::Count))
        throw std::runtime_error(std::string("too many ") + what);
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i + 1);
        table[id] = items[i].Rec;
        // The id comes from the position in the list and replaces whatever the record carried.
        table[id].Id = id;
        WriteAscFile(geofile::Join(dataFolder, fileName(id)), items[i].Points, kStaged);
    }
    std::printf("  %zu %s\n", items.size(), what);
    std::fflush(stdout);
}

} // namespace

void WriteDataSet(const TGeoDataSet& data, const std::string& dataFolder)
{
    std::printf("writing %s\n", dataFolder.c_str());
    WriteTopoGridFile(geofile::Join(dataFolder, geonames::TopoGrid), *data.Topo, kStaged);
    WriteVegGridFile(geofile::Join(dataFolder, geonames::VegGrid), *data.Veg, kStaged);
    std::printf("  height and colour grids\n");
    // The tile index lists every tile file written, so that a mirror serving
    // this folder's tiles offers them to a data folder that lacks them.
    TGeoIndex tileIndex(kTileIndexEntries);
    for (const auto& [n, codes] : data.SmallTopoTiles) {
        TRG picture;
        EncodeHeightTile(codes.data(), 0, picture);
        const QByteArray png = EncodePng(picture, 6);
        const std::string file = TileFileName(TTileKind::Heights, 0, n);
        // The index entry holds the bare file name, while the file on disk also has its folder and
        // ending.
        const std::string name = TileFolder(TTileKind::Heights) + file + ".F02";
        geofile::WriteFile(geofile::Join(dataFolder, name), png.constData(), size_t(png.size()), kStaged);
        // Each number owns six consecutive slots and uses the first: tile 1 goes to slot 0, tile 2
        // to 6 and tile 1296 to 7770. Numbers outside the range get no entry.
        if (n >= 1 && n <= 1296)
            tileIndex[size_t(n - 1) * 6] = {file, 2, int32_t(png.size())};
    }
    // Without small tiles no index is written, which is why WriteDataFolder tests whether the
    // "Server" folder exists.
    if (!data.SmallTopoTiles.empty()) {
        const std::string index = WriteTileIndex(tileIndex);
        geofile::WriteFile(geofile::Join(dataFolder, "Server/Index.BIN"), index.data(), index.size(), kStaged);
        std::printf("  %zu small height tiles and their index\n", data.SmallTopoTiles.size());
    }

    auto lakes = EmptyTable<TLakeTable>();
    WriteVectors(data.Lakes, *lakes, dataFolder, LakeFileName, "lakes");
    WriteIndexTableFile(geofile::Join(dataFolder, geonames::LakeIndex), *lakes, kStaged);

    auto rivers = EmptyTable<TRiverTable>();
    WriteVectors(data.Rivers, *rivers, dataFolder, RiverFileName, "rivers");
    WriteIndexTableFile(geofile::Join(dataFolder, geonames::RiverIndex), *rivers, kStaged);

    auto systems = std::make_unique<TRiverSystemTable>();
    if (data.RiverSystems.size() > static_cast<size_t>(kRiverSystemRecords))
        throw std::runtime_error("too many river systems");
    // An unused river system is marked by -1 as its first member, not by an id. All records are
    // marked first, then the real ones overwrite theirs from 1 upwards.
    for (int32_t i = 1; i <= kRiverSystemRecords; ++i)
        (*systems)[i].Members[0] = -1;
    for (size_t i = 0; i < data.RiverSystems.size(); ++i)
        (*systems)[static_cast<int32_t>(i + 1)] = data.RiverSystems[i];
    WriteIndexTableFile(geofile::Join(dataFolder, geonames::RiverSystemIndex), *systems, kStaged);
    std::printf("  %zu river systems\n", data.RiverSystems.size());

    auto borders = EmptyTable<TBorderTable>();
    WriteVectors(data.Borders, *borders, dataFolder, BorderFileName, "borders");
    WriteIndexTableFile(geofile::Join(dataFolder, geonames::StateBorderIndex), *borders, kStaged);

    WriteCityFile(geofile::Join(dataFolder, geonames::CityTable), data.Cities, kStaged);
    WriteNativeNameFile(geofile::Join(dataFolder, geonames::NativeNameTable), data.NativeNames, kStaged);
    WriteCountryFile(geofile::Join(dataFolder, geonames::CountryTable), data.Countries, kStaged);
    std::printf("  %zu towns, %zu native names, %zu countries\n", data.Cities.size(), data.NativeNames.size(),
                data.Countries.size());
    std::fflush(stdout);
}
