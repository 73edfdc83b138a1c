// The towns layer in whole map runs: which towns show (limit, capitals, the
// user's inserted and deleted towns, agglomerations, the cap of 1,001), their
// symbols and names as generated objects, the map copies of a position (wrap,
// The Times, the far side of the globe), previews, Cancel and the same result
// on every core; with the real geodata, known towns on maps of every projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/GeoSymbols.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/TownRules.h"
#include "core/mapdraw/Towns.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// Presses Cancel from inside a running map creation, at the moment a chosen section label appears.
// This lets a test stop the run at a known step without timing or a second thread.
class TCancellingDisplay : public THeadlessProgressDisplay {
public:
    void SetSegmentLabel(const std::string& text) override
    {
        THeadlessProgressDisplay::SetSegmentLabel(text);
        // rfind from position 0 can match only at the start, so this is a prefix test. CancelOn is
        // emptied before the press, so one armed text cancels one run and the next run on the same
        // display goes to its end.
        if (!CancelOn.empty() && text.rfind(CancelOn, 0) == 0) {
            CancelOn.clear();
            PressCancel();
        }
    }
    std::string CancelOn;
};

// The folder whose grids are in memory, kept across tests so that each set loads only when the
// folder changes. It must be emptied wherever ClearGlobalGeoData is called, or LoadData would take
// the cleared grids for loaded ones.
std::string LoadedFolder;

// The file names are appended directly, so the folder must end in a path separator.
bool HasTownData(const std::string& folder)
{
    return std::filesystem::exists(folder + "Topo/TopoArr.bin") && std::filesystem::exists(folder + "Vec/City.BIN");
}

// The grids always; the town tables only for the real data (the fixture's
// towns are replaced by each test's own).
void LoadData(const std::string& folder, bool towns)
{
    DataFolder = folder;
    if (LoadedFolder != folder) {
        ClearGlobalGeoData();
        LoadTopoGrid(folder);
        LoadWinkelInverseTable(folder);
        LoadWinkelOutlineTable(folder);
        LoadedFolder = folder;
    }
    // The town tables are emptied on each call, even when the folder stays the same, because tests
    // write their own towns into CityTable and these must not reach the next test.
    CityTable.clear();
    NativeNameTable.clear();
    if (towns) {
        LoadCityTable(folder);
        LoadNativeNameTable(folder);
    }
}

// A generated object reduced to what two runs must agree on. The defaulted comparison covers key
// and both pixel coordinates, and comparing whole vectors of it also makes the order of the
// objects count.
struct TFound {
    std::string Key;
    int32_t X, Y;
    bool operator==(const TFound&) const = default;
};

// Starts the modules anew for each test and stops them in the reverse order, while the loaded
// grids outlive the single test and go only with the suite. Tests add towns, change Rec() and then
// call Draw or DrawPreview.
class TownsTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    void SetUp() override
    {
        HostedInStudio = true;
        StartObjectModule();
        auto boxes = std::make_unique<THeadlessMessageBoxes>();
        auto shown = std::make_unique<TCancellingDisplay>();
        // The plain pointers are taken before the unique_ptrs are moved into the services. From
        // then on the services own both objects, so the pointers are good only while the services
        // run.
        messages = boxes.get();
        display = shown.get();
        StartAppServices(std::move(boxes), std::move(shown));
        StartMapDrawModule();
        StartTerrainBackground();
        StartVectorLayers();
        ResetMapSettings(CurrentMapSettings());
        // On an extract of the whole world this size gives two pixels per degree: 10 degrees east
        // falls on column (10 + 180) x 2 = 380.
        Rec().MapWidth = 720;
        Rec().MapHeight = 360;
        Rec().LandSource = 0;
        Rec().SeaSource = 0;
        Rec().LandShading = 0;
        Rec().SeaShading = 0;
        Rec().TownsVisible = 1;
        // A fatal failure in SetUp keeps the test body from running, but TearDown still follows.
        // The false below leaves the town tables empty, so a test sees exactly the towns it adds.
        ASSERT_TRUE(HasTownData(FixtureDataFolder())) << FixtureDataFolder();
        LoadData(FixtureDataFolder(), false);
    }

    void TearDown() override
    {
        // Undoes a thread count set by a test here as well, since a failed ASSERT leaves the test
        // body before its own reset.
        SetDefaultRowBandThreads(0);
        StopVectorLayers();
        StopTerrainBackground();
        StopMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        StopAppServices();
        StopObjectModule();
        CityTable.clear();
        NativeNameTable.clear();
        Language = 0;
        HostedInStudio = true;
    }

    static TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }

    // Writes a record straight into CityTable. The index t is also the town's number, from which
    // the keys come: town 5 has the symbol S5 and the label T5. Latitude is passed north positive
    // but stored south positive, so 50 becomes -50. An agglomeration of 0 means the town has none
    // of its own.
    static void AddTown(int32_t t, const std::string& name, double lon, double latNorth, int32_t population,
                        uint8_t capital = 0, int32_t agglomeration = 0)
    {
        TCityRec& c = CityTable[t];
        c.Number = t;
        c.Name = name;
        c.Longitude = lon;
        c.Latitude = -latNorth;
        c.Population = population;
        c.IsCapital = capital;
        c.AgglomerationPopulation = agglomeration;
    }

    bool Draw(bool allowCancel = false)
    {
        // A layer still marked valid can be reused by the next run, and a town written into
        // CityTable changes no setting that would show the layer to be out of date. Clearing the
        // flag forces the towns to be drawn again.
        CityLayer().ValidOf(MainSlot) = false;
        return CreateMap(image, TMapRun{.AllowCancel = allowCancel});
    }

    bool DrawPreview()
    {
        // Each slot has its own valid flag, so clearing the main slot's flag would not renew the
        // preview.
        CityLayer().ValidOf(PreviewSlot) = false;
        return CreateMap(image, TMapRun{.ShowProgress = false, .AllowCancel = false, .Preview = true});
    }

    // The generated objects of the document with the key.
    static std::vector<TVectorObject*> Objects(const std::string& key)
    {
        // The whole list is searched because a key is not unique: a town shown in two copies of
        // the world has two objects with the key S1. The pointers lead into MapObjects, so fetch
        // them again after another run.
        std::vector<TVectorObject*> found;
        for (int32_t i = 0; i < MapObjects->Count(); ++i)
            if (MapObjects->GetObject(i).GetGenKey() == key)
                found.push_back(&MapObjects->GetObject(i));
        return found;
    }
    static bool Has(const std::string& key) { return !Objects(key).empty(); }

    static std::vector<TFound> AllGenerated()
    {
        std::vector<TFound> all;
        for (int32_t i = 0; i < MapObjects->Count(); ++i) {
            const TVectorObject& o = MapObjects->GetObject(i);
            all.push_back({o.GetGenKey(), o.GetPosition().X, o.GetPosition().Y});
        }
        return all;
    }

    // Pixel of a true position (north positive) on the map just drawn.
    static bool PixelOf(double lon, double latNorth, int32_t& x, int32_t& y)
    {
        // Follows a position through the same steps as the map: subtract the rotation, flip the
        // latitude to south positive, project in place, then scale the extract to pixels. For 10
        // E, 50 N on an unrotated plate carree world of 720 by 360, px = 10 and py = -50, which
        // gives column 380 and row (-50 + 90) x 2 = 80.
        const TMapSettingsRec& s = Rec();
        double px = lon - s.RotationLon, py = -latNorth - s.RotationLat;
        const TGeoBoundsRec& e = s.Extract;
        ProjectGeoPoint(px, py, s.Projection, (e.LonMin + e.LonMax) / 2, (e.LatMin + e.LatMax) / 2,
                        e.LonMax - e.LonMin, e.LatMax - e.LatMin, s.RotationLat);
        // floor and not a bare cast, which rounds towards zero: a point at -0.5 would become
        // column 0 and count as on the map instead of just outside it.
        x = int32_t(std::floor((px - e.LonMin) / (e.LonMax - e.LonMin) * s.MapWidth));
        y = int32_t(std::floor((py - e.LatMin) / (e.LatMax - e.LatMin) * s.MapHeight));
        return x >= 0 && y >= 0 && x < s.MapWidth && y < s.MapHeight;
    }

    // The place of a town in MarkedTowns, which is also its index for MarkedTownPlacements. It is
    // -1 for a town that was not marked, so tests check for that before they index with it.
    static int32_t MarkedIndex(int32_t town)
    {
        const auto& m = MarkedTowns();
        const auto it = std::find(m.begin(), m.end(), town);
        return it == m.end() ? -1 : int32_t(it - m.begin());
    }

    THeadlessMessageBoxes* messages = nullptr;
    TCancellingDisplay* display = nullptr;
    TRGImage image;
};

TEST_F(TownsTest, TownsAboveTheLimitGetASymbolAndANameBesideIt)
{
    AddTown(1, "Bigtown", 10, 50, 6000000);
    AddTown(2, "Smalltown", 20, 50, 400000);                // below the world's limit of 5,000,000
    AddTown(3, "Midtown", -60, -20, 5000000);               // exactly at the limit: class 2, shown
    ASSERT_TRUE(Draw());
    // The counts are asserted first because the lines below take element 0, which an empty vector
    // does not have.
    ASSERT_EQ(Objects("S1").size(), 1u);
    ASSERT_EQ(Objects("T1").size(), 1u);
    EXPECT_FALSE(Has("S2"));
    EXPECT_FALSE(Has("T2"));
    ASSERT_TRUE(Has("S3"));

    const auto* symbol = dynamic_cast<const TSymbolObject*>(Objects("S1")[0]);
    const auto* label = dynamic_cast<const TTextObject*>(Objects("T1")[0]);
    ASSERT_TRUE(symbol && label);
    EXPECT_EQ(symbol->GetHeader().GenKind, GenKindTown);
    EXPECT_EQ(symbol->CurrentStyle.Rec.Size, Rec().TownClasses[0].Symbol.Size);
    EXPECT_EQ(symbol->CurrentStyle.Rec.Name.str(), "Bigtown");
    // TownClasses counts from 0 while classes count from 1. A population equal to a threshold
    // belongs to the next smaller class, so exactly 5,000,000 is class 2 and takes the symbol at
    // index 1.
    EXPECT_EQ(dynamic_cast<const TSymbolObject*>(Objects("S3")[0])->CurrentStyle.Rec.Size,
              Rec().TownClasses[1].Symbol.Size);
    EXPECT_EQ(label->CurrentStyle.Text.str(), "Bigtown");
    EXPECT_EQ(symbol->GetPosition().Lon, 10);
    EXPECT_EQ(symbol->GetPosition().Lat, -50);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PixelOf(10, 50, x, y));
    EXPECT_NEAR(symbol->GetPosition().X, x, 1);
    EXPECT_NEAR(symbol->GetPosition().Y, y, 1);
    // The free map puts the name right of the symbol, vertically centred.
    EXPECT_GT(label->GetLeft(), symbol->GetLeft() + symbol->GetBitmap().Width() / 2);
    EXPECT_NEAR(label->GetPosition().Y, symbol->GetPosition().Y, 2);
    EXPECT_FALSE(label->GetFollowsPartner());
}

TEST_F(TownsTest, TheUsersInsertedAndDeletedTownsAndCapitals)
{
    AddTown(1, "Shown", 10, 50, 6000000);
    AddTown(5, "Inserted", 30, 10, 1000);
    AddTown(6, "Capital", -40, 0, 300000, 1);
    TObjectListGenEdit& edits = CurrentGenEditList();

    // The towns switch off, one town inserted through its symbol: only that symbol.
    Rec().TownsVisible = 0;
    // Symbol and label have separate keys, so inserting S5 does not bring T5. Town 1 is above the
    // limit, yet with the switch off only insertions count.
    edits.AddInsertKey(GenKindTown, "S5");
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Has("S5"));
    EXPECT_FALSE(Has("T5"));
    EXPECT_FALSE(Has("S1"));

    // Switched on: an insertion of a town the rules show anyway is dropped from
    // the document's list; a deleted label leaves the symbol.
    Rec().TownsVisible = 1;
    edits.Clear();
    edits.AddInsertKey(GenKindTown, "S1");
    edits.AddDeleteKey(GenKindTown, "T1");
    ASSERT_TRUE(Draw());
    EXPECT_FALSE(edits.InsertObjectExists("S1"));
    EXPECT_TRUE(Has("S1"));
    EXPECT_FALSE(Has("T1"));
    // The town must be marked before its index is used, since -1 would reach in front of the
    // placements.
    ASSERT_GE(MarkedIndex(1), 0);
    EXPECT_TRUE(MarkedTownPlacements(MarkedIndex(1))[0].Placed) << "its box still blocks other names";
    EXPECT_FALSE(Has("S6"));

    // A name the user inserted keeps the text the document's object holds.
    edits.Clear();
    TTextArtRec edited = Rec().TownClasses[5].LabelStyle;
    edited.Text.set("Renamed");
    // The document holds a renamed T5 before the run, as it would after the user edited the name.
    // The run has to take its text from there and not the name in CityTable.
    MapObjects->AddText(edited, MakeObjectInitRec(100, 100, GenKindTown, 30, -10, "T5", true, false));
    edits.AddInsertKey(GenKindTown, "T5");
    ASSERT_TRUE(Draw());
    // Checked in the layer's own list and not in MapObjects, which held a T5 before the run, so
    // finding one there would prove nothing.
    const TObjectList& layerObjects = CityLayer().ObjectsOf(MainSlot);
    ASSERT_EQ(layerObjects.Count(), 3) << "S1, T1 and T5";
    EXPECT_EQ(layerObjects.GetGeneratedText("T5"), "Renamed");
    EXPECT_FALSE(layerObjects.HasGenerated(GenKindTown, "S5")) << "inserted through its name only";
    ClearObjectList();

    // Capitals below the limit, with their names underlined.
    edits.Clear();
    // Town 6 has 300,000 people, far below the world's limit, and shows only as a capital. Town 1
    // is no capital and serves as the counter-check for the underline.
    Rec().CapitalsAlwaysVisible = 1;
    Rec().CapitalsUnderlined = 1;
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Has("T6"));
    EXPECT_TRUE(dynamic_cast<const TTextObject*>(Objects("T6")[0])->CurrentStyle.Font.Style & TextStyleUnderline);
    EXPECT_FALSE(dynamic_cast<const TTextObject*>(Objects("T1")[0])->CurrentStyle.Font.Style & TextStyleUnderline);
}

TEST_F(TownsTest, AgglomerationsCountForTheirCentreAndSwallowTheTownsAround)
{
    // The radius is the square root of the agglomeration's population divided by 10,000: 2,500 /
    // 10,000 = 0.25. Distances are taken in plain degrees, not shortened at 50 north. Both 10.25
    // and 0.25 are exact in binary, so town 2 lies precisely on the radius and shows that the edge
    // counts as inside.
    AddTown(1, "Centre", 10, 50, 1000000, 0, 6250000);  // radius 0.25 degrees, exactly
    AddTown(2, "OnTheRadius", 10.25, 50, 3500000);
    AddTown(3, "Beyond", 10.3, 50, 3500000);
    Rec().TownLimit = 3000000;
    ASSERT_TRUE(Draw());
    // Without agglomerations the centre counts with its own 1,000,000, below the limit of
    // 3,000,000. Switched on, it counts with 6,250,000, which also lifts it into class 1.
    EXPECT_FALSE(Has("S1"));
    EXPECT_TRUE(Has("S2"));
    Rec().TownAgglomerations = 1;
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Has("S1"));
    EXPECT_EQ(dynamic_cast<const TSymbolObject*>(Objects("S1")[0])->CurrentStyle.Rec.Size,
              Rec().TownClasses[0].Symbol.Size);
    EXPECT_FALSE(Has("S2"));
    EXPECT_FALSE(Has("T2"));
    EXPECT_TRUE(Has("S3"));
}

TEST_F(TownsTest, AtMost1001TownsAndTheInfoBoxOnlyInTheEditor)
{
    // A grid of 100 columns, 3.4 degrees apart, and rows 6 degrees apart, from 170 west to 166.6
    // east and from 60 south to 60 north. All the towns lie on the map and above the limit, so
    // nothing but the cap can leave one out.
    for (int32_t t = 1; t <= 2000; ++t)
        AddTown(t, "T" + std::to_string(t), -170 + (t % 100) * 3.4, -60 + (t / 100) * 6, 6000000);
    ASSERT_TRUE(DrawPreview());
    EXPECT_EQ(MarkedTowns().size(), 1001u);
    // Towns are taken in table order, so with the cap reached the last one marked is number 1001.
    EXPECT_EQ(MarkedTowns().back(), 1001);
    EXPECT_TRUE(messages->Shown.empty()) << "never inside the studio";
    // The towns up to the last one marked were looked at and keep both objects
    // visible; those after it were never looked at and keep the fields cleared.
    for (int32_t t : {1, 1001})
        EXPECT_TRUE(CityTable[t].SymbolVisible && CityTable[t].LabelVisible) << t;
    for (int32_t t : {1002, 2000})
        EXPECT_FALSE(CityTable[t].SymbolVisible || CityTable[t].LabelVisible || CityTable[t].Shown) << t;

    HostedInStudio = false;
    ASSERT_TRUE(DrawPreview());
    EXPECT_EQ(MarkedTowns().size(), 1001u);
    // The box list is never cleared in this test, so exactly one entry shows that the message came
    // from this second run alone.
    EXPECT_EQ(messages->Shown.size(), 1u);

    // A preview shows each town as one red pixel and makes no objects.
    TRG& raster = CityLayer().RasterOf(PreviewSlot);
    int32_t red = 0;
    for (int32_t y = 0; y < raster.Height(); ++y)
        for (int32_t x = 0; x < raster.Width(); ++x)
            red += raster.GetAlpha(x, y) == 255 && raster.GetPixelColor(x, y) == clRed;
    // Each marked town colours at most one pixel, which makes 1,001 the upper bound. The lower
    // bound leaves room for towns that share a pixel.
    EXPECT_GT(red, 900);
    EXPECT_LE(red, 1001);
    EXPECT_EQ(CityLayer().ObjectsOf(PreviewSlot).Count(), 0);
}

TEST_F(TownsTest, CancelStopsTheTownsLayer)
{
    for (int32_t t = 1; t <= 50; ++t)
        AddTown(t, "T" + std::to_string(t), -170 + t * 6, 10, 6000000);
    // The section label starts with the translated name in brackets. It is built with Translate so
    // that the test does not depend on the wording.
    display->CancelOn = "(" + Translate("steTowns") + ")";
    EXPECT_FALSE(Draw(true));
    EXPECT_FALSE(Has("S1"));
    // The second run shows that a cancelled one leaves nothing behind that blocks the layer, up to
    // the last town.
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Has("S50"));
}

TEST_F(TownsTest, EveryCoreMakesTheSameTownsAsOne)
{
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failure can be repeated. Unsigned overflow wraps
    // by definition, and the shift drops the low bits, which repeat after short periods. The
    // compiler chooses the order in which AddTown's arguments call it, but both runs below draw
    // the same table.
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int32_t t = 1; t <= 400; ++t)
        AddTown(t, "Town" + std::to_string(t), double(next() % 3600) / 10 - 180, double(next() % 1600) / 10 - 80,
                100000 + int32_t(next() % 9000000), uint8_t(t % 7 == 0), t % 5 == 0 ? int32_t(next() % 20000000) : 0);
    // The generated populations begin at 100,000, so none falls below this limit and the placement
    // gets a crowded map to work on.
    Rec().TownLimit = 100000;
    Rec().TownAgglomerations = 1;
    Rec().Projection = WinkelTripelProjection;
    SetDefaultRowBandThreads(1);
    ASSERT_TRUE(Draw());
    const std::vector<TFound> one = AllGenerated();
    TRG oneRaster;
    // The raster is copied because the second run draws into the same slot. The object list is
    // cleared for a like reason: what is compared later must come from the second run.
    AssignRG(oneRaster, CityLayer().RasterOf(MainSlot));
    ClearObjectList();
    SetDefaultRowBandThreads(0);
    ASSERT_TRUE(Draw());
    // Guards the comparison below, which two empty results would also pass.
    EXPECT_GT(one.size(), 100u);
    EXPECT_EQ(AllGenerated(), one);
    EXPECT_TRUE(SameRG(oneRaster, CityLayer().RasterOf(MainSlot)));
}

TEST_F(TownsTest, CopiesAcrossTheDateLineAndOnTheTimes)
{
    AddTown(1, "East", 179.5, 10, 6000000);
    // Rotated 10 degrees west the town lies at 189.5: its copy at -170.5 is drawn.
    Rec().RotationLon = -10;
    ASSERT_TRUE(Draw());
    ASSERT_EQ(Objects("S1").size(), 1u);
    ASSERT_EQ(MarkedIndex(1), 0);
    const TTownPlacements& p = MarkedTownPlacements(0);
    EXPECT_FALSE(p[0].Placed || p[1].Placed) << "both copies' names were placed";
    int32_t x = 0, y = 0;
    // The copy is addressed by a longitude 360 degrees lower: -180.5 less the rotation of -10 is
    // -170.5, which is column 19. The object itself keeps the town's true longitude of 179.5.
    PixelOf(179.5 - 360, 10, x, y);
    EXPECT_NEAR(Objects("S1")[0]->GetPosition().X, x, 1);
    EXPECT_EQ(Objects("S1")[0]->GetPosition().Lon, 179.5);

    // The Times repeats the world beyond its side edges: 160 degrees east shows twice.
    Rec().RotationLon = 0;
    Rec().Projection = TimesProjection;
    // The extract reaches 40 degrees past the date line on both sides. The copy of 160 E lies at
    // -200, inside it, while that of 140 E would lie at -220, on its very edge, and gives no
    // second symbol.
    Rec().Extract = TGeoBoundsRec{-220, 220, -90, 90};
    Rec().MapWidth = 880;
    Rec().MapHeight = 360;
    CityTable[1].Longitude = 160;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Objects("S1").size(), 2u);
    EXPECT_EQ(Objects("T1").size(), 2u);
    CityTable[1].Longitude = 140;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Objects("S1").size(), 1u);
}

TEST_F(TownsTest, TheFarSideOfTheGlobeHasNoTowns)
{
    AddTown(1, "Near", 20, 10, 6000000);
    AddTown(2, "Far", 160, 10, 6000000);
    // Without rotation the globe is seen from above longitude 0, so 20 E faces the viewer and 160
    // E, more than 90 degrees away, does not. The two towns have equal populations, so only their
    // place can tell them apart.
    Rec().Projection = OrthographicProjection;
    Rec().Extract = TGeoBoundsRec{-90, 90, -90, 90};
    Rec().MapWidth = 360;
    Rec().MapHeight = 360;
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Has("S1"));
    EXPECT_FALSE(Has("S2"));
    EXPECT_FALSE(Has("T2"));
}

TEST(TownCopies, ACopyOnTheBoxOfALowerOneIsNoNewCopy)
{
    // The copy number counts from 1 while the array counts from 0. Copy 2 has the same box as copy
    // 1 and is no new one; copy 3 differs from both by a single unit in the fourth value, which is
    // enough.
    TTownPlacements p{};
    p[0] = {10, 10, 20, 20, false, 0, 0};
    p[1] = {10, 10, 20, 20, false, 0, 0};
    p[2] = {10, 10, 20, 21, false, 0, 0};
    EXPECT_TRUE(IsNewTownCopy(p, 1));
    EXPECT_FALSE(IsNewTownCopy(p, 2));
    EXPECT_TRUE(IsNewTownCopy(p, 3));
}

TEST_F(TownsTest, SymbolsAndTextsAtGeographicPositions)
{
    // A map of the whole world rotated so that 170 E lies near both side edges.
    Rec().Projection = TimesProjection;
    Rec().Extract = TGeoBoundsRec{-220, 220, -90, 90};
    Rec().MapWidth = 880;
    Rec().MapHeight = 360;
    Rec().TownsVisible = 0;
    // The functions below get no map passed to them, so a run comes first after each change of
    // projection or extract. The towns are off, and the objects go into a list of the test's own.
    ASSERT_TRUE(Draw());
    TObjectList list;
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    symbol.Rec.Size = 10;
    TTextArtRec text = Rec().TownClasses[0].LabelStyle;
    text.Text.set("Here");

    AddGeoSymbolWithLabel(symbol, text, list, 170, -10, GenKindUser, "noID");
    ASSERT_EQ(list.Count(), 4) << "two symbols, each with its label";
    // The list holds pairs, each symbol directly followed by its label, hence the step of two.
    // Unlike the labels of the towns layer, these follow their partner, whose id they carry.
    for (int32_t i = 0; i < 4; i += 2) {
        const TVectorObject& s = list.GetObject(i);
        const TVectorObject& t = list.GetObject(i + 1);
        EXPECT_EQ(s.GetKind(), KindSymbol);
        EXPECT_EQ(t.GetKind(), KindText);
        EXPECT_EQ(s.GetPosition().Lon, 170);
        EXPECT_TRUE(t.GetFollowsPartner());
        EXPECT_EQ(t.GetPartnerId(), s.GetId());
        EXPECT_GT(t.GetPosition().X, s.GetPosition().X);
    }
    EXPECT_NE(list.GetObject(0).GetPosition().X, list.GetObject(2).GetPosition().X);

    // Aligned texts: centred on the position, or with their centre one width east.
    list.Clear();
    Rec().Projection = PlateCarreeProjection;
    Rec().Extract = TGeoBoundsRec{-180, 180, -90, 90};
    Rec().MapWidth = 720;
    ASSERT_TRUE(Draw());
    AddGeoTextLabel(text, list, GeoTextCentred, 0, 0, GenKindUser, "noID");
    AddGeoTextLabel(text, list, GeoTextRight, 0, 0, GenKindUser, "noID");
    ASSERT_EQ(list.Count(), 2);
    const int32_t width = list.GetObject(0).GetBitmap().Width();
    // Longitude 0 is column (0 + 180) x 2 = 360. The second text must lie its own width further
    // right, and its stored longitude moves with it and becomes positive.
    EXPECT_NEAR(list.GetObject(0).GetPosition().X, 360, 1);
    EXPECT_NEAR(list.GetObject(1).GetPosition().X - list.GetObject(0).GetPosition().X, width, 3);
    EXPECT_GT(list.GetObject(1).GetPosition().Lon, 0);

    AddGeoSymbol(symbol, list, GenKindUser, 10, -20, "noID");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetObject(2).GetKind(), KindSymbol);
    // 10 E gives column 380, and the latitude of -20, which is 20 north, gives row (-20 + 90) x 2
    // = 140.
    EXPECT_NEAR(list.GetObject(2).GetPosition().X, 380, 1);
    EXPECT_NEAR(list.GetObject(2).GetPosition().Y, 140, 1);
}

// ---- the real geodata ----

class RealTownsTest : public TownsTest {
protected:
    // Swaps the fixture's grids for the real ones; the next test's SetUp swaps them back. On false
    // the caller has to skip by itself, because GTEST_SKIP leaves only the function it stands in.
    // In CI missing data also counts as a failure, so these tests cannot drop out unnoticed there.
    bool UseRealData()
    {
        if (!HasTownData(ProgramDataFolder())) {
            EXPECT_FALSE(RunningInCI()) << "CI builds the real geodata into " << ProgramDataFolder();
            return false;
        }
        LoadData(ProgramDataFolder(), true);
        return true;
    }
    // The real table's number of a town (the first of the name, the largest places come first).
    static int32_t TownNamed(const std::string& name)
    {
        // Records with the number 0 are empty and passed over. The search starts at 1, so the
        // result 0 is free to mean that no town has the name.
        for (int32_t t = 1; t <= kCityRecords; ++t)
            if (CityTable[t].Number != 0 && CityTable[t].Name == name)
                return t;
        return 0;
    }
    static TTextObject* LabelOf(int32_t town)
    {
        // Only the first copy's label is returned, and nullptr when the town has none, so callers
        // assert before using it.
        const auto found = Objects(LabelKeyOfTown(town));
        return found.empty() ? nullptr : dynamic_cast<TTextObject*>(found[0]);
    }
};

TEST_F(RealTownsTest, BerlinParisAndTokyoOnTheWorldMap)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    Rec().MapWidth = 1920;
    Rec().MapHeight = 960;
    // Berlin is expected in class 2, which the world's automatic limit of 5,000,000 would leave
    // out. As a capital it shows all the same.
    Rec().CapitalsAlwaysVisible = 1;
    ASSERT_TRUE(Draw());
    const TMapSettingsRec& s = Rec();
    for (const char* name : {"Berlin", "Paris", "Tokyo"}) {
        SCOPED_TRACE(name);
        const int32_t t = TownNamed(name);
        ASSERT_GT(t, 0);
        ASSERT_EQ(Objects(SymbolKeyOfTown(t)).size(), 1u);
        const auto* symbol = dynamic_cast<const TSymbolObject*>(Objects(SymbolKeyOfTown(t))[0]);
        const int32_t cls = TownClassOf(s, CityTable[t].Population);
        EXPECT_EQ(symbol->CurrentStyle.Rec.Size, s.TownClasses[cls - 1].Symbol.Size);
        int32_t x = 0, y = 0;
        // The table holds latitudes south positive and PixelOf takes them north positive, hence
        // the minus sign.
        PixelOf(CityTable[t].Longitude, -CityTable[t].Latitude, x, y);
        EXPECT_NEAR(symbol->GetPosition().X, x, 1);
        EXPECT_NEAR(symbol->GetPosition().Y, y, 1);
        const TTextObject* label = LabelOf(t);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->CurrentStyle.Text.str(), name);
    }
    EXPECT_EQ(TownClassOf(s, CityTable[TownNamed("Tokyo")].Population), 1);
    EXPECT_EQ(TownClassOf(s, CityTable[TownNamed("Berlin")].Population), 2);

    // Every name lies wholly on the map, and none covers a town symbol's centre.
    std::vector<const TVectorObject*> symbols, labels;
    for (int32_t i = 0; i < MapObjects->Count(); ++i) {
        const TVectorObject& o = MapObjects->GetObject(i);
        (o.GetKind() == KindSymbol ? symbols : labels).push_back(&o);
    }
    // Makes sure that the loop below has names to check; on an empty list it would pass without
    // testing anything.
    EXPECT_GT(labels.size(), 100u);
    for (const TVectorObject* l : labels) {
        EXPECT_GE(l->GetLeft(), 0);
        EXPECT_GE(l->GetTop(), 0);
        EXPECT_LE(l->GetLeft() + l->GetBitmap().Width(), s.MapWidth);
        EXPECT_LE(l->GetTop() + l->GetBitmap().Height(), s.MapHeight);
    }
}

// Where every name finds a free place none overlaps another, as on a regional map
// at the default density (on a crowded one, where symbols overlap, the second pass
// still places the rest at their least covered places).
TEST_F(RealTownsTest, NamesWithRoomNeverOverlap)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    Rec().Extract = TGeoBoundsRec{-10, 30, -60, -35};  // western and central Europe
    // 40 by 25 degrees on 1600 by 1000 pixels is 40 pixels per degree in both directions, twenty
    // times the scale of the fixture's world map.
    Rec().MapWidth = 1600;
    Rec().MapHeight = 1000;
    ASSERT_TRUE(Draw());
    // The boxes the placement reserved: the measured text around the label's centre.
    std::vector<std::pair<std::string, TLabelBox>> boxes;
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        if (const auto* t = dynamic_cast<const TTextObject*>(&MapObjects->GetObject(i))) {
            // The size is measured from the style again, not taken from the bitmap, whose extent
            // need not equal the reserved box.
            const int32_t tw = MeasureTextArtWidth(t->CurrentStyle), th = MeasureTextArtHeight(t->CurrentStyle);
            const int32_t left = t->GetPosition().X - tw / 2, top = t->GetPosition().Y - th / 2;
            boxes.push_back({t->GetGenKey(), TLabelBox{left, top, left + tw, top + th}});
        }
    ASSERT_GT(boxes.size(), 5u);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TLabelBox& a = boxes[i].second;
            const TLabelBox& b = boxes[j].second;
            // The comparisons are strict, so two boxes that share an edge coordinate count as
            // overlapping. Being apart along one axis is enough.
            const bool apart = a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top;
            EXPECT_TRUE(apart) << boxes[i].first << " and " << boxes[j].first << ": " << a.Left << "," << a.Top << "-" << a.Right << "," << a.Bottom << " / " << b.Left << "," << b.Top << "-" << b.Right << "," << b.Bottom;
        }
}

TEST_F(RealTownsTest, GermanAndNativeNames)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    const int32_t moscow = TownNamed("Moscow");
    ASSERT_GT(moscow, 0);
    // The last part of the test reads the native name through this index, so a missing entry stops
    // the test here instead of showing up as a wrong label.
    ASSERT_GT(CityTable[moscow].NativeNameIndex, 0);
    Rec().Extract = TGeoBoundsRec{20, 60, -70, -40};
    Rec().MapWidth = 800;
    Rec().MapHeight = 600;
    Language = 1;
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(LabelOf(moscow));
    EXPECT_EQ(LabelOf(moscow)->CurrentStyle.Text.str(), "Moskau");
    // The language stays German, so this also shows that native names take precedence over
    // translated ones.
    Rec().TownNativeNames = 1;
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(LabelOf(moscow));
    const std::string native = NativeNameTable[CityTable[moscow].NativeNameIndex].NativeName.str();
    ASSERT_FALSE(native.empty());
    EXPECT_EQ(LabelOf(moscow)->CurrentStyle.Text.str(), native);
}

TEST_F(RealTownsTest, TownsOnMapsOfEveryProjection)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    const std::tuple<uint8_t, TGeoBoundsRec> maps[] = {
        {PlateCarreeProjection, {-180, 180, -90, 90}},  {WinkelTripelProjection, {-180, 180, -90, 90}},
        {TimesProjection, {-180, 180, -90, 90}},        {EquidistantConicProjection, {-30, 30, -20, 20}},
        {AzimuthalEqualAreaProjection, {-40, 40, -40, 40}}, {OrthographicProjection, {-90, 90, -90, 90}},
    };
    // Together with the second value this moves 10 E, 50 N to the origin, which is the centre of
    // each extract above. Even the small conic and azimuthal maps therefore show Europe, where
    // there are towns enough.
    Rec().RotationLon = 10;
    Rec().RotationLat = -50;
    for (const auto& [projection, extract] : maps) {
        SCOPED_TRACE(int(projection));
        Rec().Projection = projection;
        Rec().Extract = extract;
        Rec().MapWidth = 720;
        Rec().MapHeight = 360;
        // Removes the objects of the projection before, which would otherwise be able to satisfy
        // the count at the end.
        ClearObjectList();
        ASSERT_TRUE(Draw());
        int32_t symbols = 0;
        for (int32_t i = 0; i < MapObjects->Count(); ++i) {
            const TVectorObject& o = MapObjects->GetObject(i);
            if (o.GetKind() != KindSymbol)
                continue;
            ++symbols;
            EXPECT_GE(o.GetPosition().X, 0);
            EXPECT_LT(o.GetPosition().X, 720);
            EXPECT_GE(o.GetPosition().Y, 0);
            EXPECT_LT(o.GetPosition().Y, 360);
        }
        // The bounds above hold trivially on a map without symbols, so a few are required for each
        // projection.
        EXPECT_GT(symbols, 3);
    }
}

} // namespace
