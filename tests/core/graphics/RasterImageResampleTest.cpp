/*
 * Checks the routines that scale one raster into another by comparing exact pixel results:
 * filtered resampling, whole-number block enlargement and reduction, and nearest-pixel stretching.
 * The target is allocated before each call; the filtered routines take the scale from its size,
 * while the block and stretch routines are given sizes as arguments. The block routines must throw
 * when asked for more than a raster holds. The tests share no state.
 */
#include <gtest/gtest.h>

#include "core/graphics/RasterResample.h"
#include "base/RangeError.h"
#include "tests/core/graphics/RasterFixtures.h"

namespace {

TEST(RasterResample, FilterChoice)
{
    // Growth in either direction picks rfMitchell. The rows with 51 and 49 differ from the source
    // by one pixel in height alone, so a choice made on the width would fail them.
    const struct { int sw, sh, tw, th; TResampleFilter expected; } cases[] = {
        {100, 50, 120, 40, rfMitchell}, // wider wins over lower
        {100, 50, 100, 50, rfNone},
        {100, 50, 80, 40, rfBicubic},
        {100, 50, 100, 51, rfMitchell},
        {100, 50, 100, 49, rfBicubic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseResampleFilter(c.sw, c.sh, c.tw, c.th), c.expected)
            << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th;
}

TEST(RasterResample, SameSizeCopiesExactly)
{
    auto source = MakeRG(2, 2, {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12)});
    auto target = MakeRG(2, 2);
    ResampleRG(*source, *target);
    EXPECT_TRUE(SameRG(*source, *target));
}

TEST(RasterResample, UniformColourStaysUniformWhenScaledEitherWay)
{
    // The sizes enlarge both ways, shrink both ways, collapse to one pixel and mix the two: 10 x 1
    // grows in width while it shrinks in height. Exact equality needs filter weights that add up
    // to one, or a flat colour would drift.
    const struct { int tw, th; } sizes[] = {{13, 7}, {3, 2}, {1, 1}, {10, 1}, {40, 40}};
    auto source = MakeFilled(6, 5, Rgb(90, 180, 45));
    for (const auto& s : sizes) {
        auto target = MakeRG(s.tw, s.th);
        ResampleRG(*source, *target);
        EXPECT_EQ(Colours(*target), std::vector<TColor>(static_cast<size_t>(s.tw * s.th), Rgb(90, 180, 45)))
            << s.tw << "x" << s.th;
    }
}

TEST(RasterResample, ReducingByTwoAveragesPairs)
{
    // Black and white columns halved: inside, every result pixel is mid-grey (the edge
    // pixels lean towards the edge column, which the filter repeats outwards).
    auto source = MakeRG(16, 1);
    for (int x = 1; x < 16; x += 2)
        source->SetPixelColor(x, 0, clWhite);
    // Result pixel x covers source columns 2x and 2x + 1, one black and one white, so the mean is
    // 127.5 and comes out as 128.
    auto target = MakeRG(8, 1);
    ResampleRG(*source, *target);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(target->GetPixelColor(x, 0), Rgb(128, 128, 128)) << x;
    // Source column 0 is black and column 15 is white. The low byte of a TColor is red, which is
    // enough for a grey.
    EXPECT_LT(target->GetPixelColor(0, 0) & 0xFF, target->GetPixelColor(7, 0) & 0xFF);
}

TEST(RasterResample, BorderedFillsTheBorderAndResamplesInside)
{
    auto source = MakeFilled(2, 2, clRed);
    auto target = MakeFilled(5, 4, clBlack);
    target->SetAlpha(0, 0, 7);
    ResampleRGBordered(*source, *target, 1, clWhite);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{clWhite, clWhite, clWhite, clWhite, clWhite, //
                                                     clWhite, clRed, clRed, clRed, clWhite,       //
                                                     clWhite, clRed, clRed, clRed, clWhite,       //
                                                     clWhite, clWhite, clWhite, clWhite, clWhite}));
    EXPECT_EQ(target->GetAlpha(0, 0), 7) << "colour only";

    // An inner area of nothing leaves just the fill.
    auto tiny = MakeRG(2, 2);
    ResampleRGBordered(*source, *tiny, 1, clWhite);
    EXPECT_EQ(Colours(*tiny), std::vector<TColor>(4, clWhite));
}

TEST(RasterResample, WithAlphaKeepsTransparency)
{
    auto source = MakeFilled(4, 4, Rgb(200, 100, 50));
    source->ClearAlpha();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            source->SetAlpha(x, y, 255);
    // Doubling moves the edge between source columns 1 and 2 to between target columns 3 and 4,
    // well away from columns 0 and 7.
    auto target = MakeRG(8, 8);
    ResampleRGWithAlpha(*source, *target);
    EXPECT_EQ(target->GetAlpha(0, 3), 255);
    EXPECT_EQ(target->GetPixelColor(0, 3), Rgb(200, 100, 50));
    EXPECT_EQ(target->GetAlpha(7, 3), 0);
    // Across the edge the alpha falls from opaque to transparent.
    EXPECT_GT(target->GetAlpha(3, 3), target->GetAlpha(5, 3));
}

TEST(RasterResample, UpscaleMakesBlocks)
{
    auto source = MakeRG(2, 1, {Rgb(1, 0, 0), Rgb(2, 0, 0)});
    // One column and one row larger than the 6 x 3 result, so column 6 and row 3 show whether
    // anything is written past the blocks.
    auto target = MakeFilled(7, 4, clWhite);
    UpscaleRG(*source, *target, 2, 1, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const TColor expected = y >= 3 || x >= 6 ? clWhite : x < 3 ? Rgb(1, 0, 0) : Rgb(2, 0, 0);
            EXPECT_EQ(target->GetPixelColor(x, y), expected) << x << "," << y;
        }
    auto small = MakeRG(5, 3);
    EXPECT_THROW(UpscaleRG(*source, *small, 2, 1, 3), RangeError);
    EXPECT_THROW(UpscaleRG(*source, *target, 3, 1, 2), RangeError) << "source narrower than the width";
}

TEST(RasterResample, DownsampleTruncatesTheMean)
{
    auto source = MakeRG(2, 2, {Rgb(0, 10, 255), Rgb(1, 10, 255), Rgb(1, 10, 255), Rgb(1, 11, 255)});
    auto target = MakeRG(1, 1);
    DownsampleRG(*source, *target, 1, 1, 2);
    EXPECT_EQ(target->GetPixelColor(0, 0), Rgb(0, 10, 255)); // 3 div 4, 41 div 4

    auto white = MakeFilled(16, 8, clWhite);
    auto two = MakeRG(2, 1);
    // Reduction by 8 rounds each weighted product, yet white must still come out as exactly 255
    // and not one lower.
    DownsampleRG(*white, *two, 2, 1, 8);
    EXPECT_EQ(Colours(*two), (std::vector<TColor>{clWhite, clWhite}));

    EXPECT_THROW(DownsampleRG(*white, *two, 2, 2, 8), RangeError);
}

TEST(RasterResample, DownsampleByEightWeighsTheCentre)
{
    struct Case {
        const char* name;
        int x, y, value;
        int expected;
    };
    // One pixel of 255 in an otherwise black block: the weight of its place decides.
    const Case cases[] = {
        {"centre", 3, 3, 255, 6}, // round(1.75 x 255) = 446, div 64
        {"corner", 0, 0, 255, 1}, // round(63.75) = 64
        {"edge", 3, 0, 255, 3},   // 1.0 x 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = MakeRG(8, 8);
        block->SetPixelColor(c.x, c.y, Rgb(c.value, 0, 0));
        auto target = MakeRG(1, 1);
        // Each product is rounded before the sum is divided: the corner gives 64 div 64 = 1, where
        // the unrounded 63.75 would give 0. The division truncates, so the edge gives 255 div 64 =
        // 3, not 4.
        DownsampleRG(*block, *target, 1, 1, 8);
        EXPECT_EQ(target->GetPixelColor(0, 0) & 0xFF, c.expected);
    }

    // Products on a tie round to even: 2 where the weight is 0.25 or 1.25 (0.5 -> 0,
    // 2.5 -> 2) and 6 elsewhere give 4, where rounding ties up would give 5.
    auto block = MakeRG(8, 8);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // The sixes meet ties as well: 0.75 x 6 = 4.5 goes to 4 and 1.75 x 6 = 10.5 to 10. As
            // these ties all go down, the difference adds up over the block until the mean changes
            // by one.
            const double w = PyramidWeight(i, j);
            const int v = (w == 0.25 || w == 1.25) ? 2 : 6;
            block->SetPixelColor(j, i, Rgb(v, v, v));
        }
    auto target = MakeRG(1, 1);
    DownsampleRG(*block, *target, 1, 1, 8);
    EXPECT_EQ(target->GetPixelColor(0, 0), Rgb(4, 4, 4));
}

TEST(RasterResample, PyramidTable)
{
    double sum = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            sum += PyramidWeight(i, j);
            EXPECT_EQ(PyramidWeight(i, j), PyramidWeight(j, i));
            EXPECT_EQ(PyramidWeight(i, j), PyramidWeight(7 - i, j));
        }
    // 64 weights that add up to 64 average to one, so dividing by 64 keeps the brightness of a
    // flat block.
    EXPECT_DOUBLE_EQ(sum, 64.0);
    const double firstRow[] = {0.25, 0.5, 0.75, 1.0, 1.0, 0.75, 0.5, 0.25};
    const double fourthRow[] = {1.0, 1.25, 1.5, 1.75, 1.75, 1.5, 1.25, 1.0};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(PyramidWeight(0, j), firstRow[j]);
        EXPECT_EQ(PyramidWeight(3, j), fourthRow[j]);
    }
    EXPECT_THROW(PyramidWeight(8, 0), RangeError);
}

TEST(RasterResample, GreyRastersScaleToo)
{
    TRG grey;
    grey.Allocate(2, 2, rgkGrey8);
    grey.SetPixel8(0, 0, 0);
    grey.SetPixel8(1, 0, 1);
    grey.SetPixel8(0, 1, 1);
    grey.SetPixel8(1, 1, 1);
    TRG one;
    one.Allocate(1, 1, rgkGrey8);
    DownsampleRG(grey, one, 1, 1, 2);
    EXPECT_EQ(one.GetPixel8(0, 0), 0);
    TRG big;
    big.Allocate(4, 4, rgkGrey8);
    UpscaleRG(grey, big, 2, 2, 2);
    EXPECT_EQ(big.GetPixel8(3, 0), 1);
    EXPECT_EQ(big.GetPixel8(1, 1), 0);
    auto rgb = MakeRG(1, 1);
    // A grey source with a colour target is refused, with another exception type than a size
    // error.
    EXPECT_THROW(DownsampleRG(grey, *rgb, 1, 1, 2), std::invalid_argument);
}

TEST(RasterResample, StretchDrawScalesNearestAndClips)
{
    auto source = MakeRG(2, 1, {Rgb(1, 0, 0), Rgb(2, 0, 0)});
    auto target = MakeFilled(5, 2, clWhite);
    StretchDrawRG(*source, 1, 0, 4, 2, 0, 0, 2, 1, *target); // 4 x 2 at column 1
    const TColor a = Rgb(1, 0, 0), b = Rgb(2, 0, 0);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{clWhite, a, a, b, b, clWhite, a, a, b, b}));

    // In turn: no target width, no target height, no source width, no source height, a start just
    // past the right edge and one just past the bottom.
    const struct { int dx, dy, dw, dh, sw, sh; } nothing[] = {
        {0, 0, 0, 2, 2, 1}, {0, 0, 2, 0, 2, 1}, {0, 0, 2, 2, 0, 1}, {0, 0, 2, 2, 2, 0}, {5, 0, 2, 2, 2, 1},
        {0, 2, 2, 2, 2, 1},
    };
    for (const auto& n : nothing) {
        auto t = MakeFilled(5, 2, clWhite);
        StretchDrawRG(*source, n.dx, n.dy, n.dw, n.dh, 0, 0, n.sw, n.sh, *t);
        EXPECT_EQ(Colours(*t), std::vector<TColor>(10, clWhite)) << n.dx << "," << n.dy << " " << n.dw << "x" << n.dh;
    }

    // A shrink picks the pixel under each centre; a source rectangle past the source
    // reads its edge.
    auto wide = MakeRG(4, 1, {Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(4, 0, 0)});
    auto two = MakeRG(2, 1);
    // Each result pixel spans two source pixels: the centres fall at 0.5 x 2 = 1 and 1.5 x 2 = 3,
    // which are the columns holding 2 and 4.
    StretchDrawRG(*wide, 0, 0, 2, 1, 0, 0, 4, 1, *two);
    EXPECT_EQ(Colours(*two), (std::vector<TColor>{Rgb(2, 0, 0), Rgb(4, 0, 0)}));
    StretchDrawRG(*wide, 0, 0, 2, 1, 3, 0, 2, 1, *two);
    EXPECT_EQ(Colours(*two), (std::vector<TColor>{Rgb(4, 0, 0), Rgb(4, 0, 0)}));
}

} // namespace
