#pragma once
// Scaling of rasters: filtered resampling, N-fold enlargement and reduction (the hot
// path of supersampled drawing) and nearest-neighbour stretching between rectangles.
// All of it works on colour only; alpha is left as it is (ResampleRGWithAlpha keeps
// transparency by matting). Sizes that a raster does not have raise RangeError.
#include <cstdint>

#include "core/graphics/RasterImage.h"

enum TResampleFilter : int32_t {
    rfNone = 0,     // plain copy (same size)
    rfMitchell,     // Mitchell-Netravali cubic (B = C = 1/3), for enlarging
    rfBicubic,      // Catmull-Rom cubic, for reducing
    rfNearest,
    rfFastLinear,   // triangle
};

// rfNone for equal sizes, rfMitchell when either side grows (this test wins),
// rfBicubic otherwise.
TResampleFilter ChooseResampleFilter(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                     int32_t targetHeight);

// A new raster of the source's kind (1 or 3) scaled to width x height with the filter.
std::unique_ptr<TRG> ResampleWithFilter(const TRG& source, int32_t width, int32_t height, TResampleFilter filter);

// Fills the target with fillColour when border > 0, then draws the source resampled
// to the inner size (target size - 2 border per side) at (border, border). The
// target must be allocated; an empty inner area leaves only the fill.
void ResampleRGBordered(const TRG& source, TRG& target, int32_t border, TColor fillColour);
void ResampleRG(const TRG& source, TRG& target);
// Resampling that keeps transparency: the source over black and over white, each
// resampled, then matted into the target (colour and alpha).
void ResampleRGWithAlpha(TRG& source, TRG& target);

// Each source pixel (x < width, y < height) becomes an n x n block of the target.
void UpscaleRG(const TRG& source, TRG& target, int32_t width, int32_t height, int32_t n);
// Each target pixel (x < width, y < height) becomes the weighted mean of its n x n block
// of the source: sum of round(weight x channel), integer-divided by n x n. The weight is
// 1 except for n = 8, where the pyramid table puts more weight on the block's centre.
void DownsampleRG(const TRG& source, TRG& target, int32_t width, int32_t height, int32_t n);
// The pyramid weight of row i, column j (0-based, 0..7) of an 8 x 8 block; the table
// sums to 64.
double PyramidWeight(int32_t i, int32_t j);

// Draws the source rectangle scaled into the target rectangle, nearest pixel, clipped
// to the target. Nothing when a size is not positive or the destination corner lies
// beyond the target.
void StretchDrawRG(const TRG& source, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
                   int32_t srcY, int32_t srcW, int32_t srcH, TRG& target);
