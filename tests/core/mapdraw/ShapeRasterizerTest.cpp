// The shape rasteriser: coverage against exact areas at every factor, stroke
// widths (fixed, by class, with the grey underlay of a fractional width), the
// factor rules, the special records and the three blend modes; the items of a
// section drawn on every core, and the detail files read once for many drawings.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapProjection.h"
#include "base/RangeError.h"
#include "tests/support/CoreFixture.h"

namespace {

// A layer raster as the driver hands it over: white, fully transparent.
void ClearLayer(TRG& layer, int32_t w, int32_t h)
{
    layer.Allocate(w, h, rgkRGB);
    layer.FillWhite();
    layer.ClearAlpha();
}

double AlphaSum(TRG& layer)
{
    double sum = 0;
    for (int32_t y = 0; y < layer.Height(); ++y)
        for (int32_t x = 0; x < layer.Width(); ++x)
            sum += layer.GetAlpha(x, y) / 255.0;
    return sum;
}

// The mean covered height of the columns x0..x1.
double MeanColumnCoverage(TRG& layer, int32_t x0, int32_t x1)
{
    double sum = 0;
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = 0; y < layer.Height(); ++y)
            sum += layer.GetAlpha(x, y) / 255.0;
    return sum / (x1 - x0 + 1);
}

void AddRegularPolygon(TShapeRasterizer& r, double cx, double cy, double radius, int32_t corners, bool clockwise)
{
    r.ClearPoints();
    for (int32_t i = 0; i < corners; ++i) {
        const double a = 2 * std::numbers::pi * i / corners * (clockwise ? 1 : -1) + 0.3;
        r.AddPoint(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
}

double RegularPolygonArea(double radius, int32_t corners)
{
    return 0.5 * corners * radius * radius * std::sin(2 * std::numbers::pi / corners);
}

const TRGBRec kBlue{0, 0, 255};
const TRGBRec kRed{255, 0, 0};

} // namespace

TEST(ShapeRasterizer, PolygonCoverageMatchesTheExactAreaAtEveryFactor)
{
    struct TCase {
        bool Smoothing;
        bool Preview;
        int32_t Factor;
        double Tolerance;  // share of the area
    } cases[] = {{true, false, 8, 0.004}, {true, true, 4, 0.006}, {false, false, 1, 0.03}};
    for (const TCase& c : cases) {
        TRG layer;
        ClearLayer(layer, 120, 100);
        TShapeRasterizer r;
        AddRegularPolygon(r, 50.37, 40.61, 20.3, 40, true);
        TShapeStyle style;
        style.Smoothing = c.Smoothing;
        style.Preview = c.Preview;
        r.BeginLakePolygon(layer, style);
        EXPECT_EQ(r.SupersamplingFactor(), c.Factor);
        r.EndPolygon(layer, kBlue, 0);
        const double exact = RegularPolygonArea(20.3, 40);
        EXPECT_NEAR(AlphaSum(layer), exact, exact * c.Tolerance) << "factor " << c.Factor;
        // Far from the shape nothing is touched, also inside its box.
        EXPECT_EQ(layer.GetAlpha(50, 62), 0);
        EXPECT_EQ(layer.GetAlpha(31, 21), 0);
        EXPECT_EQ(layer.GetPixelColor(50, 40), RGBRecToColor(kBlue));
        EXPECT_EQ(layer.GetAlpha(50, 40), 255);
    }
}

TEST(ShapeRasterizer, HolesAreCutOutAndOrientationDoesNotMatter)
{
    TRG layer;
    ClearLayer(layer, 100, 100);
    TShapeRasterizer r;
    AddRegularPolygon(r, 50.2, 50.7, 30, 36, false);
    TShapeStyle style;
    r.BeginLakePolygon(layer, style);
    // An island, and a lake on the island (odd-even: also a hole of this polygon).
    AddRegularPolygon(r, 50.2, 50.7, 12, 24, true);
    r.AddPolygonHole();
    r.EndPolygon(layer, kBlue, 0);
    const double exact = RegularPolygonArea(30, 36) - RegularPolygonArea(12, 24);
    EXPECT_NEAR(AlphaSum(layer), exact, exact * 0.004);
    EXPECT_EQ(layer.GetAlpha(50, 50), 0);
    EXPECT_EQ(layer.GetAlpha(50, 29), 255);
}

TEST(ShapeRasterizer, SelfIntersectingRingFollowsTheOddEvenRule)
{
    // A pentagram: the inner pentagon is crossed twice and stays empty.
    TRG layer;
    ClearLayer(layer, 100, 100);
    TShapeRasterizer r;
    for (int32_t i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * (2 * i % 5) / 5 - std::numbers::pi / 2;
        r.AddPoint(50.3 + 40 * std::cos(a), 50.6 + 40 * std::sin(a));
    }
    r.BeginLakePolygon(layer, TShapeStyle{});
    r.EndPolygon(layer, kBlue, 0);
    EXPECT_EQ(layer.GetAlpha(50, 51), 0);    // centre
    EXPECT_EQ(layer.GetAlpha(50, 16), 255);  // inside the top point
}

TEST(ShapeRasterizer, FourPointsAreNotFilledAndAnEmptyBufferDrawsNothing)
{
    TRG layer;
    ClearLayer(layer, 50, 50);
    TShapeRasterizer r;
    for (auto [x, y] : {std::pair{5.0, 5.0}, {40.0, 5.0}, {40.0, 40.0}, {5.0, 40.0}})
        r.AddPoint(x, y);
    r.BeginLakePolygon(layer, TShapeStyle{});
    r.EndPolygon(layer, kBlue, 0);
    EXPECT_EQ(AlphaSum(layer), 0);
    r.ClearPoints();
    r.BeginLakePolygon(layer, TShapeStyle{});
    EXPECT_FALSE(r.ShapeActive());
    r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, kBlue, kBlue, 0, TShapeStyle{});
    EXPECT_EQ(AlphaSum(layer), 0);
}

TEST(ShapeRasterizer, ShapesOutsideTheLayerAreSkippedAndClippedOnesKeepTheirPart)
{
    TRG layer;
    ClearLayer(layer, 60, 60);
    TShapeRasterizer r;
    AddRegularPolygon(r, 200, 30, 10, 20, true);
    r.BeginLakePolygon(layer, TShapeStyle{});
    EXPECT_FALSE(r.ShapeActive());
    r.AddPolygonHole();
    r.EndPolygon(layer, kBlue, 0);
    EXPECT_EQ(AlphaSum(layer), 0);
    // A square from -20 to 20.5: only 20.5 x 20.5 of it on the layer.
    r.ClearPoints();
    for (auto [x, y] : {std::pair{-20.0, -20.0}, {0.0, -20.0}, {20.5, -20.0}, {20.5, 20.5}, {-20.0, 20.5}})
        r.AddPoint(x, y);
    r.BeginLakePolygon(layer, TShapeStyle{});
    r.EndPolygon(layer, kBlue, 0);
    EXPECT_NEAR(AlphaSum(layer), 20.5 * 20.5, 0.3);
}

TEST(ShapeRasterizer, StrokeWidthsOnTheMap)
{
    struct TCase {
        const char* What;
        TShapeStyle Style;
        double Width;  // map pixels
        double Tolerance;
    };
    TShapeStyle border;
    border.FixedWidth = 3;
    TShapeStyle borderRaw = border;
    borderRaw.Smoothing = false;
    TShapeStyle riverClass;  // widening off: the class factor, 8 x 0.8 = 6.4 -> 6 work pixels
    riverClass.WidthClass = 2;
    // Widening with a constant width: (1000 / 1000) x 8 x 0.8 x (sqrt(3 x S / 3) + 0.25)
    // = 8.5 work pixels for sqrt(S) = 1.078125: a core of 8 and a grey underlay of 9 in
    // grey round(0.5 x 255) = 128, so 8 + 127 / 255 work pixels, 1.0623 map pixels.
    TShapeStyle widening;
    widening.Widening = true;
    widening.WidthScale = 1000;
    widening.Start = 1.078125 * 1.078125;
    widening.Span = 3;
    TShapeStyle wideningHalf = widening;
    wideningHalf.HalfWidth = true;  // 4.25: core 4, underlay 5 in grey 191
    const TCase cases[] = {
        {"border width 3", border, 3.0, 0.02},
        {"border width 3 unsmoothed", borderRaw, 3.0, 0.1},
        {"river class 2", riverClass, 0.75, 0.02},
        {"widening, fractional width", widening, 8.4980 / 8, 0.01},
        {"widening, half width", wideningHalf, (4 + 64.0 / 255) / 8, 0.01},
    };
    for (const TCase& c : cases) {
        TRG layer;
        ClearLayer(layer, 100, 40);
        TShapeRasterizer r;
        // Slightly sloped, so that the columns sample every offset of the line.
        for (int32_t i = 0; i <= 40; ++i)
            r.AddPoint(5 + i * 2.25, 19.2 + i * 0.0375);
        r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, kBlue, kBlue, 0, c.Style);
        EXPECT_NEAR(MeanColumnCoverage(layer, 20, 80), c.Width, c.Tolerance) << c.What;
    }
}

TEST(ShapeRasterizer, RiverWidthGrowsAlongTheLine)
{
    // The example of a 1000 x 600 map of 40 + 25 degrees, class 2, a river of size 5.
    EXPECT_DOUBLE_EQ(RiverWidthAt(0, 0, 5, 65), 0.25);
    EXPECT_NEAR(1.6 * 0.8 * RiverWidthAt(0.5, 0, 5, 65), 0.75, 0.01);
    EXPECT_NEAR(1.6 * 0.8 * RiverWidthAt(1, 0, 5, 65), 0.93, 0.01);
    EXPECT_DOUBLE_EQ(RiverWidthAt(1, 1e6, 1e6, 1), 10.0);
    EXPECT_DOUBLE_EQ(RiverWidthAt(1, 1, 1, 0), 10.0);  // no span: capped, not infinite
    EXPECT_DOUBLE_EQ(WidthClassFactor(0), 0.25);
    EXPECT_DOUBLE_EQ(WidthClassFactor(4), 2.0);
    EXPECT_DOUBLE_EQ(WidthClassFactor(7), 1.0);

    TRG layer;
    ClearLayer(layer, 200, 40);
    TShapeRasterizer r;
    for (int32_t i = 0; i <= 100; ++i)
        r.AddPoint(10 + i * 1.8, 20.1 + i * 0.013);
    TShapeStyle style;
    style.Widening = true;
    style.WidthScale = 4000;  // 4 map pixels per unit of width
    style.Growth = 5;
    style.Span = 3;
    r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, kBlue, kBlue, 0, style);
    // Column 28 lies under the stroke that ends at point 11 (t = 0.1), column 172
    // under the one ending at point 91 (t = 0.9): 4 x 0.8 x (sqrt(5 t) + 0.25) pixels.
    EXPECT_NEAR(MeanColumnCoverage(layer, 28, 28), 3.2 * (std::sqrt(0.5) + 0.25), 0.1);
    EXPECT_NEAR(MeanColumnCoverage(layer, 172, 172), 3.2 * (std::sqrt(4.5) + 0.25), 0.1);
}

TEST(ShapeRasterizer, FactorRules)
{
    EXPECT_EQ(TShapeRasterizer::FactorForBox(100, 100, 8, true), 16);   // 800^2 < 1e6, 1600^2 stops
    EXPECT_EQ(TShapeRasterizer::FactorForBox(100, 100, 8, false), 8);
    EXPECT_EQ(TShapeRasterizer::FactorForBox(4000, 4000, 8, false), 1); // halved three times
    EXPECT_EQ(TShapeRasterizer::FactorForBox(1000, 1000, 8, false), 2);
    EXPECT_EQ(TShapeRasterizer::FactorForBox(1, 1, 1, true), 1);
    EXPECT_EQ(TShapeRasterizer::FactorForBox(300, 400, 4, false), 4);

    // A river area in a preview never grows; a lake never does.
    TRG layer;
    ClearLayer(layer, 200, 200);
    TShapeRasterizer r;
    AddRegularPolygon(r, 50, 50, 20, 30, true);
    TShapeStyle style;
    r.BeginRiverAreaPolygon(layer, style);
    EXPECT_GT(r.SupersamplingFactor(), 8);
    r.EndPolygon(layer, kBlue, 0);
    style.Preview = true;
    AddRegularPolygon(r, 50, 50, 20, 30, true);
    r.BeginRiverAreaPolygon(layer, style);
    EXPECT_EQ(r.SupersamplingFactor(), 4);
    r.EndPolygon(layer, kBlue, 0);
    AddRegularPolygon(r, 50, 50, 20, 30, true);
    r.BeginLakePolygon(layer, TShapeStyle{});
    EXPECT_EQ(r.SupersamplingFactor(), 8);
    r.EndPolygon(layer, kBlue, 0);
}

TEST(ShapeRasterizer, RiverSystemLakesGetTheRiverPenExceptTheThinOnes)
{
    EXPECT_TRUE(UseThinPolygonPen(2123, 10));
    EXPECT_TRUE(UseThinPolygonPen(2241, 10));
    EXPECT_TRUE(UseThinPolygonPen(7, 3001));
    EXPECT_FALSE(UseThinPolygonPen(7, 3000));
    EXPECT_TRUE(IsOutlinedLake(8704));
    EXPECT_FALSE(IsOutlinedLake(8705));

    const auto area = [](int32_t id) {
        TRG layer;
        ClearLayer(layer, 100, 100);
        TShapeRasterizer r;
        AddRegularPolygon(r, 50.3, 50.3, 20, 40, true);
        TShapeStyle style;
        style.Identifier = id;
        style.Widening = true;
        style.WidthScale = 1000;
        style.Start = 12;   // pen round(8 x 0.8 x (sqrt(12) + 0.25)) = 24 work pixels
        style.Span = 1;
        r.BeginLakePolygon(layer, style);
        r.EndPolygon(layer, kBlue, 0);
        return AlphaSum(layer);
    };
    const double exact = RegularPolygonArea(20, 40);
    // The thick pen adds half its width (1.5 map pixels) all round.
    EXPECT_GT(area(7), exact + 1.3 * 2 * std::numbers::pi * 20);
    EXPECT_NEAR(area(2123), exact, exact * 0.004);
}

TEST(ShapeRasterizer, BlendModesFollowTheLandMask)
{
    // Left half land, right half sea.
    TRG mask;
    mask.Allocate(100, 20, rgkGrey8);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 100; ++x)
            mask.SetPixel8(x, y, x < 50 ? 255 : 0);
    const auto draw = [&](TShapeBlendMode mode, bool smoothing, TRG& layer) {
        ClearLayer(layer, 100, 20);
        TShapeRasterizer r;
        r.AddPoint(2, 10.3);
        r.AddPoint(98, 10.4);
        TShapeStyle style;
        style.FixedWidth = 4;
        style.Smoothing = smoothing;
        r.DrawPolylineSmooth(layer, &mask, mode, kRed, kBlue, 0, style);
    };
    TRG layer;
    draw(TShapeBlendMode::LandOnly, true, layer);
    EXPECT_EQ(layer.GetAlpha(25, 10), 255);
    EXPECT_EQ(layer.GetAlpha(75, 10), 0);
    draw(TShapeBlendMode::SeaFade, true, layer);
    EXPECT_EQ(layer.GetAlpha(75, 10), 255);
    EXPECT_EQ(layer.GetPixelColor(25, 10), RGBRecToColor(kRed));
    EXPECT_EQ(layer.GetPixelColor(75, 10), RGBRecToColor(kBlue));
    draw(TShapeBlendMode::Plain, false, layer);
    EXPECT_EQ(layer.GetAlpha(75, 10), 255);
    EXPECT_EQ(layer.GetPixelColor(75, 10), RGBRecToColor(kRed));
    draw(TShapeBlendMode::LandOnly, false, layer);
    EXPECT_EQ(layer.GetAlpha(25, 10), 255);
    EXPECT_EQ(layer.GetAlpha(75, 10), 0);
}

TEST(ShapeRasterizer, StudioRiversKeepTheSeaOfTheMapBelow)
{
    // The map below: sea colour on the right, a colour just within 30 of it in
    // the middle, land on the left.
    const TRGBRec sea{20, 40, 200};
    TRG below;
    below.Allocate(90, 20, rgkRGB);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const TRGBRec c = x < 30 ? TRGBRec{90, 160, 60} : x < 60 ? TRGBRec{30, 50, 210} : sea;
            below.SetPixelColor(x, y, RGBRecToColor(c));
        }
    const auto draw = [&](bool keep, bool smoothing, TRG& layer) {
        ClearLayer(layer, 90, 20);
        TShapeRasterizer r;
        if (keep)
            r.KeepSea(&below, sea);
        r.AddPoint(2, 10.3);
        r.AddPoint(88, 10.4);
        TShapeStyle style;
        style.FixedWidth = 4;
        style.Smoothing = smoothing;
        r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, kRed, kBlue, 0, style);
    };
    TRG plain, kept;
    draw(false, true, plain);
    draw(true, true, kept);
    for (int32_t x : {15, 45, 75}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(kept.GetAlpha(x, 10), plain.GetAlpha(x, 10));  // the alpha is the editor's
        EXPECT_EQ(kept.GetAlpha(x, 10), 255);
        EXPECT_EQ(kept.GetPixelColor(x, 10), x < 30 ? RGBRecToColor(kRed) : below.GetPixelColor(x, 10));
    }
    // Without smoothing the river is filled as in the editor.
    draw(true, false, kept);
    EXPECT_EQ(kept.GetPixelColor(75, 10), RGBRecToColor(kRed));
}

TEST(ShapeRasterizer, OverlappingShapesAddTheirCoverage)
{
    TRG layer;
    ClearLayer(layer, 60, 60);
    TShapeRasterizer r;
    for (int32_t k = 0; k < 2; ++k) {
        r.ClearPoints();
        for (auto [x, y] : {std::pair{10.0, 10.0}, {30.0, 10.0}, {50.0, 10.0}, {50.0, 30.5}, {10.0, 30.5}})
            r.AddPoint(x, y);
        r.BeginLakePolygon(layer, TShapeStyle{});
        r.EndPolygon(layer, k == 0 ? kBlue : kRed, 0);
    }
    // Row 30 is half covered by each: 128 twice, capped at 255.
    EXPECT_GE(layer.GetAlpha(30, 30), 254);
    EXPECT_EQ(layer.GetPixelColor(30, 20), RGBRecToColor(kRed));
}

TEST(ShapeRasterizer, OnTheGlobesOutlineCoverageIsTheShapesOwnTimesThePixelsShare)
{
    // Row 5 of an orthographic map: off the world left of x = 10, half at 10, on it after.
    ClearEdgeCoverage();
    TRG terrain;
    terrain.Allocate(40, 20, rgkRGB);
    for (int32_t x = 0; x < 40; ++x)
        StoreEdgeCoverage(terrain, x, 5, OrthographicProjection, x < 10 ? 0.0 : x == 10 ? 0.5 : 1.0, false);
    StoreEdgeCoverage(terrain, 0, 6, OrthographicProjection, 1.0, false);
    ASSERT_DOUBLE_EQ(EdgeCoverageAt(10, 5), 0.5);
    for (bool smoothing : {true, false}) {
        TRG layer;
        ClearLayer(layer, 40, 20);
        // The layer's own pixels carry a red that must not leak into the alpha.
        for (int32_t x = 0; x < 40; ++x)
            layer.SetPixelColor(x, 5, 0x000000);
        TShapeRasterizer r;
        r.AddPoint(0.5, 5.5);
        r.AddPoint(39.5, 5.5);
        TShapeStyle style;
        style.FixedWidth = 3;
        style.Smoothing = smoothing;
        r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, kBlue, kBlue, OrthographicProjection, style);
        EXPECT_EQ(layer.GetAlpha(5, 5), 0) << smoothing;
        EXPECT_NEAR(layer.GetAlpha(10, 5), 128, 1) << smoothing;
        EXPECT_EQ(layer.GetPixelColor(10, 5), RGBRecToColor(kBlue)) << smoothing;
        EXPECT_EQ(layer.GetAlpha(20, 5), 255) << smoothing;
    }
    ClearEdgeCoverage();
}

TEST(ShapeRasterizer, TooManyPointsAreAnError)
{
    TShapeRasterizer r;
    for (int32_t i = 0; i < TShapeRasterizer::kMaxPoints; ++i)
        r.AddPoint(i, 0);
    EXPECT_THROW(r.AddPoint(0, 0), RangeError);
}

// A drawing's section of items, with the core that reports its progress.
class ShapeSection : public CoreFixture {};

// The items of a section drawn on worker threads keep the sea that the drawing's
// own rasteriser keeps, as the one thread that draws them all with it does.
TEST_F(ShapeSection, ItemsOnEveryCoreKeepTheSeaAsOnOne)
{
    const TRGBRec sea{20, 40, 200};
    TRG below;
    below.Allocate(90, 40, rgkRGB);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 90; ++x)
            below.SetPixelColor(x, y, RGBRecToColor(x < 45 ? TRGBRec{90, 160, 60} : sea));
    TMapSettingsRec settings{};
    StartMapDrawModule();
    struct TThreadsBack {
        ~TThreadsBack()
        {
            SetDefaultRowBandThreads(0);
            StopMapDrawModule();
        }
    } back;
    TRG layers[2];
    for (int32_t i = 0; i < 2; ++i) {
        SetDefaultRowBandThreads(i == 0 ? 1 : 4);
        ClearLayer(layers[i], 90, 40);
        TShapeRasterizer own;
        own.KeepSea(&below, sea);
        const TVectorDrawContext c{settings, layers[i], nullptr, false, TGeoBoundsRec{}, own, ""};
        // Six rivers across land and sea, each a row further down.
        DrawSectionItems(c, "steLargeRivers", 6, [](const TVectorDrawContext& item, int32_t k) {
            item.Rasterizer.ClearPoints();
            item.Rasterizer.AddPoint(2, 4.3 + 6 * k);
            item.Rasterizer.AddPoint(88, 5.1 + 6 * k);
            TShapeStyle style;
            style.FixedWidth = 3;
            item.Rasterizer.DrawPolylineSmooth(item.Layer, nullptr, TShapeBlendMode::Plain, kRed, kBlue, 0, style);
        });
    }
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const int32_t y = 4 + 6 * k;
        EXPECT_EQ(layers[0].GetPixelColor(20, y), RGBRecToColor(kRed));
        EXPECT_EQ(layers[0].GetPixelColor(70, y), below.GetPixelColor(70, y));
    }
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 90; ++x)
            ASSERT_TRUE(layers[1].GetPixelColor(x, y) == layers[0].GetPixelColor(x, y) &&
                        layers[1].GetAlpha(x, y) == layers[0].GetAlpha(x, y))
                << x << ", " << y;
}

// A detail file is parsed once for all the drawings that read it, and read again
// once it is replaced, rewritten in place or removed; a bad line is raised by
// every reading, not kept.
TEST_F(ShapeSection, DetailFilesAreReadAgainOnceChanged)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string path = folder + "Shape.ASC";
    TMapSettingsRec settings{};
    settings.RotationLon = 10;
    settings.RotationLat = -5;
    TRG layer;
    TShapeRasterizer rasterizer;
    const TVectorDrawContext c{settings, layer, nullptr, false, TGeoBoundsRec{}, rasterizer, folder};
    const auto read = [&] {
        std::vector<TAscPoint> points;
        return ReadRelativeShape(c, "Shape.ASC", points) ? points : std::vector<TAscPoint>{{-999, -999}};
    };
    WriteAscFile(path, {{1.5, 2.25}, {3, 4}});
    EXPECT_EQ(read(), (std::vector<TAscPoint>{{-8.5, 7.25}, {-7, 9}}));
    // The rotation is the drawing's, the points the file's.
    settings.RotationLon = 0;
    EXPECT_EQ(read(), (std::vector<TAscPoint>{{1.5, 7.25}, {3, 9}}));

    // Replaced by a file of the same size.
    WriteAscFile(path, {{1.5, 2.75}, {3, 4}});
    EXPECT_EQ(read(), (std::vector<TAscPoint>{{1.5, 7.75}, {3, 9}}));
    // Rewritten in place, same size, a later time.
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0);
        out << "6";
    }
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(3));
    EXPECT_EQ(read(), (std::vector<TAscPoint>{{6.5, 7.75}, {3, 9}}));

    std::filesystem::remove(path);
    EXPECT_EQ(read(), (std::vector<TAscPoint>{{-999, -999}}));

    geofile::WriteFile(path, std::string("1;2\r\nnone\r\n"));
    for (int32_t k = 0; k < 2; ++k)
        EXPECT_THROW(read(), AscLineError) << k;
}

// The globe's points of a shape, projected and the far side left out, are those
// of the plain forward and inverse of every point, bit for bit: across the
// horizon, beyond the poles, with the rotation, the wrap copies and a centre
// near the pole.
TEST_F(ShapeSection, GlobePointsAreThoseOfTheForwardAndInverseOfEach)
{
    std::vector<TAscPoint> points;
    for (double lat = -95; lat <= 95; lat += 1.1)
        for (double lon = -545; lon <= 545; lon += 2.3)
            points.push_back({lon, lat});
    TRG layer;
    layer.Allocate(400, 300, rgkRGB);
    const struct {
        double lonC, latC, rotLat, shift;
    } cases[] = {
        {0, 0, 0, 0}, {37.25, -12.5, 0, 360}, {-170, 40, 0, -360}, {300, 10, 0, 0}, {-400, 10, 0, 0},
        {20, 88.9, 0, 0}, {20, -89.5, 0, 0}, {10, 0, 30, 0}, {-50, 20, -60, 0}, {0, 0, 90, 0}, {5, -2, 0.5, 360},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.lonC) + " " + std::to_string(k.latC) + " " + std::to_string(k.rotLat));
        TMapSettingsRec s{};
        s.Projection = OrthographicProjection;
        s.DrawCentreLon = k.lonC;
        s.DrawCentreLat = k.latC;
        s.DrawLonSpan = 180;
        s.DrawLatSpan = 180;
        s.RotationLat = k.rotLat;
        s.Extract = TGeoBoundsRec{k.lonC - 90, k.lonC + 90, k.latC - 90, k.latC + 90};
        TShapeRasterizer rasterizer;
        const TVectorDrawContext c{s, layer, nullptr, false, TGeoBoundsRec{}, rasterizer, ""};
        ProjectShape(c, points, k.shift);
        std::vector<TVectorPoint> want;
        for (const TAscPoint& p : points) {
            double x = p.X + k.shift, y = p.Y;
            ProjectGeoPoint(x, y, s.Projection, s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan, s.DrawLatSpan,
                            s.RotationLat);
            double ix = x, iy = y;
            InverseProjectPoint(ix, iy, s.Projection, s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan,
                                s.DrawLatSpan, s.RotationLat);
            if (GeoPositionsDiffer(p.X + k.shift, ix, p.Y, iy))
                continue;
            ScaleToRasterPixels(x, y, layer, s.Extract);
            want.push_back({x, y});
        }
        const std::vector<TVectorPoint>& got = rasterizer.Points();
        ASSERT_EQ(got.size(), want.size());
        EXPECT_GT(want.size(), points.size() / 4);
        EXPECT_LT(want.size(), points.size() * 3 / 4);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_TRUE(std::memcmp(&got[i], &want[i], sizeof(TVectorPoint)) == 0) << i;
    }
}
