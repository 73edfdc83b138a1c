/*
 * Mixes pixels of 32-bit colour rasters, and of grey ones in WeightedSumRG8, channel by channel.
 * The blending functions look up a weight per alpha or mask value in a 256-entry table made once
 * per call, then pass colours and weight to MixWord; large areas go through BlendOver in row
 * bands, while the functions that take a position clip and loop by themselves. The canvas
 * functions wrap the same blends: grab the canvas into a work raster, blend there, put it back.
 * The rest recovers colour and alpha from a black and a white rendering, tints shaded pictures
 * through HSL and forms weighted sums.
 */
#include "core/graphics/RasterBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/graphics/RowBands.h"
#include "base/RangeError.h"

namespace {

// The top byte of a colour word is kept at 0xFF; transparency lives in the separate alpha plane,
// so no blend may put alpha into the word.
constexpr uint32_t kOpaque = 0xFF000000u;

inline int Red(uint32_t w) { return static_cast<int>((w >> 16) & 0xFFu); }
inline int Green(uint32_t w) { return static_cast<int>((w >> 8) & 0xFFu); }
inline int Blue(uint32_t w) { return static_cast<int>(w & 0xFFu); }
inline uint32_t Word(uint32_t r, uint32_t g, uint32_t b) { return kOpaque | (r << 16) | (g << 8) | b; }

// For w in 0..1 the result lies between t and s and fits a byte. A weight outside that range, as
// an opacity above 100 gives, can leave it: s = 200, t = 100, w = 2 makes 300, which goes to
// checked::Store unclamped.
inline uint32_t MixChannel(double s, double t, double w)
{
    return checked::Store<uint8_t>(checked::Round(s * w + (1 - w) * t));
}

// round(s * w + (1 - w) * t) per channel; w = 0 and w = 1 give t and s exactly.
inline uint32_t MixWord(uint32_t s, uint32_t t, double w)
{
    // Pixels without coverage are common in masks, so they skip the floating-point work of three
    // channels.
    if (w == 0.0)
        return kOpaque | t;
    return Word(MixChannel(Red(s), Red(t), w), MixChannel(Green(s), Green(t), w), MixChannel(Blue(s), Blue(t), w));
}

// Only a raster too small in either direction is refused; a larger one passes and is used from its
// top left corner. The row loops index without further checks, so this has to run before them.
void RequireCovers(const TRG& raster, int32_t width, int32_t height, const char* operation)
{
    if (raster.Width() < width || raster.Height() < height)
        throw RangeError(std::string("range check error: ") + operation + ": raster of " +
                         std::to_string(raster.Width()) + " x " + std::to_string(raster.Height()) +
                         " read over " + std::to_string(width) + " x " + std::to_string(height));
}

// The weights of one call for every possible alpha or mask value.
using WeightTable = std::array<double, 256>;

// Opacity is a percentage and is not clamped: opacity 50 gives alpha 255 the weight 0.5 and alpha
// 128 about 0.251. The product is formed in 64 bits, so an extreme opacity cannot overflow before
// the division.
WeightTable OpacityAlphaWeights(int32_t opacity)
{
    WeightTable table{};
    for (int a = 0; a < 256; ++a)
        table[static_cast<size_t>(a)] = static_cast<double>(static_cast<int64_t>(opacity) * a) / 255.0 / 100.0;
    return table;
}

// Places the source with its top left corner at (x, y) of the target and clips what sticks out.
// The target's own alpha has no say in the colour mix; withAlpha only decides whether it is raised
// afterwards.
void BlendAt(TRG& source, int32_t x, int32_t y, int32_t opacity, TRG& target, bool withAlpha)
{
    source.RequireKind(rgkRGB, "BlendRGAt");
    target.RequireKind(rgkRGB, "BlendRGAt");
    const int32_t w = source.Width();
    const int32_t h = source.Height();
    // Inclusive source ranges that land on the target. A source 10 wide at x = -3 on a target 5
    // wide gives xs = 3 and xe = 5 + 3 - 1 = 7, the target columns 0 to 4.
    const int32_t xs = x < 0 ? -x : 0;
    const int32_t xe = x + w - 1 >= target.Width() ? target.Width() - x - 1 : w - 1;
    const int32_t ys = y < 0 ? -y : 0;
    const int32_t ye = y + h - 1 >= target.Height() ? target.Height() - y - 1 : h - 1;
    // An inverted range means the source lies wholly beside the target, or one of them is empty.
    if (xe < xs || ye < ys)
        return;
    const WeightTable weights = OpacityAlphaWeights(opacity);
    for (int32_t sy = ys; sy <= ye; ++sy) {
        const uint32_t* src = source.RGBRow(sy);
        const uint8_t* srcAlpha = source.AlphaRow(sy);
        // The row is shifted by x so that one index, the source column, serves both rasters; as sx
        // starts at xs, x + sx is never below 0.
        uint32_t* dst = target.RGBRow(sy + y) + x;
        uint8_t* dstAlpha = withAlpha ? target.AlphaRow(sy + y) + x : nullptr;
        for (int32_t sx = xs; sx <= xe; ++sx) {
            const double weight = weights[srcAlpha[sx]];
            dst[sx] = MixWord(src[sx], dst[sx] & 0xFFFFFFu, weight);
            // Alpha is added and capped, not mixed: source alpha 128 at opacity 50 weighs 0.251
            // and adds 64, so a target alpha of 100 becomes 164, and one of 230 stops at 255.
            if (dstAlpha)
                dstAlpha[sx] = static_cast<uint8_t>(std::clamp(dstAlpha[sx] + checked::Round(weight * 255), 0, 255));
        }
    }
}

// Threads for a pass over every pixel of a raster of width x height: one for a
// small one, whose handing over would cost more than it saves (0: every core).
int32_t BlendThreads(int32_t width, int32_t height)
{
    // The limit is 262144 pixels, a 512 x 512 raster, which already gets every core. The product
    // is 64-bit because two large sides can exceed int32.
    return int64_t(width) * height >= 256 * 1024 ? 0 : 1;
}
int32_t BlendThreads(const TRG& raster) { return BlendThreads(raster.Width(), raster.Height()); }

// t := mix(colourOf(x, y), t, weightOf(x, y)) over width x height of the target;
// every pixel by itself, so the rows go in bands on every core.
template <class Colour, class Weight>
void BlendOver(TRG& target, int32_t width, int32_t height, Colour colourOf, Weight weightOf)
{
    // The two callables run on several threads at once, so they may only read. Anything they would
    // create on first use, such as an alpha plane, has to exist before this call.
    ForEachRowBand(height, BlendThreads(width, height), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            uint32_t* dst = target.RGBRow(y);
            for (int32_t x = 0; x < width; ++x)
                dst[x] = MixWord(colourOf(x, y), dst[x] & 0xFFFFFFu, weightOf(x, y));
        }
    });
}

// Both ends are exact, 0 gives 0.0 and 255 gives 1.0, so black mask pixels leave the target as it
// is and white ones replace it.
WeightTable MaskWeights()
{
    WeightTable table{};
    for (int m = 0; m < 256; ++m)
        table[static_cast<size_t>(m)] = m / 255.0;
    return table;
}

} // namespace

// Changes the target's colours only; its alpha plane stays as it was.
void BlendRGAt(TRG& source, int32_t x, int32_t y, int32_t opacity, TRG& target)
{
    BlendAt(source, x, y, opacity, target, false);
}

// For targets that are themselves transparent pictures: the alpha grows with what is drawn, so the
// drawn pixels stay visible when the target is blended on later.
void BlendRGAtWithAlpha(TRG& source, int32_t x, int32_t y, int32_t opacity, TRG& target)
{
    BlendAt(source, x, y, opacity, target, true);
}

void BlendRG(TRG& source, TRG& target)
{
    // Opacity 100 makes the weight alpha / 255, so a pixel of alpha 255 replaces the target's
    // colour exactly.
    BlendRGAt(source, 0, 0, 100, target);
}

// The target comes first here, unlike in BlendRG, and nothing is clipped: the source must cover
// the whole target, or RequireCovers throws.
void BlendByAlpha(TRG& target, TRG& source)
{
    target.RequireKind(rgkRGB, "BlendByAlpha");
    source.RequireKind(rgkRGB, "BlendByAlpha");
    if (target.IsEmpty())
        return;
    RequireCovers(source, target.Width(), target.Height(), "BlendByAlpha");
    WeightTable weights{};
    for (int a = 0; a < 256; ++a)
        weights[static_cast<size_t>(a)] = a / 255.0;
    source.AlphaRow(0);  // the plane made once, before the bands read it
    BlendOver(
        target, target.Width(), target.Height(), [&](int32_t x, int32_t y) { return source.RGBRow(y)[x]; },
        [&](int32_t x, int32_t y) { return weights[source.AlphaRow(y)[x]]; });
}

// Same area and argument order as BlendByAlpha, with the weight scaled by a percentage.
void BlendByAlphaOpacity(TRG& target, TRG& source, int32_t opacity)
{
    target.RequireKind(rgkRGB, "BlendByAlphaOpacity");
    source.RequireKind(rgkRGB, "BlendByAlphaOpacity");
    if (target.IsEmpty())
        return;
    RequireCovers(source, target.Width(), target.Height(), "BlendByAlphaOpacity");
    WeightTable weights{};
    // Alpha 255 at opacity 40 weighs 0.4. Opacity is not limited to 0..100 here either.
    for (int a = 0; a < 256; ++a)
        weights[static_cast<size_t>(a)] = a / 255.0 * opacity / 100.0;
    source.AlphaRow(0);  // the plane made once, before the bands read it
    BlendOver(
        target, target.Width(), target.Height(), [&](int32_t x, int32_t y) { return source.RGBRow(y)[x]; },
        [&](int32_t x, int32_t y) { return weights[source.AlphaRow(y)[x]]; });
}

// The source's size sets the area, so target and mask may be larger. Only the mask's red channel
// is read, which is enough for a grey mask; the source's alpha is ignored.
void BlendByMask(const TRG& source, TRG& target, const TRG& mask)
{
    source.RequireKind(rgkRGB, "BlendByMask");
    target.RequireKind(rgkRGB, "BlendByMask");
    mask.RequireKind(rgkRGB, "BlendByMask");
    if (source.IsEmpty())
        return;
    RequireCovers(target, source.Width(), source.Height(), "BlendByMask");
    RequireCovers(mask, source.Width(), source.Height(), "BlendByMask");
    const WeightTable weights = MaskWeights();
    BlendOver(
        target, source.Width(), source.Height(), [&](int32_t x, int32_t y) { return source.RGBRow(y)[x]; },
        [&](int32_t x, int32_t y) { return weights[static_cast<size_t>(Red(mask.RGBRow(y)[x]))]; });
}

// Works like BlendByMask with one fixed colour as the source, the area being the mask's size.
void FillColorByMask(const TRG& mask, TRG& target, TColor colour)
{
    mask.RequireKind(rgkRGB, "FillColorByMask");
    target.RequireKind(rgkRGB, "FillColorByMask");
    const TPixel24 p = ColorToPixel(colour);
    if (mask.IsEmpty())
        return;
    RequireCovers(target, mask.Width(), mask.Height(), "FillColorByMask");
    const uint32_t word = Word(p.Red, p.Green, p.Blue);
    const WeightTable weights = MaskWeights();
    BlendOver(
        target, mask.Width(), mask.Height(), [&](int32_t, int32_t) { return word; },
        [&](int32_t x, int32_t y) { return weights[static_cast<size_t>(Red(mask.RGBRow(y)[x]))]; });
}

// Blends black by the mask, so each channel becomes t * (1 - w): a channel of 200 under a white
// mask pixel at opacity 50 ends at 100.
void ShadowByMask(const TRG& mask, TRG& target, int32_t opacity)
{
    mask.RequireKind(rgkRGB, "ShadowByMask");
    target.RequireKind(rgkRGB, "ShadowByMask");
    if (mask.IsEmpty())
        return;
    RequireCovers(target, mask.Width(), mask.Height(), "ShadowByMask");
    // Any opacity weighs as given, a negative one from a damaged style too.
    const WeightTable weights = OpacityAlphaWeights(opacity);
    BlendOver(
        target, mask.Width(), mask.Height(), [&](int32_t, int32_t) { return kOpaque; },
        [&](int32_t x, int32_t y) { return weights[static_cast<size_t>(Red(mask.RGBRow(y)[x]))]; });
}

// Unlike ShadowByMask this one clips, so the mask may lie partly or wholly outside the target.
void ShadowByMaskAt(const TRG& mask, TRG& target, int32_t x, int32_t y, int32_t opacity)
{
    mask.RequireKind(rgkRGB, "ShadowByMaskAt");
    target.RequireKind(rgkRGB, "ShadowByMaskAt");
    // The bounds are half-open and 64-bit, since x plus the mask's width could overflow int32.
    // Without overlap the end is not above the start and the loops do not run.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(target.Width(), int64_t(x) + mask.Width());
    const int64_t y1 = std::min<int64_t>(target.Height(), int64_t(y) + mask.Height());
    const WeightTable weights = OpacityAlphaWeights(opacity);
    for (int64_t ty = y0; ty < y1; ++ty) {
        const uint32_t* m = mask.RGBRow(static_cast<int32_t>(ty - y));
        uint32_t* dst = target.RGBRow(static_cast<int32_t>(ty));
        for (int64_t tx = x0; tx < x1; ++tx)
            dst[tx] = MixWord(kOpaque, dst[tx] & 0xFFFFFFu, weights[static_cast<size_t>(Red(m[tx - x]))]);
    }
}

// Gives the result of filling the colour through the mask moved by (1, 1), (2, 2) up to (copies,
// copies), but works pixel by pixel, so rows are independent and can be split into bands. The mask
// must be a different raster from the target, because each pixel reads mask rows above its own
// that may already be overwritten.
void FillColorByDiagonalCopies(const TRG& mask, TRG& target, int32_t copies, TColor colour, int32_t threads)
{
    mask.RequireKind(rgkRGB, "FillColorByDiagonalCopies");
    target.RequireKind(rgkRGB, "FillColorByDiagonalCopies");
    const TPixel24 p = ColorToPixel(colour);
    const int32_t w = mask.Width(), h = mask.Height();
    if (copies <= 0 || w <= 0 || h <= 0 || target.IsEmpty())
        return;
    const uint32_t word = Word(p.Red, p.Green, p.Blue);
    const uint32_t colourOnly = word & 0xFFFFFFu;
    const WeightTable weights = MaskWeights();
    // Pixel (x, y) lies under copy i where (x - i, y - i) is inside the mask.
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(target.Height(), int64_t(h) + copies));
    // The last copy ends at column w - 1 + copies, so nothing beyond needs a visit. The sum is
    // 64-bit because copies may be any positive int32.
    const int32_t columns = static_cast<int32_t>(std::min<int64_t>(target.Width(), int64_t(w) + copies));
    auto band = [&](int32_t yFrom, int32_t yTo) {
        // Row 0 and column 0 are skipped because the first copy is already moved by one pixel.
        for (int32_t y = std::max(yFrom, 1); y < yTo; ++y) {
            uint32_t* dst = target.RGBRow(y);
            for (int32_t x = 1; x < columns; ++x) {
                // The copies that reach this pixel. With a 10 x 10 mask and 5 copies, pixel (12,
                // 12) gets lo = max(1, 3, 3) = 3 and hi = min(5, 12, 12) = 5, so copies 3 to 5
                // count.
                const int32_t lo = std::max({1, x - (w - 1), y - (h - 1)});
                const int32_t hi = std::min({copies, x, y});
                if (lo > hi)
                    continue;
                // The copies in turn; once the pixel holds the colour itself no
                // copy changes it any more, and a copy of no coverage, or of the
                // coverage that last left the value as it was, changes nothing.
                uint32_t value = dst[x] & 0xFFFFFFu;
                // The mask value known to change nothing at the moment. It starts as 0, whose
                // weight is 0, and falls back to 0 whenever the pixel changes, since a value that
                // had no effect on the old colour may have one on the new.
                int stable = 0;
                for (int32_t i = lo; i <= hi && value != colourOnly; ++i) {
                    const int m = Red(mask.RGBRow(y - i)[x - i]);
                    if (m == stable)
                        continue;
                    // Full coverage sets the colour itself, after which the remaining copies have
                    // no effect.
                    if (m == 255) {
                        value = colourOnly;
                        break;
                    }
                    const uint32_t next = MixWord(word, value, weights[static_cast<size_t>(m)]) & 0xFFFFFFu;
                    stable = next == value ? m : 0;
                    value = next;
                }
                dst[x] = kOpaque | value;
            }
        }
    };
    const int64_t work = int64_t(rows) * columns;
    ForEachRowBand(rows, work >= 256 * 1024 ? threads : 1, band);
}

// ---------------------------------------------------------------------------
// Canvas round trips

void DrawRGOnCanvas(TRG& raster, TCanvas& canvas, int32_t x, int32_t y)
{
    // The clone only supplies a work raster of matching size and kind; its pixels are replaced by
    // the canvas content, and the raster itself is not drawn into.
    auto clone = CloneRG(raster);
    GrabCanvasToRG(canvas, *clone, x, y);
    BlendRG(raster, *clone);
    PutRGOnCanvas(*clone, canvas, x, y);
}

void DrawRGOnCanvasByMask(const TRG& raster, TCanvas& canvas, int32_t x, int32_t y, const TRG& mask)
{
    auto clone = CloneRG(raster);
    GrabCanvasToRG(canvas, *clone, x, y);
    BlendByMask(raster, *clone, mask);
    PutRGOnCanvas(*clone, canvas, x, y);
}

void FillColorOnCanvasByMask(const TRG& mask, TCanvas& canvas, int32_t x, int32_t y, TColor colour)
{
    // Cloned from the mask because there is no source raster and the mask's size sets the area.
    auto clone = CloneRG(mask);
    GrabCanvasToRG(canvas, *clone, x, y);
    FillColorByMask(mask, *clone, colour);
    PutRGOnCanvas(*clone, canvas, x, y);
}

void ShadowOnCanvasByMask(const TRG& mask, TCanvas& canvas, int32_t x, int32_t y, int32_t opacity)
{
    auto clone = CloneRG(mask);
    GrabCanvasToRG(canvas, *clone, x, y);
    ShadowByMask(mask, *clone, opacity);
    PutRGOnCanvas(*clone, canvas, x, y);
}

// ---------------------------------------------------------------------------
// Transparency recovery and colouring

TBlackWhitePair SplitOnBlackAndWhite(TRG& source)
{
    TBlackWhitePair pair;
    pair.OnBlack = CloneRG(source);
    pair.OnBlack->Fill(clBlack);
    BlendRG(source, *pair.OnBlack);
    // Only after the blend, so that the finished picture carries no transparency of its own.
    pair.OnBlack->SetOpaque();
    pair.OnWhite = CloneRG(source);
    pair.OnWhite->Fill(clWhite);
    BlendRG(source, *pair.OnWhite);
    pair.OnWhite->SetOpaque();
    return pair;
}

// Per channel the white picture exceeds the black one by 255 - alpha, and the black one holds
// colour * alpha / 255; both are solved for here. Grey 100 on black and 227 on white give alpha
// 128 and colour 100 / 128 * 255 = 199, one off an original 200 through rounding.
void MatteFromBlackWhite(TRG& target, const TRG& onBlack, const TRG& onWhite)
{
    target.RequireKind(rgkRGB, "MatteFromBlackWhite");
    onBlack.RequireKind(rgkRGB, "MatteFromBlackWhite");
    onWhite.RequireKind(rgkRGB, "MatteFromBlackWhite");
    if (target.IsEmpty())
        return;
    RequireCovers(onBlack, target.Width(), target.Height(), "MatteFromBlackWhite");
    RequireCovers(onWhite, target.Width(), target.Height(), "MatteFromBlackWhite");
    for (int32_t y = 0; y < target.Height(); ++y) {
        const uint32_t* k = onBlack.RGBRow(y);
        const uint32_t* v = onWhite.RGBRow(y);
        uint32_t* dst = target.RGBRow(y);
        uint8_t* alpha = target.AlphaRow(y);
        for (int32_t x = 0; x < target.Width(); ++x) {
            const uint32_t kp = k[x] & 0xFFFFFFu;
            const uint32_t vp = v[x] & 0xFFFFFFu;
            // The background does not show through at all, so the pixel is opaque.
            if (kp == vp) {
                dst[x] = kOpaque | kp;
                alpha[x] = 255;
            } else if (kp == 0 && vp == 0xFFFFFFu) {
                // Nothing but background: the colour cannot be known and is set to black. Taking
                // this case out first also keeps a = 0 from the division below.
                dst[x] = kOpaque;
                alpha[x] = 0;
            } else {
                // The alpha averaged over the three channels. It is at least 1/3 here, as only
                // black against white gives 0, and it can exceed 255 where the black picture is
                // the brighter one, hence the clamps.
                const double a =
                    (765.0 + (Red(kp) + Green(kp) + Blue(kp)) - (Red(vp) + Green(vp) + Blue(vp))) / 3.0;
                auto channel = [a](int c) {
                    return static_cast<uint32_t>(std::clamp(checked::Round(c / a * 255), 0, 255));
                };
                dst[x] = Word(channel(Red(kp)), channel(Green(kp)), channel(Blue(kp)));
                alpha[x] = static_cast<uint8_t>(std::clamp(checked::Round(a), 0, 255));
            }
        }
    }
}

// The mask works as a switch, not as a weight: a pixel that is not pure white, even 0xFEFFFF,
// leaves the target alone. Percent 0 gives back, 100 gives front; 25 makes 125 of back 100 and
// front 200.
void MixWhereMaskWhite(TRG& target, const TRG& mask, const TRG& back, const TRG& front, int32_t percent)
{
    target.RequireKind(rgkRGB, "MixWhereMaskWhite");
    mask.RequireKind(rgkRGB, "MixWhereMaskWhite");
    back.RequireKind(rgkRGB, "MixWhereMaskWhite");
    front.RequireKind(rgkRGB, "MixWhereMaskWhite");
    if (target.IsEmpty())
        return;
    for (const TRG* r : {&mask, &back, &front})
        RequireCovers(*r, target.Width(), target.Height(), "MixWhereMaskWhite");
    const double f = percent / 100.0;
    for (int32_t y = 0; y < target.Height(); ++y) {
        const uint32_t* m = mask.RGBRow(y);
        const uint32_t* b = back.RGBRow(y);
        const uint32_t* e = front.RGBRow(y);
        uint32_t* dst = target.RGBRow(y);
        for (int32_t x = 0; x < target.Width(); ++x) {
            if ((m[x] & 0xFFFFFFu) != 0xFFFFFFu)
                continue;
            auto mix = [f](int back, int front) {
                return checked::Store<uint8_t>(checked::Round(back * (1 - f) + front * f));
            };
            dst[x] = Word(mix(Red(b[x]), Red(e[x])), mix(Green(b[x]), Green(e[x])), mix(Blue(b[x]), Blue(e[x])));
        }
    }
}

namespace {

struct THsl {
    double H; // 0..1
    double S;
    double L;
};

// Takes channels in 0..1. A grey has no hue, so H and S stay 0 and the divisions by d are avoided.
THsl RgbToHsl(double r, double g, double b)
{
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    THsl hsl{0.0, 0.0, (mx + mn) / 2};
    if (mx == mn)
        return hsl;
    const double d = mx - mn;
    // Neither divisor can be 0, because the largest and smallest channel differ at this point.
    hsl.S = hsl.L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    // The hue in sixths of the circle, counted from the strongest channel. Adding 6 keeps it from
    // going negative between magenta and red: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so H is about
    // 0.917.
    double h;
    if (mx == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    hsl.H = h / 6;
    return hsl;
}

// One channel as a function of hue: it rises from p to q in the first sixth, holds q up to one
// half, falls back to p at two thirds and stays there. The callers shift the hue by a third, so
// one turn of wrapping is enough.
double HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Channels 0..255, rounded: the tint is a colour.
std::array<double, 3> HslToRgb(const THsl& hsl)
{
    double r = hsl.L, g = hsl.L, b = hsl.L;
    if (hsl.S != 0.0) {
        // q is the strongest channel and p the weakest, with L midway between. Pure red, H = 0, S
        // = 1, L = 0.5, gives q = 1 and p = 0, hence 255, 0, 0.
        const double q = hsl.L < 0.5 ? hsl.L * (1 + hsl.S) : hsl.L + hsl.S - hsl.L * hsl.S;
        const double p = 2 * hsl.L - q;
        r = HueToChannel(p, q, hsl.H + 1.0 / 3);
        g = HueToChannel(p, q, hsl.H);
        b = HueToChannel(p, q, hsl.H - 1.0 / 3);
    }
    return {std::nearbyint(r * 255), std::nearbyint(g * 255), std::nearbyint(b * 255)};
}

} // namespace

// Recolours a grey shaded picture drawn on black or white. The brightness of each pixel, freed of
// its background, scales the colour and shifts its lightness; coverage comes from the alpha plane
// of the second raster.
void TintShadedRG(TRG& target, TRG& coverage, TColor colour, bool onBlack)
{
    target.RequireKind(rgkRGB, "TintShadedRG");
    const TPixel24 c = ColorToPixel(colour);
    if (target.IsEmpty())
        return;
    RequireCovers(coverage, target.Width(), target.Height(), "TintShadedRG");
    const THsl base = RgbToHsl(c.Red / 255.0, c.Green / 255.0, c.Blue / 255.0);
    for (int32_t y = 0; y < target.Height(); ++y) {
        uint32_t* dst = target.RGBRow(y);
        const uint8_t* cover = coverage.AlphaRow(y);
        for (int32_t x = 0; x < target.Width(); ++x) {
            const double p = cover[x] / 255.0;
            const int r = Red(dst[x]), g = Green(dst[x]), b0 = Blue(dst[x]);
            const double b = (r + g + b0) / 3.0;
            double q = 1.0;
            if (p > 0)
                q = onBlack ? b / p / 128 : (b - (1 - p) * 255) / p / 128;
            THsl hsl = base;
            // Lightness moves by a sixth of the deviation: q = 0.5 lowers it by about 0.083, on
            // top of the halving in the channel formula.
            hsl.L = std::clamp((q - 1) / 6 + hsl.L, 0.0, 1.0);
            const auto tint = HslToRgb(hsl);
            auto channel = [&](double t, int old) {
                return static_cast<uint32_t>(std::clamp(checked::Round(t * q * p + (1 - p) * old), 0, 255));
            };
            dst[x] = Word(channel(tint[0], r), channel(tint[1], g), channel(tint[2], b0));
        }
    }
}

// The weights need not add up to 1 and the sum is not clamped before checked::Store, so the caller
// must choose weights that keep it within 0..255. Half of each makes 150 of 100 and 200.
void WeightedSumRG(TRG& target, const TRG& source, double sourceWeight, double targetWeight)
{
    target.RequireKind(rgkRGB, "WeightedSumRG");
    source.RequireKind(rgkRGB, "WeightedSumRG");
    if (target.IsEmpty())
        return;
    RequireCovers(source, target.Width(), target.Height(), "WeightedSumRG");
    auto sum = [&](int s, int t) {
        return static_cast<uint32_t>(checked::Store<uint8_t>(checked::Round(s * sourceWeight + t * targetWeight)));
    };
    // Every pixel by itself: the rows in bands on every core.
    ForEachRowBand(target.Height(), BlendThreads(target), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const uint32_t* src = source.RGBRow(y);
            uint32_t* dst = target.RGBRow(y);
            for (int32_t x = 0; x < target.Width(); ++x)
                dst[x] = Word(sum(Red(src[x]), Red(dst[x])), sum(Green(src[x]), Green(dst[x])),
                              sum(Blue(src[x]), Blue(dst[x])));
        }
    });
}

// The same sum on the single channel of grey rasters, with the same demand on the weights.
void WeightedSumRG8(TRG& target, const TRG& source, double sourceWeight, double targetWeight)
{
    target.RequireKind(rgkGrey8, "WeightedSumRG8");
    source.RequireKind(rgkGrey8, "WeightedSumRG8");
    if (target.IsEmpty())
        return;
    RequireCovers(source, target.Width(), target.Height(), "WeightedSumRG8");
    ForEachRowBand(target.Height(), BlendThreads(target), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const uint8_t* src = source.Row8(y);
            uint8_t* dst = target.Row8(y);
            for (int32_t x = 0; x < target.Width(); ++x)
                dst[x] = checked::Store<uint8_t>(checked::Round(src[x] * sourceWeight + dst[x] * targetWeight));
        }
    });
}
