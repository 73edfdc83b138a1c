#include "core/graphics/PathRendering.h"

#include "core/graphics/RasterImage.h"
#include "RasterFixtures.h"
#include "base/RangeError.h"
#include "tests/support/RecordedFlashPathLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A straight horizontal path to the right, from (20, 30) to (120, 30).
const TPolyLinePoints kLine = {{20, 30}, {70, 30}, {120, 30}};

struct TRendered {
    TRG Raster;
    TPixelBufferArray Samples;
    QPainterPath Path;
    TPathRect Bounds;

    TColor Colour(int mapX, int mapY) const { return Raster.GetPixelColor(mapX - Bounds.X, mapY - Bounds.Y); }
    int Alpha(int mapX, int mapY) { return Raster.GetAlpha(mapX - Bounds.X, mapY - Bounds.Y); }
};

std::unique_ptr<TRendered> Render(const TPath& style, const TPolyLinePoints& pts = kLine)
{
    auto r = std::make_unique<TRendered>();
    RenderPath(r->Raster, style, pts, r->Samples, r->Path);
    r->Bounds = PathBounds(pts, SanePathStyle(style));
    EXPECT_EQ(r->Raster.Width(), r->Bounds.W);
    EXPECT_EQ(r->Raster.Height(), r->Bounds.H);
    return r;
}

TPath Plain(int width = 5)
{
    TPath s;
    s.Width = width;
    s.StartCap = pckSquare;
    s.EndCap = pckSquare;
    return s;
}

int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }

} // namespace

TEST(PathRendering, TheLineIsOpaqueInItsColourAndTransparentAround)
{
    auto r = Render(Plain());
    EXPECT_EQ(r->Colour(70, 30), clRed);
    EXPECT_EQ(r->Alpha(70, 30), 255);
    EXPECT_EQ(r->Alpha(70, 31), 255);
    EXPECT_EQ(r->Alpha(70, 29), 255);
    EXPECT_EQ(r->Alpha(70, 35), 0);
    EXPECT_EQ(r->Alpha(70, 25), 0);
    // The edges of the raster are clear: the bounds hold the whole stroke.
    for (int x = 0; x < r->Raster.Width(); ++x) {
        EXPECT_EQ(r->Raster.GetAlpha(x, 0), 0);
        EXPECT_EQ(r->Raster.GetAlpha(x, r->Raster.Height() - 1), 0);
    }
    for (int y = 0; y < r->Raster.Height(); ++y) {
        EXPECT_EQ(r->Raster.GetAlpha(0, y), 0);
        EXPECT_EQ(r->Raster.GetAlpha(r->Raster.Width() - 1, y), 0);
    }
}

TEST(PathRendering, ZeroLengthAndOnePointPathsDrawAndExportNothing)
{
    for (const TPolyLinePoints& pts : {TPolyLinePoints{{40, 40}}, TPolyLinePoints{{40, 40}, {40, 40}},
                                       TPolyLinePoints{}}) {
        TPath style = Plain();
        style.RestOpacity = 100;
        style.ShadowDistance = 3;
        auto r = Render(style, pts);
        for (int a : Alphas(r->Raster))
            EXPECT_EQ(a, 0);
        EXPECT_TRUE(r->Samples.empty());

        TRecordedFlashPathLayers flash;
        ExportPathToFlash(flash, style, pts, 0, 0, 100);
        EXPECT_TRUE(flash.Calls.empty());

        auto target = MakeFilled(80, 80, clWhite);
        DrawPathOnRG(*target, style, pts, 0, 0, 100);
        for (TColor c : Colours(*target))
            EXPECT_EQ(c, clWhite);
    }
}

TEST(PathRendering, AnArrowEndLengthensTheLineInTheRasterButNotInTheExport)
{
    TPath arrow = Plain(6);
    arrow.EndCap = 9;
    TPath round = Plain(6);
    round.EndCap = pckRound;
    auto a = Render(arrow);
    auto r = Render(round);
    // The round cap ends 3 past x = 120; the arrow's tip is 6 past it.
    EXPECT_EQ(r->Alpha(124, 30), 0);
    EXPECT_GT(a->Alpha(124, 30), 0);
    EXPECT_EQ(a->Alpha(127, 30), 0);
    // Near its base the anchor is wider than the line (half-width 4.5 at 9 from the tip).
    EXPECT_GT(a->Alpha(117, 34), 0);
    EXPECT_EQ(r->Alpha(117, 34), 0);

    TRecordedFlashPathLayers flash;
    ExportPathToFlash(flash, arrow, kLine, 0, 0, 100);
    ASSERT_EQ(flash.Calls.size(), 1u);
    EXPECT_EQ(flash.Calls[0].Twips.back(), (TPolyLinePoint{120 * 20, 30 * 20}));
    EXPECT_EQ(flash.Calls[0].Twips.front(), (TPolyLinePoint{20 * 20, 30 * 20}));
}

TEST(PathRendering, ProgressCutsTheLineAndTheRestPathShowsBeyond)
{
    TPath s = Plain();
    s.Progress = 50;
    s.RestOpacity = 100;
    s.RestColor = 0xFF0000;  // blue
    auto r = Render(s);
    EXPECT_EQ(r->Colour(40, 30), clRed);
    EXPECT_EQ(r->Alpha(40, 30), 255);
    EXPECT_EQ(r->Colour(100, 30), 0xFF0000);
    EXPECT_EQ(r->Alpha(100, 30), 255);
    // Without the rest path the second half is empty.
    s.RestOpacity = 0;
    auto bare = Render(s);
    EXPECT_EQ(bare->Alpha(100, 30), 0);
    // Half opaque rest: alpha round(40 x 255 / 100) = 102.
    s.RestOpacity = 40;
    auto half = Render(s);
    EXPECT_EQ(half->Alpha(100, 30), 102);
    EXPECT_EQ(half->Colour(100, 30), 0xFF0000);
}

TEST(PathRendering, ProgressZeroDrawsOnlyTheCapsAtTheStart)
{
    TPath s = Plain();
    s.StartCap = pckRoundAnchor;
    s.EndCap = pckRound;
    s.Progress = 0;
    auto r = Render(s);
    EXPECT_EQ(r->Alpha(20, 30), 255) << "the anchor at the first point";
    EXPECT_EQ(r->Alpha(40, 30), 0);
}

TEST(PathRendering, FullProgressWithoutShadowHasNoRestPath)
{
    TPath s = Plain();
    s.RestOpacity = 100;
    s.RestColor = 0x00FF00;
    auto with = Render(s);
    s.RestOpacity = 0;
    auto without = Render(s);
    EXPECT_TRUE(SameRG(with->Raster, without->Raster));
    EXPECT_EQ(Alphas(with->Raster), Alphas(without->Raster));
}

TEST(PathRendering, TheShadowIsBlackAtItsOpacityDownAndRight)
{
    TPath s = Plain(3);
    s.ShadowDistance = 8;
    s.ShadowOpacity = 50;
    auto r = Render(s);
    EXPECT_EQ(r->Colour(70, 30), clRed);
    // Alpha round(50 x 255 / 100) = round(127.5) = 128, ties to even.
    EXPECT_EQ(r->Colour(78, 38), clBlack);
    EXPECT_EQ(r->Alpha(78, 38), 128);
    EXPECT_EQ(r->Alpha(70, 34), 0) << "between line and shadow";
}

TEST(PathRendering, BorderCopiesMixWithTheLineAndAlphaIsCapped)
{
    TPath s = Plain(5);
    s.BorderSize = 3;
    s.BorderColor = 0x00FF00;
    auto r = Render(s);
    // The line is drawn b pixels up-left of the curve (centre y = 27, rows 24.5 to
    // 29.5); its copies follow down to the curve itself (the last one 27.5 to 32.5).
    const int x = 70;
    EXPECT_EQ(r->Colour(x, 26), clRed);
    EXPECT_EQ(r->Colour(x, 31), 0x00FF00);
    // Down the column every pixel that line or border cover fully is opaque and
    // holds only the two colours; row 29, half line over full border, mixes them
    // by their channels with alpha capped at 255.
    for (int y = 25; y <= 31; ++y) {
        const TColor c = r->Colour(x, y);
        EXPECT_EQ(r->Alpha(x, y), 255) << y;
        EXPECT_EQ(Blue(c), 0) << y;
        EXPECT_NEAR(Red(c) + Green(c), 255, 1) << y;
    }
    EXPECT_NEAR(Red(r->Colour(x, 29)), 128, 1);
    EXPECT_NEAR(Green(r->Colour(x, 29)), 128, 1);
    // The line returned is the flattened line moved onto the drawn line.
    ASSERT_GT(r->Path.elementCount(), 1);
    for (int i = 0; i < r->Path.elementCount(); ++i)
        EXPECT_EQ(r->Path.elementAt(i).y, 27 - r->Bounds.Y);
}

TEST(PathRendering, BorderAndShadowKeepTheirOwnColoursInEveryChannel)
{
    // Every channel set and each different, so that a channel taken from another
    // layer, or weighted by the shadow's share, shows.
    TPath s = Plain(5);
    s.Color = 0x30A0D0;
    s.BorderSize = 3;
    s.BorderColor = 0x5090C0;
    s.ShadowDistance = 8;
    s.ShadowOpacity = 50;
    auto r = Render(s);
    const int x = 70;
    EXPECT_EQ(r->Colour(x, 26), TColor(0x30A0D0));
    EXPECT_EQ(r->Alpha(x, 26), 255);
    // Rows 30 and 31: border alone, opaque, exactly its colour.
    for (int y : {30, 31}) {
        EXPECT_EQ(r->Colour(x, y), TColor(0x5090C0)) << y;
        EXPECT_EQ(r->Alpha(x, y), 255) << y;
    }
    // The shadow, 8 pixels down and right of line and border, is pure black at
    // its opacity; where it meets nothing else it keeps nothing of their colours.
    for (int y : {37, 38, 39}) {
        EXPECT_EQ(r->Colour(x + 8, y), clBlack) << y;
        EXPECT_EQ(r->Alpha(x + 8, y), 128) << y;
    }
}

TEST(PathRendering, DashKindsDrawTheirPatternsInPenWidths)
{
    // Along the line's middle row: runs of covered pixels.
    const auto runs = [](int dashKind) {
        TPath s = Plain(4);
        s.DashKind = dashKind;
        TRG raster;
        TPixelBufferArray samples;
        QPainterPath path;
        RenderPath(raster, s, {{0, 10}, {400, 10}}, samples, path);
        const TPathRect b = PathBounds({{0, 10}, {400, 10}}, s);
        std::vector<int> lengths;
        int run = 0;
        for (int x = 0; x < raster.Width(); ++x) {
            if (raster.GetAlpha(x, 10 - b.Y) > 127)
                ++run;
            else if (run > 0) {
                lengths.push_back(run);
                run = 0;
            }
        }
        if (run > 0)
            lengths.push_back(run);
        return lengths;
    };
    EXPECT_EQ(runs(pdkSolid).size(), 1u);
    // 12 on, 4 off: 25 dashes over 400, and the square end cap after the last gap.
    const std::vector<int> dash = runs(pdkDash);
    EXPECT_EQ(dash.size(), 26u);
    EXPECT_EQ(dash[3], 12);
    EXPECT_EQ(dash.back(), 2);
    const std::vector<int> dot = runs(pdkDot);     // 4 on, 4 off
    EXPECT_EQ(dot.size(), 51u);
    EXPECT_EQ(dot[5], 4);
    const std::vector<int> dashDot = runs(pdkDashDot);
    EXPECT_EQ(dashDot[2], 12);
    EXPECT_EQ(dashDot[3], 4);
    const std::vector<int> ddd = runs(9);  // dash-dot-dot, as every unknown kind
    EXPECT_EQ(ddd[3], 12);
    EXPECT_EQ(ddd[4], 4);
    EXPECT_EQ(ddd[5], 4);
    EXPECT_EQ(ddd[6], 12);
}

TEST(PathRendering, DirectDrawingBlendsEachLayerAtItsAlpha)
{
    auto target = MakeFilled(160, 80, clWhite);
    target->ClearAlpha();
    TPath s = Plain();
    DrawPathOnRG(*target, s, kLine, 5, 10, 50);
    // Red at alpha round(50 x 255 / 100) = 128 over white: green and blue
    // round(255 x 127 / 255) = 127.
    EXPECT_EQ(target->GetPixelColor(75, 40), Rgb(255, 127, 127));
    EXPECT_EQ(target->GetPixelColor(75, 50), clWhite);
    EXPECT_EQ(target->GetAlpha(75, 40), 0) << "alpha is not drawn";

    auto full = MakeFilled(160, 80, clWhite);
    s.ShadowDistance = 6;
    s.ShadowOpacity = 100;
    s.BorderSize = 2;
    s.BorderColor = 0xFF0000;
    DrawPathOnRG(*full, s, kLine, 0, 0, 100);
    EXPECT_EQ(full->GetPixelColor(70, 27), clRed);    // the line, 2 up-left of the curve
    EXPECT_EQ(full->GetPixelColor(70, 31), 0xFF0000); // the last border copy, on the curve
    EXPECT_EQ(full->GetPixelColor(72, 36), clBlack);  // the shadow, 6 down-right
}

TEST(PathRendering, DirectDrawingMatchesTheViewRasterWhereBothAreOpaque)
{
    TPath s;
    s.Width = 7;
    s.BorderSize = 2;
    s.BorderColor = 0x00FFFF;
    s.EndCap = 9;
    s.Smoothing = 2;
    const TPolyLinePoints pts = {{10, 60}, {60, 10}, {110, 60}, {160, 20}};
    auto r = Render(s, pts);
    auto direct = MakeFilled(200, 100, clWhite);
    DrawPathOnRG(*direct, s, pts, 0, 0, 100);
    int compared = 0;
    for (int y = 0; y < r->Raster.Height(); ++y)
        for (int x = 0; x < r->Raster.Width(); ++x)
            if (r->Raster.GetAlpha(x, y) == 255) {
                const TColor c = r->Raster.GetPixelColor(x, y);
                if (c == clRed || c == 0x00FFFF) {
                    EXPECT_EQ(direct->GetPixelColor(x + r->Bounds.X, y + r->Bounds.Y), c) << x << "," << y;
                    ++compared;
                }
            }
    EXPECT_GT(compared, 500);
}

TEST(PathRendering, FlashLayersComeInOrderWithTheirRecords)
{
    TPath s = Plain(6);
    s.StartCap = pckRound;
    s.EndCap = 7;
    s.DashKind = pdkDashDot;
    s.BorderSize = 2;
    s.BorderColor = 0x00FF00;
    s.ShadowDistance = 3;
    s.ShadowOpacity = 50;
    s.RestOpacity = 40;
    s.RestColor = 0x808080;
    s.Progress = 60;
    TRecordedFlashPathLayers flash;
    ExportPathToFlash(flash, s, kLine, 5, 7, 80);
    ASSERT_EQ(flash.Calls.size(), 5u);
    struct Want {
        int layer;
        TColor colour;
        int opacity;
        double progress;
        int offset;
    } want[] = {
        {0, 0x808080, 32, 100, 3},  // rest: round(80 x 40 / 100)
        {1, clBlack, 40, 60, 3},    // shadow: round(80 x 50 / 100)
        {2, 0x00FF00, 80, 60, 0},   // border copies at 1 - i, i = 1..b
        {3, 0x00FF00, 80, 60, -1},
        {4, clRed, 80, 60, -2},     // the line, last
    };
    for (size_t i = 0; i < 5; ++i) {
        const TFlashPathLayerRec& rec = flash.Calls[i].Layer;
        const TPolyLinePoints& tw = flash.Calls[i].Twips;
        EXPECT_EQ(rec.Layer, want[i].layer);
        EXPECT_EQ(rec.Color, want[i].colour) << i;
        EXPECT_EQ(rec.Opacity, want[i].opacity) << i;
        EXPECT_EQ(rec.Progress, want[i].progress) << i;
        EXPECT_EQ(rec.Width, 6);
        EXPECT_EQ(rec.X, 5);
        EXPECT_EQ(rec.Y, 7);
        EXPECT_EQ(rec.StartMarkerKind, pckRound);
        EXPECT_EQ(rec.EndMarkerKind, 7);
        EXPECT_EQ(rec.LineKind, pdkDashDot);
        // The first point in twips: (20 + 5 + offset) x 20, (30 + 7 + offset) x 20.
        ASSERT_GE(tw.size(), 2u);
        EXPECT_EQ(tw.front(), (TPolyLinePoint{(25 + want[i].offset) * 20, (37 + want[i].offset) * 20})) << i;
        // A horizontal path drawn to the right.
        EXPECT_EQ(rec.StartAngle, 90.0f);
        EXPECT_EQ(rec.EndAngle, -90.0f);
    }
    // 60 % of 100 pixels: the line ends at x = 20 + 60, moved by (5 - 2).
    EXPECT_EQ(flash.Calls[4].Twips.back(), (TPolyLinePoint{83 * 20, 35 * 20}));
    EXPECT_EQ(flash.Calls[0].Twips.back(), (TPolyLinePoint{128 * 20, 40 * 20}));
}

TEST(PathRendering, FlashTwipsRoundToNearestEven)
{
    // A curve: fractional points turn into twips by round(x x 20).
    TPath s;
    s.Smoothing = 3;
    const TPolyLinePoints pts = {{0, 0}, {13, 7}, {29, -3}};
    TRecordedFlashPathLayers flash;
    ExportPathToFlash(flash, s, pts, 0, 0, 100);
    ASSERT_EQ(flash.Calls.size(), 1u);
    const TFlatPath flat = FlattenPathCurve(BuildPathCurve(SanePathStyle(s), pts, 0, 0));
    const TPolyLinePoints& tw = flash.Calls[0].Twips;
    ASSERT_EQ(tw.size(), flat.Points.size());
    for (size_t i = 0; i < tw.size(); ++i) {
        EXPECT_EQ(tw[i].X, static_cast<int32_t>(std::nearbyint(flat.Points[i].x() * 20)));
        EXPECT_EQ(tw[i].Y, static_cast<int32_t>(std::nearbyint(flat.Points[i].y() * 20)));
    }
}

TEST(PathRendering, TheRestLayerIsExportedOnlyWhenDrawn)
{
    TPath s = Plain();
    s.RestOpacity = 100;
    TRecordedFlashPathLayers full;
    ExportPathToFlash(full, s, kLine, 0, 0, 100);
    ASSERT_EQ(full.Calls.size(), 1u);
    EXPECT_EQ(full.Calls[0].Layer.Layer, 2) << "the line of a path without border";
    s.ShadowDistance = 2;
    TRecordedFlashPathLayers shadowed;
    ExportPathToFlash(shadowed, s, kLine, 0, 0, 100);
    ASSERT_EQ(shadowed.Calls.size(), 3u);
    EXPECT_EQ(shadowed.Calls[0].Layer.Layer, 0);
    EXPECT_EQ(shadowed.Calls[0].Layer.Progress, 100.0);
}

TEST(PathRendering, PixelSamplesFollowTheLineEvery16Pixels)
{
    TPath s = Plain();
    s.BorderSize = 2;
    auto r = Render(s, {{10, 10}, {50, 10}});
    // Length 40: t = 0, 16, 32, nine samples each, on the line (2 up-left of the curve).
    ASSERT_EQ(r->Samples.size(), 27u);
    const int cx = 10 - r->Bounds.X - 2;  // curve x in raster coordinates, minus b
    const int cy = 10 - r->Bounds.Y - 2;
    EXPECT_EQ(r->Samples[0].X, cx - 1 + 0);
    EXPECT_EQ(r->Samples[0].Y, cy - 1);
    EXPECT_EQ(r->Samples[4].X, cx);
    EXPECT_EQ(r->Samples[4].Y, cy);
    EXPECT_EQ(r->Samples[9 + 4].X, cx + 16);
    EXPECT_EQ(r->Samples[18 + 4].X, cx + 32);
    for (const TPixelBufferRec& p : r->Samples)
        EXPECT_EQ(r->Raster.GetPixelColor(p.X, p.Y), clRed);
}

TEST(PathRendering, PixelsUnderThePathAreSavedMarkedAndRestored)
{
    TPath s = Plain();
    auto r = Render(s, {{0, 5}, {60, 5}});
    const std::unique_ptr<TRG> before = CloneRG(r->Raster);
    TPixelBufferArray samples = r->Samples;
    samples.push_back({-3, -3, 0, 0});  // outside: reads white and 255
    SavePixelsUnderPath(r->Raster, samples);
    EXPECT_EQ(samples.back().Color, clWhite);
    EXPECT_EQ(samples.back().Alpha, 255);
    // Marked in the contrast of a light colour (sum of channels at least 128): black.
    MarkPixelsUnderPath(r->Raster, samples, 0x000080);
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        EXPECT_EQ(r->Raster.GetPixelColor(samples[i].X, samples[i].Y), clBlack);
        EXPECT_EQ(r->Raster.GetAlpha(samples[i].X, samples[i].Y), 255);
    }
    // And of a dark one: white.
    MarkPixelsUnderPath(r->Raster, samples, 0x2A2A2A);
    EXPECT_EQ(r->Raster.GetPixelColor(samples[4].X, samples[4].Y), clWhite);
    RestorePixelsUnderPath(r->Raster, samples);
    EXPECT_TRUE(SameRG(r->Raster, *before));
    EXPECT_EQ(Alphas(r->Raster), Alphas(*before));
}

TEST(PathRendering, StylesFromAStreamDrawSanitised)
{
    TPath wild = Plain();
    wild.Progress = std::numeric_limits<double>::quiet_NaN();
    wild.PixelAspect = 0;
    wild.Width = 100000;
    wild.BorderSize = -4;
    auto r = Render(wild);
    TPath sane = Plain(99);
    auto want = Render(sane);
    EXPECT_TRUE(SameRG(r->Raster, want->Raster));
    EXPECT_EQ(Alphas(r->Raster), Alphas(want->Raster));
}

TEST(PathRendering, APreviewIsDrawnCentredOnThePoint)
{
    auto target = MakeFilled(100, 60, clWhite);
    TPath s = Plain(3);
    const TPolyLinePoints pts = {{0, 0}, {40, 0}};
    DrawPathCentered(target->Canvas(), s, pts, 50, 30);
    EXPECT_EQ(target->GetPixelColor(50, 30), clRed);
    EXPECT_EQ(target->GetPixelColor(50, 36), clWhite);
    EXPECT_EQ(target->GetPixelColor(27, 30), clWhite);
}

TEST(PathRendering, EveryCapWidthAndAspectFitsTheBounds)
{
    // The raster's outermost rows and columns stay clear: nothing was cut off.
    const TPolyLinePoints pts = {{30, 80}, {70, 20}, {110, 90}, {150, 25}};
    for (int cap = 0; cap <= 4; ++cap)
        for (int width : {1, 7, 30})
            for (double aspect : {0.4, 1.0, 2.5})
                for (double smoothing : {0.0, 4.0}) {
                    TPath s;
                    s.StartCap = cap;
                    s.EndCap = 4 - cap;
                    s.Width = width;
                    s.PixelAspect = aspect;
                    s.Smoothing = smoothing;
                    s.BorderSize = 2;
                    s.ShadowDistance = 3;
                    s.RestOpacity = 100;
                    s.Progress = 70;
                    auto r = Render(s, pts);
                    TRG& ras = r->Raster;
                    int edge = 0;
                    for (int x = 0; x < ras.Width(); ++x)
                        edge += ras.GetAlpha(x, 0) + ras.GetAlpha(x, ras.Height() - 1);
                    for (int y = 0; y < ras.Height(); ++y)
                        edge += ras.GetAlpha(0, y) + ras.GetAlpha(ras.Width() - 1, y);
                    EXPECT_EQ(edge, 0) << "cap " << cap << " width " << width << " aspect " << aspect
                                       << " smoothing " << smoothing;
                }
}

TEST(PathRendering, APathFarBeyondTheRasterIsClippedAndAHugeOneRefused)
{
    auto target = MakeFilled(100, 20, clWhite);
    DrawPathOnRG(*target, Plain(), {{-100000, 10}, {100000, 10}}, 0, 0, 100);
    EXPECT_EQ(target->GetPixelColor(0, 10), clRed);
    EXPECT_EQ(target->GetPixelColor(99, 10), clRed);
    EXPECT_EQ(target->GetPixelColor(50, 2), clWhite);
    auto untouched = MakeFilled(100, 20, clWhite);
    DrawPathOnRG(*untouched, Plain(), {{-5000, -900}, {5000, -900}}, 0, 0, 100);
    for (TColor c : Colours(*untouched))
        EXPECT_EQ(c, clWhite);

    TRG raster;
    TPixelBufferArray samples;
    QPainterPath path;
    EXPECT_THROW(RenderPath(raster, Plain(), {{0, 0}, {2000000000, 0}}, samples, path), RangeError);
    EXPECT_THROW(RenderPath(raster, Plain(), {{0, 0}, {60000, 60000}}, samples, path), RangeError);
    EXPECT_TRUE(raster.IsEmpty()) << "refused before anything was allocated";
}
