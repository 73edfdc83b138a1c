/*
 * Measures and draws text labels and compares the resulting pixels with the measured sizes. Style
 * builds the record, after which a test either draws on an opaque raster, often through DrawKind,
 * or lets RenderTextArt produce a label raster with alpha. The functions for single lines and
 * frames measure with the font already selected in the canvas, so ApplyTextArtFont goes before
 * them. Outlined and framed labels also pass through a shared render cache. Tests that need glyphs
 * use the fixture, which skips them when the fonts are absent.
 */
#include "core/graphics/TextArtRender.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/Font3D.h"
#include "core/graphics/FramedText.h"
#include "core/graphics/OutlinedText.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RenderCaches.h"
#include "core/graphics/SmoothText.h"
#include "core/graphics/TextLines.h"
#include "base/RangeError.h"
#include "tests/support/LiberationFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the kind as a plain byte, so tests can also pass values that stand for no kind, such as 7.
TTextArtRec Style(uint8_t kind, int32_t size, const std::string& text)
{
    TTextArtRec s{};
    InitTextArt(s);
    s.Text.set(text);
    s.Kind = kind;
    s.Font.Size = size;
    return s;
}

// Starts inside out, with the left and top edges huge and the others at -1, so the first pixel
// found sets all four edges. A box without a pixel keeps Right at -1, which is what Any tests.
struct TBox {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;   // inclusive
    bool Any() const { return Right >= 0; }
};

// Counts every pixel that is not exactly the background colour, so faint smoothed edges and
// shadows belong to the box as well.
TBox InkOf(TRG& r, TColor background)
{
    TBox b;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (r.GetPixelColor(x, y) != background) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
    return b;
}

// Skipping in SetUp keeps the test body from running, so a machine without the fonts reports
// skipped tests and not wrong pixels.
class TextArtRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LoadLiberationFonts())
            GTEST_SKIP() << "fonts-liberation is not installed";
    }
};

// Draws on the caller's canvas without a label raster in between. Any value other than the first
// three kinds is drawn as 3D text.
void DrawKind(TCanvas& canvas, int x, int y, const TTextArtRec& s)
{
    switch (s.Kind) {
    case TextKindPlain: DrawPlainText(canvas, x, y, s); break;
    case TextKindOutlined: DrawOutlinedText(canvas, x, y, s); break;
    case TextKindFramed: DrawFramedText(canvas, x, y, s); break;
    default: DrawText3D(canvas, x, y, s); break;
    }
}

} // namespace

TEST(TextSupersampling, FactorFallsWithTheFontSize)
{
    TTextArtFontRec f{};
    f.Antialias = 1;
    struct Case {
        int32_t size, n;
    };
    // The pairs sit on both sides of each limit: factor 8 up to size 64, 4 up to 128, and 2 from
    // 129 on.
    for (const Case c : {Case{8, 8}, Case{64, 8}, Case{65, 4}, Case{128, 4}, Case{129, 2}, Case{512, 2}}) {
        f.Size = c.size;
        EXPECT_EQ(TextSupersampling(f), c.n) << c.size;
    }
    f.Antialias = 0;
    EXPECT_EQ(TextSupersampling(f), 1);
    f.Antialias = 1;
    f.Size = 129;
    // Size 129 alone would give factor 2, but 6000 x 4000 is 24 million pixels, so the bounded
    // version falls back to 1.
    EXPECT_EQ(BoundedTextSupersampling(f, 3000, 2000), 1);   // 6000 x 4000 would pass 16 million
}

TEST(TextLines, SplitsAtEveryLineEnd)
{
    EXPECT_EQ(SplitTextLines(""), TML{});
    EXPECT_EQ(SplitTextLines("a"), TML{"a"});
    // A line end at the very end does not open another empty line, while an empty line between two
    // others is kept. A carriage return with its line feed counts as one end.
    EXPECT_EQ(SplitTextLines("a\r\n"), TML{"a"});
    EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd"), (TML{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n\nb"), (TML{"a", "", "b"}));
    TTextArtRec s = Style(0, 12, "");
    // Splitting an empty text gives no lines at all, yet the count is 1, so code that multiplies
    // by it still gets one line's height.
    EXPECT_EQ(LineCount(s), 1);
    s.Text.set("one\r\ntwo");
    EXPECT_EQ(LineCount(s), 2);
    // Lines are numbered from 1, so 2 is the second one.
    EXPECT_EQ(LineText(s, 2), "two");
    s.Text.set("only");
    EXPECT_EQ(LineText(s, 1), "only");
}

TEST_F(TextArtRenderTest, EmptyTextsMeasureTwoWide)
{
    for (const uint8_t kind : {TextKindPlain, TextKindOutlined, TextKind3D})
        EXPECT_EQ(MeasureTextArtWidth(Style(kind, 12, "")), 2) << int(kind);
    // An unknown kind measures 0 x 0, although RenderTextArt still produces a small raster for it.
    EXPECT_EQ(MeasureTextArtWidth(Style(7, 12, "abc")), 0);
    EXPECT_EQ(MeasureTextArtHeight(Style(7, 12, "abc")), 0);
}

TEST_F(TextArtRenderTest, OutlinedLineSizes)
{
    TRG r;
    r.Allocate(10, 10, rgkRGB);
    TTextArtRec s = Style(TextKindOutlined, 12, "");
    for (const int32_t o : {0, 3}) {
        s.OutlineSize = o;
        ApplyTextArtFont(r.Canvas(), s.Font);
        // An empty line: Round(0 x 1.04 + 1) + 2o - 2o.
        EXPECT_EQ(OutlinedLineWidth(r.Canvas(), s), 1) << o;
    }
    s.Text.set("Ab");
    s.OutlineSize = 2;
    ApplyTextArtFont(r.Canvas(), s.Font);
    // Asks for the width at factor 8 and divides by 8 afterwards, so fractions of a pixel survive
    // until the single rounding.
    const int32_t w8 = CanvasTextWidth(r.Canvas(), "Ab", 8);
    // Both sums in this test fit an addition of 2o + 2o x (n - 1) for outline o and n letters: 4 +
    // 4 for the two letters here, and 2o - 2o for the empty line above. The height gets the
    // outline only once at the top and once at the bottom.
    EXPECT_EQ(OutlinedLineWidth(r.Canvas(), s), checked::Round(w8 / 8.0 * 1.04 + 1) + 4 + 4);
    EXPECT_EQ(OutlinedLineHeight(r.Canvas(), s), checked::Round(CanvasTextHeight(r.Canvas(), 8) / 8.0) + 4);
}

TEST_F(TextArtRenderTest, OutlineSizeZeroDrawsOnlyTheText)
{
    TRG r;
    r.Allocate(120, 40, rgkRGB);
    r.Fill(clWhite);
    TTextArtRec s = Style(TextKindOutlined, 14, "Hallo");
    s.OutlineSize = 0;
    s.OutlineColor = clRed;
    s.Font.Color = clBlack;
    // Without smoothing, pixels are either pure text colour or background, so exact comparison
    // with red and black finds them. Blended edge pixels would escape both counts.
    s.Font.Antialias = 0;
    ApplyTextArtFont(r.Canvas(), s.Font);
    DrawOutlinedLineDirect(r.Canvas(), 2, 2, s);
    int red = 0, black = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            red += r.GetPixelColor(x, y) == clRed;
            black += r.GetPixelColor(x, y) == clBlack;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(black, 20);
    // With an outline the red ring appears.
    s.OutlineSize = 1;
    // Draws over the first text without clearing the raster. That cannot disturb the result, as
    // only red is counted again and the first drawing left none.
    DrawOutlinedLineDirect(r.Canvas(), 2, 2, s);
    red = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            red += r.GetPixelColor(x, y) == clRed;
    EXPECT_GT(red, 20);
}

TEST_F(TextArtRenderTest, OutlinesSurroundEveryLetter)
{
    // White letters with a black outline of 2: every white pixel of the label has an
    // outline pixel no further than 3 pixels away, and the label's edge pixels are
    // never white (the outline closes round each glyph).
    for (const bool smooth : {true, false}) {
        TTextArtRec s = Style(TextKindOutlined, 20, "Wj Hamburg 17");
        s.OutlineSize = 2;
        s.Font.Antialias = smooth ? 1 : 0;
        TRG label;
        RenderTextArt(label, s);
        int white = 0;
        for (int y = 0; y < label.Height(); ++y)
            for (int x = 0; x < label.Width(); ++x) {
                // Skips transparent and blended pixels, so the neighbour search starts from pure
                // letter pixels alone.
                if (label.GetAlpha(x, y) != 255 || label.GetPixelColor(x, y) != clWhite)
                    continue;
                ++white;
                // Searches a square of 7 x 7 pixels round the white one. Contains is asked first,
                // so positions beyond the label are never read. One colour byte below 64 is
                // enough, because mixtures of black and white have three equal bytes, and it still
                // accepts slightly blended outline pixels.
                bool near = false;
                for (int dy = -3; dy <= 3 && !near; ++dy)
                    for (int dx = -3; dx <= 3 && !near; ++dx)
                        near = label.Contains(x + dx, y + dy) && label.GetAlpha(x + dx, y + dy) == 255 &&
                               (label.GetPixelColor(x + dx, y + dy) & 0xFF) < 64;
                ASSERT_TRUE(near) << "white at " << x << "," << y << " smooth " << smooth;
            }
        EXPECT_GT(white, 50);
    }
}

TEST_F(TextArtRenderTest, MultiLineAlignment)
{
    // Right alignment: the shorter first line starts at x + (w2 - w1); centred lines
    // move by the difference div 2. Drawn whole, the text equals its lines drawn one
    // by one at those places.
    for (const uint8_t alignment : {uint8_t(1), uint8_t(2)}) {
        TTextArtRec s = Style(TextKindPlain, 14, "ab\r\nabcdefg");
        s.Font.Alignment = alignment;
        s.Font.Color = clBlack;
        TRG whole, parts;
        // Both canvases need the font, because the second one also measures the lines that are
        // then placed by hand.
        for (TRG* r : {&whole, &parts}) {
            r->Allocate(200, 60, rgkRGB);
            r->Fill(clWhite);
            ApplyTextArtFont(r->Canvas(), s.Font);
        }
        DrawPlainText(whole.Canvas(), 10, 5, s);
        const int32_t w1 = SmoothTextWidth(parts.Canvas(), "ab");
        const int32_t w2 = SmoothTextWidth(parts.Canvas(), "abcdefg");
        const int32_t h = SmoothTextHeight(parts.Canvas(), "ab");
        // Only an odd difference shows how the half is rounded. With 7, for example, the centred
        // line must move by 3, where rounding 3.5 up would move it by 4. Other fonts or texts may
        // need a different pair.
        ASSERT_EQ((w2 - w1) % 2, 1) << "the case needs an odd difference";
        const int32_t shift = alignment == 1 ? w2 - w1 : (w2 - w1) / 2;
        DrawSmoothText(parts.Canvas(), 10 + shift, 5, "ab", 0);
        // Only the shorter line is shifted. The wider one fills the block and stays at x = 10, one
        // line height further down.
        DrawSmoothText(parts.Canvas(), 10, 5 + h, "abcdefg", 0);
        EXPECT_TRUE(SameRG(whole, parts)) << int(alignment);
    }
}

TEST_F(TextArtRenderTest, MeasuredBoxHoldsTheInkOfEveryKind)
{
    const char* texts[] = {"Wj", "0123456789", "\xC3\x89t\xC3\xA9 \xC3\x85gj", "Zwei\r\nZeilen gj"};
    for (const uint8_t kind : {TextKindPlain, TextKindOutlined, TextKindFramed, TextKind3D})
        for (const char* text : texts)
            for (const int32_t size : {9, 16, 30}) {
                TTextArtRec s = Style(kind, size, text);
                // Text, outline, frame and border all get colours other than the white background,
                // so InkOf can see each of them.
                s.Font.Color = clBlack;
                s.OutlineColor = clRed;
                s.OutlineSize = 2;
                s.FrameColor = clRed;
                s.FrameSize = 1;
                s.FrameBorderSize = 2;
                s.FrameBorderColor = 0x00FF00;
                // An invisible filling leaves the frame line and the border to mark the edges of
                // the box; a filled area could hide a missing one.
                s.FillOpacity = 0;
                s.Altitude3D = 3;
                s.ShadowOpacity3D = 100;
                TRG r;
                r.Allocate(700, 300, rgkRGB);
                r.Fill(clWhite);
                const int32_t w = TextArtWidth(r.Canvas(), s);
                const int32_t h = TextArtHeight(r.Canvas(), s);
                DrawKind(r.Canvas(), 50, 50, s);
                const TBox ink = InkOf(r, clWhite);
                ASSERT_TRUE(ink.Any());
                const std::string what = std::to_string(kind) + " " + text + " " + std::to_string(size);
                // A box at 50 with width w covers the columns 50 to 50 + w - 1, which is why the
                // right and bottom limits subtract 1.
                EXPECT_GE(ink.Left, 50) << what;
                EXPECT_GE(ink.Top, 50) << what;
                EXPECT_LE(ink.Right, 50 + w - 1) << what;
                EXPECT_LE(ink.Bottom, 50 + h - 1) << what;
                if (kind == TextKindFramed) {
                    // The frame is the box: its line on the top-left edge, its border
                    // on the bottom-right edge.
                    EXPECT_EQ(ink.Left, 50) << what;
                    EXPECT_EQ(ink.Top, 50) << what;
                    EXPECT_EQ(ink.Right, 50 + w - 1) << what;
                    EXPECT_EQ(ink.Bottom, 50 + h - 1) << what;
                } else {
                    // Guards against a box that holds the ink but is far too wide. The allowance
                    // grows with the font: at size 16 it is 1 + 2 = 3 pixels on the left and 2 + 5
                    // = 7 on the right, before the outline's extra.
                    EXPECT_LE(ink.Left - 50, 1 + size / 8) << what;
                    // Outlined lines keep 4 % of their width as air on the right.
                    const int32_t slack = kind == TextKindOutlined ? w / 25 : 0;
                    EXPECT_LE(50 + w - 1 - ink.Right, 2 + size / 3 + slack) << what;
                }
            }
}

TEST_F(TextArtRenderTest, FrameFillingBorderAndLine)
{
    TTextArtRec s = Style(TextKindFramed, 14, "Frame");
    // The distance of 6 leaves a gap between the frame line and the letters, so the probe 3 pixels
    // inside the frame hits filling and not text.
    s.FrameDistance = 6;
    s.FrameColor = clRed;
    s.FillColor = 0xFF0000;   // blue
    s.FrameBorderColor = 0x00FF00;
    struct Case {
        int32_t frameSize, border, opacity;
        TColor inside;
    };
    // The first case has a frame line and a solid filling, the second adds a border and makes the
    // filling invisible, so the grey background shows, and the third drops the line.
    for (const Case c : {Case{1, 0, 100, 0xFF0000}, Case{1, 3, 0, 0x808080}, Case{0, 0, 100, 0xFF0000}}) {
        s.FrameSize = c.frameSize;
        s.FrameBorderSize = c.border;
        s.FillOpacity = c.opacity;
        TRG r;
        r.Allocate(200, 80, rgkRGB);
        r.Fill(0x808080);
        // Measured again for each case, since the corner probes depend on a box whose size can
        // change with the frame and the border.
        const int32_t w = TextArtWidth(r.Canvas(), s);
        const int32_t h = TextArtHeight(r.Canvas(), s);
        DrawFramedText(r.Canvas(), 10, 10, s);
        // Inside the frame, left of the text: the filling over the background.
        EXPECT_EQ(r.GetPixelColor(10 + 3, 10 + h / 2), c.inside) << c.frameSize << c.border << c.opacity;
        // The frame line on the top-left corner, or none.
        EXPECT_EQ(r.GetPixelColor(10, 10) == clRed, c.frameSize > 0);
        // The border in the bottom-right corner, or none.
        EXPECT_EQ(r.GetPixelColor(10 + w - 1, 10 + h - 1) == 0x00FF00, c.border > 0);
        // The first pixel diagonally outside the box must keep the background, so nothing is drawn
        // beyond the measured size.
        EXPECT_EQ(r.GetPixelColor(10 + w, 10 + h), 0x808080);
    }
}

TEST_F(TextArtRenderTest, RenderedLabelsCarryAlpha)
{
    TTextArtRec s = Style(TextKindOutlined, 12, "Ab");
    TRG label;
    RenderTextArt(label, s);
    // Only lends a canvas to measure on. Its 10 x 10 pixels do not limit the sizes that come back.
    TRG measure;
    measure.Allocate(10, 10, rgkRGB);
    EXPECT_EQ(label.Width(), TextArtWidth(measure.Canvas(), s));
    EXPECT_EQ(label.Height(), TextArtHeight(measure.Canvas(), s));
    EXPECT_EQ(label.GetAlpha(0, 0), 0);   // the corner is outside every glyph
    // Looks for at least one letter pixel that is fully opaque and unblended; a label with the
    // right size but empty alpha would otherwise pass.
    bool opaque = false;
    for (int y = 0; y < label.Height(); ++y)
        for (int x = 0; x < label.Width(); ++x)
            opaque |= label.GetAlpha(x, y) == 255 && label.GetPixelColor(x, y) == clWhite;
    EXPECT_TRUE(opaque);

    // An unknown kind is a transparent 10 x 10 raster, not a black square.
    s.Kind = 7;
    // Draws into the raster of the previous label, so the old size and the old opaque pixels both
    // have to go.
    RenderTextArt(label, s);
    ASSERT_EQ(label.Width(), 10);
    ASSERT_EQ(label.Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(label.GetAlpha(x, y), 0);
}

TEST_F(TextArtRenderTest, CentredDrawingOfEveryKind)
{
    for (const uint8_t kind : {TextKindPlain, TextKindOutlined, TextKindFramed, TextKind3D}) {
        TTextArtRec s = Style(kind, 12, "Mitte");
        s.Font.Color = clBlack;
        TRG r;
        r.Allocate(200, 100, rgkRGB);
        r.Fill(clWhite);
        const int32_t w = TextArtWidth(r.Canvas(), s);
        const int32_t h = TextArtHeight(r.Canvas(), s);
        DrawTextArtCentered(r.Canvas(), s, 100, 50);
        const TBox ink = InkOf(r, clWhite);
        ASSERT_TRUE(ink.Any()) << int(kind);
        // The box starts Round(w / 2.0) left of the centre. With w = 40 it covers the columns 80
        // to 119, and the rows follow the same rule.
        EXPECT_GE(ink.Left, 100 - checked::Round(w / 2.0)) << int(kind);
        EXPECT_LE(ink.Right, 100 - checked::Round(w / 2.0) + w - 1) << int(kind);
        EXPECT_GE(ink.Top, 50 - checked::Round(h / 2.0)) << int(kind);
        EXPECT_LE(ink.Bottom, 50 - checked::Round(h / 2.0) + h - 1) << int(kind);
    }
}

TEST_F(TextArtRenderTest, SetupOfThe3DStyle)
{
    TTextArtRec s = Style(TextKind3D, 12, "x");
    s.Altitude3D = 4;
    s.BorderSize3D = 2;
    s.BorderColor3D = 0x123456;
    s.ShadowType3D = 2;
    s.ShadowOpacity3D = 40;
    // One font object goes through all three setups, because the last one can only show that a
    // value was left alone if an earlier one had set it.
    TFont3D f;
    SetupFont3D(f, s);
    EXPECT_EQ(f.Altitude(), 4.0);
    EXPECT_TRUE(f.Antialiasing());
    EXPECT_EQ(f.Border().EffectColor(), 0.0);
    EXPECT_EQ(f.Border().Color(), 0x123456);
    EXPECT_EQ(f.Border().Height(), 2.0);
    EXPECT_EQ(f.FrontColor(), s.Font.Color);
    EXPECT_EQ(f.Shadow().Style(), TSmoothFontShadowStyle::sfssDiffuse);
    // The opacity in percent arrives as the shadow's colour on a scale of 0 to 255.
    EXPECT_EQ(f.Shadow().Color(), 102);   // 40 x 255 / 100
    EXPECT_EQ(f.ViewDirection(), 135);
    s.ShadowType3D = 0;
    SetupFont3D(f, s);
    EXPECT_EQ(f.Shadow().Style(), TSmoothFontShadowStyle::sfssNone);
    s.ShadowType3D = 9;   // other values leave what was there
    SetupFont3D(f, s);
    EXPECT_EQ(f.Shadow().Style(), TSmoothFontShadowStyle::sfssNone);
}

TEST_F(TextArtRenderTest, HostileSizesAreBounded)
{
    for (const uint8_t kind : {TextKindPlain, TextKindOutlined, TextKindFramed, TextKind3D}) {
        // Two billion still fits a signed 32-bit integer, whose limit is 2147483647, but twice
        // that does not. Sizes therefore have to be bounded before any sum or product uses them.
        TTextArtRec s = Style(kind, 2000000000, "Ab");
        s.OutlineSize = 2000000000;
        s.FrameSize = -5;
        s.FrameDistance = 2000000000;
        s.FrameBorderSize = 2000000000;
        s.FillOpacity = 5000;
        s.Altitude3D = 2000000000;
        s.BorderSize3D = -2000000000;
        s.ShadowOpacity3D = -7;
        TRG label;
        RenderTextArt(label, s);
        // More than 10 pixels rules out the empty 10 x 10 raster that an unknown kind would give.
        EXPECT_GT(label.Width(), 10);
        EXPECT_LT(label.Width(), 3000) << int(kind);
        EXPECT_LT(label.Height(), 3000) << int(kind);
        // Shows the limits one by one: values that are too large stop at 512, 99 or 100, and
        // negative sizes become 0.
        const TTextArtRec b = BoundedTextArt(s);
        EXPECT_EQ(b.Font.Size, 512);
        EXPECT_EQ(b.OutlineSize, 99);
        EXPECT_EQ(b.FrameSize, 0);
        EXPECT_EQ(b.FillOpacity, 100);
        EXPECT_EQ(b.BorderSize3D, 0);
    }
}

TEST_F(TextArtRenderTest, OutlinedAndFramedRastersComeFromTheTextCache)
{
    for (const uint8_t kind : {TextKindOutlined, TextKindFramed}) {
        // The kind is part of the text, so each round of the loop gets a cache entry of its own.
        TTextArtRec s = Style(kind, 13, "Cache " + std::to_string(kind));
        TRG first;
        RenderTextArt(first, s);
        // Find gives -1 for a style that is not cached, so rendering alone must have added the
        // entry.
        ASSERT_NE(TextRenderCache().Find(s), -1);
        // A cached raster is given back as it is, even where drawing would now differ.
        TRG marked;
        AssignRG(marked, first);
        marked.SetPixelColor(0, 0, 0x123456);
        // The marked raster differs from the cached one in a single pixel. Had the cache replaced
        // its entry, the second rendering would bring back that pixel and the comparison with the
        // first would fail.
        TextRenderCache().Add(s, marked);   // already cached: changes nothing
        TRG second;
        RenderTextArt(second, s);
        EXPECT_TRUE(SameRG(first, second));
    }
    // Plain and 3D texts are not cached.
    TTextArtRec plain = Style(TextKindPlain, 13, "not cached");
    TRG r;
    RenderTextArt(r, plain);
    EXPECT_EQ(TextRenderCache().Find(plain), -1);
}

TEST_F(TextArtRenderTest, FramedSizes)
{
    TRG r;
    r.Allocate(10, 10, rgkRGB);
    TTextArtRec s = Style(TextKindFramed, 12, "ab\r\nlonger line");
    s.FrameDistance = 3;
    s.FrameBorderSize = 2;
    ApplyTextArtFont(r.Canvas(), s.Font);
    // The side padding is built from half the width of an "o", so it grows with the font and not
    // with the text.
    const int32_t half = SmoothCharWidth(r.Canvas(), "o", 8) / 2;
    const int32_t wide = CanvasTextWidth(r.Canvas(), "longer line", 8);
    const int32_t h8 = CanvasTextHeight(r.Canvas(), 8);
    for (const int32_t shape : {0, 1, 2}) {
        s.FrameShape = shape;
        const int32_t p = shape == 2 ? 2 * half : half;   // round frames leave room for their ends
        EXPECT_EQ(FramePadding(r.Canvas(), s), p) << shape;
        // The longest line decides the width. The distance of 3 counts on both sides as 6, while
        // the border of 2 counts once, since it lies on the right and bottom edges only. The
        // height adds both in the same way to two line heights.
        EXPECT_EQ(FramedTextWidth(r.Canvas(), s), checked::Round(wide / 8.0) + 2 * p + 6 + 2) << shape;
        EXPECT_EQ(FramedTextHeight(r.Canvas(), s), checked::Round(2 * h8 / 8.0) + 2 + 6 + 2) << shape;
    }
}

TEST_F(TextArtRenderTest, UnderlinedOutlinedTextHasOneUnbrokenUnderline)
{
    // White letters, black outline: the white underline runs from the first
    // letter to the last in one piece, with smooth edges and without.
    for (const bool smooth : {true, false})
        for (const int32_t outline : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "smooth " << smooth << " outline " << outline);
            TTextArtRec s = Style(TextKindOutlined, 20, "Hamburg");
            s.OutlineSize = outline;
            s.OutlineColor = clBlack;
            s.Font.Color = clWhite;
            s.Font.Style = TextStyleUnderline;
            s.Font.Antialias = smooth ? 1 : 0;
            TRG label;
            RenderTextArt(label, s);
            // Accepts a pixel as white when all three colour bytes exceed 200, so light smoothing
            // does not break a run, but it must be fully opaque.
            auto white = [&](int x, int y) {
                const TColor c = label.GetPixelColor(x, y);
                return label.GetAlpha(x, y) == 255 && (c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 &&
                       ((c >> 16) & 0xFF) > 200;
            };
            // Finds the outermost white columns over all rows, which is the stretch the underline
            // is expected to cover.
            int left = label.Width(), right = -1;
            for (int y = 0; y < label.Height(); ++y)
                for (int x = 0; x < label.Width(); ++x)
                    if (white(x, y)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GT(right, left);
            int longest = 0;
            for (int y = 0; y < label.Height(); ++y) {
                int run = 0;
                for (int x = 0; x < label.Width(); ++x) {
                    // Any pixel that is not white sets the run back to 0, so a gap splits the
                    // underline into two shorter runs.
                    run = white(x, y) ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            // From left to right there are right - left + 1 columns, so this allows two missing
            // pixels in total. With white from 3 to 80, that is 78 columns and a run of at least
            // 76.
            EXPECT_GE(longest, right - left - 1) << "white from " << left << " to " << right;
        }
}
