#include "core/mapdraw/ElevationBuffer.h"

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
    FillRowBands(Cells.get(), stride * sizeof(int16_t), int32_t(rows), 0);
}

void TElevationBuffer::FreeElevationBuffer()
{
    Cells.reset();
    W = 0;
    H = 0;
}
