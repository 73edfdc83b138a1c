/*
 * Draws small shapes on white rasters and checks which pixels changed, pinning the edge rules of
 * lines, rectangles, triangles and centred pictures. Comparing the whole set that Drawn returns
 * makes a stray pixel fail as well as a missing one; elsewhere single pixels on either side of an
 * edge are probed. The contrast test needs no raster.
 */
#include "core/graphics/Drawing2D.h"

#include "core/graphics/RasterImage.h"
#include "RasterFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

const TRGBRec kBlackRec{0, 0, 0};

// The pixels that are not white.
std::set<std::pair<int, int>> Drawn(const TRG& r)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (r.GetPixelColor(x, y) != clWhite)
                out.insert({x, y});
    return out;
}

} // namespace

TEST(Drawing2DTest, ContrastColourUsesTheSumOfTheChannels)
{
    // Black is chosen from a channel sum of 128 upwards, white up to 127, and the channels count
    // equally.
    EXPECT_EQ(ContrastColor(0x000080), clBlack);   // red 128
    EXPECT_EQ(ContrastColor(0x7F0000), clWhite);   // blue 127
    EXPECT_EQ(ContrastColor(0x2A2A2A), clWhite);   // sum 126
    EXPECT_EQ(ContrastColor(0x2B2B2A), clBlack);   // sum 128
    EXPECT_EQ(ContrastColor(clWhite), clBlack);
}

TEST(Drawing2DTest, LinesLeaveOutTheirEndPixel)
{
    auto r = MakeFilled(10, 10, clWhite);
    DrawLineRGB(r->Canvas(), 2, 3, 6, 3, kBlackRec);
    EXPECT_EQ(Drawn(*r), (std::set<std::pair<int, int>>{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    r->FillWhite();
    DrawLineRGB(r->Canvas(), 1, 1, 4, 4, kBlackRec);
    EXPECT_EQ(Drawn(*r), (std::set<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    r->FillWhite();
    DrawLineRGB(r->Canvas(), 5, 5, 5, 5, kBlackRec);   // zero length: nothing
    EXPECT_TRUE(Drawn(*r).empty());
    // LineTo continues from the end of the previous line.
    r->FillWhite();
    DrawLineRGB(r->Canvas(), 0, 0, 3, 0, kBlackRec);
    // The pen stands at (3, 0), the pixel the previous line left out, so this line starts there
    // and in turn omits (3, 2).
    LineToRGB(r->Canvas(), 3, 2, TRGBRec{255, 0, 0}, 1);
    EXPECT_EQ(r->GetPixelColor(3, 0), clRed);
    EXPECT_EQ(r->GetPixelColor(3, 1), clRed);
    EXPECT_EQ(r->GetPixelColor(3, 2), clWhite);
}

TEST(Drawing2DTest, FilledRectangleExcludesRightAndBottom)
{
    auto r = MakeFilled(8, 8, clWhite);
    // The last two numbers are width and height: 2 + 3 = 5 and 1 + 2 = 3 are the first column and
    // row left white.
    FillRectRGB(r->Canvas(), 2, 1, 3, 2, TRGBRec{0, 0, 255});
    std::set<std::pair<int, int>> expected;
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 5; ++x)
            expected.insert({x, y});
    EXPECT_EQ(Drawn(*r), expected);
    EXPECT_EQ(r->GetPixelColor(2, 1), Rgb(0, 0, 255));
}

TEST(Drawing2DTest, TriangleRowsAndSpans)
{
    auto r = MakeFilled(24, 24, clWhite);
    FillTriangleRGB(r->Canvas(), 0, 10, 10, 1, kBlackRec);   // h = 0: one empty line
    EXPECT_TRUE(Drawn(*r).empty());
    // Line k is row 7 + k, so row 11 has k = 4 and 2k = 8 pixels, from 10 - 4 = 6 to 10 + 4 - 1 =
    // 13.
    FillTriangleRGB(r->Canvas(), 0, 10, 10, 4, kBlackRec);
    const auto drawn = Drawn(*r);
    int top = 99, bottom = -1;
    for (auto [x, y] : drawn) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Line 0 (row 7) is empty, so the first drawn row is 8; the last is 11.
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 11);
    int left = 99, right = -1;
    for (auto [x, y] : drawn)
        if (y == 11) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(left, 6);
    EXPECT_EQ(right, 13);
    // Pointing right: columns x + h - 1 - k.
    r->FillWhite();
    // Size 4 gives h = 2 here, so k = 0 falls on column 11 and k = 4 on column 7.
    FillTriangleRGB(r->Canvas(), 2, 10, 10, 4, kBlackRec);
    EXPECT_EQ(r->GetPixelColor(10, 10), clBlack);    // k = 1: column 10, rows 9..10
    EXPECT_EQ(r->GetPixelColor(11, 10), clWhite);    // k = 0 draws nothing
    EXPECT_EQ(r->GetPixelColor(7, 6), clBlack);      // k = 4: column 7, rows 6..13
    EXPECT_EQ(r->GetPixelColor(7, 14), clWhite);
    r->FillWhite();
    FillTriangleRGB(r->Canvas(), 4, 10, 10, 4, kBlackRec);
    EXPECT_TRUE(Drawn(*r).empty());
}

TEST(Drawing2DTest, RasterIsCentredInTheBox)
{
    auto box = MakeFilled(9, 6, clWhite);
    auto picture = MakeFilled(4, 3, clBlack);
    DrawRGCentered(box->Canvas(), *picture);
    // (9 - 4) div 2 = 2, (6 - 3) div 2 = 1.
    EXPECT_EQ(box->GetPixelColor(2, 1), clBlack);
    // A 4 x 3 picture placed at (2, 1) ends at (5, 3); the white checks lie one pixel beyond its
    // left, right and bottom edges.
    EXPECT_EQ(box->GetPixelColor(5, 3), clBlack);
    EXPECT_EQ(box->GetPixelColor(1, 1), clWhite);
    EXPECT_EQ(box->GetPixelColor(6, 3), clWhite);
    EXPECT_EQ(box->GetPixelColor(2, 4), clWhite);
}
