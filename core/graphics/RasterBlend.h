#pragma once
// Blending, matting and colouring of RGB rasters (kind 3; another kind raises
// std::invalid_argument). Every blend mixes the three channels with one weight w,
// computed first: channel := round(s * w + (1 - w) * t), s from the source (or the
// colour), t from the target. Reading a raster's alpha creates its plane (filled with
// 255), so after a blend by alpha the source has one.
//
// A second raster read at the same (x, y) as the iterated area must be at least as
// large as that area; a smaller one raises RangeError before anything is written.
// Masks are RGB rasters whose red channel is the coverage (0 none .. 255 full).
#include <cstdint>
#include <memory>
#include <utility>

#include "core/graphics/RasterImage.h"

// Source over target at (x, y), clipped to the target; w = opacity (percent) x source
// alpha / 255 / 100. The WithAlpha form also raises the target's alpha by round(w x 255)
// (clamped to 255).
void BlendRGAt(TRG& source, int32_t x, int32_t y, int32_t opacity, TRG& target);
void BlendRGAtWithAlpha(TRG& source, int32_t x, int32_t y, int32_t opacity, TRG& target);
// BlendRGAt (source, 0, 0, 100, target).
void BlendRG(TRG& source, TRG& target);
// Over the target's area: w = source alpha / 255 (x opacity / 100).
void BlendByAlpha(TRG& target, TRG& source);
void BlendByAlphaOpacity(TRG& target, TRG& source, int32_t opacity);
// Over the source's area: w = mask red / 255.
void BlendByMask(const TRG& source, TRG& target, const TRG& mask);
// Over the mask's area: the colour (0..0xFFFFFF, else RangeError) with w = mask red / 255.
void FillColorByMask(const TRG& mask, TRG& target, TColor colour);
// Over the mask's area: black with w = opacity x mask red / 255 / 100.
void ShadowByMask(const TRG& mask, TRG& target, int32_t opacity);
// ShadowByMask with the mask's top-left corner at (x, y) of the target, clipped to it.
void ShadowByMaskAt(const TRG& mask, TRG& target, int32_t x, int32_t y, int32_t opacity);
// The colour painted through the mask placed at (i, i) for i = 1..copies, one copy
// after the other (the border of diagonal copies below and right of a picture),
// clipped to the target. The same result as FillColorByMask of each copy in turn,
// but each pixel stops at the first copy that leaves it in the colour itself, so
// that the work follows the target's area wherever the mask is opaque instead of
// area x copies. Rows are
// shared among `threads` cores (0: all), with the same result on any number.
void FillColorByDiagonalCopies(const TRG& mask, TRG& target, int32_t copies, TColor colour, int32_t threads = 0);

// Blends onto a canvas: the canvas area under the first raster at (x, y) is taken
// into a copy of that raster, blended there and put back.
void DrawRGOnCanvas(TRG& raster, TCanvas& canvas, int32_t x, int32_t y);
void DrawRGOnCanvasByMask(const TRG& raster, TCanvas& canvas, int32_t x, int32_t y, const TRG& mask);
void FillColorOnCanvasByMask(const TRG& mask, TCanvas& canvas, int32_t x, int32_t y, TColor colour);
void ShadowOnCanvasByMask(const TRG& mask, TCanvas& canvas, int32_t x, int32_t y, int32_t opacity);

// The source composed over black and over white, both opaque (new rasters).
struct TBlackWhitePair {
    std::unique_ptr<TRG> OnBlack;
    std::unique_ptr<TRG> OnWhite;
};
TBlackWhitePair SplitOnBlackAndWhite(TRG& source);
// Recovers colour and alpha of the target's area from a rendering over black and one
// over white: equal pixels are opaque, black-on-black with white-on-white is fully
// transparent, otherwise alpha = (765 + sum(onBlack) - sum(onWhite)) / 3 and colour =
// onBlack / alpha x 255.
void MatteFromBlackWhite(TRG& target, const TRG& onBlack, const TRG& onWhite);

// Where the mask pixel is exactly white, each channel of the target becomes
// round(back x (1 - f) + front x f) with f = percent / 100; elsewhere it is kept.
// Back and front are read at the same position.
void MixWhereMaskWhite(TRG& target, const TRG& mask, const TRG& back, const TRG& front, int32_t percent);

// Colours a grey shading (mid-grey 128 = the colour itself) drawn over black (onBlack)
// or white, with the coverage raster's alpha telling how much of each pixel the shape
// covers. The colour must be 0..0xFFFFFF (RangeError otherwise).
void TintShadedRG(TRG& target, TRG& coverage, TColor colour, bool onBlack);

// Over the target's area: channel := round(s x sourceWeight + t x targetWeight);
// a result outside 0..255 raises RangeError. The 8-bit form works on kind 1 rasters.
void WeightedSumRG(TRG& target, const TRG& source, double sourceWeight, double targetWeight);
void WeightedSumRG8(TRG& target, const TRG& source, double sourceWeight, double targetWeight);

// A supersampled picture (colour and coverage of width x height) to a raster of
// (width + 2 border) x (height + 2 border): black and transparent around, the picture's
// colours inside and its coverage as alpha. Picture needs Width(), Height(),
// ColorAt(x, y) -> TColor and AlphaAt(x, y) -> byte.
template <class Picture>
void SmoothBitmapToRG(TRG& target, const Picture& smooth, int32_t border)
{
    const int32_t w = smooth.Width();
    const int32_t h = smooth.Height();
    target.Allocate(w + 2 * border, h + 2 * border, rgkRGB);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            target.SetPixelColor(border + i, border + j, smooth.ColorAt(i, j));
    target.ClearAlpha();
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            target.MaxAlpha(border + i, border + j, smooth.AlphaAt(i, j));
}
