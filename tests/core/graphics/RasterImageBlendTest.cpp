/*
 * Pins the arithmetic of the raster blends: weights, rounding, clipping at the edges, refusal of
 * unsuitable rasters, and matting. Small cases compare against results worked out by hand, with
 * rasters from the fixtures written row by row. Larger ones compare a fast routine with a plain
 * reference, such as many canvas fills for the diagonal copies or single-row blends for the banded
 * ones. Several blends write into their target, so a target is usually built afresh before the
 * next call. Argument order differs between the functions, and some take the source first while
 * others take the target first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/graphics/RasterBlend.h"
#include "base/RangeError.h"
#include "tests/core/graphics/RasterFixtures.h"

namespace {

TEST(RasterBlend, BlendAtNegativeXUsesTheMatchingSourceColumns)
{
    auto source = MakeRG(10, 1);
    for (int x = 0; x < 10; ++x)
        source->SetPixelColor(x, 0, Rgb(x * 10, 0, 0));
    auto target = MakeFilled(3, 1, clWhite);
    // Offset -5 puts source column 5 on target column 0, so the reds start at 50. Starting from
    // source column 0 instead would give 0, 10, 20.
    BlendRGAt(*source, -5, 0, 100, *target);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(50, 0, 0), Rgb(60, 0, 0), Rgb(70, 0, 0)}));
    EXPECT_TRUE(source->HasAlpha()) << "a blend by alpha leaves the source with a plane";
    EXPECT_FALSE(target->HasAlpha());
}

TEST(RasterBlend, BlendAtClipsOnEverySide)
{
    // A black 2 x 2 source over a white 2 x 2 target. At (1, 1) just the source's first pixel
    // lands, on the target's last; at (-1, -1) it is the other way round. The other two offsets
    // miss the target entirely.
    const struct { int x, y; std::vector<TColor> expected; } cases[] = {
        {1, 1, {clWhite, clWhite, clWhite, clBlack}},
        {-1, -1, {clBlack, clWhite, clWhite, clWhite}},
        {2, 0, {clWhite, clWhite, clWhite, clWhite}},
        {0, -2, {clWhite, clWhite, clWhite, clWhite}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto source = MakeRG(2, 2);
        auto target = MakeFilled(2, 2, clWhite);
        BlendRGAt(*source, c.x, c.y, 100, *target);
        EXPECT_EQ(Colours(*target), c.expected);
    }
}

// One pixel s over one pixel t by each blend, with hand-computed results.
TEST(RasterBlend, WeightsOfTheBlends)
{
    const TColor s = Rgb(0, 100, 200);
    const TColor t = Rgb(200, 100, 0);
    struct Case {
        const char* name;
        int sourceAlpha;
        int opacity;
        TColor expected;
        // Brings the differing argument orders to one form: BlendRG takes the source first,
        // BlendByAlpha the target. The blends without an opacity ignore the last argument, and
        // their cases pass 0.
        void (*blend)(TRG& source, TRG& target, int opacity);
    };
    // The weight is alpha / 255 times opacity / 100, and each channel becomes t + (s - t) *
    // weight. Alpha 51 weighs 0.2, so red goes from 200 to 160 and blue from 0 to 40. Alpha 204 at
    // 25 percent is 0.8 * 0.25 = 0.2 and must give the same colour.
    const Case cases[] = {
        {"BlendRGAt half opacity", 255, 50, Rgb(100, 100, 100),
         [](TRG& src, TRG& dst, int o) { BlendRGAt(src, 0, 0, o, dst); }},
        {"BlendRGAt alpha 51", 51, 100, Rgb(160, 100, 40),
         [](TRG& src, TRG& dst, int o) { BlendRGAt(src, 0, 0, o, dst); }},
        {"BlendRGAt transparent", 0, 100, t, [](TRG& src, TRG& dst, int o) { BlendRGAt(src, 0, 0, o, dst); }},
        {"BlendRG alpha 51", 51, 0, Rgb(160, 100, 40), [](TRG& src, TRG& dst, int) { BlendRG(src, dst); }},
        {"BlendByAlpha alpha 204", 204, 0, Rgb(40, 100, 160), [](TRG& src, TRG& dst, int) { BlendByAlpha(dst, src); }},
        {"BlendByAlphaOpacity 204 at 25", 204, 25, Rgb(160, 100, 40),
         [](TRG& src, TRG& dst, int o) { BlendByAlphaOpacity(dst, src, o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeRG(1, 1, {s});
        source->SetAlpha(0, 0, c.sourceAlpha);
        auto target = MakeRG(1, 1, {t});
        c.blend(*source, *target, c.opacity);
        EXPECT_EQ(target->GetPixelColor(0, 0), c.expected);
    }
}

TEST(RasterBlend, BlendWithAlphaRaisesTargetAlphaClamped)
{
    // The source alpha, scaled by the opacity, is added to the target's alpha and the sum stops at
    // 255. In the first case 328 is cut to 255.
    const struct { int sourceAlpha, opacity, targetAlpha, expected; } cases[] = {
        {128, 100, 200, 255}, // 200 + 128
        {51, 100, 10, 61},
        {255, 50, 0, 128},    // round(127.5) to even
        {0, 100, 7, 7},
    };
    for (const auto& c : cases) {
        auto source = MakeRG(1, 1, {clWhite});
        source->SetAlpha(0, 0, c.sourceAlpha);
        auto target = MakeRG(1, 1);
        target->SetAlpha(0, 0, c.targetAlpha);
        BlendRGAtWithAlpha(*source, 0, 0, c.opacity, *target);
        EXPECT_EQ(target->GetAlpha(0, 0), c.expected) << c.sourceAlpha << " at " << c.opacity;
    }
}

TEST(RasterBlend, MaskBlendsReadTheRedChannelOfTheMask)
{
    // Mask red 51 = weight 0.2; its green and blue must not matter.
    auto mask = MakeRG(2, 1, {Rgb(51, 255, 255), Rgb(0, 255, 255)});
    const TColor t = Rgb(200, 100, 0);

    auto source = MakeRG(2, 1, {Rgb(0, 100, 200), Rgb(0, 100, 200)});
    auto target = MakeRG(2, 1, {t, t});
    BlendByMask(*source, *target, *mask);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(160, 100, 40), t}));

    // The target is rebuilt because the previous blend has already changed it.
    target = MakeRG(2, 1, {t, t});
    FillColorByMask(*mask, *target, Rgb(0, 100, 200));
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(160, 100, 40), t}));

    // Shadow: weight = 50 x 51 / 255 / 100 = 0.1 towards black.
    target = MakeRG(2, 1, {t, t});
    // A weight of 0.1 towards black leaves nine tenths: red 200 becomes 180 and green 100 becomes
    // 90. The second pixel has mask red 0 and stays, although its green and blue are full.
    ShadowByMask(*mask, *target, 50);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(180, 90, 0), t}));

    // A negative opacity (a damaged style) weighs as it is, -50 x 51 / 255 / 100 =
    // -0.1, and is no full shadow.
    target = MakeRG(2, 1, {t, t});
    // The weight of -0.1 brightens: 200 * 1.1 = 220 and 100 * 1.1 = 110.
    ShadowByMask(*mask, *target, -50);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(220, 110, 0), t}));

    // The colour has to fit in 24 bits.
    EXPECT_THROW(FillColorByMask(*mask, *target, 0x1000000), RangeError);
}

TEST(RasterBlend, SecondRasterTooSmallIsRefusedBeforeWriting)
{
    // The small raster is one column too narrow for the others. In the fill the roles turn round,
    // with the mask larger than the raster being painted. The final comparisons show that the size
    // check comes before the first write, so no raster is left half blended.
    auto target = MakeFilled(3, 2, clWhite);
    auto small = MakeRG(2, 2);
    EXPECT_THROW(BlendByAlpha(*target, *small), RangeError);
    EXPECT_THROW(WeightedSumRG(*target, *small, 0.5, 0.5), RangeError);
    EXPECT_THROW(MatteFromBlackWhite(*target, *small, *small), RangeError);
    auto mask = MakeRG(3, 2);
    EXPECT_THROW(FillColorByMask(*mask, *small, clRed), RangeError);
    EXPECT_EQ(Colours(*target), std::vector<TColor>(6, clWhite));
    EXPECT_EQ(Colours(*small), std::vector<TColor>(4, clBlack));
}

TEST(RasterBlend, ColourBlendsRefuseGreyRasters)
{
    TRG grey;
    grey.Allocate(1, 1, rgkGrey8);
    auto rgb = MakeRG(1, 1);
    // A wrong kind of raster is std::invalid_argument, while a wrong size is RangeError.
    EXPECT_THROW(BlendRG(grey, *rgb), std::invalid_argument);
    EXPECT_THROW(BlendByAlpha(grey, *rgb), std::invalid_argument);
}

TEST(RasterBlend, CanvasRoundTripBlendsOnlyWhereTheCanvasIs)
{
    auto canvasRaster = MakeFilled(3, 1, Rgb(200, 100, 0));
    canvasRaster->SetAlpha(0, 0, 33);
    auto picture = MakeRG(2, 1, {Rgb(0, 100, 200), Rgb(0, 100, 200)});
    picture->SetAlpha(0, 0, 51);
    // Placed at x = 2 in a raster 3 wide, the picture shows its first column alone, with alpha 51
    // and so a weight of 0.2. Its opaque second column falls outside.
    DrawRGOnCanvas(*picture, canvasRaster->Canvas(), 2, 0);
    EXPECT_EQ(Colours(*canvasRaster), (std::vector<TColor>{Rgb(200, 100, 0), Rgb(200, 100, 0), Rgb(160, 100, 40)}));
    EXPECT_EQ(canvasRaster->GetAlpha(0, 0), 33) << "canvas drawing leaves alpha alone";

    auto mask = MakeRG(2, 1, {Rgb(51, 0, 0), clWhite});
    auto target = MakeFilled(2, 1, Rgb(200, 100, 0));
    FillColorOnCanvasByMask(*mask, target->Canvas(), 0, 0, Rgb(0, 100, 200));
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(160, 100, 40), Rgb(0, 100, 200)}));

    target = MakeFilled(2, 1, Rgb(200, 100, 0));
    // At x = -1 the mask's white second column lands on target column 0, and full coverage at 100
    // percent gives black. Target column 1 lies beyond the mask and keeps its colour.
    ShadowOnCanvasByMask(*mask, target->Canvas(), -1, 0, 100);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{clBlack, Rgb(200, 100, 0)}));

    target = MakeFilled(2, 1, Rgb(200, 100, 0));
    // The picture's first pixel has alpha 51 and so does the mask's red, yet the weight is 0.2 and
    // not 0.2 * 0.2, which would leave red at 192.
    DrawRGOnCanvasByMask(*picture, target->Canvas(), 0, 0, *mask);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(160, 100, 40), Rgb(0, 100, 200)}));
}

namespace {

// A mask with every kind of coverage: none, full, runs of one partial value
// (which settle on the colour or on a value of their own) and changing ones.
std::unique_ptr<TRG> MixedMask(int w, int h)
{
    auto mask = MakeRG(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bands are blocks 3 wide and 2 high. Bands 4 and 5 take the changing values, for
            // example 444 % 256 = 188 at (12, 0). Coverage sits in red; green holds its
            // complement, so a routine reading the wrong channel gives a visibly different
            // picture.
            const int band = (x / 3 + y / 2) % 6;
            const int m = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? 1 : band == 3 ? 128 : (x * 37 + y * 11) % 256;
            mask->SetPixelColor(x, y, Rgb(m, 255 - m, 7));
        }
    return mask;
}

// Neighbouring pixels differ in colour, so a blend that lands one column or row off does not go
// unnoticed.
std::unique_ptr<TRG> Gradient(int w, int h)
{
    auto r = MakeRG(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r->SetPixelColor(x, y, Rgb(x * 9 % 256, y * 5 % 256, (x + y) * 3 % 256));
    return r;
}

} // namespace

TEST(RasterBlend, DiagonalCopiesPaintAsOneCopyAfterTheOther)
{
    // Masks larger, smaller and as large as the target; one copy and many.
    struct Case {
        // Copy i is shifted by (i, i), starting with 1, so the unshifted position is never
        // painted. In the case of 15 copies on a target 9 high, copies 9 to 15 lie wholly below
        // the target and must be skipped without harm.
        int maskW, maskH, targetW, targetH, copies;
    };
    for (const Case c : {Case{17, 11, 30, 24, 9}, Case{17, 11, 30, 24, 1}, Case{20, 20, 12, 9, 15},
                         Case{6, 40, 50, 50, 40}, Case{9, 9, 9, 9, 3}}) {
        const auto mask = MixedMask(c.maskW, c.maskH);
        auto expected = Gradient(c.targetW, c.targetH);
        // The reference paints the copies one at a time, and each result is stored as bytes before
        // the next copy reads it. The fast routine has to match exactly, including the rounding of
        // every step, and for both thread settings.
        for (int i = 1; i <= c.copies; ++i)
            FillColorOnCanvasByMask(*mask, expected->Canvas(), i, i, Rgb(10, 200, 90));
        for (int threads : {1, 0}) {
            auto target = Gradient(c.targetW, c.targetH);
            FillColorByDiagonalCopies(*mask, *target, c.copies, Rgb(10, 200, 90), threads);
            EXPECT_EQ(Colours(*target), Colours(*expected)) << c.maskW << " " << c.copies << " " << threads;
        }
    }
    // No copies, or an empty mask: nothing changes.
    auto target = Gradient(8, 8);
    FillColorByDiagonalCopies(*MixedMask(4, 4), *target, 0, clWhite);
    FillColorByDiagonalCopies(TRG(), *target, 5, clWhite);
    EXPECT_EQ(Colours(*target), Colours(*Gradient(8, 8)));
}

TEST(RasterBlend, ShadowAtAnOffsetIsTheCanvasShadowClipped)
{
    const auto mask = MixedMask(13, 9);
    // The negative offsets cut the mask on the left and at the top. At (-4, 6) mask columns 4 to
    // 12 fall on target columns 0 to 8, and the mask's last three rows drop off the bottom.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{-4, 6}, std::pair{10, -2}}) {
        auto expected = Gradient(16, 12);
        ShadowOnCanvasByMask(*mask, expected->Canvas(), x, y, 63);
        auto target = Gradient(16, 12);
        ShadowByMaskAt(*mask, *target, x, y, 63);
        EXPECT_EQ(Colours(*target), Colours(*expected)) << x << " " << y;
    }
}

TEST(RasterBlend, MattingRecoversColourAndAlpha)
{
    // Alpha is 255 - (on white - on black), and the colour is the one on black times 255 / alpha.
    // In the first case alpha is 255 - 128 = 127 and red 10 * 255 / 127, about 20. Where the two
    // backgrounds show through completely, alpha is 0 and the colour becomes black.
    const struct { TColor onBlack, onWhite, colour; int alpha; } cases[] = {
        {Rgb(10, 20, 30), Rgb(138, 148, 158), Rgb(20, 40, 60), 127},
        {Rgb(10, 20, 30), Rgb(10, 20, 30), Rgb(10, 20, 30), 255},
        {clBlack, clWhite, clBlack, 0},
        {clWhite, clBlack, Rgb(128, 128, 128), 255}, // a = 510: alpha clamped, 127.5 to even
    };
    for (const auto& c : cases) {
        auto k = MakeRG(1, 1, {c.onBlack});
        auto v = MakeRG(1, 1, {c.onWhite});
        auto target = MakeFilled(1, 1, clRed);
        MatteFromBlackWhite(*target, *k, *v);
        EXPECT_EQ(target->GetPixelColor(0, 0), c.colour) << std::hex << c.onBlack << " " << c.onWhite;
        EXPECT_EQ(target->GetAlpha(0, 0), c.alpha);
    }
}

TEST(RasterBlend, SplitThenMatteGivesBackTheSource)
{
    auto source = MakeRG(3, 1, {Rgb(200, 100, 50), Rgb(10, 250, 90), Rgb(7, 8, 9)});
    source->SetAlpha(0, 0, 128);
    source->SetAlpha(1, 0, 0);
    TBlackWhitePair split = SplitOnBlackAndWhite(*source);
    // Alpha 128 scales red 200 to about 100.4, stored as 100; on white the uncovered 127 is added,
    // giving 227.
    EXPECT_EQ(split.OnBlack->GetPixelColor(0, 0), Rgb(100, 50, 25));
    EXPECT_EQ(split.OnWhite->GetPixelColor(0, 0), Rgb(227, 177, 152));
    EXPECT_FALSE(split.OnBlack->HasTransparency());
    EXPECT_FALSE(split.OnWhite->HasTransparency());

    auto target = MakeRG(3, 1);
    MatteFromBlackWhite(*target, *split.OnBlack, *split.OnWhite);
    // Both halves were rounded to bytes, so the way back is not exact: red returns as 100 * 255 /
    // 128, about 199. For the pixel with alpha 0 the colour is lost, which is why just its alpha
    // is checked. The opaque pixel comes back exactly.
    EXPECT_NEAR(target->GetAlpha(0, 0), 128, 1);
    const TColor c = target->GetPixelColor(0, 0);
    EXPECT_NEAR(c & 0xFF, 200, 2);
    EXPECT_NEAR((c >> 8) & 0xFF, 100, 2);
    EXPECT_NEAR((c >> 16) & 0xFF, 50, 2);
    EXPECT_EQ(target->GetAlpha(1, 0), 0);
    EXPECT_EQ(target->GetAlpha(2, 0), 255);
    EXPECT_EQ(target->GetPixelColor(2, 0), Rgb(7, 8, 9));
}

TEST(RasterBlend, MixWhereMaskWhiteTintsTheBackgroundByPercent)
{
    // Exact white alone selects a pixel; one step less in blue already leaves the target as it
    // was. At 25 percent red is 200 * 0.75 = 150 and blue 200 * 0.25 = 50.
    auto mask = MakeRG(3, 1, {clWhite, Rgb(255, 255, 254), clBlack});
    auto back = MakeFilled(3, 1, Rgb(200, 100, 0));
    auto front = MakeFilled(3, 1, Rgb(0, 100, 200));
    auto target = MakeFilled(3, 1, Rgb(1, 2, 3));
    MixWhereMaskWhite(*target, *mask, *back, *front, 25);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{Rgb(150, 100, 50), Rgb(1, 2, 3), Rgb(1, 2, 3)}));
    // The mix is computed from back and front, not from the target's earlier content, so repeated
    // calls do not build up: 0 percent gives back itself and 100 percent gives front.
    MixWhereMaskWhite(*target, *mask, *back, *front, 0);
    EXPECT_EQ(target->GetPixelColor(0, 0), Rgb(200, 100, 0));
    MixWhereMaskWhite(*target, *mask, *back, *front, 100);
    EXPECT_EQ(target->GetPixelColor(0, 0), Rgb(0, 100, 200));
}

TEST(RasterBlend, TintShadedColoursMidGreyWithTheColourItself)
{
    // The shade is measured against mid grey, q = shade / 128, so 224 gives 1.75. Multiplying red
    // by q alone would leave green and blue at 0; their 112 comes from the lightening. Coverage is
    // read from the alpha plane of the second raster, not from its colours.
    const struct { TColor shade; int coverage; bool onBlack; TColor expected; } cases[] = {
        {Rgb(128, 128, 128), 255, true, clRed},             // q = 1: the colour
        {Rgb(128, 128, 128), 255, false, clRed},
        {Rgb(224, 224, 224), 255, true, Rgb(255, 112, 112)}, // q = 1.75: lighter, times q
        {Rgb(40, 50, 60), 0, true, Rgb(40, 50, 60)},         // not covered: unchanged
    };
    for (const auto& c : cases) {
        auto target = MakeRG(1, 1, {c.shade});
        auto coverage = MakeRG(1, 1);
        coverage->SetAlpha(0, 0, c.coverage);
        TintShadedRG(*target, *coverage, clRed, c.onBlack);
        EXPECT_EQ(target->GetPixelColor(0, 0), c.expected) << std::hex << c.shade;
    }
    auto target = MakeRG(1, 1);
    auto coverage = MakeRG(1, 1);
    EXPECT_THROW(TintShadedRG(*target, *coverage, SystemColor(sciWindow), true), RangeError);
}

TEST(RasterBlend, WeightedSumsAreCheckedAgainstTheByteRange)
{
    auto target = MakeFilled(1, 1, Rgb(100, 0, 255));
    auto source = MakeFilled(1, 1, Rgb(200, 0, 255));
    // 100 and 200 average to 150, and 255 with 255 stays exactly at the top of the range, which is
    // still accepted.
    WeightedSumRG(*target, *source, 0.5, 0.5);
    EXPECT_EQ(target->GetPixelColor(0, 0), Rgb(150, 0, 255));

    auto white1 = MakeFilled(1, 1, clWhite);
    auto white2 = MakeFilled(1, 1, clWhite);
    // 255 * 1.4 = 357 does not fit a byte, and the sum is refused instead of being cut to 255.
    EXPECT_THROW(WeightedSumRG(*white1, *white2, 0.7, 0.7), RangeError);

    TRG t8, s8;
    t8.Allocate(2, 1, rgkGrey8);
    s8.Allocate(2, 1, rgkGrey8);
    t8.SetPixel8(0, 0, 100);
    s8.SetPixel8(0, 0, 201);
    WeightedSumRG8(t8, s8, 0.5, 0.5);
    EXPECT_EQ(t8.GetPixel8(0, 0), 150); // 150.5 to even
    // The first pixel would now give about 245.7 and still fit, so the second pixel is what
    // triggers the refusal.
    s8.SetPixel8(1, 0, 255);
    t8.SetPixel8(1, 0, 255);
    EXPECT_THROW(WeightedSumRG8(t8, s8, 0.7, 0.7), RangeError);
}

// A supersampled picture as the conversion expects one.
struct FakeSmoothPicture {
    // There is no base class; the conversion works with an object that offers these four methods.
    // The row is ignored because the picture has a single one.
    int32_t Width() const { return 2; }
    int32_t Height() const { return 1; }
    TColor ColorAt(int32_t x, int32_t) const { return x == 0 ? Rgb(10, 20, 30) : Rgb(40, 50, 60); }
    uint8_t AlphaAt(int32_t x, int32_t) const { return x == 0 ? 255 : 100; }
};

TEST(RasterBlend, SmoothPictureBecomesRasterWithTransparentBorder)
{
    TRG r;
    // The last argument is the border in pixels on each side, so 2 x 1 becomes 4 x 3. Border
    // pixels are black with alpha 0, while the picture keeps its own alphas 255 and 100.
    SmoothBitmapToRG(r, FakeSmoothPicture{}, 1);
    ASSERT_EQ(r.Width(), 4);
    ASSERT_EQ(r.Height(), 3);
    EXPECT_EQ(Colours(r), (std::vector<TColor>{clBlack, clBlack, clBlack, clBlack,                  //
                                               clBlack, Rgb(10, 20, 30), Rgb(40, 50, 60), clBlack, //
                                               clBlack, clBlack, clBlack, clBlack}));
    EXPECT_EQ(Alphas(r), (std::vector<int>{0, 0, 0, 0, 0, 255, 100, 0, 0, 0, 0, 0}));
}

} // namespace

namespace {

// A picture whose every channel varies from pixel to pixel, with an alpha plane.
std::unique_ptr<TRG> Patterned(int32_t w, int32_t h, uint32_t seed)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = r->RGBRow(y);
        uint8_t* alpha = r->AlphaRow(y);
        for (int32_t x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps by definition, so the pattern is the same everywhere. The
            // low 24 bits become the colour and the top 8 the alpha; the seed keeps target and
            // source apart.
            const uint32_t v = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u + seed);
            row[x] = 0xFF000000u | (v & 0xFFFFFFu);
            alpha[x] = uint8_t(v >> 24);
        }
    }
    return r;
}

} // namespace

// Rasters large enough to be worked in row bands on every core blend each pixel
// as a raster of that one row does, every row up to the last; and freshly
// allocated large rasters are black (and opaque) throughout, their alpha
// planes opaque.
TEST(RasterBlend, LargeRastersBlendInBandsAsRowByRow)
{
    // 451 rows do not divide evenly by 2, 3, 4 or 8, so a split that forgets the remainder leaves
    // the last rows unblended.
    const int32_t w = 700, h = 451;  // 315 700 pixels: banded
    struct Case {
        const char* what;
        std::function<void(TRG& target, TRG& source)> blend;
    };
    const Case cases[] = {
        {"by alpha", [](TRG& t, TRG& s) { BlendByAlpha(t, s); }},
        {"by alpha at 37 percent", [](TRG& t, TRG& s) { BlendByAlphaOpacity(t, s, 37); }},
        {"weighted sum", [](TRG& t, TRG& s) { WeightedSumRG(t, s, 0.3, 0.7); }},
    };
    for (const Case& c : cases) {
        auto target = Patterned(w, h, 1), source = Patterned(w, h, 99);
        auto expected = Patterned(w, h, 1);
        for (int32_t y = 0; y < h; ++y) {
            // Each row is blended as a raster of its own, too small for bands. The source's alpha
            // goes along but the target's does not, so the comparison also demands that the
            // target's alpha has no influence on the colours.
            TRG t, s;
            t.Allocate(w, 1, rgkRGB);
            s.Allocate(w, 1, rgkRGB);
            std::copy_n(expected->RGBRow(y), w, t.RGBRow(0));
            std::copy_n(source->RGBRow(y), w, s.RGBRow(0));
            std::copy_n(source->AlphaRow(y), w, s.AlphaRow(0));
            c.blend(t, s);
            std::copy_n(t.RGBRow(0), w, expected->RGBRow(y));
        }
        c.blend(*target, *source);
        for (int32_t y = 0; y < h; ++y)
            ASSERT_TRUE(std::equal(target->RGBRow(y), target->RGBRow(y) + w, expected->RGBRow(y)))
                << c.what << ": row " << y;
    }
    // The grey weighted sum likewise.
    TRG grey, greySource;
    grey.Allocate(w, h, rgkGrey8);
    greySource.Allocate(w, h, rgkGrey8);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            grey.Row8(y)[x] = uint8_t(x * 7 + y);
            greySource.Row8(y)[x] = uint8_t(x + y * 3);
        }
    // The first weight belongs to the source and the second to the target, the reverse of the
    // raster order. At (1, 0) that is 1 * 0.25 + 7 * 0.75 = 5.5, which rounds to the even 6.
    WeightedSumRG8(grey, greySource, 0.25, 0.75);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(grey.Row8(y)[x], uint8_t(std::nearbyint(uint8_t(x + y * 3) * 0.25 + uint8_t(x * 7 + y) * 0.75)))
                << x << "," << y;

    // 4.4 MB planes, allocated over pictures that were not black.
    for (const int32_t kind : {rgkRGB, rgkGrey8}) {
        TRG big;
        // The second round allocates the same size after the white fill below, so memory that was
        // reused without clearing would show up as white.
        for (int round = 0; round < 2; ++round) {
            big.Allocate(1100, 1001, kind);
            const uint32_t want = kind == rgkRGB ? 0xFF000000u : 0;
            for (int32_t y = 0; y < big.Height(); ++y)
                for (int32_t x = 0; x < big.Width(); ++x)
                    ASSERT_EQ(kind == rgkRGB ? big.RGBRow(y)[x] : big.Row8(y)[x], want) << x << "," << y;
            big.Fill(clWhite);
        }
    }
    TRG alpha;
    alpha.Allocate(2100, 2001, rgkGrey8);
    // Called for its effect: asking for a row creates the alpha plane, here about 4.2 MB, and each
    // of its values has to start at 255.
    alpha.AlphaRow(0);
    for (int32_t y = 0; y < alpha.Height(); ++y)
        ASSERT_TRUE(std::all_of(alpha.AlphaRow(y), alpha.AlphaRow(y) + alpha.Width(), [](uint8_t a) { return a == 255; }))
            << "alpha row " << y;
}
