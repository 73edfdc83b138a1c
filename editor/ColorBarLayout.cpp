/*
 * Turns bar pixels into gradient stops and limits and back, touching no control. Stops and edits
 * count from 1 but the stops list from 0, hence the i - 1 and i - 2 indexes. The functions share
 * no state, and only ApplyColorBarEdit changes what it is given.
 */
#include "editor/ColorBarLayout.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"

TColorBarSection ColorBarSection(int32_t width, int32_t n, int32_t i)
{
    TColorBarSection s;
    // Width 100 with n = 3 gives 0..33, 33..67 and 67..100: neighbours share their boundary
    // column.
    s.X0 = checked::Round(double(i - 1) / n * width);
    s.X1 = checked::Round(double(i) / n * width);
    return s;
}

int32_t ColorBarValue(double start, double end, int32_t x, const TColorBarSection& s)
{
    // A section one column wide would divide by zero below.
    if (s.X1 == s.X0)
        return checked::Round(start);
    return checked::Round(start + (end - start) * (x - s.X0) / (s.X1 - s.X0));
}

int32_t ColorBarStopAt(int32_t x, int32_t width, int32_t n)
{
    // At x = width this gives n + 1, which the clamp brings back to n.
    const int32_t k = checked::Trunc(double(x) / width * n) + 1;
    return std::clamp(k, 1, std::max(n, 1));
}

int32_t ColorBarEditLeft(int32_t width, int32_t n, int32_t i, int32_t editWidth)
{
    const int32_t x = i <= n ? ColorBarSection(width, n, i).X0 : width;
    return x - editWidth / 2;
}

int32_t ColorBarEditValue(const TColorStops& stops, int32_t n, int32_t i)
{
    if (i <= n)
        return checked::Round(stops[i - 1].ValueFrom);
    return checked::Round(stops[n - 1].ValueTo);
}

void ApplyColorBarEdit(TColorStops& stops, int32_t n, int32_t i, int32_t value)
{
    if (i <= n)
        stops[i - 1].ValueFrom = value;
    if (i > 1)
        stops[i - 2].ValueTo = value;
}

TRGBRec ShiftBrightness(int32_t position, const TRGBRec& colour)
{
    // Position 25 leaves the colour unchanged.
    const int32_t d = position - 25;
    TRGBRec r;
    r.R = std::clamp(colour.R + d, 0, 255);
    r.G = std::clamp(colour.G + d, 0, 255);
    r.B = std::clamp(colour.B + d, 0, 255);
    return r;
}

int32_t LimitEditValue(const std::string& text)
{
    try {
        return ExtractSignedInt(text);
    } catch (const RangeError&) {
        // The failed conversion yields no number, so the sign is taken from the text.
        const bool negative = !text.empty() && text[0] == '-';
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
}
