// The graticule: its spacing by span and density, lines through the projection
// on the layer raster, smooth strips broken at gaps, and the labels with their
// keys, places and boxes reserved in the label raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/Graticule.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "tests/support/CoreFixture.h"
#include "tests/core/mapdraw/RecordingObjectFactory.h"

namespace {

const std::string Deg = "\xC2\xB0";

// Each test changes the settings through Rec(), calls Draw() and then reads three results: the
// alpha of the layer, the labels kept by the recording factory and the occupied pixels of the
// label raster. The start is a whole world of 720 x 360 pixels, so a degree is two pixels.
class GraticuleTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        // The expected label keys end in the single letters of the second half.
        CompassWords = {"North", "South", "West", "East", "N", "S", "W", "E"};
        SetGeneratedObjectFactory(&factory);
        ResetMapSettings(CurrentMapSettings());
        TMapSettingsRec& s = CurrentMapSettings().Rec;
        s.MapWidth = 720;
        s.MapHeight = 360;
        s.Extract = {-180, 180, -90, 90};
        s.GridVisible = 1;
        s.GridSmooth = 0;
        // Over a span of 360 degrees this density gives a line every 30 degrees.
        s.GridDensity = 2;
        s.GridLabelsVisible = 1;
        s.GridColor = MakeRGBRec(10, 20, 30);
    }

    void TearDown() override
    {
        FreeLabelRaster();
        // The factory is a member of the fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        SetGeneratedObjectFactory(nullptr);
        ResetMapSettings(CurrentMapSettings());
        StopMapDrawModule();
        CoreFixture::TearDown();
    }

    static TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }

    // The drawing's own settings, cache and visible bounds as the driver leaves them.
    void Draw()
    {
        TMapSettingsRec& s = Rec();
        const TGeoBoundsRec& e = s.Extract;
        // Centre and spans are derived from the extract, so a test only sets Extract: {10, 10.5,
        // -50.5, -50} gives centre 10.25, -50.25 and spans of 0.5.
        s.DrawCentreLon = (e.LonMin + e.LonMax) / 2;
        s.DrawCentreLat = (e.LatMin + e.LatMax) / 2;
        s.DrawLonSpan = e.LonMax - e.LonMin;
        s.DrawLatSpan = e.LatMax - e.LatMin;
        // The copy comes after the four derived values are filled in, or the drawing settings
        // would keep those of an earlier state.
        AssignMapSettings(DrawingSettings(), CurrentMapSettings());
        DrawnBounds() = visible.LonMax > visible.LonMin ? visible : e;
        layer.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
        // With alpha at zero everywhere, whatever alpha a test finds afterwards was put there by
        // DrawGrid.
        layer.ClearAlpha();
        CreateLabelRaster(s.MapWidth, s.MapHeight);
        factory.Labels.clear();
        DrawGrid(layer, objects, false);
    }

    int32_t AlphaAt(int32_t x, int32_t y) { return layer.GetAlpha(x, y); }

    int64_t AlphaSum()
    {
        int64_t sum = 0;
        for (int32_t y = 0; y < layer.Height(); ++y)
            for (int32_t x = 0; x < layer.Width(); ++x)
                sum += layer.GetAlpha(x, y);
        return sum;
    }

    // Needs the label raster that Draw() creates.
    int64_t Occupied()
    {
        int64_t n = 0;
        for (int32_t y = 0; y < LabelRaster()->Height(); ++y)
            for (int32_t x = 0; x < LabelRaster()->Width(); ++x)
                n += LabelRaster()->Occupied(x, y);
        return n;
    }

    TRecordingFactory factory;
    TObjectList objects;
    TRG layer;
    // Empty by default, which makes Draw() use the extract as the visible bounds.
    TGeoBoundsRec visible{0, 0, 0, 0};
};

} // namespace

TEST(GridSpacing, RoundStepsByDensityAndSpan)
{
    struct Case {
        double span;
        uint8_t density;
        double step;
    };
    // The latitude span is half the longitude span in these rows, so longitude decides. Fractions
    // over 60 are minutes and over 3600 seconds; a span of 1e-9 degrees still gives a full second.
    // Density 7 lies beyond the 0 to 4 of the other rows and must still give a usable step.
    const Case cases[] = {
        {360, 2, 30},           {360, 0, 40},          {360, 4, 10},           {360, 1, 40},
        {360, 3, 15},           {20, 2, 5},            {0.6, 2, 15.0 / 60},    {0.01, 2, 30.0 / 3600},
        {0.002, 4, 2.0 / 3600}, {5, 2, 2},             {170, 7, 30},           {1e-9, 4, 1.0 / 3600},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GridSpacing(c.density, TGeoBoundsRec{0, c.span, 0, c.span / 2}), c.step)
            << c.span << " at density " << int(c.density);
    // The larger span of the two counts.
    EXPECT_DOUBLE_EQ(GridSpacing(2, TGeoBoundsRec{0, 1, 0, 20}), 5);
}

TEST_F(GraticuleTest, PlateCarreeWorldLinesAndLabels)
{
    Draw();
    // Meridians every 30 degrees: columns 0, 60, ..., 660; parallels rows 0, 60, ..., 300.
    for (int32_t k = 0; k < 12; ++k) {
        // Row 100 lies between the parallels at rows 60 and 120, so only a meridian can colour it.
        EXPECT_EQ(AlphaAt(k * 60, 100), 255) << "meridian " << k;
        EXPECT_EQ(AlphaAt(k * 60 + 30, 100), 0);
        EXPECT_EQ(layer.GetPixelColor(k * 60, 100), RGBRecToColor(Rec().GridColor));
    }
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(AlphaAt(301, k * 60), 255) << "parallel " << k;
    // The last parallel, at 90 degrees, falls on row 360, one below the raster, so the bottom row
    // stays empty although that line has a label.
    EXPECT_EQ(AlphaAt(301, 359), 0);

    // One label per line: 13 meridians (both -180 and 180 end on the map) and 7 parallels.
    EXPECT_EQ(factory.Count('M'), 13);
    EXPECT_EQ(factory.Count('B'), 7);
    // The literals are split before E because a hex escape takes in every hex digit that follows:
    // \xB0E would be read as one character.
    for (const char* key : {"M0\xC2\xB0", "M30\xC2\xB0" "E", "M150\xC2\xB0W", "B30\xC2\xB0" "S", "B60\xC2\xB0N", "B0\xC2\xB0"})
        EXPECT_TRUE(factory.Has(key)) << key;
    for (const auto& l : factory.Labels) {
        EXPECT_EQ(l.Key.substr(1), l.Text);
        EXPECT_GE(l.X, 0);
        EXPECT_LE(l.X, 720);
        EXPECT_GE(l.Y, 0);
        EXPECT_LE(l.Y, 360);
    }
    EXPECT_GT(Occupied(), 0);
}

TEST_F(GraticuleTest, LabelsStayOnTheMapAndTheirBoxesAreReserved)
{
    Draw();
    // The meridian at 180 ends at the right edge: its label is pulled inside.
    for (const auto& l : factory.Labels) {
        EXPECT_TRUE(LabelRaster()->Occupied(l.X, l.Y)) << l.Key;
    }
    // Both edges of the world carry the 180th meridian, as 180°W and 180°E; the
    // right one's label is pulled inside the map.
    for (const auto& l : factory.Labels) {
        if (l.Key == "M180\xC2\xB0W")
            EXPECT_LT(l.X, 40);
        if (l.Key == "M180\xC2\xB0" "E") {
            EXPECT_LT(l.X, 720);
            EXPECT_GT(l.X, 680);
        }
    }
    // The loop checks a label only when it meets one, so this makes sure the right-hand label was
    // there at all.
    EXPECT_TRUE(factory.Has("M180\xC2\xB0" "E"));
}

TEST_F(GraticuleTest, LabelsOffDrawLinesOnly)
{
    Rec().GridLabelsVisible = 0;
    Draw();
    // Column 360 is meridian 0: (0 + 180) x 2.
    EXPECT_EQ(AlphaAt(360, 100), 255);
    EXPECT_TRUE(factory.Labels.empty());
    EXPECT_EQ(Occupied(), 0);
}

TEST_F(GraticuleTest, MeridiansFollowTheRotationCentre)
{
    // Meridians are counted from the centre in steps of 30: 10, 40, ..., 160, then 190, which is
    // labelled 170°W. Neither 0 nor 30 is among them.
    Rec().RotationLon = 10;
    Draw();
    for (const char* key : {"M170\xC2\xB0W", "M140\xC2\xB0W", "M10\xC2\xB0" "E", "M160\xC2\xB0" "E"})
        EXPECT_TRUE(factory.Has(key)) << key;
    EXPECT_FALSE(factory.Has("M0\xC2\xB0"));
    EXPECT_FALSE(factory.Has("M30\xC2\xB0" "E"));
}

// In this projection -180 and 180 are the same curve, not two opposite edges as in plate carrée,
// so a second label would lie on the first.
TEST_F(GraticuleTest, TheSeamOfTheGlobeIsDrawnOnce)
{
    Rec().Projection = AzimuthalEqualAreaProjection;
    Rec().MapWidth = 400;
    Rec().MapHeight = 400;
    Draw();
    EXPECT_EQ(std::count_if(factory.Labels.begin(), factory.Labels.end(),
                            [](const auto& l) { return l.Key == "M180\xC2\xB0W"; }),
              1);
    EXPECT_GT(AlphaSum(), 0);
}

TEST_F(GraticuleTest, SmoothLinesAreAntiAliasedInEveryProjection)
{
    Rec().GridSmooth = 1;
    // Relies on the projections being numbered from 0 with the orthographic one last.
    for (uint8_t p = 0; p <= OrthographicProjection; ++p) {
        Rec().Projection = p;
        Rec().Extract = p == OrthographicProjection || p == AzimuthalEqualAreaProjection
                            ? TGeoBoundsRec{-90, 90, -90, 90}
                            : TGeoBoundsRec{-180, 180, -90, 90};
        Draw();
        int partial = 0;
        for (int32_t y = 0; y < layer.Height(); ++y)
            for (int32_t x = 0; x < layer.Width(); ++x)
                partial += layer.GetAlpha(x, y) > 0 && layer.GetAlpha(x, y) < 255;
        if (p == PlateCarreeProjection)
            EXPECT_EQ(partial, 0);  // straight lines on plain pixels
        else
            EXPECT_GT(partial, 100) << "projection " << int(p);
        EXPECT_GT(factory.Labels.size(), 4u) << "projection " << int(p);
    }
}

TEST_F(GraticuleTest, ARegionGetsMinuteLabels)
{
    Rec().Extract = {10, 10.5, -50.5, -50};
    Rec().MapWidth = 500;
    Rec().MapHeight = 500;
    Draw();
    // Span 0.5 degrees: 3 lines, d = 1/6, step 15 minutes.
    EXPECT_TRUE(factory.Has("M10\xC2\xB0" "15'E")) << factory.Labels.size();
    // Latitudes in the settings grow southwards, so the line at -50.25 is labelled north.
    EXPECT_TRUE(factory.Has("B50\xC2\xB0" "15'N"));
}

TEST_F(GraticuleTest, CancelStopsTheLines)
{
    ProcessManager->Cancelled = 1;
    Draw();
    ProcessManager->Cancelled = 0;
    EXPECT_EQ(AlphaSum(), 0);
    EXPECT_TRUE(factory.Labels.empty());
}

TEST(GridStrip, AGapOfMoreThanFivePixelsBreaksTheLine)
{
    TRG layer;
    layer.Allocate(200, 40, rgkRGB);
    layer.ClearAlpha();
    TGridStrip strip(layer, clBlack);
    strip.Reset();
    for (int x = 10; x <= 40; ++x)
        strip.AddPoint(x + 0.5, 20.5);
    // No Reset or Finish comes between the runs, so the strip itself has to notice the jump from
    // 40.5 to 120.5. The 62 points stay below a strip's hundred, which is why this part needs no
    // FlushIfFull.
    for (int x = 120; x <= 150; ++x)
        strip.AddPoint(x + 0.5, 20.5);
    strip.Finish();
    EXPECT_GT(layer.GetAlpha(25, 20), 200);
    EXPECT_GT(layer.GetAlpha(135, 20), 200);
    // Starts and stops a few pixels away from the runs to leave room for the line ends.
    for (int x = 45; x < 115; ++x)
        EXPECT_EQ(layer.GetAlpha(x, 20), 0) << x;
    // More than a strip's hundred points continue the line without a gap.
    TRG long_;
    long_.Allocate(300, 10, rgkRGB);
    long_.ClearAlpha();
    TGridStrip s2(long_, clBlack);
    s2.Reset();
    for (int x = 0; x < 280; ++x) {
        s2.AddPoint(x + 0.5, 5.5);
        // Called after each point; the 280 points fill more than two strips, and the check below
        // would find a hole where one strip hands over to the next.
        s2.FlushIfFull();
    }
    s2.Finish();
    for (int x = 2; x < 278; ++x)
        EXPECT_GT(long_.GetAlpha(x, 5), 100) << x;
}
