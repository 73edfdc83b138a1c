/*
 * Holds the global geodata tables, fills them from files and looks up town and country names in
 * them. Each table loader reads into a local table first and moves it into the global one only
 * after the read succeeded, so an exception keeps the old contents. The overloads without a
 * parameter pass on DataFolder. Nothing here takes a lock, so loading and clearing must not
 * overlap with code that reads the tables.
 */
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoServer.h"

#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/GeoGridFiles.h"
#include "core/geodata/GridReduction.h"
#include "core/geodata/IndexTableFile.h"
#include "core/geodata/TownTableFiles.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"

TTopoGrid TopoGrid;
TTopoGridMedium TopoGridMedium;
TTopoGridSmall TopoGridSmall;
TVegGrid VegGrid;
TVegGridMedium VegGridMedium;
TVegGridSmall VegGridSmall;
// Becomes true only after all three vegetation grids are filled, and stays as it was when the file
// is missing.
bool VegGridLoaded = false;

TLakeTable LakeTable;
TRiverTable RiverTable;
TRiverSystemTable RiverSystemTable;
TBorderTable BorderTable;
TCityTable CityTable;
TNativeNameTable NativeNameTable;
TCountryTable CountryTable;

namespace {

std::string PathOf(const std::string& dataFolder, std::string_view name) { return geofile::Join(dataFolder, name); }

// Reads into a fresh table and takes it over only when the whole file was good.
template <typename Table>
void LoadIndex(const std::string& path, Table& table)
{
    Table fresh;
    ReadIndexTableFile(path, fresh);
    table = std::move(fresh);
}

// The drawn flags are working state: whatever the file holds there starts cleared.
template <typename Table>
void ClearDrawnFlags(Table& table)
{
    // Records are numbered from 1, so the loop includes Count itself.
    for (int32_t i = 1; i <= Table::Count; ++i)
        table[i].Drawn = 0;
}

} // namespace

void LoadTopoGrid(const std::string& dataFolder)
{
    // If the read throws, neither the full grid nor the two reduced ones have been touched, and
    // the three still belong together.
    TTopoGrid fresh;
    ReadTopoGridFile(PathOf(dataFolder, geonames::TopoGrid), fresh);
    TopoGrid = std::move(fresh);
    ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
    // Works from the medium grid, so it must follow the reduction that fills that one.
    ReduceTopoGrid3x(TopoGridMedium, TopoGridSmall);
}

void LoadVegGrid(const std::string& dataFolder)
{
    const std::string path = PathOf(dataFolder, geonames::VegGrid);
    // FileSize gives -1 for a missing file, which is no error here. An empty file has size 0 and
    // still goes to the reader.
    if (geofile::FileSize(path) < 0)
        return;
    TVegGrid fresh;
    ReadVegGridFile(path, fresh);
    VegGrid = std::move(fresh);
    ReduceVegGrid3x(VegGrid, VegGridMedium);
    ReduceVegGrid3x(VegGridMedium, VegGridSmall);
    VegGridLoaded = true;
}

void LoadLakeIndex(const std::string& dataFolder)
{
    LoadIndex(PathOf(dataFolder, geonames::LakeIndex), LakeTable);
    ClearDrawnFlags(LakeTable);
}
void LoadRiverIndex(const std::string& dataFolder)
{
    LoadIndex(PathOf(dataFolder, geonames::RiverIndex), RiverTable);
    ClearDrawnFlags(RiverTable);
}
void LoadRiverSystemIndex(const std::string& dataFolder)
{
    LoadIndex(PathOf(dataFolder, geonames::RiverSystemIndex), RiverSystemTable);
}
void LoadStateBorderIndex(const std::string& dataFolder)
{
    LoadIndex(PathOf(dataFolder, geonames::StateBorderIndex), BorderTable);
}

void LoadCityTable(const std::string& dataFolder)
{
    // Unlike the other record tables, towns are converted field by field, since the record in
    // memory differs from the one in the file.
    const std::vector<TCityFileRec> recs = ReadCityFile(PathOf(dataFolder, geonames::CityTable));
    TCityTable fresh;
    for (size_t i = 0; i < recs.size(); ++i) {
        const TCityFileRec& f = recs[i];
        // The first record of the file becomes town 1. Places beyond the last record keep what a
        // fresh table holds.
        TCityRec& t = fresh[static_cast<int32_t>(i + 1)];
        t.Name = f.Name.str();
        t.Longitude = f.Longitude100 / 100.0;
        // The file counts latitude positive to the north, the table positive to the south: 4745 in
        // the file becomes -47.45.
        t.Latitude = -(f.Latitude100 / 100.0);  // negated as a double: the least int32 has no int32 negation
        t.Number = f.Number;
        t.Population = f.Population;
        t.NativeNameIndex = f.NativeNameIndex;
        t.AgglomerationPopulation = f.AgglomerationPopulation;
        t.CountryIndex = f.CountryIndex;
        t.IsCapital = f.IsCapital;
    }
    CityTable = std::move(fresh);
}

namespace {
// Copies file records into a fresh table from index 1 on. It suits record types with a Reserved
// field, which is zeroed after each copy so that the file's bytes there never reach the global
// table.
template <typename Table, typename Rec>
void TakeRecords(Table& table, const std::vector<Rec>& recs)
{
    Table fresh;
    for (size_t i = 0; i < recs.size(); ++i) {
        fresh[static_cast<int32_t>(i + 1)] = recs[i];
        fresh[static_cast<int32_t>(i + 1)].Reserved = 0;
    }
    table = std::move(fresh);
}
} // namespace

void LoadNativeNameTable(const std::string& dataFolder)
{
    TakeRecords(NativeNameTable, ReadNativeNameFile(PathOf(dataFolder, geonames::NativeNameTable)));
}

void LoadCountryTable(const std::string& dataFolder)
{
    TakeRecords(CountryTable, ReadCountryFile(PathOf(dataFolder, geonames::CountryTable)));
}

// Last of the geodata: the index of the tile files the mirrors offer.
void FinishGeoDataLoading(const std::string& dataFolder) { GeoServer().LoadIndex(dataFolder); }

// An exception stops the sequence: the tables loaded before it stay filled, and the later ones
// keep their old contents. The vegetation grids are not part of it, so they need their own
// LoadVegGrid call.
void LoadGlobalGeoData(const std::string& dataFolder)
{
    LoadTopoGrid(dataFolder);
    LoadWinkelInverseTable(dataFolder);
    LoadWinkelOutlineTable(dataFolder);
    LoadRiverIndex(dataFolder);
    LoadLakeIndex(dataFolder);
    LoadRiverSystemIndex(dataFolder);
    LoadCityTable(dataFolder);
    LoadNativeNameTable(dataFolder);
    LoadCountryTable(dataFolder);
    LoadStateBorderIndex(dataFolder);
    FinishGeoDataLoading(dataFolder);
}

// These overloads read DataFolder at the moment of the call, so it must be set before the first of
// them runs.
void LoadTopoGrid() { LoadTopoGrid(DataFolder); }
void LoadVegGrid() { LoadVegGrid(DataFolder); }
void LoadLakeIndex() { LoadLakeIndex(DataFolder); }
void LoadRiverIndex() { LoadRiverIndex(DataFolder); }
void LoadRiverSystemIndex() { LoadRiverSystemIndex(DataFolder); }
void LoadStateBorderIndex() { LoadStateBorderIndex(DataFolder); }
void LoadCityTable() { LoadCityTable(DataFolder); }
void LoadNativeNameTable() { LoadNativeNameTable(DataFolder); }
void LoadCountryTable() { LoadCountryTable(DataFolder); }
void LoadGlobalGeoData() { LoadGlobalGeoData(DataFolder); }

void ClearGlobalGeoData()
{
    TopoGrid.clear();
    TopoGridMedium.clear();
    TopoGridSmall.clear();
    VegGrid.clear();
    VegGridMedium.clear();
    VegGridSmall.clear();
    // Reset together with the grids, so that the flag does not claim data that has just been
    // emptied.
    VegGridLoaded = false;
    LakeTable.clear();
    RiverTable.clear();
    RiverSystemTable.clear();
    BorderTable.clear();
    CityTable.clear();
    NativeNameTable.clear();
    CountryTable.clear();
}

void GetCityName(int32_t town, std::string& name)
{
    const TCityRec& city = CityTable[town];
    // Language 1 selects German. An index of 0 or below means there is no native-name record, and
    // the lookup is skipped.
    if (Language == 1 && city.NativeNameIndex > 0) {
        const std::string german = NativeNameTable[city.NativeNameIndex].GermanName.str();
        if (!german.empty()) {
            name = german;
            return;
        }
    }
    // Reached in any other language, and in German when the record is absent or its German name is
    // empty.
    name = city.Name;
}

namespace {
// Follows the town to its country index and that to the record. The reference points into the
// global table, so it must not be kept across a reload or a clear.
const TCountryRec& CountryOf(int32_t town) { return CountryTable[CityTable[town].CountryIndex]; }
} // namespace

void GetCityCountryName(int32_t town, std::string& name)
{
    const TCountryRec& c = CountryOf(town);
    // The name is copied out as a string, so the caller's text does not depend on the table
    // afterwards.
    name = Language == 1 ? c.GermanName1.str() : c.EnglishName1.str();
}

// Works like GetCityCountryName but takes the second name of the same record.
void GetCityCountryName2(int32_t town, std::string& name)
{
    const TCountryRec& c = CountryOf(town);
    name = Language == 1 ? c.GermanName2.str() : c.EnglishName2.str();
}
