/*
 * Small stateless helpers for map arithmetic: guarded division, angle wrapping and splitting, box
 * overlap and intersection, and level lookups. The integer box functions convert to floating-point
 * bounds and reuse the geographic ones, so both follow the same edge rules.
 */
#include "core/settings/NumericHelpers.h"

#include <cmath>

#include "base/RangeError.h"

double SafeDivide(double a, double b)
{
    if (b != 0.0)
        return a / b;
    // 0/0 counts as 0; any other division by zero gives a huge finite number instead of infinity.
    return a != 0.0 ? 1e20 : 0.0;
}

int32_t MaxOf3(int32_t a, int32_t b, int32_t c)
{
    int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

double Hypot(double a, double b) { return SafeSqrt(Square(a) + Square(b)); }

int32_t SignOfFlag(bool flag) { return flag ? -1 : 1; }

double WrapLongitude(double x)
{
    // Corrects by one turn only, so 190 becomes -170 but 600 only 240. Exactly -180 and 180 stay
    // as they are.
    if (x < -180.0)
        return x + 360.0;
    if (x > 180.0)
        return x - 360.0;
    return x;
}

double WrapLatitude(double x)
{
    if (x < -90.0)
        return x + 180.0;
    if (x > 90.0)
        return x - 180.0;
    return x;
}

namespace {

bool OverlapAxis(double aMin, double aMax, double bMin, double bMax)
{
    // Limits are inclusive, so ranges that merely touch overlap.
    return (bMin >= aMin && bMin <= aMax) || (bMin <= aMin && bMax >= aMax) ||
           (bMax >= aMin && bMax <= aMax);
}

TGeoBoundsRec AsBounds(const TIntRectRec& r)
{
    return TGeoBoundsRec{double(r.XMin), double(r.XMax), double(r.YMin), double(r.YMax)};
}

} // namespace

bool GeoBoundsOverlapOneWay(const TGeoBoundsRec& a, const TGeoBoundsRec& b)
{
    return OverlapAxis(a.LonMin, a.LonMax, b.LonMin, b.LonMax) &&
           OverlapAxis(a.LatMin, a.LatMax, b.LatMin, b.LatMax);
}

bool GeoBoundsOverlap(const TGeoBoundsRec& a, const TGeoBoundsRec& b)
{
    return GeoBoundsOverlapOneWay(a, b) || GeoBoundsOverlapOneWay(b, a);
}

bool IntRectsOverlap(const TIntRectRec& a, const TIntRectRec& b)
{
    if (a.XMin >= a.XMax || a.YMin >= a.YMax)
        return false;
    return GeoBoundsOverlap(AsBounds(a), AsBounds(b));
}

TGeoBoundsRec IntersectGeoBounds(const TGeoBoundsRec& a, const TGeoBoundsRec& b)
{
    // Boxes that do not meet give a Min above its Max. If that happens on both axes, GeoBoundsArea
    // is still positive, so test the overlap first.
    return TGeoBoundsRec{a.LonMin > b.LonMin ? a.LonMin : b.LonMin,
                         a.LonMax < b.LonMax ? a.LonMax : b.LonMax,
                         a.LatMin > b.LatMin ? a.LatMin : b.LatMin,
                         a.LatMax < b.LatMax ? a.LatMax : b.LatMax};
}

TIntRectRec IntersectIntRects(const TIntRectRec& a, const TIntRectRec& b)
{
    const TGeoBoundsRec i = IntersectGeoBounds(AsBounds(a), AsBounds(b));
    return TIntRectRec{checked::Round(i.LonMin), checked::Round(i.LonMax), checked::Round(i.LatMin),
                       checked::Round(i.LatMax)};
}

double GeoBoundsArea(const TGeoBoundsRec& a) { return (a.LonMax - a.LonMin) * (a.LatMax - a.LatMin); }

TDMSRec DegreesToDMS(double x)
{
    // The sign is dropped; the caller has to keep the hemisphere.
    const double v = std::fabs(x);
    TDMSRec r;
    r.Degrees = checked::Trunc(v);
    r.Minutes = checked::Trunc((v - r.Degrees) * 60.0);
    r.Seconds = checked::Round(((v - r.Degrees) - r.Minutes / 60.0) * 3600.0);
    // Rounding can reach 60, and seconds must carry before minutes: 1.99999 first gives 1° 59' 60"
    // and ends as 2° 0' 0".
    if (r.Seconds == 60) {
        r.Seconds = 0;
        ++r.Minutes;
    }
    if (r.Minutes == 60) {
        r.Minutes = 0;
        ++r.Degrees;
    }
    return r;
}

double DMSToDegrees(const TDMSRec& r) { return r.Degrees + r.Minutes / 60.0 + r.Seconds / 3600.0; }

// Out-of-range indexes, negative ones included, become the highest level.
uint8_t ToShadingLevel(int32_t index) { return index >= 0 && index <= 4 ? uint8_t(index) : 5; }
uint8_t ToDensityLevel(int32_t index) { return index >= 0 && index <= 3 ? uint8_t(index) : 4; }

double DensityDetailFactor(int32_t level)
{
    switch (level) {
    case 0: return 0.1;
    case 1: return 0.045;
    case 3: return 0.02;
    case 4: return 0.01;
    // Level 2, and any unknown level.
    default: return 0.03;
    }
}

uint8_t OppositeArrowKind(uint8_t kind)
{
    switch (kind) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 2;
    // Kind 1 turns back into 0, as does any unknown kind.
    default: return 0;
    }
}
