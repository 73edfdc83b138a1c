/*
 * Brings grid indices back into range, wrapping columns and clamping rows.
 */
#include "core/geodata/HeightInterpolation.h"

namespace {
// Shifts by one width at most, so col must lie within one width of the range: at width 300, 0
// becomes 300 and 301 becomes 1.
void WrapColumn(int32_t& col, int32_t width)
{
    if (col < 1)
        col += width;
    if (col > width)
        col -= width;
}
void ClampRow(int32_t& row, int32_t height)
{
    if (row < 1)
        row = 1;
    else if (row > height)
        row = height;
}
} // namespace

void WrapSmallGridColumn(int32_t& col) { WrapColumn(col, 300); }
void ClampSmallGridRow(int32_t& row) { ClampRow(row, 150); }
void WrapMediumGridColumn(int32_t& col) { WrapColumn(col, 900); }
void ClampMediumGridRow(int32_t& row) { ClampRow(row, 450); }
void WrapWorldColumn(int32_t& col) { WrapColumn(col, 2700); }
void ClampWorldRow(int32_t& row) { ClampRow(row, 1350); }
