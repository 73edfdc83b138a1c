// Checks on the real geodata in the program folder, which would fail on wrong or
// shifted data. Outside CI they are skipped while the real data is not built.
#include "core/geodata/AscFile.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/HeightInterpolation.h"
#include "core/settings/Localization.h"
#include "core/settings/NumericHelpers.h"
#include "tests/support/GeoDataFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Loads the real tables once for the whole suite, and the tests then share them as read-only data.
// Language is the one global that tests change, so it is reset before and after each of them. If
// the finest grid is missing, nothing is loaded, and SetUp fails the test in CI and skips it
// elsewhere.
class RealGeoData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A negative size means that the file is missing. Returning here leaves loaded_ false,
        // where a load would throw an error out of the suite's set-up.
        if (geofile::FileSize(ProgramDataFolder() + std::string(geonames::TopoGrid)) < 0)
            return;
        const auto start = std::chrono::steady_clock::now();
        LoadGlobalGeoData(ProgramDataFolder());
        // Taken before the colour grid is read, so the reported time covers the start-up tables
        // alone.
        loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        LoadVegGrid(ProgramDataFolder());
        loaded_ = true;
    }
    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        loaded_ = false;
    }
    void SetUp() override
    {
        if (!loaded_) {
            if (RunningInCI())
                FAIL() << "the real geodata is missing in " << ProgramDataFolder();
            GTEST_SKIP() << "the real geodata is not built (bash scripts/run.sh builds it)";
        }
        Language = 0;
    }
    void TearDown() override { Language = 0; }

    // Row and column of the world grid cell holding a point (latitude north positive).
    static int32_t Row(double lat) { return std::clamp(int32_t(std::floor((90 - lat) * 7.5)) + 1, 1, 1350); }
    // Row and Col use 7.5 cells to a degree and count from 1: longitude 10 gives (10 + 180) * 7.5
    // = 1425, so column 1426. The clamp is needed at the far edges, where longitude 180 would give
    // 2701 and latitude -90 would give 1351.
    static int32_t Col(double lon) { return std::clamp(int32_t(std::floor((lon + 180) * 7.5)) + 1, 1, 2700); }
    static int16_t Height(double lon, double lat) { return TopoGrid(Row(lat), Col(lon)).Height; }

    // Extreme height code over a box (north positive), from the finest grid.
    static int16_t Extreme(double lon0, double lon1, double lat0, double lat1, bool highest)
    {
        // Starts at the opposite end of the range, so the first cell replaces it. Raw codes are
        // compared, which means that land below sea level, coded under -15000, counts as lower
        // than the deepest sea. Rows grow southwards, so the loop starts at the northern edge
        // lat1.
        int16_t best = highest ? INT16_MIN : INT16_MAX;
        for (int32_t r = Row(lat1); r <= Row(lat0); ++r)
            for (int32_t c = Col(lon0); c <= Col(lon1); ++c)
                best = highest ? std::max(best, TopoGrid(r, c).Height) : std::min(best, TopoGrid(r, c).Height);
        return best;
    }

    // Returns the town's table index, or 0 if there is none. The scan ends at the first place with
    // Number 0, and a town without a country is passed over, as asking for its country name would
    // raise a RangeError. Country names follow Language, so call this with Language 0 when
    // searching by English names.
    static int32_t FindTown(const std::string& name, const std::string& country)
    {
        for (int32_t t = 1; t <= kCityRecords && CityTable[t].Number != 0; ++t) {
            std::string c;
            if (CityTable[t].Name == name && CityTable[t].CountryIndex > 0) {
                GetCityCountryName(t, c);
                if (c == country)
                    return t;
            }
        }
        return 0;
    }

    // A top-level lake whose box holds the point (north positive), the largest such.
    static int32_t LakeAt(double lon, double lat)
    {
        // Index 0 stands for none found. Box latitudes are positive to the south, hence the -lat.
        // A box can hold a point that lies outside the lake itself, so small neighbours may match
        // too and the largest is taken.
        int32_t best = 0;
        for (int32_t i = 1; i <= kLakeRecords; ++i) {
            const TLakeIndexRec& l = LakeTable[i];
            if (l.Id != -1 && l.ParentId == 0 && lon >= l.Box.LonMin && lon <= l.Box.LonMax && -lat >= l.Box.LatMin &&
                -lat <= l.Box.LatMax && (best == 0 || l.Size > LakeTable[best].Size))
                best = i;
        }
        return best;
    }

    // Takes the latitude positive to the north and flips it to match the box. Points on the edge
    // count as inside.
    static bool Holds(const TGeoBoundsRec& b, double lon, double lat)
    {
        return lon >= b.LonMin && lon <= b.LonMax && -lat >= b.LatMin && -lat <= b.LatMax;
    }

    static inline bool loaded_ = false;
    static inline double loadSeconds_ = 0;
};

} // namespace

TEST_F(RealGeoData, HighMountainsAreHighAndTrenchesDeep)
{
    EXPECT_GT(Extreme(86, 88, 27, 29, true), 6000);        // Himalaya around the highest peak
    EXPECT_GT(Extreme(-71, -69, -34, -32, true), 4500);    // Andes around the highest peak
    EXPECT_LT(Extreme(141, 144, 10, 13, false), -8500);    // the deepest trench
    EXPECT_LT(Extreme(-68, -64, 19, 21, false), -7000);    // the Atlantic's deepest trench
    EXPECT_LT(Height(-30, 0), -2500);                      // mid-Atlantic
    EXPECT_GT(Height(10, 50), 0);                          // central Europe is land
    EXPECT_GT(Height(-100, 40), 0);                        // and so are the Great Plains
    EXPECT_TRUE(IsLandHeight(Height(0, -85)));             // Antarctica
    EXPECT_GT(Height(0, -85), 1500);
}

TEST_F(RealGeoData, DeadSeaIsLandBelowSeaLevel)
{
    const int16_t code = Extreme(35.3, 35.7, 31.2, 31.8, false);
    // Any code under -15200 means land more than 200 m below sea level, a loose limit that leaves
    // room for averaging within a cell.
    EXPECT_LT(code, -15000 - 200) << "the Dead Sea lies about 400 m below sea level";
    EXPECT_TRUE(IsLandHeight(code));
    EXPECT_TRUE(IsLandHeight(Extreme(47, 52, 41, 46, false)));  // the Caspian depression
}

TEST_F(RealGeoData, ColoursShowDesertAndForest)
{
    ASSERT_TRUE(VegGridLoaded);
    const TVegCell sahara = VegGrid(Row(24), Col(10));
    const TVegCell amazon = VegGrid(Row(-4), Col(-62));
    const TVegCell ocean = VegGrid(Row(-30), Col(-120));
    EXPECT_GT(sahara.VegR, sahara.VegB + 30);
    EXPECT_GT(amazon.VegG, amazon.VegR);
    // The colour bytes are added as int, so neither the sums nor the doubled one can overflow a
    // byte.
    EXPECT_GT(sahara.SatR + sahara.SatG, 2 * (ocean.SatR + ocean.SatG));
    EXPECT_GT(ocean.SatB, ocean.SatR);
}

TEST_F(RealGeoData, LargeCapitalsHaveTheirFlagAndGermanName)
{
    // The country may be stored under either name. FindTown returns 0 when the first one is not
    // there, and then the second is tried.
    const int32_t moscow = FindTown("Moscow", "Russian Federation") ? FindTown("Moscow", "Russian Federation")
                                                                    : FindTown("Moscow", "Russia");
    ASSERT_GT(moscow, 0);
    const TCityRec& m = CityTable[moscow];
    EXPECT_EQ(m.IsCapital, 1);
    EXPECT_GT(m.Population, 8000000);
    EXPECT_NEAR(m.Longitude, 37.62, 0.05);
    EXPECT_NEAR(m.Latitude, -55.75, 0.05);  // north is negative in memory
    EXPECT_LT(moscow, 40) << "sorted largest first";
    const int32_t rome = FindTown("Rome", "Italy");
    ASSERT_GT(rome, 0);
    EXPECT_EQ(CityTable[rome].IsCapital, 1);

    std::string name;
    // Switched only after the searches above, because FindTown compares country names in the
    // current language.
    Language = 1;
    GetCityName(moscow, name);
    EXPECT_EQ(name, "Moskau");
    GetCityCountryName2(moscow, name);
    EXPECT_EQ(name, "Russland");
    GetCityName(rome, name);
    EXPECT_EQ(name, "Rom");
    // Besides checking the English name, this must come before the search for Munich, where
    // "Germany" would not match a German country name.
    Language = 0;
    GetCityName(rome, name);
    EXPECT_EQ(name, "Rome");

    const int32_t munich = FindTown("Munich", "Germany");
    ASSERT_GT(munich, 0);
    EXPECT_EQ(CityTable[munich].IsCapital, 0);
    // An index of 0 means that the town has no native-name record, so it is checked before it is
    // used on the table.
    ASSERT_GT(CityTable[munich].NativeNameIndex, 0);
    EXPECT_EQ(NativeNameTable[CityTable[munich].NativeNameIndex].NativeName.str(), "M\xC3\xBCnchen");
}

TEST_F(RealGeoData, BigLakesArePresentWhereTheyBelong)
{
    struct Lake {
        const char* what;
        double lon, lat, minSize;
    } lakes[] = {
        {"Caspian Sea", 50.5, 42, 15}, {"Lake Superior", -87.5, 47.6, 5}, {"Lake Victoria", 33, -1, 4},
        {"Lake Baikal", 108, 53.5, 5}, {"Lake Titicaca", -69.4, -15.8, 1},
    };
    for (const Lake& l : lakes) {
        // The table index is also the number in the lake's file name, so the outline read below
        // belongs to the record just checked.
        const int32_t id = LakeAt(l.lon, l.lat);
        ASSERT_GT(id, 0) << l.what;
        EXPECT_GT(LakeTable[id].Size, l.minSize) << l.what;
        EXPECT_LT(LakeTable[id].Size, 40) << l.what;
        std::vector<TAscPoint> pts;
        ASSERT_TRUE(ReadAscFile(geofile::Join(ProgramDataFolder(), LakeFileName(id)), pts)) << l.what;
        EXPECT_GT(pts.size(), 50u) << l.what;
    }
    // Islands in lakes are nested in the lake that holds them.
    int nested = 0;
    // Adds 1 for each used record with a parent. Id is tested as well, so that unused records are
    // not counted.
    for (int32_t i = 1; i <= kLakeRecords; ++i)
        nested += LakeTable[i].Id != -1 && LakeTable[i].ParentId > 0;
    EXPECT_GT(nested, 500);
}

TEST_F(RealGeoData, BigRiversRunToTheirMouths)
{
    struct River {
        const char* what;
        double sourceLon, sourceLat, mouthLon, mouthLat;
    } rivers[] = {
        {"Nile", 32.5, 16.5, 31.2, 29.9},  // below Khartoum to Cairo
        {"Amazon", -70, -3.5, -53, -1.8},  // the source data stops short of the estuary
        {"Danube", 18, 47.5, 28.7, 45.2},
    };
    for (const River& r : rivers) {
        // The system whose box holds both places, with the most length.
        int32_t best = 0;
        // A first member of -1 marks an unused system. A box may hold both places by chance, for
        // instance that of a smaller river nearby, so the largest match is taken.
        for (int32_t s = 1; s <= kRiverSystemRecords; ++s) {
            const TRiverSystemRec& sys = RiverSystemTable[s];
            if (sys.Members[0] != -1 && Holds(sys.Box, r.sourceLon, r.sourceLat) && Holds(sys.Box, r.mouthLon, r.mouthLat) &&
                (best == 0 || sys.Size > RiverSystemTable[best].Size))
                best = s;
        }
        ASSERT_GT(best, 0) << r.what;
        const TRiverSystemRec& sys = RiverSystemTable[best];
        EXPECT_GT(sys.Size, 10) << r.what;
        // Flow order: the last member reaches the mouth, and the longest member runs towards it.
        int32_t last = 0, longest = 0;
        // Members holds river numbers as positive values and lakes as negative ones, so m > 0
        // picks the rivers. They are stored in flow order, and last ends up as the one furthest
        // downstream.
        for (int32_t m : sys.Members)
            if (m > 0) {
                last = m;
                if (longest == 0 || RiverTable[m].Size > RiverTable[longest].Size)
                    longest = m;
            }
        std::vector<TAscPoint> main, end;
        ASSERT_TRUE(ReadAscFile(geofile::Join(ProgramDataFolder(), RiverFileName(longest)), main));
        ASSERT_TRUE(ReadAscFile(geofile::Join(ProgramDataFolder(), RiverFileName(last)), end));
        // File points have Y positive to the south while mouthLat is positive to the north, so the
        // sum is the difference: at latitude 29.9 the point has Y = -29.9, and they cancel. The
        // distance is in plain degrees, close enough for these comparisons.
        auto dist = [&](const TAscPoint& p) { return std::hypot(p.X - r.mouthLon, p.Y + r.mouthLat); };
        // The points of a river run downstream, so its last point must be nearer to the mouth than
        // its first.
        EXPECT_LT(dist(main.back()), dist(main.front())) << r.what;
        EXPECT_LT(dist(end.back()), 3) << r.what;
    }
}

TEST_F(RealGeoData, LakesOnARiverAreMembersOfItsSystem)
{
    // The Nile runs through Lake Nasser.
    const int32_t nasser = LakeAt(32.8, 22.6);
    ASSERT_GT(nasser, 0);
    bool member = false;
    // A lake on a river is listed among the members as its negated number. Every system is
    // searched, as the test doesn't depend on which one is the Nile.
    for (int32_t s = 1; s <= kRiverSystemRecords; ++s)
        for (int32_t m : RiverSystemTable[s].Members)
            member = member || m == -nasser;
    EXPECT_TRUE(member);
}

TEST_F(RealGeoData, UpperSectionsOfARiverShowWithTheWholeRiver)
{
    // The source numbers the Danube above and below Bratislava apart.
    int32_t lower = 0, upper = 0;
    // Each section is found by two places that its box must hold. Both searches run over the same
    // systems, and if several match, the last one is kept.
    for (int32_t s = 1; s <= kRiverSystemRecords; ++s) {
        const TRiverSystemRec& sys = RiverSystemTable[s];
        if (sys.Members[0] == -1)
            continue;
        if (Holds(sys.Box, 20.5, 44.8) && Holds(sys.Box, 28.5, 45.2))  // Belgrade to the delta
            lower = s;
        if (Holds(sys.Box, 12.1, 49.0) && Holds(sys.Box, 16.4, 48.2))  // Regensburg to Vienna
            upper = s;
    }
    ASSERT_GT(lower, 0);
    ASSERT_GT(upper, 0);
    // The upper section points to the lower one as its parent. InflowSize of the lower section
    // must cover at least the upper one's size, since the two are added when deciding whether the
    // river is shown.
    EXPECT_EQ(RiverSystemTable[upper].ParentSystem, lower);
    EXPECT_GE(RiverSystemTable[lower].InflowSize, RiverSystemTable[upper].Size);
}

TEST_F(RealGeoData, StateBordersCoverTheContinents)
{
    int europe = 0, africa = 0;
    for (int32_t i = 1; i <= kBorderRecords; ++i) {
        const TBorderIndexRec& b = BorderTable[i];
        if (b.Id == -1)
            continue;
        // A box that holds the point is enough here; the border line itself isn't read. The counts
        // only need to be above zero, to show that borders exist in both regions.
        europe += Holds(b.Box, 14.7, 51.5);   // between Germany and Poland
        africa += Holds(b.Box, 25, 22) || Holds(b.Box, 25, 20);  // Egypt, Libya, Sudan
    }
    EXPECT_GT(europe, 0);
    EXPECT_GT(africa, 0);
}

TEST_F(RealGeoData, ReportsTheLoadTime)
{
    // Puts the time into the test report as well as on the console. No limit is checked, because
    // the time depends on the machine.
    RecordProperty("load_seconds", std::to_string(loadSeconds_));
    std::printf("start-up geodata load: %.2f s\n", loadSeconds_);
}

TEST_F(RealGeoData, LargeTownsHeadTheirAgglomerations)
{
    const int32_t tokyo = FindTown("Tokyo", "Japan");
    ASSERT_GT(tokyo, 0);
    EXPECT_GT(CityTable[tokyo].AgglomerationPopulation, 2 * CityTable[tokyo].Population)
        << "the metropolitan area is several times the city";
    int heads = 0;
    // Towns without an agglomeration have 0 there and are skipped. For the others the
    // agglomeration includes the town itself, so its population must be the larger number.
    for (int32_t t = 1; t <= kCityRecords && CityTable[t].Number != 0; ++t)
        if (CityTable[t].AgglomerationPopulation > 0) {
            ++heads;
            EXPECT_GT(CityTable[t].AgglomerationPopulation, CityTable[t].Population) << CityTable[t].Name;
        }
    EXPECT_GT(heads, 1000);
}

TEST_F(RealGeoData, ARiverWithADeltaStartsAtItsSourceAndItsArmsFlowToTheSea)
{
    // The Ganges from the Himalaya to the Bay of Bengal, with several arms to the sea.
    int32_t ganges = 0;
    // The box must hold a point near the source and one in the delta; the largest such system is
    // taken, as for the other big rivers.
    for (int32_t s = 1; s <= kRiverSystemRecords; ++s) {
        const TRiverSystemRec& sys = RiverSystemTable[s];
        if (sys.Members[0] != -1 && Holds(sys.Box, 80, 30.5) && Holds(sys.Box, 88.5, 22.5) &&
            (ganges == 0 || sys.Size > RiverSystemTable[ganges].Size))
            ganges = s;
    }
    ASSERT_GT(ganges, 0);
    const TRiverSystemRec& sys = RiverSystemTable[ganges];
    std::vector<TAscPoint> first;
    // A first member below zero would be a lake, which has no river file to read.
    ASSERT_GT(sys.Members[0], 0);
    ASSERT_TRUE(ReadAscFile(geofile::Join(ProgramDataFolder(), RiverFileName(sys.Members[0])), first));
    // The file's Y is positive to the south and Height expects north, hence the minus sign.
    EXPECT_GT(Height(first.front().X, -first.front().Y), 2000) << "the first member begins in the mountains";
    // No arm of the delta begins at the sea and ends inland.
    for (int32_t m : sys.Members) {
        if (m <= 0)
            continue;
        std::vector<TAscPoint> pts;
        ASSERT_TRUE(ReadAscFile(geofile::Join(ProgramDataFolder(), RiverFileName(m)), pts));
        // In spite of their names, both values are latitudes positive to the north. An arm that
        // starts south of 22.4, near the coast, may end at most 0.05 degrees further north than it
        // began. Arms that start further inland are not tested.
        const double southStart = -pts.front().Y, southEnd = -pts.back().Y;
        if (southStart < 22.4)
            EXPECT_LT(southEnd, southStart + 0.05) << "river " << m << " runs from the coast inland";
    }
}

TEST_F(RealGeoData, SizesShowFewWatersOnAWorldMapAndManyOnARegionalOne)
{
    // The lake and river scale tests compare the sizes with the view's longitude
    // span plus latitude span, in degrees; count what each view would select.
    struct View {
        TGeoBoundsRec box;  // latitude positive to the south
        int lakes = 0, systems = 0;
    };
    // Counts what a view would select at a density, starting from zero on each call. An item must
    // be large enough for the scale and its box must overlap the view.
    auto count = [](View& v, int32_t density) {
        const TGeoBoundsRec& b = v.box;
        const double span = (b.LonMax - b.LonMin) + (b.LatMax - b.LatMin);
        // Above 270 degrees the span grows at a third of the rate: the world has 360 + 180 = 540,
        // which becomes 270 / 3 + 270 = 360. The Alps view, with 12 + 5.5 = 17.5, stays as it is.
        const double riverSpan = span > 270 ? (span - 270) / 3 + 270 : span;
        auto inView = [&](const TGeoBoundsRec& x) {
            // Two boxes overlap if neither lies wholly to one side of the other; touching edges
            // count.
            return x.LonMax >= b.LonMin && x.LonMin <= b.LonMax && x.LatMax >= b.LatMin && x.LatMin <= b.LatMax;
        };
        v.lakes = v.systems = 0;
        for (int32_t i = 1; i <= kLakeRecords; ++i) {
            const TLakeIndexRec& l = LakeTable[i];
            // Nested records are left out, so islands don't add to the number of lakes. At density
            // 2 the world view needs a Size above 540 * 0.08 = 43.2 times the density factor.
            v.lakes += l.Id != -1 && l.ParentId == 0 && l.Size > span * 0.08 * DensityDetailFactor(density) && inView(l.Box);
        }
        for (int32_t s = 1; s <= kRiverSystemRecords; ++s) {
            const TRiverSystemRec& sys = RiverSystemTable[s];
            if (sys.Members[0] == -1)
                continue;
            // An upper section is measured by its parent's size plus inflow, so it appears at the
            // same scale as the river it belongs to. Whether it is in view still depends on its
            // own box.
            const TRiverSystemRec& test = sys.ParentSystem ? RiverSystemTable[sys.ParentSystem] : sys;
            v.systems += DensityDetailFactor(density) * riverSpan * 2 < test.Size + test.InflowSize && inView(sys.Box);
        }
    };
    // Latitudes are positive to the south, so -49 to -43.5 is the band from 43.5 to 49 degrees
    // north.
    View world{{-180, 180, -90, 90}}, alps{{5, 17, -49, -43.5}};
    count(world, 2);
    count(alps, 2);
    EXPECT_GT(world.lakes, 20);
    EXPECT_LT(world.lakes, 1000) << "a world map shows only the large lakes";
    EXPECT_GT(world.systems, 10);
    EXPECT_LT(world.systems, 150) << "and only the long rivers";
    EXPECT_GT(alps.lakes, 20) << "a regional map shows its many smaller lakes";
    EXPECT_GE(alps.systems, 8);
    // The same world box at a higher and a lower density. Going from 2 to 4 must more than double
    // the lakes, and going down to 0 must leave fewer, so the factor has to fall as the density
    // rises.
    View world4{{-180, 180, -90, 90}}, world0{{-180, 180, -90, 90}};
    count(world4, 4);
    count(world0, 0);
    EXPECT_GT(world4.lakes, 2 * world.lakes);
    EXPECT_LT(world0.lakes, world.lakes);
    std::printf("selected at density 2: world %d lakes, %d river systems; Alps %d lakes, %d river systems\n",
                world.lakes, world.systems, alps.lakes, alps.systems);
}

TEST_F(RealGeoData, TownNamesOutsideTheCodePageKeepTheirLetters)
{
    EXPECT_GT(FindTown("Wroclaw", "Poland"), 0) << "the l with stroke becomes l, not a question mark";
    // A missing town gives 0, so the sum is above zero if the country is stored under either
    // spelling.
    EXPECT_GT(FindTown("Diyarbakir", "T\xC3\xBCrkiye") + FindTown("Diyarbakir", "Turkey"), 0);
    int unreadable = 0;
    for (int32_t t = 1; t <= kCityRecords && CityTable[t].Number != 0; ++t)
        unreadable += CityTable[t].Name.find('?') != std::string::npos;
    EXPECT_LT(unreadable, 100) << "only names in other scripts are lost";
}
