#include "core/graphics/SmoothPicture.h"

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "RasterFixtures.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TMetafile SvgPicture(const std::string& text)
{
    TMetafile mf;
    SetMetafileBytes(mf, std::vector<uint8_t>(text.begin(), text.end()));
    return mf;
}

} // namespace

TEST(SmoothPictureTest, LevelFollowsTheSideSum)
{
    struct Case { int w, h; bool fixed; int level; } cases[] = {
        {128, 128, false, 4}, {129, 128, false, 3}, {256, 256, false, 3}, {257, 256, false, 2},
        {512, 512, false, 2}, {513, 512, false, 1}, {1024, 1024, false, 1}, {1025, 1024, false, 0},
        {1, 1, true, 2},      {5000, 5000, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupersamplingLevel(c.w, c.h, c.fixed), c.level) << c.w << " x " << c.h;
    EXPECT_EQ(AutoSupersamplingLevel(129, 128), 3);
}

TEST(SmoothPictureTest, FactorIsHalvedForHugeWorkImages)
{
    EXPECT_EQ(SupersamplingFactor(4, 100, 100), 16);     // 1600 x 1600
    EXPECT_EQ(SupersamplingFactor(7, 100, 100), 16);     // any other level is 16
    EXPECT_EQ(SupersamplingFactor(0, 100, 100), 1);
    // 16 x would be 48 000 x 48 000: halved down to 1 x, as a 3000 x 3000 picture
    // is already 9 million pixels.
    EXPECT_EQ(SupersamplingFactor(4, 3000, 3000), 1);
    EXPECT_EQ(SupersamplingFactor(4, 1000, 1000), 4);    // 4000 x 4000 = 16 million
}

TEST(SmoothPictureTest, WorkImageRowsArePaddedToFourBytes)
{
    TFastBMP five(5, 2);
    EXPECT_EQ(five.Stride(), 16);
    EXPECT_EQ(five.RowPadding(), 1);
    EXPECT_EQ(five.Size(), 32);
    EXPECT_EQ(five.Row(1) - five.Row(0), 16);
    TFastBMP four(4, 1);
    EXPECT_EQ(four.Stride(), 12);
    // New images are black; the QImage view shares the bytes (blue first).
    EXPECT_EQ(five.Row(1)[14], 0);
    QImage view = five.Image();
    view.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(five.Row(0)[0], 3);
    EXPECT_EQ(five.Row(0)[2], 1);
    EXPECT_THROW(TFastBMP(-1, 1), RangeError);
    EXPECT_THROW(TFastBMP(40000, 40000), RangeError);
}

TEST(SmoothPictureTest, OpaqueRasterGivesFullCoverageAndTheMeanOfItsSamples)
{
    // A 2 x 1 raster shrunk to 1 x 1 at level 1 (N = 2): the four samples are two
    // of each pixel, so the colour is their mean, truncated.
    auto raster = MakeRG(2, 1, {Rgb(10, 20, 31), Rgb(11, 20, 0)});
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(raster.get()), 1, 1, 1);
    EXPECT_EQ(smooth.AlphaAt(0, 0), 255);
    EXPECT_EQ(smooth.ColorAt(0, 0), Rgb(10, 20, 15));   // (10+10+11+11)/4, (31+31)/4 = 15
}

TEST(SmoothPictureTest, BlackPicturePixelsAreCoveredAndUntouchedOnesTransparent)
{
    // Left column opaque black, right column fully transparent.
    auto raster = MakeRG(2, 2, {clBlack, clWhite, clBlack, clWhite});
    raster->SetAlpha(1, 0, 0);
    raster->SetAlpha(1, 1, 0);
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(raster.get()), 2, 2, 2);
    EXPECT_EQ(smooth.AlphaAt(0, 0), 255);
    EXPECT_EQ(smooth.ColorAt(0, 0), clBlack);
    EXPECT_EQ(smooth.AlphaAt(1, 1), 0);
    EXPECT_EQ(smooth.ColorAt(1, 1), clBlack);   // nothing covered keeps black
    // Outside the picture.
    EXPECT_EQ(smooth.ColorAt(2, 0), clWhite);
    EXPECT_EQ(smooth.AlphaAt(-1, 0), 255);
    EXPECT_EQ(smooth.ColorAt(0, 2), clWhite);
}

TEST(SmoothPictureTest, HalfCoveredPixelAtSixteenfold)
{
    // An SVG of 2 x 1 units whose left half is a green rectangle, drawn into one
    // pixel at level 4 (N = 16): 128 of 256 samples covered, 128 x 255 div 256.
    const TMetafile mf = SvgPicture(
        "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='1' viewBox='0 0 2 1'>"
        "<rect x='0' y='0' width='1' height='1' fill='#00ff00'/></svg>");
    ASSERT_EQ(mf.Format, TMetafileFormat::Svg);
    EXPECT_EQ(mf.Width, 2);
    EXPECT_EQ(mf.Height, 1);
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(&mf), 1, 1, 4);
    EXPECT_EQ(smooth.AlphaAt(0, 0), 127);
    EXPECT_EQ(smooth.ColorAt(0, 0), Rgb(0, 255, 0));
}

TEST(SmoothPictureTest, SupersampledEdgesBecomeCoverageOfTheRaster)
{
    // A circle drawn at 32 x 32: the centre is fully covered, the corners not at
    // all, and the edge pixels lie strictly between.
    const TMetafile mf = SvgPicture(
        "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
        "<circle cx='16' cy='16' r='15' fill='#0000ff'/></svg>");
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(&mf), 32, 32, AutoSupersamplingLevel(32, 32));
    TRG raster;
    SmoothBitmapToRG(raster, smooth, 0);
    EXPECT_EQ(raster.GetAlpha(16, 16), 255);
    EXPECT_EQ(raster.GetPixelColor(16, 16), Rgb(0, 0, 255));
    EXPECT_EQ(raster.GetAlpha(0, 0), 0);
    int partial = 0;
    for (int x = 0; x < 32; ++x) {
        const int a = raster.GetAlpha(x, 16 - 14);
        if (a > 0 && a < 255)
            ++partial;
    }
    EXPECT_GT(partial, 2);
}

TEST(SmoothPictureTest, EmptyPictureCoversNothing)
{
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(), 3, 2, 2);
    EXPECT_EQ(smooth.Width(), 3);
    EXPECT_EQ(smooth.AlphaAt(2, 1), 0);
    // A vector picture that is no picture draws nothing either.
    const TMetafile junk = SvgPicture("not a picture at all");
    smooth.Render(TPictureGraphic(&junk), 3, 2, 2);
    EXPECT_EQ(smooth.AlphaAt(1, 1), 0);
}

TEST(SmoothPictureTest, OneCoreAndAllCoresGiveTheSamePicture)
{
    const TMetafile mf = SvgPicture(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='60'>"
        "<circle cx='40' cy='30' r='27' fill='#c04020'/><rect x='60' y='5' width='35' height='50' "
        "fill='#2040c0' fill-opacity='0.5'/></svg>");
    TSmoothBitmap one, all, three;
    one.Render(TPictureGraphic(&mf), 100, 60, 4, 1);
    all.Render(TPictureGraphic(&mf), 100, 60, 4, 0);
    three.Render(TPictureGraphic(&mf), 100, 60, 4, 3);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(one.ColorAt(x, y), all.ColorAt(x, y)) << x << "," << y;
            ASSERT_EQ(one.AlphaAt(x, y), all.AlphaAt(x, y)) << x << "," << y;
            ASSERT_EQ(one.AlphaAt(x, y), three.AlphaAt(x, y)) << x << "," << y;
        }
    // Half-transparent paint counts as covered, with its colour over black.
    EXPECT_EQ(one.AlphaAt(80, 30), 255);
}
