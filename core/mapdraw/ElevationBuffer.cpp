#include "core/mapdraw/ElevationBuffer.h"

#include <stdexcept>

void TElevationBuffer::AllocElevationBuffer(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("elevation buffer: negative size");
    W = width;
    H = height;
    Cells.assign((std::size_t(width) + 2) * (std::size_t(height) + 2), 0);
}

void TElevationBuffer::FreeElevationBuffer()
{
    std::vector<int16_t>().swap(Cells);
    W = 0;
    H = 0;
}
