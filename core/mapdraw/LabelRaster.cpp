/*
 * Keeps one byte per map pixel to tell where labels already lie, in a single raster shared by the
 * label code. CreateLabelRaster must come before labels reserve or query space, and
 * FreeLabelRaster ends that period. Counting and marking clip their rectangle to the raster,
 * whereas the yes-or-no tests treat the outside as taken.
 */
#include "core/mapdraw/LabelRaster.h"

#include <algorithm>
#include <memory>

#include "core/graphics/RowBands.h"

namespace {
// Owns the raster; pointers handed out by LabelRaster() become invalid when it is replaced or
// freed.
std::unique_ptr<TLabelRaster> current;
}

void TLabelRaster::Allocate(int32_t width, int32_t height)
{
    // A negative size becomes an empty raster, in which clipped rectangles contain no pixels.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // A map's worth of bytes, cleared in row bands.
    const size_t w = static_cast<size_t>(width_);
    // The bytes are uninitialised here, so the fill must follow before anything reads them.
    cells_ = std::make_unique_for_overwrite<uint8_t[]>(w * static_cast<size_t>(height_));
    FillRowBands(cells_.get(), w, height_, 0);
}

bool TLabelRaster::Occupied(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return true;
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] != 0;
}

bool TLabelRaster::AnyOccupied(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    // A rectangle reaching past an edge reports true through Occupied; one with right < left or
    // bottom < top reports false.
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (Occupied(x, y))
                return true;
    return false;
}

int32_t TLabelRaster::CountOccupied(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    // At width 100 a rectangle from 90 to 120 is cut to 90 to 99. One wholly outside ends up with
    // its edges reversed, and the loops then count nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    int32_t n = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint8_t* row = cells_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int32_t x = left; x <= right; ++x)
            n += row[x] != 0;
    }
    return n;
}

void TLabelRaster::Occupy(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    // A rectangle right of the raster has left beyond the clipped right edge, for instance 150 and
    // 99; the lower bound of 0 makes its row length zero instead of negative.
    for (int32_t y = top; y <= bottom; ++y)
        std::fill_n(cells_.get() + static_cast<ptrdiff_t>(y) * width_ + left, std::max(0, right - left + 1), 1);
}

TLabelRaster* LabelRaster() { return current.get(); }

void CreateLabelRaster(int32_t width, int32_t height)
{
    current = std::make_unique<TLabelRaster>();
    current->Allocate(width, height);
}

void FreeLabelRaster() { current.reset(); }
