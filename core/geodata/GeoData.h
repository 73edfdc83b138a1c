#pragma once
// The geodata tables of the process, filled once at start-up (the vegetation
// grids on first need) and read directly by the drawing code.
#include <string>

#include "core/geodata/GeoTables.h"

extern TTopoGrid TopoGrid;
extern TTopoGridMedium TopoGridMedium;
extern TTopoGridSmall TopoGridSmall;
extern TVegGrid VegGrid;
extern TVegGridMedium VegGridMedium;
extern TVegGridSmall VegGridSmall;
extern bool VegGridLoaded;

extern TLakeTable LakeTable;
extern TRiverTable RiverTable;
extern TRiverSystemTable RiverSystemTable;
extern TBorderTable BorderTable;
extern TCityTable CityTable;
extern TNativeNameTable NativeNameTable;
extern TCountryTable CountryTable;

// The loaders read from the data folder given (with or without a trailing "/").
// A missing or short required file raises GeoDataFileError naming the file; the
// table in memory is then left as it was.
void LoadTopoGrid(const std::string& dataFolder);
void LoadVegGrid(const std::string& dataFolder);  // no error when VegArr.BIN is missing
void LoadLakeIndex(const std::string& dataFolder);
void LoadRiverIndex(const std::string& dataFolder);
void LoadRiverSystemIndex(const std::string& dataFolder);
void LoadStateBorderIndex(const std::string& dataFolder);
void LoadCityTable(const std::string& dataFolder);
void LoadNativeNameTable(const std::string& dataFolder);
void LoadCountryTable(const std::string& dataFolder);
void FinishGeoDataLoading(const std::string& dataFolder);

// Every start-up table, in the start-up order.
void LoadGlobalGeoData(const std::string& dataFolder);

// The same from the program's DataFolder.
void LoadTopoGrid();
void LoadVegGrid();
void LoadLakeIndex();
void LoadRiverIndex();
void LoadRiverSystemIndex();
void LoadStateBorderIndex();
void LoadCityTable();
void LoadNativeNameTable();
void LoadCountryTable();
void LoadGlobalGeoData();

// Empties every table again (program end, tests).
void ClearGlobalGeoData();

// The town's name; in German the German name of its native-name record when it has one.
void GetCityName(int32_t town, std::string& name);
// The country's name 1 or 2 in the interface language. The town must have a country.
void GetCityCountryName(int32_t town, std::string& name);
void GetCityCountryName2(int32_t town, std::string& name);
