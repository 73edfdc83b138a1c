/*
 * Converts between the extract's own coordinates, in which the borders are stored, and the
 * geographic degrees shown to the user, and ties the borders to a map size in pixels. A border
 * step runs through FindProjectedStep, which searches the distance to move, and ApplyBorderStep,
 * which adds it within the projection's limits; SizeFromBorders can then turn the new borders into
 * a size. The functions keep no state: the scale is handed in and out by the caller. Latitudes
 * grow towards the south throughout.
 */
#include "editor/MapBorderMath.h"

#include <algorithm>
#include <cmath>

#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

namespace {

bool Azimuthal(uint8_t projection)
{
    return projection == AzimuthalEqualAreaProjection || projection == OrthographicProjection;
}

bool IsLatitude(TBorder b) { return !IsLongitudeBorder(b); }

} // namespace

TBorderValues BordersOfExtract(const TMapSettingsRec& s)
{
    TBorderValues v;
    v[TBorder::North] = s.Extract.LatMin;
    v[TBorder::South] = s.Extract.LatMax;
    v[TBorder::East] = s.Extract.LonMax;
    v[TBorder::West] = s.Extract.LonMin;
    return v;
}

// A border is a line in the extract's coordinates, and its geographic value can vary along it. It
// is therefore read at one point: a longitude border at the centre's y, a latitude border at the
// centre's x.
double BorderCentreLineCoordinate(const TMapSettingsRec& s, TBorder border, double value)
{
    double cx = 0, cy = 0;
    BoundsCentre(s.Extract, cx, cy);
    if (IsLongitudeBorder(border))
        return InverseProjectLon(s, value, cy);
    return InverseProjectLat(s, cx, value);
}

// Adds the map's rotation. A latitude pushed over a pole comes back on the other side: 80 with a
// rotation of 20 gives 100, shown as 80, and -100 is shown as -80.
double BorderShownCoordinate(const TMapSettingsRec& s, TBorder border, double value)
{
    const double g = BorderCentreLineCoordinate(s, border, value);
    if (IsLongitudeBorder(border))
        return WrapLongitude(std::clamp(g, -180.0, 180.0) + s.RotationLon);
    const double lat = std::clamp(g, -90.0, 90.0) + s.RotationLat;
    if (lat > 90)
        return 180 - lat;
    if (lat < -90)
        return -lat - 180;
    return lat;
}

// Zero has no sign to go by: for a longitude the stored value v then decides, and a latitude of
// zero counts as south.
const char* BorderHemisphereKey(TBorder border, double g, double v)
{
    if (IsLongitudeBorder(border)) {
        if (g < 0)
            return "steWest";
        if (g > 0)
            return "steEast";
        return v > 0 ? "steWest" : "steEast";
    }
    return g >= 0 ? "steSouth" : "steNorth";
}

// Finds by iteration the step q in the extract's coordinates that changes the shown coordinate by
// the wanted amount. Each round scales q by wanted over the change it really made. If the
// coordinate moves twice as fast as the border, a wanted 1 starts with q = 1, measures 2 and gets
// q = 0.5, which then measures 1 and stays. A result of 0 means the border does not move.
double FindProjectedStep(const TMapSettingsRec& s, TBorder border, double v, double step)
{
    const uint8_t projection = s.Projection;
    const double wanted = IsLatitude(border) ? -step : step;  // up means north: a smaller latitude
    const int rounds = projection == OrthographicProjection ? 20 : 5;
    double q = wanted;
    for (int i = 0; i < rounds; ++i) {
        const double e = BorderCentreLineCoordinate(s, border, v);
        const double f = BorderCentreLineCoordinate(s, border, v + q);
        // A border whose coordinate does not move (or cannot be converted) stays.
        if (!(f - e != 0) || !std::isfinite(f - e))
            return 0;
        q = wanted * q / NonZero(f - e);
        // Near the edge of these projections the correction can turn round or grow very large. The
        // direction is restored, and a step over 5 is dropped to 0, which ends the search in the
        // next round.
        if (Azimuthal(projection)) {
            if (SignOf(q) != SignOf(wanted))
                q = -q;
            if (std::fabs(q) > 5)
                q = 0;
        }
        if (!std::isfinite(q))
            return 0;
    }
    // For these two projections a result pointing the wrong way is discarded, not reversed.
    if ((projection == TimesProjection || projection == EquidistantConicProjection) && SignOf(q) != SignOf(wanted))
        q = 0;
    return q;
}

double ApplyBorderStep(const TMapSettingsRec& s, TBorder border, double value, double q)
{
    value += q;
    // Here the latitude including the rotation must stay within the poles. With a rotation of 10,
    // a value of 85 would mean 95 and is brought back to 80. The general limit below still
    // applies: with a rotation of -10, 105 becomes 100 here and 90 there.
    if (IsLatitude(border) && !Azimuthal(s.Projection)) {
        const double r = s.RotationLat;
        if (std::fabs(value + r) > 90)
            value = SignOf(value + r) * 90 - r;
    }
    double limit = 90;
    if (IsLongitudeBorder(border))
        limit = s.Projection == TimesProjection ? 135 : Azimuthal(s.Projection) ? 95 : 180;
    if (std::fabs(value) > limit)
        value = SignOf(value) * limit;
    return value;
}

void KeepBorderGaps(const TMapSettingsRec& s, TBorder border, TBorderValues& v)
{
    const double lonGap = (s.Extract.LonMax - s.Extract.LonMin) / 100;
    const double latGap = (s.Extract.LatMax - s.Extract.LatMin) / 100;
    switch (border) {
    case TBorder::North: v[border] = std::min(v[border], v[TBorder::South] - lonGap); break;
    case TBorder::South: v[border] = std::max(v[border], v[TBorder::North] + lonGap); break;
    case TBorder::West: v[border] = std::min(v[border], v[TBorder::East] - latGap); break;
    case TBorder::East: v[border] = std::max(v[border], v[TBorder::West] + latGap); break;
    }
}

// The geometric mean of the pixels per degree in both directions: 400 pixels over 10 degrees and
// 900 over 10 give the root of 40 * 90, which is 60.
double BorderScale(const TBorderSize& size, const TBorderValues& v)
{
    const double lonSpan = v[TBorder::East] - v[TBorder::West];
    const double latSpan = v[TBorder::South] - v[TBorder::North];
    return SafeSqrt(size.Width / NonZero(lonSpan) * (size.Height / NonZero(latSpan)));
}

// Height over width: 10 degrees of latitude by 20 of longitude give 0.5.
double BorderAspect(const TBorderValues& v)
{
    return std::fabs((v[TBorder::South] - v[TBorder::North]) / NonZero(v[TBorder::East] - v[TBorder::West]));
}

// n is the new width or height, and the other side follows from the aspect. If the other side
// breaks a limit, the given side is scaled by the same ratio, so the proportion holds. With both
// flags set, the maximum is applied last and wins.
TBorderSize SizeEditChanged(bool width, int32_t n, double aspect, bool raiseToMinimum, bool lowerToMaximum)
{
    const auto other = [&](double side) {
        return checked::Round(width ? side * aspect : side / NonZero(aspect));
    };
    double m = n;
    if (raiseToMinimum) {
        m = std::max(m, double(BorderSizeMin));
        const int32_t o = other(m);
        // A side that rounds to 0 is left out, as it can't be divided by.
        if (o < BorderSizeMin && o > 0)
            m = m * BorderSizeMin / o;
    }
    if (lowerToMaximum) {
        m = std::min(m, double(BorderSizeMax));
        const int32_t o = other(m);
        if (o > BorderSizeMax)
            m = m * BorderSizeMax / o;
    }
    const int32_t side = checked::Round(m);
    // Computed from the rounded side, so that the returned pair belongs together.
    const int32_t otherSide = other(side);
    return width ? TBorderSize{side, otherSide} : TBorderSize{otherSide, side};
}

// The root of the pixel aspect stretches the height and shrinks the width, so their product, and
// with it BorderScale, stays the same. Spans of 10 by 10 at scale 20 and a pixel aspect of 4 give
// a width of 100 and a height of 400, from which BorderScale gets 20 again.
TBorderSize SizeFromBorders(const TBorderValues& v, double scale, double pixelAspect, bool* held)
{
    const double root = SafeSqrt(pixelAspect);
    TBorderSize size;
    size.Height = checked::Round(root * (v[TBorder::South] - v[TBorder::North]) * scale);
    size.Width = checked::Round((v[TBorder::East] - v[TBorder::West]) * scale / NonZero(root));
    const double aspect = BorderAspect(v);
    const TBorderSize free = size;
    if (size.Width > BorderSizeMax)
        size = SizeEditChanged(true, BorderSizeMax, aspect, false, true);
    if (size.Height > BorderSizeMax)
        size = SizeEditChanged(false, BorderSizeMax, aspect, false, true);
    // The minimum checks come last, so with a very long, narrow extract the minimum of the short
    // side outranks the maximum of the long one.
    if (size.Width < BorderSizeMin)
        size = SizeEditChanged(true, BorderSizeMin, aspect, true, false);
    if (size.Height < BorderSizeMin)
        size = SizeEditChanged(false, BorderSizeMin, aspect, true, false);
    if (held)
        *held = size.Width != free.Width || size.Height != free.Height;
    return size;
}
