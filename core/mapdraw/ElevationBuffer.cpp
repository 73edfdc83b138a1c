#include "core/mapdraw/ElevationBuffer.h"

#include <algorithm>
#include <stdexcept>

#include "core/graphics/RowBands.h"

void TElevationBuffer::AllocElevationBuffer(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("elevation buffer: negative size");
    W = width;
    H = height;
    // Every cell 0, the frame too; the rows of a large buffer are cleared in bands
    // on every core.
    const std::size_t stride = std::size_t(width) + 2, rows = std::size_t(height) + 2;
    Cells = std::make_unique_for_overwrite<int16_t[]>(stride * rows);
    int16_t* const cells = Cells.get();
    ForEachRowBand(int32_t(rows), stride * rows >= (std::size_t(2) << 20) ? 0 : 1, [&](int32_t y0, int32_t y1) {
        std::fill(cells + std::size_t(y0) * stride, cells + std::size_t(y1) * stride, int16_t(0));
    });
}

void TElevationBuffer::FreeElevationBuffer()
{
    Cells.reset();
    W = 0;
    H = 0;
}
