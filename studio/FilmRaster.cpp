/*
 * Copies a clipped rectangle from one raster to another. The bounds are first cut to the pixels
 * both rasters hold; then two RGB rasters are copied row by row, and any other pairing pixel by
 * pixel through the colour accessors.
 */
#include "studio/FilmRaster.h"

#include <algorithm>

#include "core/graphics/RasterImage.h"

void CopyRectTo(TRG& source, int32_t left, int32_t top, int32_t width, int32_t height, TRG& target)
{
    // Bounds are in source coordinates, in 64 bits so that left + width cannot overflow. With left
    // -2, width 5 and both rasters 8 wide, x runs from 0 to 2 and lands in target columns 2 to 4.
    const int64_t x0 = std::max<int64_t>({int64_t(left), 0});
    const int64_t y0 = std::max<int64_t>({int64_t(top), 0});
    const int64_t x1 = std::min<int64_t>({int64_t(left) + width, int64_t(source.Width()), int64_t(left) + target.Width()});
    const int64_t y1 = std::min<int64_t>({int64_t(top) + height, int64_t(source.Height()), int64_t(top) + target.Height()});
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool alpha = source.HasAlpha() || target.HasAlpha();
    if (source.Kind() == rgkRGB && target.Kind() == rgkRGB) {
        const size_t n = size_t(x1 - x0);
        for (int64_t y = y0; y < y1; ++y) {
            const int32_t ty = int32_t(y - top);
            std::copy_n(source.RGBRow(int32_t(y)) + x0, n, target.RGBRow(ty) + (x0 - left));
            if (alpha)
                std::copy_n(source.AlphaRow(int32_t(y)) + x0, n, target.AlphaRow(ty) + (x0 - left));
        }
        return;
    }
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            const int32_t tx = int32_t(x - left), ty = int32_t(y - top);
            target.SetPixelColor(tx, ty, source.GetPixelColor(int32_t(x), int32_t(y)));
            if (alpha)
                target.SetAlpha(tx, ty, source.GetAlpha(int32_t(x), int32_t(y)));
        }
    }
}
