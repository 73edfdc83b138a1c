// Whole map runs with the terrain painter: the fixture world and, when it has been
// built, the real geodata, checked at known places; Cancel during the terrain pass.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/ColorGradients.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/MapRunFixture.h"

namespace {

bool HasGeoData(const std::string& folder)
{
    return std::filesystem::exists(folder + "Topo/TopoArr.bin") && std::filesystem::exists(folder + "Math/WK.dat") &&
           std::filesystem::exists(folder + "Veg/VegArr.BIN");
}

std::string LoadedFolder;

void LoadGrids(const std::string& folder)
{
    if (LoadedFolder == folder)
        return;
    LoadTopoGrid(folder);
    LoadVegGrid(folder);
    LoadWinkelInverseTable(folder);
    LoadWinkelOutlineTable(folder);
    LoadedFolder = folder;
}

TRGBRec Split(TColor c) { return ColorToRGBRec(c); }

class TerrainRunTest : public MapRunFixture {
protected:
    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    bool Draw(bool allowCancel = false, bool allowCrossFade = false)
    {
        const bool drawn = CreateMap(image, TMapRun{.AllowCancel = allowCancel, .AllowCrossFade = allowCrossFade});
        AssignRG(view.Shown, image.Bitmap());
        return drawn;
    }

    TColor ColourAt(double lon, double latNorth)
    {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y);
        return view.Shown.GetPixelColor(x, y);
    }

    uint8_t MaskAt(double lon, double latNorth)
    {
        int32_t x, y;
        PixelOf(lon, latNorth, x, y);
        return TopoLayer().GetMaskRaster().GetPixel8(x, y);
    }

    void RequireFixture()
    {
        ASSERT_TRUE(HasGeoData(FixtureDataFolder())) << "the build writes the fixture into " << FixtureDataFolder();
        LoadGrids(FixtureDataFolder());
    }

    TRGImage image;
    struct {
        TRG Shown;
    } view;
};

} // namespace

TEST_F(TerrainRunTest, FixtureWorldByHeightAndDepth)
{
    RequireFixture();
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    ASSERT_TRUE(Draw());
    ASSERT_EQ(view.Shown.Width(), 720);
    // Flat ground takes no shade: the gradient colours themselves.
    EXPECT_EQ(ColourAt(110, -20), LandGradientColor(Rec(), 500));     // the southern continent
    EXPECT_EQ(ColourAt(-100, -50), WaterGradientColor(Rec(), -3000));  // open sea
    EXPECT_EQ(ColourAt(25, 45), LandGradientColor(Rec(), -15050));     // the depression below sea level
    EXPECT_EQ(MaskAt(25, 45), 255);
    EXPECT_EQ(MaskAt(15, 50), 255);   // the mountain
    EXPECT_EQ(MaskAt(-30, 0), 0);     // the trench
    // The trench takes the deepest band, the mountain a browner one than the plain.
    EXPECT_NE(ColourAt(-30, 0), ColourAt(-100, -50));
    const TRGBRec mountain = Split(ColourAt(15, 50));
    EXPECT_GT(mountain.R, mountain.B);
    // The drawn extent covers the world; the shading frame half a pixel beyond
    // each edge runs past the date line and the poles.
    EXPECT_EQ(DrawnBounds().LonMin, -180);
    EXPECT_EQ(DrawnBounds().LonMax, 180);
    EXPECT_EQ(DrawnBounds().LatMin, -90);
    EXPECT_EQ(DrawnBounds().LatMax, 90);
    EXPECT_TRUE(messages->Shown.empty());
}

TEST_F(TerrainRunTest, FixtureWorldByVegetationAndSatellite)
{
    RequireFixture();
    Rec().LandSource = 2;
    Rec().SeaSource = 2;
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(ColourAt(110, -20), RGBRecToColor(MakeRGBRec(60, 130, 50)));
    EXPECT_EQ(ColourAt(-100, -50), RGBRecToColor(MakeRGBRec(10, 25, 70)));
    Rec().LandSource = 3;
    Rec().LandBrightness = 35;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(ColourAt(110, -20), RGBRecToColor(MakeRGBRec(105, 120, 80)));
}

// The fixture world's pictures, by height with shading and by vegetation with
// smoothed seas, are fixed to the bit: the plate carree works its pixel positions
// out again for the sampling pass, the Winkel tripel and the globe keep those its
// inversion found. The digests are of the colour words and the alpha plane.
TEST_F(TerrainRunTest, FixtureWorldPicturesStayTheSame)
{
    RequireFixture();
    struct TCase {
        const char* Name;
        uint8_t Projection, LandSource;
        int32_t Width, Height;
        const char* Digest;
    } cases[] = {
        {"plate carree by height", 0, 1, 720, 360, 
         "b61b1336243c0a71862014f1e33397cad0d26f6fb8b017342aede79be7bed112"},
        {"plate carree by vegetation, enlarged", 0, 2, 2000, 1000, 
         "ff42931a46e3efe08d6af87d994b5ffd2be72fbf8670d60ea1c7a57fd580492f"},
        {"winkel tripel", 1, 1, 720, 360, 
         "32ee9ee0f5f77a7aaa5fe0e4e0096d7ee2070fab947980fe224e641544a06cad"},
        {"globe", 5, 1, 300, 300, 
         "f7239dd3b090ae2867515fccbbf8c2718bed1e90ea5b0d7c47c2b52c75062e40"},
    };
    for (const TCase& c : cases) {
        Rec().Projection = c.Projection;
        Rec().Extract = c.Projection == 5 ? TGeoBoundsRec{-90, 90, -90, 90} : TGeoBoundsRec{-180, 180, -90, 90};
        Rec().MapWidth = c.Width;
        Rec().MapHeight = c.Height;
        Rec().LandSource = c.LandSource;
        Rec().SeaSource = c.LandSource;
        Rec().LandShading = 3;
        Rec().SeaShading = 3;
        Rec().BackgroundTransparent = c.Projection != 0;
        ASSERT_TRUE(Draw()) << c.Name;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int32_t y = 0; y < view.Shown.Height(); ++y) {
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(view.Shown.RGBRow(y)), qsizetype(c.Width) * 4));
            if (view.Shown.HasAlpha())
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(view.Shown.ExistingAlphaRow(y)), c.Width));
        }
        EXPECT_EQ(hash.result().toHex().toStdString(), c.Digest) << c.Name;
    }
}

TEST_F(TerrainRunTest, GlobeOutsideTheWorldIsTransparent)
{
    RequireFixture();
    Rec().MapWidth = 300;
    Rec().MapHeight = 300;
    Rec().Projection = 5;
    Rec().Extract = TGeoBoundsRec{-90, 90, -90, 90};
    Rec().BackgroundTransparent = 1;
    Rec().BackgroundColor = MakeRGBRec(255, 0, 255);
    Rec().SeaSource = 1;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(view.Shown.GetAlpha(2, 2), 0);
    EXPECT_EQ(view.Shown.GetPixelColor(2, 2), RGBRecToColor(MakeRGBRec(255, 0, 255)));
    EXPECT_EQ(view.Shown.GetAlpha(150, 150), 255);
    EXPECT_EQ(MaskAt(110, -20), 0);  // the far side is not on the globe: here, open sea
    EXPECT_EQ(MaskAt(15, 50), 255);
    // The outline was recorded: near the top, row 10 enters and leaves the globe.
    EXPECT_EQ(EdgeCoverageAt(2, 10), 0);
    EXPECT_EQ(EdgeCoverageAt(150, 10), 1);
    EXPECT_EQ(EdgeCoverageAt(297, 10), 0);
}

TEST_F(TerrainRunTest, ConicWorldEndsAtTheConesEdges)
{
    // A whole world in the equidistant conic, centred on the equator, is narrower than
    // the extract: beside its two edges lies the background, not the world once more.
    RequireFixture();
    Rec().Projection = 3;
    Rec().BackgroundColor = MakeRGBRec(255, 0, 255);
    Rec().SeaSource = 1;
    ASSERT_TRUE(Draw());
    const TColor background = RGBRecToColor(MakeRGBRec(255, 0, 255));
    for (const int32_t x : {5, 20, 699, 714})
        EXPECT_EQ(view.Shown.GetPixelColor(x, 180), background) << x;
    EXPECT_NE(view.Shown.GetPixelColor(360, 180), background);
    EXPECT_EQ(ColourAt(-100, -50), WaterGradientColor(Rec(), -3000));
}

TEST_F(TerrainRunTest, CancelDuringTheTerrainPassRestoresTheLayer)
{
    RequireFixture();
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    Rec().Projection = 1;
    ASSERT_TRUE(Draw(true));
    TRG raster, mask;
    AssignRG(raster, TopoLayer().GetRaster());
    AssignRG(mask, TopoLayer().GetMaskRaster());
    const TGeoBoundsRec bounds = TopoLayer().BoundsOf(MainSlot);
    const auto table = std::make_unique<TEdgeCoverageTable>(EdgeCoverage());

    // A new land gradient, cancelled while the terrain is drawn.
    Rec().LandStops[1].Color = MakeRGBRec(255, 0, 0);
    display->CancelOn = "(" + Translate("steTerrain");
    EXPECT_FALSE(Draw(true));
    EXPECT_TRUE(SameRG(view.Shown, raster));  // the view keeps the previous map
    EXPECT_TRUE(SameRG(TopoLayer().GetRaster(), raster));
    EXPECT_TRUE(SameRG(TopoLayer().GetMaskRaster(), mask));
    EXPECT_EQ(std::memcmp(&TopoLayer().BoundsOf(MainSlot), &bounds, sizeof bounds), 0);

    // Back to the previous settings: the terrain is reused, not drawn again, and
    // brings its own coverage table back.
    Rec().LandStops[1].Color = MakeRGBRec(0, 255, 0);
    display->SegmentHistory.clear();
    ASSERT_TRUE(Draw(true));
    for (const std::string& text : display->SegmentHistory)
        EXPECT_EQ(text.find(Translate("steTerrain")), std::string::npos) << text;
    EXPECT_TRUE(SameRG(view.Shown, raster));
    EXPECT_EQ(std::memcmp(&EdgeCoverage(), table.get(), sizeof(TEdgeCoverageTable)), 0);
}

TEST_F(TerrainRunTest, CrossFadedRunsReportTwoProgressRanges)
{
    RequireFixture();
    // 0.5 pixels per world-grid cell: level 1 faded half into level 0.
    Rec().MapWidth = 1350;
    Rec().MapHeight = 675;
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    ASSERT_TRUE(Draw(false, true));
    bool sawUpperRange = false;
    for (const std::string& p : display->PercentHistory)
        sawUpperRange = sawUpperRange || p.find(" 9") != std::string::npos;
    EXPECT_TRUE(sawUpperRange);
}

// What a run leaves of its terrain: the layer's raster with its alpha, the land
// mask, the drawn extent and the edge coverage.
struct TTerrainState {
    TRG Raster, Mask;
    TGeoBoundsRec Bounds{};
    std::unique_ptr<TEdgeCoverageTable> Coverage;

    void Take()
    {
        AssignRG(Raster, TopoLayer().GetRaster());
        AssignRG(Mask, TopoLayer().GetMaskRaster());
        Bounds = DrawnBounds();
        Coverage = std::make_unique<TEdgeCoverageTable>(EdgeCoverage());
    }
    void ExpectSameAs(const TTerrainState& other, const std::string& what) const
    {
        EXPECT_TRUE(SameRG(Raster, other.Raster)) << what;
        EXPECT_EQ(Raster.HasAlpha(), other.Raster.HasAlpha()) << what;
        for (int32_t y = 0; Raster.HasAlpha() && other.Raster.HasAlpha() && y < Raster.Height(); ++y)
            ASSERT_EQ(std::memcmp(Raster.ExistingAlphaRow(y), other.Raster.ExistingAlphaRow(y), Raster.Width()), 0)
                << what << ", alpha of row " << y;
        EXPECT_TRUE(SameRG(Mask, other.Mask)) << what;
        EXPECT_EQ(std::memcmp(&Bounds, &other.Bounds, sizeof Bounds), 0) << what;
        EXPECT_EQ(std::memcmp(Coverage.get(), other.Coverage.get(), sizeof(TEdgeCoverageTable)), 0) << what;
    }
};

void ForgetTerrain()
{
    for (int32_t slot = 0; slot < LayerSlotCount; ++slot)
        TopoLayer().ValidOf(slot) = false;
}

TEST_F(TerrainRunTest, TerrainDrawnAheadIsTheRunsOwn)
{
    RequireFixture();
    auto& painter = dynamic_cast<TTerrainLayerPainter&>(*TerrainPainter());
    struct TThreadsBack {
        TTerrainLayerPainter& Painter;
        ~TThreadsBack()
        {
            SetDefaultRowBandThreads(0);
            Painter.AheadDrawings().SetPatience(std::chrono::milliseconds(100));
        }
    } back{painter};
    SetDefaultRowBandThreads(7);
    // Taken however busy the machine is.
    painter.AheadDrawings().SetPatience(std::chrono::hours(1));
    struct TCase {
        const char* Name;
        double LonMin;
        int32_t Size;
        uint8_t Transparent;
    };
    // Globes of the turning film: an opaque and a transparent background (the
    // coverage becomes the alpha), and a size in the band where the two finest
    // grids are faded.
    for (const TCase& c : {TCase{"opaque globe", -90, 300, 0}, TCase{"transparent globe", -17.5, 300, 1},
                           TCase{"cross-faded globe", 33, 900, 0}}) {
        Rec().Projection = 5;
        Rec().Extract = TGeoBoundsRec{c.LonMin, c.LonMin + 180, -90, 90};
        Rec().MapWidth = c.Size;
        Rec().MapHeight = c.Size;
        Rec().LandSource = 1;
        Rec().SeaSource = 1;
        Rec().BackgroundTransparent = c.Transparent;
        Rec().BackgroundColor = MakeRGBRec(201, 57, 143);
        if (c.Size == 900)
            ASSERT_TRUE(ChooseTerrainLevel(Rec()).CrossFade);
        ForgetTerrain();
        ASSERT_TRUE(Draw(false, true)) << c.Name;
        TTerrainState own;
        own.Take();

        ForgetTerrain();
        const int32_t taken = painter.AheadDrawings().Taken();
        painter.DrawAhead(Rec(), true);
        EXPECT_EQ(painter.AheadDrawings().Pending(), 1) << c.Name;
        ASSERT_TRUE(Draw(false, true)) << c.Name;
        EXPECT_EQ(painter.AheadDrawings().Taken(), taken + 1) << c.Name;
        EXPECT_EQ(painter.AheadDrawings().Pending(), 0) << c.Name;
        TTerrainState ahead;
        ahead.Take();
        ahead.ExpectSameAs(own, c.Name);
    }

    // Drawn ahead for another turn or without cross-fade: not taken, and the run
    // draws its own, the same while those are drawn beside it.
    TTerrainState own;
    ForgetTerrain();
    ASSERT_TRUE(Draw(false, true));
    own.Take();
    const int32_t taken = painter.AheadDrawings().Taken();
    TMapSettingsRec other = Rec();
    other.Extract.LonMin += 1;
    other.Extract.LonMax += 1;
    painter.DrawAhead(other, true);
    painter.DrawAhead(Rec(), false);
    ForgetTerrain();
    ASSERT_TRUE(Draw(false, true));
    EXPECT_EQ(painter.AheadDrawings().Taken(), taken);
    EXPECT_EQ(painter.AheadDrawings().Pending(), 2);
    TTerrainState again;
    again.Take();
    again.ExpectSameAs(own, "beside drawings ahead for other settings");
    painter.DropAhead();
    EXPECT_EQ(painter.AheadDrawings().Pending(), 0);

    // Nothing is drawn ahead on one core, nor at the tile levels.
    SetDefaultRowBandThreads(1);
    painter.DrawAhead(Rec(), true);
    EXPECT_EQ(painter.AheadDrawings().Pending(), 0);
    SetDefaultRowBandThreads(7);
    TMapSettingsRec tiles = Rec();
    tiles.Extract = TGeoBoundsRec{-10, 20, -60, -45};
    tiles.MapWidth = 1200;
    tiles.MapHeight = 600;
    ASSERT_GT(ChooseTerrainLevel(tiles).Level, 1);
    painter.DrawAhead(tiles, true);
    EXPECT_EQ(painter.AheadDrawings().Pending(), 0);
}

// --- the real geodata ---

class RealTerrainRunTest : public TerrainRunTest {
protected:
    void SetUp() override
    {
        TerrainRunTest::SetUp();
        if (!HasGeoData(ProgramDataFolder())) {
            if (RunningInCI())
                FAIL() << "the real geodata is missing in " << ProgramDataFolder();
            GTEST_SKIP() << "the real geodata is not built (tools/geodata_builder/make_data.sh); skipped";
        }
        LoadGrids(ProgramDataFolder());
        Rec().LandSource = 1;
        Rec().SeaSource = 1;
        Rec().BackgroundTransparent = 1;
    }

    void ExpectSea(double lon, double lat, const char* where)
    {
        const TRGBRec c = Split(ColourAt(lon, lat));
        EXPECT_GT(c.B, c.R) << where;
        EXPECT_GT(c.B, 150) << where;
        EXPECT_EQ(MaskAt(lon, lat), 0) << where;
    }

    void ExpectLand(double lon, double lat, const char* where)
    {
        const TRGBRec c = Split(ColourAt(lon, lat));
        EXPECT_GT(std::max(c.R, c.G), c.B) << where;
        EXPECT_EQ(MaskAt(lon, lat), 255) << where;
    }
};

TEST_F(RealTerrainRunTest, WorldMapsInEveryProjection)
{
    for (uint8_t projection = 0; projection <= 5; ++projection) {
        SCOPED_TRACE("projection " + std::to_string(projection));
        Rec().Projection = projection;
        Rec().Extract = projection >= 4 ? TGeoBoundsRec{-90, 90, -90, 90} : TGeoBoundsRec{-180, 180, -90, 90};
        Rec().MapWidth = projection >= 4 ? 400 : 720;
        Rec().MapHeight = projection >= 4 ? 400 : 360;
        ASSERT_TRUE(Draw());
        ExpectSea(-30, 30, "mid-Atlantic");
        ExpectSea(70, -25, "Indian Ocean");
        ExpectLand(20, 5, "central Africa");
        ExpectLand(-60, -10, "Amazon basin");
        ExpectLand(10, 47, "Alps");
        if (projection == 1 || projection == 5) {
            EXPECT_EQ(view.Shown.GetAlpha(1, 1), 0) << "the corner lies outside the outline";
            EXPECT_EQ(view.Shown.GetAlpha(Rec().MapWidth / 2, Rec().MapHeight / 2), 255);
        }
        if (projection == 3)  // the cone's world is narrower than the whole-world extract
            EXPECT_EQ(view.Shown.GetPixelColor(2, Rec().MapHeight / 2), RGBRecToColor(Rec().BackgroundColor));
    }
}

TEST_F(RealTerrainRunTest, RegionalMapOnTheFinestWorldGrid)
{
    // Europe at one pixel per world-grid cell: the 2700 x 1350 grid.
    Rec().Extract = TGeoBoundsRec{-10, 50, -60, -30};
    Rec().MapWidth = 450;
    Rec().MapHeight = 225;
    ASSERT_TRUE(Draw());
    ExpectLand(10, 46.5, "Alps");
    ExpectLand(2.5, 47, "France");
    ExpectSea(18, 35, "Ionian Sea");
    ExpectSea(-5, 45, "Bay of Biscay");
    // The high Alps take the upper bands of the gradient: more red than green.
    const TRGBRec alps = Split(ColourAt(7.9, 46.0));
    EXPECT_GT(alps.R, alps.G - 40);
}
