// Start-up loading from the synthetic fixture, and what happens when its files
// are missing, cut short or too long.
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataError.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/IndexTableFile.h"
#include "core/geodata/TownTableFiles.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"
#include "tests/support/GeoDataFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of the fixture in a temporary folder, so files can be cut, renamed
// or overwritten without touching the next test. The loaded tables and Language are global, which
// is why TearDown clears the tables and resets the language.
class GeoDataLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        data_ = dir_.path().toStdString() + "/Data/";
        fs::copy(FixtureDataFolder(), data_, fs::copy_options::recursive);
        Language = 0;
    }
    void TearDown() override
    {
        ClearGlobalGeoData();
        Language = 0;
    }
    std::string File(std::string_view name) const { return geofile::Join(data_, name); }
    void Truncate(std::string_view name, uintmax_t size) { fs::resize_file(File(name), size); }

    QTemporaryDir dir_;
    std::string data_;
};

// Turns a load error into the file name it carries, for a plain comparison with the expected path.
// If nothing is thrown, the text "(no error)" makes that comparison fail; exceptions of other
// types pass through.
std::string ErrorFileOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const GeoDataFileError& e) {
        return e.FileName;
    }
    return "(no error)";
}

} // namespace

TEST_F(GeoDataLoad, LoadsEveryStartUpTable)
{
    LoadGlobalGeoData(data_);
    EXPECT_EQ(TopoGrid(1, 1).Height, -3000);
    // Grid indices start at 1 with 7.5 cells to a degree: row (90 - 45) * 7.5 = 337.5 gives 338,
    // column (25 + 180) * 7.5 = 1537.5 gives 1538. The code -15050 means land 50 m below sea
    // level.
    EXPECT_EQ(TopoGrid(338, 1538).Height, -15050);     // the depression at 25 E, 45 N
    EXPECT_GT(TopoGrid(301, 1463).Height, 2900);       // the mountain at 15 E, 50 N
    // The same mountain in the reduced grids, each a third as fine: row (301 - 1) / 3 + 1 = 101,
    // then (101 - 1) / 3 + 1 = 34. The limits drop because averaging flattens a peak.
    EXPECT_GT(TopoGridMedium(101, 488), 2500);
    EXPECT_GT(TopoGridSmall(34, 163), 1000);
    EXPECT_FALSE(VegGridLoaded);  // colours come on first need

    EXPECT_EQ(LakeTable[1].Id, 1);
    EXPECT_EQ(LakeTable[1].HasNested, 1);
    EXPECT_EQ(LakeTable[2].ParentId, 1);
    EXPECT_EQ(LakeTable[3].ParentId, 2);
    // An Id of -1 marks an unused record; the same holds for rivers and borders, while an unused
    // river system has -1 as its first member.
    EXPECT_EQ(LakeTable[6].Id, -1);
    EXPECT_EQ(RiverTable[4].Id, 4);
    EXPECT_EQ(RiverTable[5].Id, -1);
    EXPECT_EQ(RiverSystemTable[1].Members[0], 1);
    EXPECT_EQ(RiverSystemTable[1].Members[1], 2);
    EXPECT_EQ(RiverSystemTable[2].Members[0], -1);
    EXPECT_EQ(BorderTable[2].Id, 2);
    EXPECT_EQ(BorderTable[3].Id, -1);
    EXPECT_THROW(LakeTable[20001], RangeError);
}

TEST_F(GeoDataLoad, StartUpReadsFromTheProgramsDataFolder)
{
    const std::string saved = DataFolder;
    // The load without an argument takes its folder from this global, so it must be set before the
    // call. It is put back before the checks.
    DataFolder = data_;
    LoadGlobalGeoData();
    DataFolder = saved;
    EXPECT_EQ(CityTable[1].Name, "Ormstad");
    EXPECT_EQ(TopoGrid(338, 1538).Height, -15050);
}

TEST_F(GeoDataLoad, TownsTakeTheirPlaceCoordinatesAndNames)
{
    LoadGlobalGeoData(data_);
    const TCityRec& t = CityTable[1];
    EXPECT_EQ(t.Number, 1);
    EXPECT_EQ(t.Name, "Ormstad");
    EXPECT_DOUBLE_EQ(t.Latitude, -52.34);  // 5,234 in the file: north is negative in memory
    EXPECT_DOUBLE_EQ(t.Longitude, 12.5);
    EXPECT_EQ(t.Population, 2500000);
    EXPECT_EQ(t.AgglomerationPopulation, 3200000);
    EXPECT_EQ(t.IsCapital, 1);
    EXPECT_DOUBLE_EQ(CityTable[2].Latitude, 28.0);
    // Number 0 marks an unused place in the town table.
    EXPECT_EQ(CityTable[9].Number, 0);

    std::string name;
    GetCityName(1, name);
    EXPECT_EQ(name, "Ormstad");
    GetCityCountryName(1, name);
    EXPECT_EQ(name, "Northland");
    GetCityCountryName2(1, name);
    EXPECT_EQ(name, "Kingdom of Northland");

    // The name functions look at Language when called, so the switch takes effect without loading
    // the tables again.
    Language = 1;
    GetCityName(1, name);
    EXPECT_EQ(name, "Ormburg");  // the German name of its native-name record
    GetCityName(3, name);
    EXPECT_EQ(name, "Velden");  // an empty German name keeps the stored one
    GetCityName(4, name);
    EXPECT_EQ(name, "Highfield");  // no native-name record
    GetCityCountryName(2, name);
    // The literal is split because a hex escape takes as many hex digits as follow, and the d of
    // "dland" would be read as part of it.
    EXPECT_EQ(name, "S\xC3\xBC" "dland");
    GetCityCountryName2(1, name);
    EXPECT_EQ(name, "K\xC3\xB6nigreich Nordland");
    EXPECT_EQ(NativeNameTable[1].NativeName.str(), "Ormst\xC3\xA4" "d");

    EXPECT_THROW(GetCityCountryName(9, name), RangeError);  // a place without a country
    // The town table ends at 150000.
    EXPECT_THROW(GetCityName(150001, name), RangeError);
}

TEST_F(GeoDataLoad, MissingRequiredFileNamesIt)
{
    for (std::string_view name : {geonames::TopoGrid, geonames::LakeIndex, geonames::RiverIndex, geonames::RiverSystemIndex,
                                  geonames::StateBorderIndex, geonames::CityTable, geonames::NativeNameTable,
                                  geonames::CountryTable}) {
        const std::string path = File(name);
        const std::string saved = path + ".saved";
        // The file is moved away and then back, so a single file is missing in each pass and the
        // error can be matched to it.
        fs::rename(path, saved);
        EXPECT_EQ(ErrorFileOf([&] { LoadGlobalGeoData(data_); }), path);
        fs::rename(saved, path);
    }
    // With the files back in place a load must succeed, even after the failed ones.
    LoadGlobalGeoData(data_);
}

TEST_F(GeoDataLoad, ShortFileNamesItAndKeepsTheTableInMemory)
{
    // Fills the tables first, so there are good values in memory that the failing loads could
    // spoil.
    LoadGlobalGeoData(data_);
    for (std::string_view name : {geonames::TopoGrid, geonames::LakeIndex, geonames::RiverIndex,
                                  geonames::RiverSystemIndex, geonames::StateBorderIndex, geonames::CityTable,
                                  geonames::NativeNameTable, geonames::CountryTable}) {
        const std::string path = File(name);
        fs::copy_file(path, path + ".saved");
        // One byte less is enough to make the last record incomplete. The intact copy goes back
        // before the next name, so later passes fail on their own file.
        Truncate(name, fs::file_size(path) - 1);
        EXPECT_EQ(ErrorFileOf([&] { LoadGlobalGeoData(data_); }), path);
        fs::remove(path);
        fs::rename(path + ".saved", path);
    }
    EXPECT_EQ(CityTable[1].Name, "Ormstad");
    EXPECT_EQ(TopoGrid(338, 1538).Height, -15050);
    EXPECT_EQ(LakeTable[2].ParentId, 1);
}

TEST_F(GeoDataLoad, NativeAndCountryTablesLongerThanTheirTablesAreRefused)
{
    // Exactly 5000 native names and 4000 countries fill their tables and are accepted. One record
    // more is refused with the file's name, unlike surplus towns, which are skipped.
    std::vector<TNativeNameRec> natives(5000);
    WriteNativeNameFile(File(geonames::NativeNameTable), natives);
    EXPECT_NO_THROW(LoadNativeNameTable(data_));
    std::vector<TCountryRec> countries(4000);
    WriteCountryFile(File(geonames::CountryTable), countries);
    EXPECT_NO_THROW(LoadCountryTable(data_));

    natives.resize(5001);
    geofile::WriteFile(File(geonames::NativeNameTable), natives.data(), natives.size() * sizeof(TNativeNameRec));
    EXPECT_EQ(ErrorFileOf([&] { LoadNativeNameTable(data_); }), File(geonames::NativeNameTable));
    countries.resize(4001);
    geofile::WriteFile(File(geonames::CountryTable), countries.data(), countries.size() * sizeof(TCountryRec));
    EXPECT_EQ(ErrorFileOf([&] { LoadCountryTable(data_); }), File(geonames::CountryTable));
}

TEST_F(GeoDataLoad, TownsBeyondTheTableAreIgnored)
{
    // The vector counts from 0 and the table from 1, so recs[149999] is the town for the last
    // place, 150000. The record after it has no place and must not raise an error.
    std::vector<TCityFileRec> recs(150001);
    recs[149999].Number = 150000;
    recs[149999].Name.set("Last");
    recs[150000].Number = 150001;
    geofile::WriteFile(File(geonames::CityTable), recs.data(), recs.size() * sizeof(TCityFileRec));
    LoadCityTable(data_);
    EXPECT_EQ(CityTable[150000].Name, "Last");
}

TEST_F(GeoDataLoad, ExtremeTownCoordinatesKeepTheirSign)
{
    // Whatever a damaged file holds, the latitude is the file's value negated.
    std::vector<TCityFileRec> recs(2);
    recs[0].Number = 1;
    // Negating INT32_MIN as a 32-bit integer would overflow, so the expected 21474836.48 can be
    // reached only if the value is widened before its sign changes. The longitude keeps its sign.
    recs[0].Latitude100 = INT32_MIN;
    recs[0].Longitude100 = INT32_MIN;
    recs[1].Number = 2;
    recs[1].Latitude100 = INT32_MAX;
    geofile::WriteFile(File(geonames::CityTable), recs.data(), recs.size() * sizeof(TCityFileRec));
    LoadCityTable(data_);
    EXPECT_DOUBLE_EQ(CityTable[1].Latitude, 21474836.48);
    EXPECT_DOUBLE_EQ(CityTable[1].Longitude, -21474836.48);
    EXPECT_DOUBLE_EQ(CityTable[2].Latitude, -21474836.47);
}

TEST_F(GeoDataLoad, ColourGridIsOptional)
{
    LoadVegGrid(data_);
    ASSERT_TRUE(VegGridLoaded);
    EXPECT_EQ(VegGrid(1, 1), (TVegCell{30, 60, 140, 10, 25, 70}));
    EXPECT_EQ(VegGridSmall(34, 163), (TVegCell{60, 130, 50, 95, 110, 70}));
    // Resets VegGridLoaded, so the check after the failed load can't pass or fail because of the
    // earlier good one.
    ClearGlobalGeoData();
    const std::string path = File(geonames::VegGrid);
    // Six bytes are one cell, so the file still holds whole cells and is refused for its length
    // alone.
    fs::resize_file(path, fs::file_size(path) - 6);
    EXPECT_EQ(ErrorFileOf([&] { LoadVegGrid(data_); }), path);  // optional, but not when damaged
    EXPECT_FALSE(VegGridLoaded);
    fs::remove(path);
    // With the file gone the load returns without an error, and the flag is what tells callers
    // that there are no colours.
    LoadVegGrid(data_);
    EXPECT_FALSE(VegGridLoaded);
}

TEST_F(GeoDataLoad, DrawnFlagsOfTheFilesAreNotTakenOver)
{
    LoadGlobalGeoData(data_);
    // Both tables are saved with the flag set in memory and then loaded again. Drawn must come
    // back as 0, while HasNested shows that the other fields do come from the file.
    LakeTable[1].Drawn = 1;
    RiverTable[1].Drawn = 1;
    WriteIndexTableFile(File(geonames::LakeIndex), LakeTable);
    WriteIndexTableFile(File(geonames::RiverIndex), RiverTable);
    LoadLakeIndex(data_);
    LoadRiverIndex(data_);
    EXPECT_EQ(LakeTable[1].Drawn, 0);
    EXPECT_EQ(RiverTable[1].Drawn, 0);
    EXPECT_EQ(LakeTable[1].HasNested, 1);
}

TEST(TownTableFiles, RoundTrip)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("City.BIN").toStdString();
    std::vector<TCityFileRec> recs(2);
    recs[0].Name.set("K\xC3\xB6ln");
    recs[0].Latitude100 = 5094;
    recs[0].Longitude100 = -1250;
    recs[1].Number = 2;
    WriteCityFile(path, recs);
    // Two records of 84 bytes each.
    EXPECT_EQ(fs::file_size(path), 168u);
    const auto back = ReadCityFile(path);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(std::memcmp(back.data(), recs.data(), 168), 0);
    // The second letter takes two bytes in UTF-8 (C3 B6) but a single one in the file, so chars[1]
    // holds it completely.
    EXPECT_EQ(static_cast<uint8_t>(back[0].Name.chars[1]), 0xF6);  // Windows-1252 in the file
}
