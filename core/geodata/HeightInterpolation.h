#pragma once
// Classification and interpolation of height codes, and the index rules that
// wrap grid columns around the date line and clamp rows at the poles.
#include <cstdint>

#include "base/RangeError.h"

// Inline: the terrain passes call these for every map pixel.
inline bool IsLandHeight(int16_t code) { return code >= 0 || code < -15000; }

inline bool IsHeightAbove9999(int16_t code) { return code >= 10000; }

inline bool CornersMixLandAndSea(int16_t h00, int16_t h10, int16_t h01, int16_t h11)
{
    // Land below sea level votes as land here.
    int land = 0;
    for (int16_t h : {h00, h10, h01, h11}) {
        const int32_t v = h < -15000 ? 1 : h;
        if (v >= 0)
            ++land;
    }
    return land != 0 && land != 4;
}

inline void DecodeBelowSeaLevel(int32_t& code, bool& seen)
{
    if (code < -15000) {
        code += 15000;
        seen = true;
    }
}

namespace height_detail {
inline double Bilinear(double v00, double v10, double v01, double v11, double fx, double fy)
{
    return (1 - fx) * (1 - fy) * v00 + fx * (1 - fy) * v10 + (1 - fx) * fy * v01 + fx * fy * v11;
}
} // namespace height_detail

// h00 at (column c, row r), h10 at (c + 1, r), h01 at (c, r + 1), h11 at (c + 1, r + 1);
// fx weighs towards column c + 1, fy towards row r + 1. Coast mode (a land/sea
// fraction coded 10,000..20,000) applies to mixed corners when modeValue > modeLimit.
inline int16_t InterpolateHeight(int16_t h00, int16_t h10, int16_t h01, int16_t h11, double fx, double fy,
                                 double modeValue, double modeLimit)
{
    if (CornersMixLandAndSea(h00, h10, h01, h11) && modeValue > modeLimit) {
        // In coast mode any negative corner, also land below sea level, votes as sea.
        auto sign = [](int16_t h) { return h < 0 ? -1.0 : 1.0; };
        const double s = height_detail::Bilinear(sign(h00), sign(h10), sign(h01), sign(h11), fx, fy);
        return checked::Store<int16_t>(checked::Round(s * 5000 + 15000));
    }
    bool seen = false;
    int32_t c00 = h00, c10 = h10, c01 = h01, c11 = h11;
    DecodeBelowSeaLevel(c00, seen);
    DecodeBelowSeaLevel(c10, seen);
    DecodeBelowSeaLevel(c01, seen);
    DecodeBelowSeaLevel(c11, seen);
    int32_t result = checked::Round(height_detail::Bilinear(c00, c10, c01, c11, fx, fy));
    if (seen && result < 0)
        result -= 15000;
    return checked::Store<int16_t>(result);
}

void WrapSmallGridColumn(int32_t& col);
void ClampSmallGridRow(int32_t& row);
void WrapMediumGridColumn(int32_t& col);
void ClampMediumGridRow(int32_t& row);
void WrapWorldColumn(int32_t& col);
void ClampWorldRow(int32_t& row);
