// Whole map runs with the terrain and the vector layers: lakes with islands,
// river systems, borders, their reuse and Cancel on the fixture world; the copies
// of shapes at the date line and on The Times; and, when the real geodata has
// been built, waters and borders at known places.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Lakes.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/Rivers.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/LayerSlotStream.h"
#include "platform/BinaryStream.h"
#include "core/objects/ObjectList.h"
#include "core/objects/VectorObject.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/MapRunFixture.h"
#include "tests/support/TestObject.h"

namespace {

std::string LoadedFolder;


const TRGBRec kLakeBlue{0, 0, 200};
const TRGBRec kRiverBlue{0, 90, 255};
const TRGBRec kBorderRed{230, 0, 0};

class VectorLayersTest : public MapRunFixture {
protected:
    VectorLayersTest() : MapRunFixture(true) {}

    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    void SetUp() override
    {
        MapRunFixture::SetUp();
        Rec().LandSource = 0;
        Rec().SeaSource = 0;
        Rec().LandShading = 0;
        Rec().SeaShading = 0;
        Rec().LakesColor = kLakeBlue;
        Rec().RiversColor = kRiverBlue;
        Rec().StateBorderColor = kBorderRed;
    }

    bool Draw(bool allowCancel = false, bool allowCrossFade = false)
    {
        const bool drawn = CreateMap(image, TMapRun{.AllowCancel = allowCancel, .AllowCrossFade = allowCrossFade});
        AssignRG(shown, image.Bitmap());
        return drawn;
    }

    TColor ColourAt(double lon, double latNorth)
    {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y);
        return shown.GetPixelColor(x, y);
    }

    // The largest alpha of a layer's main raster within radius pixels of a position.
    static int32_t LayerAlphaNear(TLayer& layer, double lon, double latNorth, int32_t radius, double shift = 0)
    {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y, shift);
        TRG& raster = layer.RasterOf(MainSlot);
        int32_t best = 0;
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx)
                if (raster.Contains(x + dx, y + dy))
                    best = std::max<int32_t>(best, raster.GetAlpha(x + dx, y + dy));
        return best;
    }

    static int64_t LayerAlphaSum(TLayer& layer, int32_t slot = MainSlot)
    {
        TRG& raster = layer.RasterOf(slot);
        int64_t sum = 0;
        for (int32_t y = 0; y < raster.Height(); ++y)
            for (int32_t x = 0; x < raster.Width(); ++x)
                sum += raster.GetAlpha(x, y);
        return sum;
    }

    void UseFixture()
    {
        ASSERT_TRUE(HasVectorMapData(FixtureDataFolder())) << "the build writes the fixture into " << FixtureDataFolder();
        LoadVectorMapData(FixtureDataFolder(), LoadedFolder);
    }

    // The real geodata, when it has been built (always in CI).
    bool UseRealData()
    {
        if (!HasVectorMapData(ProgramDataFolder())) {
            EXPECT_FALSE(RunningInCI()) << "CI builds the real geodata into " << ProgramDataFolder();
            return false;
        }
        LoadVectorMapData(ProgramDataFolder(), LoadedFolder);
        return true;
    }

    // The section of the key was shown in the progress window.
    bool Shown(const std::string& key) const
    {
        const auto& h = display->SegmentHistory;
        std::string text = "(";
        text += Translate(key);
        text += ')';
        return std::find(h.begin(), h.end(), text) != h.end();
    }

    TRGImage image;
    TRG shown;
};

} // namespace

TEST_F(VectorLayersTest, LakesWithIslandsAndNestedPondsOnTheFixtureWorld)
{
    UseFixture();
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    ASSERT_TRUE(Draw());
    const TColor land = RGBRecToColor(Rec().LandColor);
    EXPECT_EQ(ColourAt(5.7, 54.3), RGBRecToColor(kLakeBlue));   // the lake
    EXPECT_EQ(ColourAt(7.15, 53.15), land);                      // its island
    EXPECT_EQ(ColourAt(7.45, 53.55), land);                      // the pond on the island
    EXPECT_EQ(ColourAt(20.5, 57.5), RGBRecToColor(kLakeBlue));   // the small lake
    EXPECT_EQ(ColourAt(107.5, -17.5), RGBRecToColor(kLakeBlue)); // the southern one
    EXPECT_EQ(ColourAt(12, 50), land);
    EXPECT_TRUE(messages->Shown.empty());

    // At density 0 the threshold on the world is (360 + 180) x 0.08 x 0.1 = 4.32: the
    // small lake (size 2) goes, the others (8 and 10) stay.
    Rec().LakesDensity = 0;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(ColourAt(20.5, 57.5), land);
    EXPECT_EQ(ColourAt(5.7, 54.3), RGBRecToColor(kLakeBlue));
}

TEST_F(VectorLayersTest, RiverSystemsAreDrawnOnceAndFlagged)
{
    UseFixture();
    Rec().RiversVisible = 1;
    Rec().RiversDensity = 4;
    Rec().RiversWidth = 4;
    ASSERT_TRUE(Draw());
    // Both members of the system and the tributary, along their courses.
    EXPECT_GT(LayerAlphaNear(WaterLayer(), 13, 49.5, 1), 60);
    EXPECT_GT(LayerAlphaNear(WaterLayer(), 5, 46.5, 1), 60);
    EXPECT_GT(LayerAlphaNear(WaterLayer(), 15, 52, 1), 30);
    EXPECT_EQ(LayerAlphaNear(WaterLayer(), 12, 55, 3), 0);
    EXPECT_EQ(RiverTable[1].Drawn, 1);
    EXPECT_EQ(RiverTable[2].Drawn, 1);
    EXPECT_EQ(RiverTable[3].Drawn, 0);
    EXPECT_TRUE(Shown("steLargeRivers"));
    EXPECT_TRUE(Shown("steSmallRivers"));
    EXPECT_FALSE(Shown("steLakes"));
    // The system widens downstream: the lower member is wider than the upper one.
    Rec().MapWidth = 2880;
    Rec().MapHeight = 1440;
    ASSERT_TRUE(Draw());
    const auto columnAlpha = [](double lon, double latNorth) {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y);
        TRG& r = WaterLayer().RasterOf(MainSlot);
        int32_t sum = 0;
        for (int32_t dy = -6; dy <= 6; ++dy)
            sum += r.GetAlpha(x, y + dy);
        return sum;
    };
    EXPECT_GT(columnAlpha(2, 45.6), columnAlpha(14, 49.75));
}

TEST_F(VectorLayersTest, BordersWithWidthAndOpacityAndNoneInPreviews)
{
    UseFixture();
    Rec().StateBordersVisible = 1;
    Rec().StateBorderWidth = 3;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(ColourAt(15, 50), RGBRecToColor(kBorderRed));
    EXPECT_GT(LayerAlphaNear(BorderLayer(), 110, -20, 0), 250);
    EXPECT_EQ(LayerAlphaNear(BorderLayer(), 20, 50, 3), 0);
    // Opacity 0: the layer is still drawn, the map shows no border.
    Rec().BorderOpacity = 0;
    ASSERT_TRUE(Draw());
    EXPECT_GT(LayerAlphaNear(BorderLayer(), 110, -20, 0), 250);
    EXPECT_EQ(ColourAt(15, 50), RGBRecToColor(Rec().LandColor));
}

TEST_F(VectorLayersTest, PreviewsShowLakesButNoRiversOrBorders)
{
    UseFixture();
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    Rec().RiversVisible = 1;
    Rec().RiversDensity = 4;
    Rec().StateBordersVisible = 1;
    ASSERT_TRUE(CreateMap(image, TMapRun::PreviewRun()));
    EXPECT_EQ(LayerAlphaSum(BorderLayer(), PreviewSlot), 0);
    int32_t x, y;
    PixelOf(5, 46.5, x, y);
    EXPECT_EQ(WaterLayer().RasterOf(PreviewSlot).GetAlpha(x, y), 0);
    PixelOf(5.7, 54.3, x, y);
    EXPECT_EQ(WaterLayer().RasterOf(PreviewSlot).GetAlpha(x, y), 255);
}

TEST_F(VectorLayersTest, ValidLayersAreReusedAndCancelPutsThemBack)
{
    UseFixture();
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    Rec().StateBordersVisible = 1;
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Shown("steLakes"));
    const int64_t firstLakes = LayerAlphaSum(WaterLayer());

    display->SegmentHistory.clear();
    ASSERT_TRUE(Draw());
    EXPECT_FALSE(Shown("steLakes"));
    EXPECT_EQ(ColourAt(5.7, 54.3), RGBRecToColor(kLakeBlue));

    // Another lake colour, cancelled while the lakes are drawn: the water layer keeps
    // the drawing it had, the border layer was not touched.
    Rec().LakesColor = TRGBRec{0, 200, 0};
    Rec().LakesDensity = 0;
    display->CancelOn = "(";
    display->CancelOn += Translate("steLakes");
    display->CancelOn += ')';
    EXPECT_FALSE(Draw(true));
    EXPECT_TRUE(WaterLayer().ValidOf(MainSlot));
    EXPECT_TRUE(SameRGBRec(WaterLayer().SettingsOf(MainSlot).Rec.LakesColor, kLakeBlue));
    EXPECT_EQ(LayerAlphaSum(WaterLayer()), firstLakes);
    EXPECT_TRUE(BorderLayer().ValidOf(MainSlot));
    // Drawn to the end, the new colour shows.
    ASSERT_TRUE(Draw());
    EXPECT_EQ(ColourAt(5.7, 54.3), RGBRecToColor(TRGBRec{0, 200, 0}));
}

namespace {

// What a run leaves of the terrain and of the layers drawn onto its land mask,
// with the map it showed.
struct TDrawnLayers {
    TRG Map, Terrain, Mask, Waters, Borders;
};

// The terrain and the layers drawn onto its land mask.
std::array<TLayer*, 3> LayersOfTheTerrain() { return {&TopoLayer(), &WaterLayer(), &BorderLayer()}; }

void TakeLayers(const TRG& shown, TDrawnLayers& d)
{
    AssignRG(d.Map, shown);
    AssignRG(d.Terrain, TopoLayer().RasterOf(MainSlot));
    AssignRG(d.Mask, TopoLayer().MaskOf(MainSlot));
    AssignRG(d.Waters, WaterLayer().RasterOf(MainSlot));
    AssignRG(d.Borders, BorderLayer().RasterOf(MainSlot));
}

void ExpectSameLayers(const TDrawnLayers& a, const TDrawnLayers& b, const std::string& step)
{
    EXPECT_TRUE(SameRG(a.Map, b.Map)) << step;
    EXPECT_TRUE(SameRG(a.Terrain, b.Terrain)) << step;
    EXPECT_TRUE(SameRG(a.Mask, b.Mask)) << step;
    EXPECT_TRUE(SameRG(a.Waters, b.Waters)) << step;
    EXPECT_TRUE(SameRG(a.Borders, b.Borders)) << step;
}

} // namespace

TEST_F(VectorLayersTest, AFadedTerrainAndTheLayersOnItsMaskAreNotReusedForAPlainRunNorTheOtherWay)
{
    UseFixture();
    // Half a pixel per world-grid cell: a film's run fades the terrain into the coarser level.
    Rec().MapWidth = 1350;
    Rec().MapHeight = 675;
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    Rec().RiversVisible = 1;
    Rec().RiversDensity = 4;
    Rec().RiversWidth = 4;
    Rec().StateBordersVisible = 1;
    Rec().StateBorderWidth = 3;
    const auto drawnAlone = [this](bool fade, TDrawnLayers& d) {
        for (TLayer* layer : LayersOfTheTerrain())
            layer->ValidOf(MainSlot) = false;
        EXPECT_TRUE(Draw(false, fade));
        TakeLayers(shown, d);
    };
    TDrawnLayers plain, faded, now;
    drawnAlone(false, plain);
    drawnAlone(true, faded);
    const auto expectNow = [&](const TDrawnLayers& expected, const std::string& step) {
        TakeLayers(shown, now);
        ExpectSameLayers(now, expected, step);
    };
    // The fade shows in the terrain, its mask, the waters and the borders.
    ASSERT_FALSE(SameRG(plain.Terrain, faded.Terrain));
    ASSERT_FALSE(SameRG(plain.Mask, faded.Mask));
    ASSERT_FALSE(SameRG(plain.Waters, faded.Waters));
    ASSERT_FALSE(SameRG(plain.Borders, faded.Borders));

    // One run after the other, each as it is drawn alone; the same kind twice
    // reuses the terrain.
    ASSERT_TRUE(Draw(false, false));
    expectNow(plain, "plain after faded");
    ASSERT_TRUE(Draw(false, true));
    expectNow(faded, "faded after plain");
    display->SegmentHistory.clear();
    ASSERT_TRUE(Draw(false, true));
    EXPECT_FALSE(Shown("steTerrain"));
    EXPECT_FALSE(Shown("steLargeRivers"));
    expectNow(faded, "faded again");

    // A plain run cancelled while its terrain is drawn leaves the faded layers,
    // which the next faded run takes as they are.
    display->CancelOn = "(" + Translate("steTerrain");
    EXPECT_FALSE(Draw(true, false));
    display->SegmentHistory.clear();
    ASSERT_TRUE(Draw(false, true));
    EXPECT_FALSE(Shown("steTerrain"));
    expectNow(faded, "faded after a cancelled plain run");

    // Layers a document stored come from a plain drawing: a faded run draws anew.
    ASSERT_TRUE(Draw(false, false));
    BinaryStream stored;
    for (TLayer* layer : LayersOfTheTerrain())
        SaveLayerSlotToStream(*layer, stored, MainSlot);
    ASSERT_TRUE(Draw(false, true));
    BinaryStream reading(stored.Data());
    for (TLayer* layer : LayersOfTheTerrain())
        LoadLayerSlotFromStream(*layer, reading, CurrentMapSettings(), MainSlot);
    ASSERT_TRUE(Draw(false, true));
    expectNow(faded, "faded after stored layers");
}

TEST_F(VectorLayersTest, ShapesBeyondTheDateLineAreCopiedAcross)
{
    UseFixture();
    // Relative to a rotation of -170 degrees the small lake (20..21 E) lies at
    // 190..191 degrees: its copy 360 degrees west is the one on the map.
    Rec().RotationLon = -170;
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(LayerAlphaNear(WaterLayer(), 20.5, 57.5, 0, -360), 255);
}

TEST_F(VectorLayersTest, TheFarSideOfTheGlobeIsLeftOut)
{
    UseFixture();
    Rec().Projection = OrthographicProjection;
    Rec().Extract = TGeoBoundsRec{-90, 90, -90, 90};
    Rec().MapWidth = Rec().MapHeight = 400;
    Rec().LakesVisible = 1;
    Rec().LakesDensity = 4;
    Rec().RotationLon = 107;
    Rec().RotationLat = 17;
    ASSERT_TRUE(Draw());
    EXPECT_GT(LayerAlphaSum(WaterLayer()), 255 * 100);
    // From 100 W, 10 S both continents' lakes lie on the far side.
    Rec().RotationLon = -100;
    Rec().RotationLat = 10;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(LayerAlphaSum(WaterLayer()), 0);
}

TEST(ShapeCopies, DistinctShiftsOnly)
{
    TMapSettingsRec s{};
    TRG layer;
    TShapeRasterizer rasterizer;
    const TVectorDrawContext c{s, layer, nullptr, false, TGeoBoundsRec{-180, 180, -90, 90}, rasterizer, ""};
    const auto line = [](double from, double to) {
        return std::vector<TAscPoint>{{from, 0}, {(from + to) / 2, 1}, {to, 0}};
    };
    const auto box = [](double from, double to) { return TGeoBoundsRec{from, to, -1, 1}; };
    s.Projection = PlateCarreeProjection;
    EXPECT_EQ(ShapeCopies(c, line(10, 20), box(10, 20)), (std::vector<double>{0}));
    EXPECT_EQ(ShapeCopies(c, line(170, 190), box(170, 190)), (std::vector<double>{0, -360}));
    EXPECT_EQ(ShapeCopies(c, line(-190, -170), box(-190, -170)), (std::vector<double>{0, 360}));
    // The Times: a shape 160 degrees east shows again 360 degrees west; the wrap of
    // that copy lands on the shape's own place and is not drawn a second time.
    s.Projection = TimesProjection;
    EXPECT_EQ(ShapeCopies(c, line(155, 165), box(155, 165)), (std::vector<double>{0, -360}));
    EXPECT_EQ(ShapeCopies(c, line(-165, -155), box(-165, -155)), (std::vector<double>{0, 360}));
    // Across the date line the wrap copy and the edge copy coincide.
    EXPECT_EQ(ShapeCopies(c, line(160, 185), box(160, 185)), (std::vector<double>{0, -360}));
    EXPECT_EQ(ShapeCopies(c, line(100, 140), box(100, 140)), (std::vector<double>{0}));
}

TEST(WaterScale, LakeAndRiverThresholds)
{
    const TGeoBoundsRec b{-30, 30, -20, 20};  // 60 by 40 degrees
    EXPECT_FALSE(LakeVisibleAtScale(b, false, 0, 0.79));
    EXPECT_TRUE(LakeVisibleAtScale(b, false, 0, 0.81));
    EXPECT_FALSE(LakeVisibleAtScale(b, false, 0, 0.8));
    EXPECT_TRUE(LakeVisibleAtScale(b, false, 4, 0.081));
    EXPECT_TRUE(LakeVisibleAtScale(b, true, 4, 0.081));
    // 160 degrees at density 2: 0.03 x 160 x 2 = 9.6.
    const TGeoBoundsRec r{0, 100, 0, 60};
    EXPECT_FALSE(RiverVisibleAtScale(r, false, 2, 9.6, 0));
    EXPECT_TRUE(RiverVisibleAtScale(r, false, 2, 9.61, 0));
    EXPECT_FALSE(RiverVisibleAtScale(r, true, 4, 1000, 0));
    // 200 + 100 folds to 280: 0.03 x 280 x 2 = 16.8.
    const TGeoBoundsRec wide{-100, 100, -50, 50};
    EXPECT_FALSE(RiverVisibleAtScale(wide, false, 2, 16.8, 0));
    EXPECT_TRUE(RiverVisibleAtScale(wide, false, 2, 16.81, 0));
    // A system index outside the table counts as none.
    EXPECT_TRUE(RiverVisibleAtScale(r, false, 2, 9.61, 5000));
}

TEST_F(VectorLayersTest, RealWorldWatersAndBordersAtKnownPlaces)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    Rec().MapWidth = 1440;
    Rec().MapHeight = 720;
    Rec().LakesVisible = 1;
    Rec().RiversVisible = 1;
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(messages->Shown.empty());
    EXPECT_EQ(ColourAt(33.0, -1.0), RGBRecToColor(kLakeBlue));   // Lake Victoria
    EXPECT_EQ(ColourAt(50.5, 41.5), RGBRecToColor(kLakeBlue));   // the Caspian Sea
    EXPECT_EQ(LayerAlphaNear(WaterLayer(), 10, 50, 0), 0);       // dry Germany

    // The Nile, on a map of Egypt and the Sudan.
    Rec().StateBordersVisible = 1;
    // Each extract relative to no rotation (the drawing moves the rotation onto it).
    const auto extract = [](TGeoBoundsRec e) {
        Rec().RotationLon = Rec().RotationLat = 0;
        Rec().Extract = e;
    };
    extract({25, 40, -32, -12});
    Rec().MapWidth = 750;
    Rec().MapHeight = 1000;
    ASSERT_TRUE(Draw());
    for (auto [lon, lat] : {std::pair{31.25, 29.9}, {32.65, 25.7}, {32.9, 24.2}, {32.5, 15.7}})
        EXPECT_GT(LayerAlphaNear(WaterLayer(), lon, lat, 8), 40) << "the Nile at " << lon << " E " << lat << " N";

    // The Amazon.
    extract({-70, -50, -2, 8});
    Rec().MapWidth = 1000;
    Rec().MapHeight = 500;
    ASSERT_TRUE(Draw());
    for (auto [lon, lat] : {std::pair{-64.7, -3.3}, {-58.5, -3.3}, {-55.5, -1.95}, {-53.5, -1.7}})
        EXPECT_GT(LayerAlphaNear(WaterLayer(), lon, lat, 8), 40) << "the Amazon at " << lon << " E " << lat << " N";

    // The border between France and Spain along the Pyrenees.
    extract({-2, 3.5, -44, -41.5});
    Rec().MapWidth = 1100;
    Rec().MapHeight = 500;
    ASSERT_TRUE(Draw());
    for (auto [lon, lat] : {std::pair{-1.0, 43.0}, {0.0, 42.7}, {1.0, 42.75}})
        EXPECT_GT(LayerAlphaNear(BorderLayer(), lon, lat, 8), 100) << "the border at " << lon << " E " << lat << " N";
    EXPECT_EQ(LayerAlphaNear(BorderLayer(), 0.5, 43.8, 10), 0);  // inside France
}

TEST_F(VectorLayersTest, RealDensityGivesFewWatersOnTheWorldAndManyInARegion)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    const TGeoBoundsRec world{-180, 180, -90, 90};
    const TGeoBoundsRec europe{0, 20, -55, -45};
    int32_t onWorld = 0, inRegion = 0;
    for (int32_t i = 1; i <= kLakeRecords; ++i) {
        const TLakeIndexRec& l = LakeTable[i];
        if (l.Id <= 0 || l.ParentId != 0 || l.Box.LonMin < europe.LonMin || l.Box.LonMax > europe.LonMax ||
            l.Box.LatMin < europe.LatMin || l.Box.LatMax > europe.LatMax)
            continue;
        onWorld += LakeVisibleAtScale(world, false, 2, l.Size) ? 1 : 0;
        inRegion += LakeVisibleAtScale(europe, false, 2, l.Size) ? 1 : 0;
    }
    EXPECT_GT(inRegion, 20);
    EXPECT_GT(inRegion, 10 * std::max(onWorld, 1));
}

TEST_F(VectorLayersTest, RealInlandSeasAreWaterWithoutTheLakesLayer)
{
    if (!UseRealData())
        GTEST_SKIP() << "the real geodata has not been built";
    Rec().MapWidth = 2880;
    Rec().MapHeight = 1440;
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    ASSERT_TRUE(Draw());
    const auto mask = [](double lon, double latNorth) {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y);
        return TopoLayer().GetMaskRaster().GetPixel8(x, y);
    };
    EXPECT_EQ(mask(51.0, 42.0), 0) << "the Caspian Sea";
    EXPECT_EQ(mask(50.5, 38.5), 0) << "the Caspian's southern basin";
    EXPECT_EQ(mask(31.0, 61.0), 0) << "Lake Ladoga";
    EXPECT_EQ(mask(35.4, 61.7), 0) << "Lake Onega";
    // Depressions on dry land stay land below sea level.
    EXPECT_EQ(mask(27.5, 29.5), 255) << "the Qattara depression";
    EXPECT_EQ(mask(89.3, 42.7), 255) << "the Turfan depression";
    // Lakes the source holds above sea level stay land under the lakes layer.
    EXPECT_EQ(mask(33.0, -1.0), 255) << "Lake Victoria";
}

TEST_F(VectorLayersTest, EveryCoreDrawsTheSameLayersAsOne)
{
    const bool real = HasVectorMapData(ProgramDataFolder());
    if (real)
        LoadVectorMapData(ProgramDataFolder(), LoadedFolder);
    else
        UseFixture();
    Rec().MapWidth = 1440;
    Rec().MapHeight = 720;
    Rec().LakesVisible = 1;
    Rec().RiversVisible = 1;
    Rec().StateBordersVisible = 1;
    Rec().LakesDensity = 4;
    Rec().RiversDensity = 4;
    TRG water, borders;
    for (int32_t threads : {1, 5}) {
        SetDefaultRowBandThreads(threads);
        for (TLayer* layer : {static_cast<TLayer*>(&WaterLayer()), static_cast<TLayer*>(&BorderLayer())})
            for (int32_t slot = 0; slot < LayerSlotCount; ++slot)
                layer->ValidOf(slot) = false;
        const bool drawn = Draw();
        SetDefaultRowBandThreads(0);
        ASSERT_TRUE(drawn);
        if (threads == 1) {
            AssignRG(water, WaterLayer().RasterOf(MainSlot));
            AssignRG(borders, BorderLayer().RasterOf(MainSlot));
            ASSERT_GT(LayerAlphaSum(WaterLayer()), 0);
            ASSERT_GT(LayerAlphaSum(BorderLayer()), 0);
        } else {
            EXPECT_TRUE(SameRG(water, WaterLayer().RasterOf(MainSlot)));
            EXPECT_TRUE(SameRG(borders, BorderLayer().RasterOf(MainSlot)));
        }
    }
}

namespace {

// A graticule of one pixel and two labels, one of them deleted by the user.
class TTestGrid : public TOverlayDrawer {
public:
    void Draw(TRG& layer, TObjectList& objects, bool) override
    {
        ++Draws;
        SawLabelRaster = LabelRaster() != nullptr;
        layer.SetPixelColor(5, 5, 0x0000FF);
        layer.SetAlpha(5, 5, 255);
        objects.AddCopy(*MakeTestObject(GenKindGraticule, "M10"));
        objects.AddCopy(*MakeTestObject(GenKindGraticule, "B20"));
    }
    int Draws = 0;
    bool SawLabelRaster = false;
};

} // namespace

TEST_F(VectorLayersTest, InstalledOverlaysDrawWithTheLabelRasterAndTheEditListIsTidied)
{
    UseFixture();
    TTestGrid grid;
    SetGridDrawer(&grid);
    SetTownDrawer(nullptr);
    Rec().GridVisible = 1;
    Rec().GridLabelsVisible = 1;
    Rec().TownsVisible = 1;  // no town drawer installed: the town layer is skipped
    CurrentMapSettings().GenEditList.AddDeleteKey(GenKindGraticule, "M10");
    ASSERT_TRUE(Draw());
    EXPECT_EQ(grid.Draws, 1);
    EXPECT_TRUE(grid.SawLabelRaster);
    EXPECT_EQ(LabelRaster(), nullptr);
    EXPECT_EQ(shown.GetPixelColor(5, 5), 0x0000FF);
    ASSERT_EQ(MapObjects->Count(), 1);  // the deleted label stays away
    EXPECT_TRUE(MapObjects->HasGenerated(GenKindGraticule, "B20"));
    EXPECT_FALSE(CityLayer().ValidOf(MainSlot));

    // Reused: not drawn again, its labels handed over again; labels off clears the
    // user's label edits.
    Rec().GridLabelsVisible = 0;
    Rec().TownsVisible = 0;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(CurrentMapSettings().GenEditList.Count(), 0);
    SetGridDrawer(nullptr);
}
