/*
 * Checks flat smoothed text, from the scaling arithmetic through the memory cache and drawing to
 * the files of the disk cache. A font key selects a slot, asking for a character renders it into
 * that slot, and measuring and drawing use the stored cells, where 255 means no ink. Tests of
 * drawing go through a canvas font, while cache tests build keys directly and so control which
 * slot is taken. The disk tests write with one cache and read with another, so that memory can't
 * supply the answer.
 */
#include "core/graphics/SmoothText.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/FontDiskCache.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArt.h"
#include "platform/BinaryStream.h"
#include "tests/support/LiberationFonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a font in points for a canvas; ArialKey builds a cache key in pixels and bypasses the
// canvas.
TTextArtFontRec ArialFont(int32_t points, uint8_t style = 0)
{
    TTextArtFontRec font{};
    font.Name.set("Arial");
    font.Size = points;
    font.Style = style;
    font.Color = clBlack;
    font.Antialias = 1;
    return font;
}

// The pixel height is stored negative and the point size follows at 96 dots per inch: 16 pixels
// give -16 and 12 points. The name is that of the Liberation font which stands in for Arial.
TSmoothFontKey ArialKey(int32_t pixels, uint8_t style = 0)
{
    TSmoothFontKey key;
    key.Name = "Liberation Sans";
    key.Height = -pixels;
    key.Size = MulDiv(pixels, 72, 96);
    key.Style = style;
    return key;
}

// Each test gets its own empty cache, so slot numbers and eviction order can be predicted.
class SmoothTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LoadLiberationFonts())
            GTEST_SKIP() << "fonts-liberation is not installed";
    }
    TGlyphCache cache;
};

struct TInk {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;   // inclusive
    // Right stays at -1 until a pixel is found, so it tells an empty box from one at column 0.
    bool Any() const { return Right >= 0; }
};

// Any difference from the background counts, so the palest edge pixel widens the box too.
TInk InkOf(TRG& raster, TColor background)
{
    TInk ink;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            if (raster.GetPixelColor(x, y) != background) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    return ink;
}

} // namespace

TEST(GlyphFactor, FallsWithTheCellHeight)
{
    EXPECT_EQ(GlyphFactor(50, 10), 16);
    EXPECT_EQ(GlyphFactor(51, 10), 8);
    EXPECT_EQ(GlyphFactor(100, 10), 8);
    EXPECT_EQ(GlyphFactor(101, 10), 4);
    // A work raster past 16 million pixels halves the factor: 1000 x 1000 at 4 is 16e6
    // (kept), 1001 x 1000 is not.
    EXPECT_EQ(GlyphFactor(1000, 1000), 4);
    // 4000 x 4004 is just above 16 million, so 4 drops to 2.
    EXPECT_EQ(GlyphFactor(1000, 1001), 2);
    // At factor 1 this raster still has 10^10 pixels, but the halving stops at 1 and never yields
    // 0. The product doesn't fit 32 bits.
    EXPECT_EQ(BoundWorkFactor(16, 100000, 100000), 1);
}

TEST(BoxReduce, IntegerMeanOfEachBlock)
{
    // A 4 x 2 source reduced by 2: blocks {0, 10, 20, 31} -> 15, {255, 255, 0, 1} -> 127.
    const uint8_t src[] = {0, 10, 255, 255, 20, 31, 0, 1};
    uint8_t out[2] = {};
    BoxReduce(src, 4, 1, 2, 1, 2, out);
    // The sums are 61 and 511; divided by 4 they give 15.25 and 127.75, and both are cut off, not
    // rounded.
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[1], 127);
}

TEST_F(SmoothTextTest, EmptyTextHasNoWidthAndTheHeightOfX)
{
    TRG r;
    r.Allocate(20, 20, rgkRGB);
    ApplyTextArtFont(r.Canvas(), ArialFont(12));
    EXPECT_EQ(SmoothTextWidthWith(cache, r.Canvas(), ""), 0);
    // A line without text keeps its height, so layout built on it doesn't collapse.
    EXPECT_EQ(SmoothTextHeightWith(cache, r.Canvas(), ""), SmoothTextHeightWith(cache, r.Canvas(), "X"));
    r.Fill(clWhite);
    DrawSmoothTextWith(cache, r.Canvas(), 0, 0, "", 0);
    EXPECT_FALSE(InkOf(r, clWhite).Any());
}

TEST_F(SmoothTextTest, ItalicOverhangNarrowsAllButTheLastCharacter)
{
    TRG r;
    r.Allocate(10, 10, rgkRGB);
    ApplyTextArtFont(r.Canvas(), ArialFont(20, TextStyleItalic));
    const int32_t slot = cache.EnsureFont(FontKeyOf(r.Canvas()));
    const TGlyphEntry& a = cache.Glyph(slot, 'a');
    const TGlyphEntry& b = cache.Glyph(slot, 'b');
    // With an overhang of 0 the sums below would hold without proving anything.
    ASSERT_GT(a.Overhang, 0);
    EXPECT_EQ(SmoothTextWidthWith(cache, r.Canvas(), "a"), a.Width);
    EXPECT_EQ(SmoothTextWidthWith(cache, r.Canvas(), "ab"), a.Width - a.Overhang + b.Width);
    // The last term gives back the overhang of the final letter. With widths of 15 and overhangs
    // of 3 this is 24 + 15 - 3 + 3 = 39, the same as 12 + 12 + 15.
    EXPECT_EQ(SmoothTextWidthWith(cache, r.Canvas(), "aba"), 2 * (a.Width - a.Overhang) + b.Width - b.Overhang + a.Overhang);
}

TEST_F(SmoothTextTest, ColourIsNoPartOfTheKeyButLetterCaseOfTheNameIs)
{
    TSmoothFontKey black = ArialKey(16);
    TSmoothFontKey red = black;
    red.Color = clRed;
    const int32_t slot = cache.EnsureFont(black);
    // Colour comes in when text is drawn, so the same cells serve both keys.
    EXPECT_EQ(cache.EnsureFont(red), slot);
    EXPECT_EQ(cache.CachedFontCount(), 1);
    TSmoothFontKey lower = black;
    lower.Name = "liberation sans";
    EXPECT_NE(cache.EnsureFont(lower), slot);
    EXPECT_EQ(cache.CachedFontCount(), 2);
    // A pixel height a point size cannot express (14 px = 10.5 pt) is still found again.
    const int32_t odd = cache.EnsureFont(ArialKey(14));
    EXPECT_EQ(cache.EnsureFont(ArialKey(14)), odd);
    EXPECT_EQ(cache.CachedFontCount(), 3);
}

TEST_F(SmoothTextTest, EvictionIsRoundRobinOverTheSlots)
{
    // Slots are numbered from 1, which leaves 0 free as the answer of FindCachedFont for a font
    // that isn't there.
    for (int32_t i = 1; i <= 1000; ++i)
        ASSERT_EQ(cache.AddCachedFont(ArialKey(i)), i);
    // Filling free slots doesn't move the cursor; the first eviction does.
    EXPECT_EQ(cache.EvictionCursor(), 0);
    EXPECT_EQ(cache.AddCachedFont(ArialKey(1001)), 1);   // the 1001st font takes slot 1
    EXPECT_FALSE(cache.IsFontCached(ArialKey(1)));
    EXPECT_TRUE(cache.IsFontCached(ArialKey(2)));
    // The cursor moves on by one slot, whatever was used last, so the next victim is slot 2.
    EXPECT_EQ(cache.AddCachedFont(ArialKey(1002)), 2);
    EXPECT_EQ(cache.CachedFontCount(), 1000);
}

TEST_F(SmoothTextTest, DataAboveTheLimitEvictsOneFontPerAddedFont)
{
    cache.Settings().MemoryCacheSizeMax = 10;
    const int32_t first = cache.EnsureFont(ArialKey(30));
    cache.Glyph(first, 'W');                          // well above 10 bytes
    ASSERT_GT(cache.GlyphMemoryInUse(), 10);
    EXPECT_EQ(cache.AddCachedFont(ArialKey(31)), 1);  // evicts slot 1, still above the limit...
    // A newly added font has no glyph data yet; rendering one puts the cache above the limit again
    // for the next step.
    cache.Glyph(1, 'W');
    EXPECT_EQ(cache.CachedFontCount(), 1);
    EXPECT_EQ(cache.AddCachedFont(ArialKey(32)), 1);  // ...the cursor wraps past free slots
    EXPECT_EQ(cache.CachedFontCount(), 1);
    // Below the limit fonts are added again.
    cache.Settings().MemoryCacheSizeMax = 1000000;
    // Slot 1 is still occupied, so the first free slot is taken and nothing is evicted.
    EXPECT_EQ(cache.AddCachedFont(ArialKey(33)), 2);
}

TEST_F(SmoothTextTest, BlendDividesBy256AndSolidBrushPaintsTheBlock)
{
    TRG r;
    r.Allocate(8, 8, rgkRGB);
    r.Fill(clWhite);
    TCanvas& canvas = r.Canvas();
    ApplyTextArtFont(canvas, ArialFont(12));
    canvas.SetFontColor(clBlack);
    const int32_t slot = cache.EnsureFont(FontKeyOf(canvas));
    // A made-up glyph: one column of coverage 128, one of no ink.
    TGlyphEntry& g = cache.Entry(slot)->Glyphs['A'];
    g.Width = 2;
    g.Height = 1;
    g.Overhang = 0;
    g.Data.reset(new uint8_t[2]{128, 255});
    DrawSmoothTextWith(cache, canvas, 1, 1, "A", 0);
    EXPECT_EQ(r.GetPixelColor(1, 1), 0x7F7F7F);   // 255 x 128 >> 8 = 127
    // Coverage 255 has to leave the pixel alone: the plain formula would give 255 * 255 >> 8 =
    // 254, and the white would darken.
    EXPECT_EQ(r.GetPixelColor(2, 1), clWhite);
    // Solid brush: the whole 2 x 1 block takes the brush colour under the text.
    canvas.SetBrushColor(clRed);
    canvas.SetBrushStyle(Qt::SolidPattern);
    DrawSmoothTextWith(cache, canvas, 4, 4, "A", 0);
    EXPECT_EQ(r.GetPixelColor(4, 4), 0x00007F);   // red 255 x 128 >> 8 = 127, green and blue 0
    EXPECT_EQ(r.GetPixelColor(5, 4), clRed);
    // One column past the block keeps its old colour.
    EXPECT_EQ(r.GetPixelColor(6, 4), clWhite);
}

TEST_F(SmoothTextTest, AlignmentMovesTheAnchor)
{
    TRG r;
    r.Allocate(200, 80, rgkRGB);
    TCanvas& canvas = r.Canvas();
    ApplyTextArtFont(canvas, ArialFont(14));
    canvas.SetFontColor(clBlack);
    canvas.SetBrushColor(clRed);
    canvas.SetBrushStyle(Qt::SolidPattern);
    const int32_t w = SmoothTextWidthWith(cache, canvas, "Wj9");
    const int32_t h = SmoothTextHeightWith(cache, canvas, "Wj9");
    struct Case {
        uint8_t alignment;
        int left, top;
    };
    // 0 puts the anchor at the top left, 1 at the top right, 2 in the middle both ways; the
    // unknown value 9 acts like 0. Halves are cut off: a width of 35 would start at 100 - 17 = 83.
    for (const Case c : {Case{0, 100, 40}, Case{1, 100 - w, 40}, Case{2, 100 - w / 2, 40 - h / 2}, Case{9, 100, 40}}) {
        r.Fill(clWhite);
        DrawSmoothTextWith(cache, canvas, 100, 40, "Wj9", c.alignment);
        // The solid brush fills the whole measured box, so the edges found are those of the box
        // and not of the letters.
        const TInk ink = InkOf(r, clWhite);   // the red block
        EXPECT_EQ(ink.Left, c.left) << int(c.alignment);
        EXPECT_EQ(ink.Top, c.top) << int(c.alignment);
        EXPECT_EQ(ink.Right - ink.Left + 1, w);
        EXPECT_EQ(ink.Bottom - ink.Top + 1, h);
    }
}

TEST_F(SmoothTextTest, MeasuredBoxHoldsTheInk)
{
    TRG r;
    r.Allocate(400, 120, rgkRGB);
    TCanvas& canvas = r.Canvas();
    // The third text is UTF-8 with accented letters, which reach higher and use codes above 127.
    for (const char* text : {"Wj", "0123456789", "\xC3\x84pf\xC3\xA9l \xC3\xA7\xC3\xA0", "Hamburg"}) {
        for (const int32_t points : {8, 12, 24, 40}) {
            for (const uint8_t style : {uint8_t(0), uint8_t(TextStyleBold), uint8_t(TextStyleItalic)}) {
                ApplyTextArtFont(canvas, ArialFont(points, style));
                canvas.SetFontColor(clBlack);
                r.Fill(clWhite);
                DrawSmoothTextWith(cache, canvas, 10, 10, text, 0);
                const int32_t w = SmoothTextWidthWith(cache, canvas, text);
                const int32_t h = SmoothTextHeightWith(cache, canvas, text);
                const TInk ink = InkOf(r, clWhite);
                ASSERT_TRUE(ink.Any()) << text;
                EXPECT_GE(ink.Left, 10) << text << " " << points;
                EXPECT_GE(ink.Top, 10) << text << " " << points;
                // The box starts at 10 and the ink edges are inclusive, so its last column is 10 +
                // w - 1.
                EXPECT_LE(ink.Right, 10 + w - 1) << text << " " << points;
                EXPECT_LE(ink.Bottom, 10 + h - 1) << text << " " << points;
                // Little air left and right: the side bearings of the first and last letter.
                EXPECT_LE(ink.Left - 10, 1 + points / 8) << text << " " << points;
                // An italic last letter keeps its overhang as air.
                const int32_t slot = cache.EnsureFont(FontKeyOf(canvas));
                const int32_t overhang = cache.Glyph(slot, uint8_t(GlyphCodes(text).back())).Overhang;
                EXPECT_LE(10 + w - 1 - ink.Right, 2 + points / 6 + overhang) << text << " " << points << " " << int(style);
            }
        }
    }
}

TEST_F(SmoothTextTest, UnderlineRunsUnbrokenUnderTheText)
{
    TRG r;
    r.Allocate(200, 60, rgkRGB);
    TCanvas& canvas = r.Canvas();
    ApplyTextArtFont(canvas, ArialFont(16, TextStyleUnderline));
    canvas.SetFontColor(clBlack);
    r.Fill(clWhite);
    DrawSmoothTextWith(cache, canvas, 5, 5, "ab cd", 0);
    const int32_t w = SmoothTextWidthWith(cache, canvas, "ab cd");
    // Some row below the baseline is inked over (nearly) the whole width.
    int best = 0;
    for (int y = 5; y < 60; ++y) {
        int run = 0;
        // Text and line are black on white, so one channel is enough. The dark pixels of a row are
        // added up, and the space in the text keeps letters alone from filling a row.
        for (int x = 5; x < 5 + w; ++x)
            if ((r.GetPixelColor(x, y) & 0xFF) < 128)
                ++run;
        best = std::max(best, run);
    }
    EXPECT_GE(best, w - 2);
}

// --- disk cache ---

TEST_F(SmoothTextTest, DiskCacheIsUntouchedWhileOff)
{
    QTemporaryDir dir;
    cache.Settings().DiskCacheDirectory = dir.filePath("FontCache");
    // The last of the 1001 fonts forces an eviction, so the check also covers a font leaving
    // memory.
    for (int32_t i = 1; i <= 1001; ++i)
        cache.AddCachedFont(ArialKey(i));
    EXPECT_FALSE(QDir(dir.filePath("FontCache")).exists());
    TGlyphCache small;
    small.Settings().DiskCacheDirectory = cache.Settings().DiskCacheDirectory;
    small.AddCachedFont(ArialKey(10));
    small.WriteMemoryCacheToDiskCache();   // the explicit write does touch it
    EXPECT_TRUE(QDir(dir.filePath("FontCache")).exists());
}

TEST_F(SmoothTextTest, DiskCacheRoundTripsAFont)
{
    QTemporaryDir dir;
    cache.Settings().DiskCacheDirectory = dir.filePath("FontCache");
    TSmoothFontKey key = ArialKey(16);
    key.Size = 12;
    EXPECT_EQ(cache.DiskCacheStem(key), dir.filePath("FontCache") + "/0_0_12_-16_Liberation Sans");
    const int32_t slot = cache.EnsureFont(key);
    // Two characters are rendered and saved; the later look at 'h' shows that the rest stay
    // unrendered after loading.
    cache.Glyph(slot, 'g');
    cache.Glyph(slot, 0xE9);
    cache.SaveFontToDiskCache(slot);
    EXPECT_EQ(QFileInfo(cache.DiskCacheStem(key) + ".Hdr").size(), kFontCacheHeaderSize);

    TGlyphCache other;
    other.Settings() = cache.Settings();
    // Only the reading cache has the switch on; the writing one saved by an explicit call.
    other.Settings().UseDiskCache = true;
    ASSERT_TRUE(other.DiskCacheHasFont(key));
    const int32_t loaded = other.AddCachedFont(key);
    // Entries are read directly because Glyph() would render a character the files failed to
    // bring.
    const TGlyphEntry& a = cache.Entry(slot)->Glyphs['g'];
    const TGlyphEntry& b = other.Entry(loaded)->Glyphs['g'];
    ASSERT_EQ(b.Width, a.Width);
    ASSERT_EQ(b.Height, a.Height);
    EXPECT_EQ(0, memcmp(a.Data.get(), b.Data.get(), size_t(a.Width) * a.Height));
    EXPECT_TRUE(other.Entry(loaded)->Glyphs[0xE9].Rendered());
    EXPECT_FALSE(other.Entry(loaded)->Glyphs['h'].Rendered());

    // A header of another font under this stem is not taken.
    TSmoothFontKey bold = key;
    bold.PixelsPerInch = 120;
    EXPECT_FALSE(other.DiskCacheHasFont(bold));
    // A data file shorter than its header promises is an error, not a half font.
    QFile data(cache.DiskCacheStem(key) + ".Dat");
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    data.resize(data.size() - 1);
    // Closing comes before the load, so the third cache sees the shortened file.
    data.close();
    TGlyphCache third;
    third.Settings() = other.Settings();
    EXPECT_ANY_THROW(third.AddCachedFont(key));
}

TEST_F(SmoothTextTest, DamagedHeadersAreRefused)
{
    TFontCacheHeader header;
    header.Font = ArialKey(16);
    // -1 in both tables marks a character that isn't rendered.
    header.Widths.fill(-1);
    header.Heights.fill(-1);
    header.Widths[65] = 9;
    header.Heights[65] = 19;
    const QByteArray good = EncodeFontCacheHeader(header);
    ASSERT_EQ(good.size(), kFontCacheHeaderSize);
    const TFontCacheHeader back = DecodeFontCacheHeader(good, "h");
    EXPECT_TRUE(SameFontKey(back.Font, header.Font));
    EXPECT_EQ(back.Widths[65], 9);
    EXPECT_EQ(GlyphDataSize(back.Widths, back.Heights, 1), 9 * 19);
    // The height table runs from byte 1140 to 2164, so 2000 bytes end in the middle of it.
    EXPECT_THROW(DecodeFontCacheHeader(good.left(2000), "h"), StreamError);
    QByteArray huge = good;
    const int32_t big = 1 << 30;
    // The widths start at byte 116 with 4 bytes for each of 256 characters, so the heights follow
    // at 116 + 1024 = 1140. A width of 2^30 times the height 19 overflows 32 bits and must be
    // refused before memory is asked for.
    memcpy(huge.data() + 116 + 65 * 4, &big, 4);
    EXPECT_THROW(DecodeFontCacheHeader(huge, "h"), StreamError);
    QByteArray half = good;
    const int32_t zero = 0;
    // Character 66 keeps the width -1, and a height of 0 next to it breaks the rule that both are
    // set or neither is.
    memcpy(half.data() + 1140 + 66 * 4, &zero, 4);   // a height without a width
    EXPECT_THROW(DecodeFontCacheHeader(half, "h"), StreamError);
}

TEST_F(SmoothTextTest, TrimStopsAtTheLimitAndRemovesTheOldestFirst)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("FontCache");
    QDir().mkdir(folder);
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 3; ++i) {
        const QString stem = folder + QString("/f%1").arg(i);
        WriteCacheFile(stem + ".Hdr", QByteArray(kFontCacheHeaderSize, 'h'));
        WriteCacheFile(stem + ".Dat", QByteArray(100, 'd'));
        QFile f(stem + ".Dat");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // f1 gets the oldest time, f0 and f2 are 100 and 102 seconds younger. The headers keep
        // their time of writing, with f0 first, so removing f1 shows that the data file's time
        // decides.
        f.setFileTime(base.addSecs(i == 1 ? 0 : 100 + i), QFileDevice::FileModificationTime);
    }
    const int64_t pair = 100 + kFontCacheHeaderSize;
    TrimFontCacheFolder(folder, kFontCacheHeaderSize, 3 * pair);   // exactly at the limit: nothing goes
    EXPECT_EQ(QDir(folder).entryList({"*.Dat"}).size(), 3);
    // One byte below the total costs one pair, after which the other two fit.
    TrimFontCacheFolder(folder, kFontCacheHeaderSize, 3 * pair - 1);
    EXPECT_FALSE(QFile::exists(folder + "/f1.Dat"));               // the oldest
    EXPECT_FALSE(QFile::exists(folder + "/f1.Hdr"));
    EXPECT_TRUE(QFile::exists(folder + "/f0.Dat"));
    EXPECT_TRUE(QFile::exists(folder + "/f2.Dat"));
}

TEST(FontDiskCache, StemsSanitiseTheFontName)
{
    EXPECT_EQ(SanitizedFontFileName("Liberation Sans"), "Liberation Sans");
    EXPECT_EQ(SanitizedFontFileName("../../etc/passwd"), ".._.._etc_passwd");
    // Dots may stay inside a name, but a name that is just ".." would mean the parent folder and
    // gets a prefix.
    EXPECT_EQ(SanitizedFontFileName(".."), "_..");
    EXPECT_EQ(SanitizedFontFileName("a\\b:c*"), "a_b_c_");
    EXPECT_EQ(SanitizedFontFileName(std::string(150, 'x')).size(), 100u);
}

TEST_F(SmoothTextTest, ManagerSwitchesTheDiskCacheOnAndSavesWhenItGoes)
{
    QTemporaryDir dir;
    cache.Settings().DiskCacheDirectory = dir.filePath("FontCache");
    {
        // The manager turns the disk cache on when built and saves when destroyed, so the inner
        // blocks decide when the files appear.
        TSmoothFontManager manager(cache);
        EXPECT_TRUE(manager.UseDiskCache());
        manager.SetUseDiskCache(false);   // as the main form's stored setting does
        manager.FillMemoryCacheAlphaNumeric(ArialKey(16));
        const int32_t slot = cache.FindCachedFont(ArialKey(16));
        ASSERT_NE(slot, 0);
        EXPECT_TRUE(cache.Entry(slot)->Glyphs['z'].Rendered());
        // '{' follows 'z' directly in the character table, so this catches a range that runs one
        // too far.
        EXPECT_FALSE(cache.Entry(slot)->Glyphs['{'].Rendered());
    }
    EXPECT_FALSE(QDir(dir.filePath("FontCache")).exists());   // off: nothing written
    {
        TSmoothFontManager manager(cache);   // on again
        manager.FillMemoryCacheString(ArialKey(16), "\xC3\xA9");
    }
    EXPECT_TRUE(QFile::exists(cache.DiskCacheStem(ArialKey(16)) + ".Hdr"));
}
