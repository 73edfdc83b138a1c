#pragma once
// The shapes of the geodata grids and tables held in memory.
#include <cstdint>
#include <string>

#include "core/geodata/GeoDataRecords.h"
#include "core/geodata/GeoGrid.h"

// 8 arc-minute world grids, row 1 at the north pole, column 1 at -180 degrees,
// and their 3x3 reductions (24' and 72').
using TTopoGrid = TGeoGrid<TTopoCell, 1350, 2700>;
using TTopoGridMedium = TGeoGrid<int16_t, 450, 900>;
using TTopoGridSmall = TGeoGrid<int16_t, 150, 300>;
using TVegGrid = TGeoGrid<TVegCell, 1350, 2700>;
using TVegGridMedium = TGeoGrid<TVegCell, 450, 900>;
using TVegGridSmall = TGeoGrid<TVegCell, 150, 300>;

constexpr int32_t kLakeRecords = 20000;
constexpr int32_t kRiverRecords = 10000;
constexpr int32_t kRiverSystemRecords = 1000;
constexpr int32_t kBorderRecords = 3000;
constexpr int32_t kCityRecords = 150000;
constexpr int32_t kNativeNameRecords = 5000;
constexpr int32_t kCountryRecords = 4000;

using TLakeTable = TGeoTable<TLakeIndexRec, kLakeRecords>;
using TRiverTable = TGeoTable<TRiverIndexRec, kRiverRecords>;
using TRiverSystemTable = TGeoTable<TRiverSystemRec, kRiverSystemRecords>;
using TBorderTable = TGeoTable<TBorderIndexRec, kBorderRecords>;

// A town in memory. Latitude is positive to the south (the file's value negated).
struct TCityRec {
    int32_t Number = 0;  // 0 = unused place
    int32_t Unused = 0;
    int32_t Population = 0;
    int32_t NativeNameIndex = 0;
    int32_t AgglomerationPopulation = 0;
    int32_t CountryIndex = 0;
    uint8_t IsCapital = 0;
    double Longitude = 0;
    double Latitude = 0;
    std::string Name;  // UTF-8
    // Working fields of the towns layer, rewritten by every drawing of it.
    std::string LabelText;
    uint8_t Shown = 0;
    uint8_t SymbolVisible = 0;
    uint8_t LabelVisible = 0;
    TGeoBoundsRec SymbolBox{};
};

using TCityTable = TGeoTable<TCityRec, kCityRecords>;
using TNativeNameTable = TGeoTable<TNativeNameRec, kNativeNameRecords>;
using TCountryTable = TGeoTable<TCountryRec, kCountryRecords>;
