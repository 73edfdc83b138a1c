/*
 * Draws and measures a single line of text from cached coverage maps in which 0 is full ink and
 * 255 is none. Both paths turn the text into codes, get a slot for the canvas's font and look
 * glyphs up by that slot, so EnsureFont comes before Glyph. Drawing merges the glyphs into one
 * composite, takes the background at the aligned position, mixes the font colour into it and puts
 * the block back. The composite and the block are shared by all draws, so two draws must not
 * overlap in time. The manager prefills the cache and saves it when destroyed.
 */
#include "core/graphics/SmoothText.h"

#include <algorithm>
#include <vector>

#include "core/graphics/Canvas.h"
#include "core/graphics/TextArt.h"
#include "core/graphics/TextBlock.h"
#include "base/RangeError.h"

namespace {

// The composite image and the blend image, kept across calls and only grown.
struct TSmoothTextWork {
    std::vector<uint8_t> Composite;
    int32_t CompositeWidth = 0;
    TTextBlock Blend;
};

TSmoothTextWork& Work()
{
    static TSmoothTextWork work;
    return work;
}

int32_t WidthOfCodes(TGlyphCache& cache, int32_t slot, const std::string& codes)
{
    int32_t w = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const TGlyphEntry& g = cache.Glyph(slot, static_cast<uint8_t>(codes[i]));
        // The last glyph keeps its overhang because no neighbour follows to cover it: widths 10
        // and 8 with overhangs 2 and 1 give 8 + 8 = 16.
        w += i + 1 < codes.size() ? g.Width - g.Overhang : g.Width;
    }
    return w;
}

int32_t HeightOfCodes(TGlyphCache& cache, int32_t slot, const std::string& text)
{
    static const std::string x = "X";   // an empty text measures as "X"
    const std::string& codes = text.empty() ? x : text;
    int64_t sum = 0;
    for (char c : codes)
        sum += cache.Glyph(slot, static_cast<uint8_t>(c)).Height;
    // Heights 10, 10 and 11 average 10.33 and give 10, and LayGlyph then drops the eleventh row.
    // The divisor cannot be zero, as an empty text was replaced above.
    return checked::Round(double(sum) / double(codes.size()));
}

// Lays a glyph's coverage into the composite at column x; 255 (no ink) leaves
// what is there, so overlapping italic glyphs keep each other's ink.
void LayGlyph(std::vector<uint8_t>& composite, int32_t cw, int32_t ch, const TGlyphEntry& g, int32_t x)
{
    for (int32_t r = 0; r < g.Height && r < ch; ++r) {
        const uint8_t* src = g.Data.get() + size_t(r) * size_t(g.Width);
        uint8_t* dst = composite.data() + size_t(r) * size_t(cw);
        for (int32_t c = 0; c < g.Width; ++c) {
            const int32_t col = x + c;
            // The space glyph of an underline can reach past the last column; without this test
            // its ink would land in the next row.
            if (col < 0 || col >= cw)
                continue;
            if (src[c] != 255)
                dst[col] = src[c];
        }
    }
}

} // namespace

int32_t SmoothTextWidthWith(TGlyphCache& cache, TCanvas& canvas, const std::string& text)
{
    const int32_t slot = cache.EnsureFont(FontKeyOf(canvas));
    return WidthOfCodes(cache, slot, GlyphCodes(text));
}

int32_t SmoothTextHeightWith(TGlyphCache& cache, TCanvas& canvas, const std::string& text)
{
    const int32_t slot = cache.EnsureFont(FontKeyOf(canvas));
    return HeightOfCodes(cache, slot, GlyphCodes(text));
}

void DrawSmoothTextWith(TGlyphCache& cache, TCanvas& canvas, int32_t x, int32_t y, const std::string& text,
                        uint8_t alignment)
{
    const TSmoothFontKey key = FontKeyOf(canvas);
    const int32_t slot = cache.EnsureFont(key);
    const std::string codes = GlyphCodes(text);
    // HeightOfCodes would measure an empty text as "X", so 0 is set here and the test below ends
    // the call.
    const int32_t h = codes.empty() ? 0 : HeightOfCodes(cache, slot, codes);
    const int32_t w = WidthOfCodes(cache, slot, codes);
    if (w <= 0 || h <= 0)
        return;

    TSmoothTextWork& work = Work();
    const size_t need = size_t(w) * size_t(h);
    if (work.Composite.size() < need)
        work.Composite.resize(need);
    work.CompositeWidth = w;
    // Only the first w * h bytes are reset, since a larger earlier text may have left the buffer
    // longer. Rows are w bytes apart whatever the buffer's size.
    std::fill(work.Composite.begin(), work.Composite.begin() + ptrdiff_t(need), uint8_t{255});

    const bool underline = (key.Style & TextStyleUnderline) != 0;
    int32_t cx = 0;
    for (char c : codes) {
        const TGlyphEntry& g = cache.Glyph(slot, static_cast<uint8_t>(c));
        LayGlyph(work.Composite, w, h, g, cx);
        const int32_t advance = g.Width - g.Overhang;
        if (underline) {
            // The space glyph bridges the underline across to the next glyph.
            const TGlyphEntry& space = cache.Glyph(slot, uint8_t(' '));
            // Half the space's advance centres it on the joint between two glyphs: with an advance
            // of 10 and a space 6 wide without overhang, it covers columns 7 to 12.
            const int32_t s = (space.Width - space.Overhang) / 2;
            LayGlyph(work.Composite, w, h, space, cx + advance - s);
        }
        cx += advance;
    }

    if (alignment == 1) {
        x -= w;
    } else if (alignment == 2) {
        x -= w / 2;
        y -= h / 2;
    }

    TTextBlock& block = work.Blend;
    block.Resize(w, h);
    // The background must be taken after the alignment shift, because PutOnto writes the block
    // back to the same x and y.
    block.TakeBackground(canvas, x, y);
    const TBlockPixel f = CanvasFontPixel(canvas);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* cov = work.Composite.data() + size_t(r) * size_t(w);
        TBlockPixel* row = block.Row(r);
        for (int32_t i = 0; i < w; ++i) {
            const uint32_t c = cov[i];
            if (c == 255)
                continue;
            // Both ends of the range are handled apart because the shift below divides by 256
            // while the weights add up to 255: a full 255 would come out as 254.
            if (c == 0) {
                row[i] = f;
                continue;
            }
            // The coverage weighs the background and its complement the font colour: background
            // 200, font 0 and c = 128 give 25600 >> 8 = 100.
            row[i].R = uint8_t((row[i].R * c + (255 - c) * f.R) >> 8);
            row[i].G = uint8_t((row[i].G * c + (255 - c) * f.G) >> 8);
            row[i].B = uint8_t((row[i].B * c + (255 - c) * f.B) >> 8);
        }
    }
    block.PutOnto(canvas, x, y);
}

void DrawSmoothText(TCanvas& canvas, int32_t x, int32_t y, const std::string& text, uint8_t alignment)
{
    DrawSmoothTextWith(SmoothGlyphCache(), canvas, x, y, text, alignment);
}

int32_t SmoothTextWidth(TCanvas& canvas, const std::string& text)
{
    return SmoothTextWidthWith(SmoothGlyphCache(), canvas, text);
}

int32_t SmoothTextHeight(TCanvas& canvas, const std::string& text)
{
    return SmoothTextHeightWith(SmoothGlyphCache(), canvas, text);
}

TSmoothFontManager::TSmoothFontManager(TGlyphCache& cache) : cache_(cache)
{
    cache_.Settings().UseDiskCache = true;
}

TSmoothFontManager::~TSmoothFontManager()
{
    if (!cache_.Settings().UseDiskCache || cache_.CachedFontCount() == 0)
        return;
    // An exception leaving a destructor would end the program, so a failed save is swallowed.
    // Writing comes first so that trimming already sees the new files.
    try {
        cache_.WriteMemoryCacheToDiskCache();
        cache_.TrimDiskCache();
    } catch (...) {
        // Nothing to report to at program end; the fonts are rendered again next time.
    }
}

void TSmoothFontManager::FillMemoryCacheChar(const TSmoothFontKey& font, uint8_t code)
{
    cache_.Glyph(cache_.EnsureFont(font), code);
}

// The text goes through GlyphCodes as in drawing, so the glyphs rendered here are the ones a later
// draw of the same text looks up.
void TSmoothFontManager::FillMemoryCacheString(const TSmoothFontKey& font, const std::string& text)
{
    const int32_t slot = cache_.EnsureFont(font);
    for (char c : GlyphCodes(text))
        cache_.Glyph(slot, static_cast<uint8_t>(c));
}

void TSmoothFontManager::FillMemoryCacheAlphaNumeric(const TSmoothFontKey& font)
{
    const int32_t slot = cache_.EnsureFont(font);
    // The range runs from the space to 'z' and takes in the digits, both letter cases and the
    // punctuation between them, 91 glyphs in all.
    for (int32_t c = 32; c <= 122; ++c)
        cache_.Glyph(slot, static_cast<uint8_t>(c));
}
