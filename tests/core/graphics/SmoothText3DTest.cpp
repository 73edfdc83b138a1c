/*
 * Checks 3D text from the style object through the glyph cache to the pixels of a raster. A font
 * key taken from the canvas, together with a TFont3D, picks a cache slot whose glyphs hold three
 * bytes per pixel: shadow, extrusion and face. Measuring or adding a font also fills the style's
 * Lift, so the tests read Lift after such a call. The pixel tests give the layers distinct
 * colours, draw on white and classify what they read back. Expected sizes rest on the Liberation
 * fonts, so the fixture skips when they can't be loaded.
 */
#include "core/graphics/SmoothText3D.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArt.h"
#include "base/RangeError.h"
#include "tests/support/LiberationFonts.h"

#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so the cache starts empty and the font
// counts below begin at zero.
class SmoothText3DTest : public ::testing::Test {
protected:
    // A skip here leaves the raster unallocated, which does no harm because GoogleTest then leaves
    // out the test body. The white fill matters: the pixel tests take any other colour for
    // something drawn.
    void SetUp() override
    {
        if (!LoadLiberationFonts())
            GTEST_SKIP() << "fonts-liberation is not installed";
        raster.Allocate(300, 100, rgkRGB);
        raster.Fill(clWhite);
        TTextArtFontRec font{};
        font.Name.set("Arial");
        font.Size = 20;
        font.Color = clBlack;
        ApplyTextArtFont(raster.Canvas(), font);
    }
    TCanvas& Canvas() { return raster.Canvas(); }
    TGlyphCache3D cache;
    TRG raster;
};

// Each comparison adds 0 or 1, so on a white raster the result is the painted area in pixels.
int CountNot(TRG& r, TColor colour)
{
    int n = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            n += r.GetPixelColor(x, y) != colour;
    return n;
}

} // namespace

// The longer component keeps the full length, so the tip follows a square, clockwise from straight
// up with y growing downwards. 45 degrees gives (10, -10), where a circle would give about (7,
// -7).
TEST(ViewVector, RunsRoundASquare)
{
    struct Case {
        int vd, dx, dy;
    };
    // 100 degrees lies between two corners of the table: x stays at 10, while y has left 0 (at 90)
    // on its way to 10 (at 135) and rounds to 2.
    for (const Case c : {Case{0, 0, -10}, Case{45, 10, -10}, Case{90, 10, 0}, Case{135, 10, 10}, Case{180, 0, 10},
                         Case{270, -10, 0}, Case{315, -10, -10}, Case{225, -10, 10}, Case{100, 10, 2}}) {
        int dx = 0, dy = 0;
        ViewVector(c.vd, 10, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.vd;
        EXPECT_EQ(dy, c.dy) << c.vd;
    }
}

TEST(Font3D, DefaultsAndChangeNotification)
{
    TFont3D style;
    EXPECT_EQ(style.Altitude(), 3.0);
    EXPECT_FALSE(style.Antialiasing());   // although stored forms take True as the default
    EXPECT_EQ(style.Border().Color(), clGray);
    EXPECT_EQ(style.Border().Height(), 1.0);
    EXPECT_EQ(style.Border().EffectColor(), -1.0);
    EXPECT_EQ(style.Shadow().Color(), 32);
    EXPECT_EQ(style.Shadow().Style(), TSmoothFontShadowStyle::sfssSharp);
    EXPECT_EQ(style.Site(), TSmoothFontSite::sfpFlying);
    EXPECT_EQ(style.ViewDirection(), 135);
    EXPECT_FALSE(style.Gradient().Active());
    EXPECT_EQ(style.Gradient().EndColor(), clWhite);

    int changes = 0;
    style.OnChange = [&] { ++changes; };
    // The altitude is 3.0 already, so the setter must not notify.
    style.SetAltitude(3.0);
    EXPECT_EQ(changes, 0);
    style.SetAltitude(4.0);
    style.Border().SetHeight(2.0);   // a part's change reaches the style
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssNone);
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssNone);
    // One notification each for the altitude, the border height and the first sfssNone; the second
    // sfssNone repeats the held value and adds none.
    EXPECT_EQ(changes, 3);
    TSmoothFontBorder same;
    same.Assign(style.Border());
    style.SetBorder(same);           // always notifies
    EXPECT_EQ(changes, 4);
    // An angle past the full turn is refused with an exception, not wrapped round to 1.
    EXPECT_THROW(style.SetViewDirection(361), RangeError);
}

TEST_F(SmoothText3DTest, CellAndLiftFollowTheMargins)
{
    TFont3D style;   // altitude 3, border 1, sharp shadow, not smoothed
    // The expected cell is built from Qt's own metrics for the same font key, so the test holds
    // whatever size the installed font yields.
    const int32_t h = QFontMetrics(SmoothQFont(FontKeyOf(Canvas()), 1)).height();
    const int32_t w = QFontMetrics(SmoothQFont(FontKeyOf(Canvas()), 1)).horizontalAdvance('H');
    // The cell adds altitude 3, border 1 and 2 pixels more to the advance width; the height grows
    // by the same 6.
    EXPECT_EQ(SmoothTextWidth3DWith(cache, Canvas(), "H", style), w + 3 + 1 + 2);
    // Lift is minus altitude plus border, -(3 + 1). It is negative because the next character
    // moves back over the room kept for the extrusion and shadow of the one before.
    EXPECT_EQ(style.Lift, -4);
    EXPECT_EQ(SmoothTextHeight3DWith(cache, Canvas(), "H", style), h + 6);
    // Empty text keeps the height of a line but has no width.
    EXPECT_EQ(SmoothTextHeight3DWith(cache, Canvas(), "", style), h + 6);
    EXPECT_EQ(SmoothTextWidth3DWith(cache, Canvas(), "", style), 0);
    // Two characters: both cells, one Lift between them; the margin counts per character.
    style.SetCharacterMargin(2);
    // Each cell is w + 6 wide plus its margin of 2, and the single step between the two characters
    // takes 4 back.
    EXPECT_EQ(SmoothTextWidth3DWith(cache, Canvas(), "HH", style), 2 * (w + 6 + 2) - 4);
    // A diffuse shadow widens the cell by 5 % of the height.
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse);
    // Measuring through a copy shows that Assign carries the margin and the shadow style, and that
    // Lift is worked out for the diffuse shadow.
    TFont3D fresh;
    fresh.Assign(style);
    EXPECT_EQ(SmoothTextWidth3DWith(cache, Canvas(), "H", fresh), w + 6 + checked::Round(0.05 * h) + 2);
    // The widening enters the width and Lift alike. With h = 31, 5 % is 1.55, rounded to 2: the
    // cell becomes w + 10 with its margin, and Lift becomes -6.
    EXPECT_EQ(fresh.Lift, -4 - checked::Round(0.05 * h));
}

// Glyph cells hold coverage per layer, not colours, so styles that differ in colouring or spacing
// can share one cached font. Shape settings split it: 3.004 rounds to 300 hundredths like 3.0, but
// 3.01 gives 301 and needs a new font, as does smoothing.
TEST_F(SmoothText3DTest, ColouringSharesGlyphsAndTheKeyRoundsToHundredths)
{
    TFont3D a;
    SmoothTextWidth3DWith(cache, Canvas(), "A", a);
    TFont3D b;
    b.SetFrontColor(clRed);
    b.Gradient().SetActive(true);
    b.Border().SetColor(clWhite);
    b.SetCharacterMargin(5);
    b.SetAltitude(3.004);
    SmoothTextWidth3DWith(cache, Canvas(), "A", b);
    EXPECT_EQ(cache.CachedFontCount(), 1);
    b.SetAltitude(3.01);
    SmoothTextWidth3DWith(cache, Canvas(), "A", b);
    EXPECT_EQ(cache.CachedFontCount(), 2);
    b.SetAntialiasing(true);
    SmoothTextWidth3DWith(cache, Canvas(), "A", b);
    EXPECT_EQ(cache.CachedFontCount(), 3);
}

TEST_F(SmoothText3DTest, ChannelsOfACell)
{
    // Flying letters seen from 135 degrees: the face at the cell's top left, the
    // shadow (altitude + border) below right, the extrusion between.
    TFont3D style;
    style.SetAltitude(6);
    style.Border().SetHeight(3);
    const int32_t slot = cache.EnsureFont3D(FontKeyOf(Canvas()), style);
    const TGlyphEntry3D& g = cache.Glyph(style, slot, 'I');
    // Pixels lie row by row with three bytes each: 0 is shadow, 1 extrusion, 2 face. In a cell 20
    // wide, channel 1 of pixel (3, 2) is byte (2 * 20 + 3) * 3 + 1 = 130.
    auto at = [&](int x, int y, int ch) { return g.Data[(size_t(y) * g.Width + x) * 3 + ch]; };
    // Both minima start one past the last column. If neither layer had a full pixel, their
    // difference would be 0 and the check for 9 would fail.
    int faceLeft = g.Width, shadowLeft = g.Width, extrusion = 0;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x) {
            if (at(x, y, 2) == 255)
                faceLeft = std::min(faceLeft, x);
            if (at(x, y, 0) == 255)
                shadowLeft = std::min(shadowLeft, x);
            extrusion += at(x, y, 1) == 255;
        }
    // At 135 degrees both axes get the full length, so the shadow moves 9 columns sideways and not
    // 9 times the sine of 45 degrees.
    EXPECT_EQ(shadowLeft - faceLeft, 9);   // border 3 + altitude 6
    EXPECT_GT(extrusion, 0);

    // Lowered letters have no shadow, whatever the shadow says.
    TFont3D lowered;
    lowered.SetSite(TSmoothFontSite::sfpLowered);
    lowered.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse);
    const int32_t ls = cache.EnsureFont3D(FontKeyOf(Canvas()), lowered);
    const TGlyphEntry3D& lg = cache.Glyph(lowered, ls, 'O');
    int shadow = 0, face = 0;
    for (int i = 0; i < lg.Width * lg.Height; ++i) {
        // Any value above 0 counts here, so even a faint trace of a diffuse shadow would fail the
        // test.
        shadow += lg.Data[i * 3] != 0;
        face += lg.Data[i * 3 + 2] != 0;
    }
    EXPECT_EQ(shadow, 0);
    EXPECT_GT(face, 0);
}

TEST_F(SmoothText3DTest, ShadowDarknessAndSolidBlocks)
{
    TFont3D style;
    // The shadow's colour acts as a darkness from 0 to 255, not as an RGB value.
    style.Shadow().SetColor(255);
    style.SetFrontColor(clRed);
    // TColor keeps red in the low byte, so this is green and 0xFF0000 further down is blue.
    style.Border().SetColor(0x00FF00);
    DrawSmoothText3DWith(cache, Canvas(), 10, 10, "H", style, 0);
    bool black = false, red = false, green = false;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            const TColor c = raster.GetPixelColor(x, y);
            // Exact comparison works because smoothing is off by default, so the faces and the
            // extrusion have pixels in their pure colours.
            black |= c == clBlack;
            red |= c == clRed;
            green |= c == 0x00FF00;
        }
    EXPECT_TRUE(black);   // a full shadow at darkness 255
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);

    // Darkness 0 leaves the background: only face and extrusion colours appear.
    raster.Fill(clWhite);
    style.Shadow().SetColor(0);
    DrawSmoothText3DWith(cache, Canvas(), 10, 10, "H", style, 0);
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            ASSERT_NE(raster.GetPixelColor(x, y), clBlack);

    // A solid brush paints the whole block, (n - 1) x |Lift| wider than the measured width.
    raster.Fill(clWhite);
    Canvas().SetBrushColor(0xFF0000);
    Canvas().SetBrushStyle(Qt::SolidPattern);
    // Measure before drawing: the expected area below needs both this width and the Lift that
    // belongs to it.
    const int32_t measured = SmoothTextWidth3DWith(cache, Canvas(), "HHH", style);
    const int32_t height = SmoothTextHeight3DWith(cache, Canvas(), "HHH", style);
    DrawSmoothText3DWith(cache, Canvas(), 200, 50, "HHH", style, 1);   // right-aligned at 200
    // The measured width is three cells plus twice the negative Lift; subtracting 2 * Lift
    // restores the three full cells. With Lift -4 the block is 8 pixels wider than measured.
    EXPECT_EQ(CountNot(raster, clWhite), (measured - 2 * style.Lift) * height);
    // Right alignment places the block by the measured width, so it starts at 200 - measured and
    // its extra pixels reach past 200.
    EXPECT_EQ(raster.GetPixelColor(200 - measured, 50), 0xFF0000);
    EXPECT_EQ(raster.GetPixelColor(200 - measured - 1, 50), clWhite);
}

// Neither value may reach the pixel arithmetic as it is: 1e300 doesn't fit an integer, and NaN
// compares false with every limit, so a plain range test can let it through. The cell must come
// out a little over a thousand pixels wide.
TEST_F(SmoothText3DTest, HostileAltitudeIsBounded)
{
    TFont3D style;
    style.SetAltitude(1e300);
    style.Border().SetHeight(std::numeric_limits<double>::quiet_NaN());
    style.SetAntialiasing(true);
    const int32_t w = SmoothTextWidth3DWith(cache, Canvas(), "A", style);
    EXPECT_GT(w, 1000);
    EXPECT_LT(w, 1100);
}

TEST_F(SmoothText3DTest, DiskCacheRoundTripsTheLift)
{
    QTemporaryDir dir;
    cache.Settings().DiskCacheDirectory = dir.filePath("FontCache3D");
    TFont3D style;
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse);
    const int32_t slot = cache.EnsureFont3D(FontKeyOf(Canvas()), style);
    // EnsureFont3D alone renders nothing that is tested here; asking for the glyph fills the
    // entry, and only then is there something to save.
    cache.Glyph(style, slot, 'Q');
    cache.SaveFontToDiskCache3D(slot);
    const QString stem = cache.DiskCacheStem(FontKeyOf(Canvas()), Font3DKeyOf(style));
    // The name holds the 20 points and the height of -27 pixels (20 * 96 / 72, rounded), then
    // style values in hundredths: 300 is altitude 3, 100 is border height 1, 13500 is direction
    // 135.
    EXPECT_TRUE(stem.endsWith("/0_0_20_-27_300_100_3200_13500_0_1_0_Liberation Sans")) << stem.toStdString();
    EXPECT_EQ(QFileInfo(stem + ".Hdr").size(), kFontCacheHeader3DSize);

    // A second cache has nothing in memory, so a glyph found in it came from the files.
    TGlyphCache3D other;
    other.Settings() = cache.Settings();
    other.Settings().UseDiskCache = true;
    TFont3D again;
    again.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse);
    const int32_t loaded = other.AddCachedFont3D(FontKeyOf(Canvas()), again);
    // No glyph is rendered for this style, so its Lift has to come with the loaded font.
    EXPECT_EQ(again.Lift, style.Lift);
    const TGlyphEntry3D& a = cache.Entry(slot)->Glyphs['Q'];
    // Read from the entry directly: Glyph() renders what is missing and would hide a failed load.
    const TGlyphEntry3D& b = other.Entry(loaded)->Glyphs['Q'];
    ASSERT_EQ(a.Width, b.Width);
    EXPECT_EQ(0, memcmp(a.Data.get(), b.Data.get(), size_t(a.Width) * a.Height * 3));

    // Another view direction is another font.
    again.SetViewDirection(90);
    EXPECT_FALSE(other.DiskCacheHasFont3D(FontKeyOf(Canvas()), Font3DKeyOf(again)));
}

namespace {

// The start values are beyond any raster coordinate, so the first Add sets all four edges. The
// edges are inclusive, and Count stays 0 when nothing was found.
struct TInkStats {
    int Count = 0;
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    void Add(int x, int y)
    {
        ++Count;
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};

// Equal red, green and blue, which includes black and white; callers sort those out themselves.
bool Grey(TColor c) { return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF); }

} // namespace

TEST_F(SmoothText3DTest, SoftShadowsFadeAndSharpOnesDoNot)
{
    // Face red, extrusion green on white: every grey pixel is shadow.
    for (const auto shadowStyle : {TSmoothFontShadowStyle::sfssSharp, TSmoothFontShadowStyle::sfssDiffuse}) {
        const bool soft = shadowStyle == TSmoothFontShadowStyle::sfssDiffuse;
        SCOPED_TRACE(soft ? "diffuse" : "sharp");
        raster.Fill(clWhite);
        // A new style in each pass keeps settings of the sharp run out of the diffuse one.
        // Smoothing stays off, since smoothed edges would give a sharp shadow grey pixels too.
        TFont3D style;
        style.SetFrontColor(clRed);
        style.Border().SetColor(0x00FF00);
        style.Shadow().SetColor(255);
        style.Shadow().SetStyle(shadowStyle);
        style.SetAltitude(6);
        DrawSmoothText3DWith(cache, Canvas(), 10, 10, "H", style, 0);
        int black = 0, between = 0;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x) {
                const TColor c = raster.GetPixelColor(x, y);
                // Black also passes Grey(), so it has to be tested first.
                if (c == clBlack)
                    ++black;
                else if (Grey(c) && c != clWhite)
                    ++between;
            }
        if (soft) {
            EXPECT_GT(between, 30) << "a diffuse shadow fades out over several pixels";
        } else {
            EXPECT_GT(black, 30);
            EXPECT_EQ(between, 0) << "a sharp shadow is shadow or background";
        }
    }
}

TEST_F(SmoothText3DTest, RaisedLettersCastTheirShadowAtTheExtrusionsDepth)
{
    // The shadow of flying letters lies the altitude away, that of raised letters
    // the extrusion's depth: with a large altitude the flying shadow moves further.
    auto shadowOf = [&](TSmoothFontSite site) {
        raster.Fill(clWhite);
        TFont3D style;
        style.SetFrontColor(clRed);
        style.Border().SetColor(0x00FF00);
        style.Border().SetHeight(2);
        style.Shadow().SetColor(255);
        style.SetAltitude(12);
        style.SetSite(site);
        style.SetViewDirection(90);   // extrusion and shadow to the right
        DrawSmoothText3DWith(cache, Canvas(), 10, 10, "I", style, 0);
        TInkStats shadow, face;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x) {
                const TColor c = raster.GetPixelColor(x, y);
                if (c == clBlack)
                    shadow.Add(x, y);
                else if (c == clRed)
                    face.Add(x, y);
            }
        EXPECT_GT(shadow.Count, 0);
        EXPECT_GT(face.Count, 0);
        // Letter and shadow have the same outline, so the distance between their right edges is
        // the shadow's shift.
        return shadow.Right - face.Right;
    };
    const int flying = shadowOf(TSmoothFontSite::sfpFlying);
    const int raised = shadowOf(TSmoothFontSite::sfpRaised);
    // The flying shadow lies border plus altitude away, 2 + 12 = 14, the raised one about the
    // depth of 2. Asking for a gap above 6 leaves room for rounding and covered pixels.
    EXPECT_GT(flying, raised + 6) << "flying " << flying << ", raised " << raised;
    EXPECT_GE(raised, 1);
}

TEST_F(SmoothText3DTest, GradientAndTextureFacesTakeTheirColours)
{
    // A vertical gradient from red to blue: the face is reddest at its top and
    // bluest at its bottom; a horizontal one runs from left to right.
    for (const auto kind : {TSmoothFontGradientKind::sfgkVertical, TSmoothFontGradientKind::sfgkHorizontal}) {
        const bool vertical = kind == TSmoothFontGradientKind::sfgkVertical;
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        raster.Fill(clWhite);
        TFont3D style;
        // Without shadow and extrusion, each pixel that isn't white belongs to a face.
        style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssNone);
        style.Border().SetHeight(0);
        style.Gradient().SetActive(true);
        style.Gradient().SetKind(kind);
        style.Gradient().SetBeginColor(clRed);
        style.Gradient().SetEndColor(0xFF0000);   // blue
        DrawSmoothText3DWith(cache, Canvas(), 10, 10, "HM", style, 0);
        TInkStats face;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                if (raster.GetPixelColor(x, y) != clWhite)
                    face.Add(x, y);
        ASSERT_GT(face.Count, 50);
        // The mean red and blue of the face's first and last three rows (or columns).
        auto mean = [&](bool atStart, int shift) {
            double sum = 0;
            int n = 0;
            for (int y = face.Top; y <= face.Bottom; ++y)
                for (int x = face.Left; x <= face.Right; ++x) {
                    const int along = vertical ? y : x;
                    // Both ends are inclusive: with Top 14, the rows 14, 15 and 16 count as the
                    // start.
                    const bool near = atStart ? along <= (vertical ? face.Top : face.Left) + 2
                                              : along >= (vertical ? face.Bottom : face.Right) - 2;
                    const TColor c = raster.GetPixelColor(x, y);
                    if (near && c != clWhite) {
                        sum += (c >> shift) & 0xFF;
                        ++n;
                    }
                }
            return n > 0 ? sum / n : -1.0;
        };
        // The limits test the direction of the gradient and leave its exact colours open.
        EXPECT_GT(mean(true, 0) - mean(false, 0), 60) << "red fades toward the end";
        EXPECT_GT(mean(false, 16) - mean(true, 16), 60) << "blue grows toward the end";
        EXPECT_LT(std::abs(mean(true, 8)), 30) << "no green on the way";
    }

    // A texture of one colour paints the whole face in it, over the front colour.
    raster.Fill(clWhite);
    TFont3D style;
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssNone);
    style.Border().SetHeight(0);
    // Black is the colour to look for afterwards: any face pixel the texture missed would show it.
    style.SetFrontColor(clBlack);
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(0x20, 0xB0, 0x60));
    style.SetBitmap(texture);
    DrawSmoothText3DWith(cache, Canvas(), 10, 10, "HM", style, 0);
    int textured = 0, front = 0;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            const TColor c = raster.GetPixelColor(x, y);
            // QColor takes red, green, blue; TColor has them the other way round, so (20, B0, 60)
            // reads back as 60B020.
            textured += c == TColor(0x60B020);
            front += c == clBlack;
        }
    EXPECT_GT(textured, 50);
    EXPECT_EQ(front, 0);
}
