#include "core/geodata/HeightInterpolation.h"

#include "core/settings/RangeError.h"

bool IsLandHeight(int16_t code) { return code >= 0 || code < -15000; }

bool IsHeightAbove9999(int16_t code) { return code >= 10000; }

bool CornersMixLandAndSea(int16_t h00, int16_t h10, int16_t h01, int16_t h11)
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

void DecodeBelowSeaLevel(int32_t& code, bool& seen)
{
    if (code < -15000) {
        code += 15000;
        seen = true;
    }
}

namespace {
double Bilinear(double v00, double v10, double v01, double v11, double fx, double fy)
{
    return (1 - fx) * (1 - fy) * v00 + fx * (1 - fy) * v10 + (1 - fx) * fy * v01 + fx * fy * v11;
}
} // namespace

int16_t InterpolateHeight(int16_t h00, int16_t h10, int16_t h01, int16_t h11, double fx, double fy,
                          double modeValue, double modeLimit)
{
    if (CornersMixLandAndSea(h00, h10, h01, h11) && modeValue > modeLimit) {
        // In coast mode any negative corner, also land below sea level, votes as sea.
        auto sign = [](int16_t h) { return h < 0 ? -1.0 : 1.0; };
        const double s = Bilinear(sign(h00), sign(h10), sign(h01), sign(h11), fx, fy);
        return checked::Store<int16_t>(checked::Round(s * 5000 + 15000));
    }
    bool seen = false;
    int32_t c00 = h00, c10 = h10, c01 = h01, c11 = h11;
    DecodeBelowSeaLevel(c00, seen);
    DecodeBelowSeaLevel(c10, seen);
    DecodeBelowSeaLevel(c01, seen);
    DecodeBelowSeaLevel(c11, seen);
    int32_t result = checked::Round(Bilinear(c00, c10, c01, c11, fx, fy));
    if (seen && result < 0)
        result -= 15000;
    return checked::Store<int16_t>(result);
}

namespace {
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
