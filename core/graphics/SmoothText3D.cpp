/*
 * Measures and draws text whose glyphs carry three bytes per pixel: shadow, extrusion and face,
 * each 0 where there is nothing. Prepare comes first in each path, because it renders the glyphs
 * and copies the resulting Lift into the caller's style, which the spacing then reads. Drawing
 * merges the shadows into a composite and darkens the background with them, then merges extrusions
 * and faces and mixes their colours over the result. The composite and the blend block are shared
 * by all draws, so two draws must not overlap in time. The manager prefills the cache and saves it
 * when destroyed.
 */
#include "core/graphics/SmoothText3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/graphics/Canvas.h"
#include "core/graphics/TextBlock.h"
#include "base/RangeError.h"

namespace {

struct TSmoothText3DWork {
    std::vector<uint8_t> Composite;   // shadow, extrusion, face per pixel
    TTextBlock Blend;
};

TSmoothText3DWork& Work()
{
    static TSmoothText3DWork work;
    return work;
}

// The font slot, with every glyph of the codes rendered (which sets the style's Lift).
int32_t Prepare(TGlyphCache3D& cache, TCanvas& canvas, const std::string& codes, TFont3D& style)
{
    const int32_t slot = cache.EnsureFont3D(FontKeyOf(canvas), style);
    for (char c : codes)
        cache.Glyph(style, slot, static_cast<uint8_t>(c));
    // Lift is read only after the glyphs were requested. An empty text requests none, so the style
    // keeps the Lift it had.
    if (!codes.empty())
        style.Lift = cache.Entry(slot)->Lift;
    return slot;
}

int32_t HeightOfCodes(TGlyphCache3D& cache, int32_t slot, TFont3D& style, const std::string& text)
{
    static const std::string x = "X";   // an empty text measures as "X"
    const std::string& codes = text.empty() ? x : text;
    int64_t sum = 0;
    for (char c : codes)
        sum += cache.Glyph(style, slot, static_cast<uint8_t>(c)).Height;
    return checked::Round(double(sum) / double(codes.size()));
}

// Derives an extrusion channel from a face channel. A divisor above 1 darkens, 200 / 2 = 100, and
// one below 1 brightens up to the cap, 200 / 0.5 = 400 becoming 255. The divisor must be positive,
// which the callers check first.
uint8_t DividedChannel(int32_t channel, double divisor)
{
    return static_cast<uint8_t>(std::min(255, checked::Round(channel / divisor)));
}

} // namespace

int32_t SmoothTextWidth3DWith(TGlyphCache3D& cache, TCanvas& canvas, const std::string& text, TFont3D& style)
{
    const std::string codes = GlyphCodes(text);
    const int32_t slot = Prepare(cache, canvas, codes, style);
    // An empty text has to leave here: size() - 1 would wrap round and the result would become
    // minus one Lift instead of 0.
    if (codes.empty())
        return 0;
    int32_t w = 0;
    for (char c : codes)
        w += cache.Glyph(style, slot, static_cast<uint8_t>(c)).Width + style.CharacterMargin();
    // Three letters 10 wide with a margin of 2 and a Lift of 4 give 36 + 2 * 4 = 44. The margin is
    // counted after the last letter too, the Lift only between letters.
    return w + int32_t(codes.size() - 1) * style.Lift;
}

int32_t SmoothTextHeight3DWith(TGlyphCache3D& cache, TCanvas& canvas, const std::string& text, TFont3D& style)
{
    const std::string codes = GlyphCodes(text);
    const int32_t slot = Prepare(cache, canvas, codes, style);
    // For an empty text HeightOfCodes looks up "X" itself, so Prepare need not have rendered
    // anything.
    return HeightOfCodes(cache, slot, style, codes);
}

void DrawSmoothText3DWith(TGlyphCache3D& cache, TCanvas& canvas, int32_t x, int32_t y, const std::string& text,
                          TFont3D& style, uint8_t alignment)
{
    const std::string codes = GlyphCodes(text);
    if (codes.empty())
        return;
    const int32_t slot = Prepare(cache, canvas, codes, style);
    const int32_t n = int32_t(codes.size());
    const int32_t h = HeightOfCodes(cache, slot, style, codes);
    const int32_t margin = style.CharacterMargin();
    // Must stay below Prepare, which may have just changed the style's Lift.
    const int32_t lift = style.Lift;
    int32_t w = 0;
    for (char c : codes)
        w += cache.Glyph(style, slot, static_cast<uint8_t>(c)).Width + margin;
    if (w <= 0 || h <= 0)
        return;

    // The shift uses the same sum that SmoothTextWidth3DWith returns, so a caller's measured width
    // and the aligned position agree.
    if (alignment == 1) {
        x -= w + (n - 1) * lift;
    } else if (alignment == 2) {
        x -= (w + (n - 1) * lift) / 2;
        y -= h / 2;
    }

    TSmoothText3DWork& work = Work();
    const size_t need = size_t(w) * size_t(h) * 3;
    if (work.Composite.size() < need)
        work.Composite.resize(need);
    // Zero means no shadow, extrusion or face here, the reverse of the plain text's composite.
    // Bytes left by an earlier text would otherwise show up as ink.
    std::fill_n(work.Composite.begin(), need, uint8_t{0});
    uint8_t* comp = work.Composite.data();
    TTextBlock& block = work.Blend;
    block.Resize(w, h);
    block.TakeBackground(canvas, x, y);

    // Shadows of all glyphs; where neighbours overlap the larger value wins.
    auto forGlyphPixels = [&](auto&& f) {
        int32_t gx = 0;
        for (char c : codes) {
            const TGlyphEntry3D& g = cache.Glyph(style, slot, static_cast<uint8_t>(c));
            for (int32_t r = 0; r < std::min(g.Height, h); ++r) {
                const uint8_t* src = g.Data.get() + size_t(r) * size_t(g.Width) * 3;
                for (int32_t col = 0; col < g.Width; ++col) {
                    const int32_t tx = gx + col;
                    if (tx < 0 || tx >= w)
                        continue;
                    f(src + col * 3, comp + (size_t(r) * size_t(w) + size_t(tx)) * 3);
                }
            }
            gx += g.Width + lift + margin;
        }
    };
    forGlyphPixels([](const uint8_t* g, uint8_t* c) {
        // Taking the larger value instead of adding keeps overlapping shadows from darkening the
        // background twice.
        if (g[0] != 0 && g[0] > c[0])
            c[0] = g[0];
    });

    // The darkening is done before any face or extrusion is painted, so a letter's shadow falls on
    // the background and not on its neighbour. A darkness of 0 changes nothing and 255 under a
    // full shadow gives black; values outside that range would not fit the byte.
    const int32_t darkness = style.Shadow().Color();
    for (int32_t i = 0; i < h; ++i) {
        TBlockPixel* row = block.Row(i);
        for (int32_t j = 0; j < w; ++j) {
            const int32_t s = comp[(size_t(i) * size_t(w) + size_t(j)) * 3];
            if (s == 0)
                continue;
            // With darkness 100 and a channel of 200, a full shadow gives 200 * 155 / 255 = 121,
            // and a shadow of 128 gives (15560 + 25400) / 255 = 160.
            auto shade = [&](uint8_t& ch) {
                if (s == 255)
                    ch = uint8_t(ch * (255 - darkness) / 255);
                else
                    ch = uint8_t(((255 - darkness) * (ch * s) / 255 + ch * (255 - s)) / 255);
            };
            shade(row[j].R);
            shade(row[j].G);
            shade(row[j].B);
        }
    }

    // Extrusions and faces: a later letter's solid face hides the extrusion before it.
    forGlyphPixels([](const uint8_t* g, uint8_t* c) {
        // Has to be read before the next lines overwrite the extrusion byte.
        const bool hadExtrusion = c[1] != 0;
        if (g[1] != 0)
            c[1] = g[1];
        if (g[2] != 0) {
            c[2] = g[2];
            // Here g[1] is normally 0 and wipes the earlier letter's extrusion. If a full 255
            // stayed, it would tie with the face in the weights below, and a tie goes to the
            // extrusion, hiding the face.
            if (g[2] == 255 && hadExtrusion)
                c[1] = g[1];
        }
    });

    const TBlockPixel front = ColorPixel(style.FrontColor());
    const TBlockPixel borderColour = ColorPixel(style.Border().Color());
    const double effect = style.Border().EffectColor();
    QImage texture;
    if (!style.Bitmap().isNull() && style.Bitmap().width() > 0 && style.Bitmap().height() > 0)
        texture = style.Bitmap().convertToFormat(QImage::Format_RGB32);
    // A usable texture takes precedence over the gradient, and the front colour is left for when
    // neither applies.
    const bool gradient = texture.isNull() && style.Gradient().Active();
    const bool horizontal = style.Gradient().Kind() == TSmoothFontGradientKind::sfgkHorizontal;
    const TColor gb = style.Gradient().BeginColor(), ge = style.Gradient().EndColor();
    // The lowest byte of a TColor is red, so the arrays are in the order red, green, blue.
    const int32_t beginC[3] = {gb & 0xFF, (gb >> 8) & 0xFF, (gb >> 16) & 0xFF};
    const int32_t endC[3] = {ge & 0xFF, (ge >> 8) & 0xFF, (ge >> 16) & 0xFF};

    for (int32_t i = 0; i < h; ++i) {
        TBlockPixel* row = block.Row(i);
        for (int32_t j = 0; j < w; ++j) {
            const uint8_t* c = comp + (size_t(i) * size_t(w) + size_t(j)) * 3;
            int32_t e = c[1], f = c[2];
            // The background gets what face and extrusion leave over. When the two exceed 255 the
            // smaller one is cut: f = 200 and e = 100 give e = 55 and b = 0, so the weights still
            // add up to 255 and the mix fits a byte.
            int32_t b = 255 - f - e;
            if (b < 0) {
                if (f > e)
                    e = 255 - f;
                else
                    f = 255 - e;
                b = 0;
            }
            if (b == 255)
                continue;
            TBlockPixel cf = front, cb = borderColour;
            if (!texture.isNull()) {
                // The tiles start at the block's top-left corner, so the pattern runs on across
                // letters instead of restarting at each one.
                const int32_t tx = j % texture.width(), ty = i % texture.height();
                const QRgb t = reinterpret_cast<const QRgb*>(texture.constScanLine(ty))[tx];
                if (f > 0)
                    cf = TBlockPixel{uint8_t(qRed(t)), uint8_t(qGreen(t)), uint8_t(qBlue(t))};
                // Without a positive effect the extrusion keeps the border colour; the test also
                // guards the division.
                if (effect > 0 && e > 0)
                    cb = TBlockPixel{DividedChannel(qRed(t), effect), DividedChannel(qGreen(t), effect),
                                     DividedChannel(qBlue(t), effect)};
            } else if (gradient) {
                // The gradient spans the whole block, not each letter, and the last column or row
                // gets the end colour exactly. From 0 to 200 over 101 columns, column 50 gets 100.
                // A block one pixel across takes the begin colour.
                const int32_t span = horizontal ? w - 1 : h - 1;
                const double t = span > 0 ? double(horizontal ? j : i) / span : 0.0;
                uint8_t ch[3];
                for (int k = 0; k < 3; ++k)
                    ch[k] = uint8_t(std::clamp(beginC[k] + checked::Round(t * (endC[k] - beginC[k])), 0, 255));
                cf = TBlockPixel{ch[0], ch[1], ch[2]};
                if (effect > 0 && e > 0)
                    cb = TBlockPixel{DividedChannel(ch[0], effect), DividedChannel(ch[1], effect),
                                     DividedChannel(ch[2], effect)};
            }
            if (f == 255) {
                row[j] = cf;
            } else if (e == 255) {
                row[j] = cb;
            } else {
                row[j].R = uint8_t((row[j].R * b + f * cf.R + e * cb.R) / 255);
                row[j].G = uint8_t((row[j].G * b + f * cf.G + e * cb.G) / 255);
                row[j].B = uint8_t((row[j].B * b + f * cf.B + e * cb.B) / 255);
            }
        }
    }
    block.PutOnto(canvas, x, y);
}

void DrawSmoothText3D(TCanvas& canvas, int32_t x, int32_t y, const std::string& text, TFont3D& style,
                      uint8_t alignment)
{
    DrawSmoothText3DWith(SmoothGlyphCache3D(), canvas, x, y, text, style, alignment);
}

int32_t SmoothTextWidth3D(TCanvas& canvas, const std::string& text, TFont3D& style)
{
    return SmoothTextWidth3DWith(SmoothGlyphCache3D(), canvas, text, style);
}

int32_t SmoothTextHeight3D(TCanvas& canvas, const std::string& text, TFont3D& style)
{
    return SmoothTextHeight3DWith(SmoothGlyphCache3D(), canvas, text, style);
}

TSmoothFontManager3D::TSmoothFontManager3D(TGlyphCache3D& cache) : cache_(cache)
{
    cache_.Settings().UseDiskCache = true;
}

TSmoothFontManager3D::~TSmoothFontManager3D()
{
    // With no cached fonts there is nothing to save, and with the disk cache switched off the
    // folder is left alone.
    if (!cache_.Settings().UseDiskCache || cache_.CachedFontCount() == 0)
        return;
    try {
        cache_.WriteMemoryCacheToDiskCache();
        cache_.TrimDiskCache3D();
    } catch (...) {
        // Nothing to report to at program end; the fonts are rendered again next time.
    }
}

void TSmoothFontManager3D::FillMemoryCacheChar(const TSmoothFontKey& font, TFont3D& style, uint8_t code)
{
    cache_.Glyph(style, cache_.EnsureFont3D(font, style), code);
}

// The style is not const because it is part of the cache key and is handed on to the glyph
// rendering; unlike Prepare, this does not itself copy the slot's Lift into it.
void TSmoothFontManager3D::FillMemoryCacheString(const TSmoothFontKey& font, TFont3D& style, const std::string& text)
{
    const int32_t slot = cache_.EnsureFont3D(font, style);
    for (char c : GlyphCodes(text))
        cache_.Glyph(style, slot, static_cast<uint8_t>(c));
}

void TSmoothFontManager3D::FillMemoryCacheAlphaNumeric(const TSmoothFontKey& font, TFont3D& style)
{
    const int32_t slot = cache_.EnsureFont3D(font, style);
    for (int32_t c = 32; c <= 122; ++c)
        cache_.Glyph(style, slot, static_cast<uint8_t>(c));
}
