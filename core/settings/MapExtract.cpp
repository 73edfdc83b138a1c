#include "core/settings/MapExtract.h"

#include <cmath>

#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

namespace {

double LonSpan(const TGeoBoundsRec& e) { return e.LonMax - e.LonMin; }
double LatSpan(const TGeoBoundsRec& e) { return e.LatMax - e.LatMin; }

bool Azimuthal(uint8_t projection)
{
    return projection == AzimuthalEqualAreaProjection || projection == OrthographicProjection;
}

// A non-finite extract or rotation would turn every step below into nonsense (and
// the latitude steps into an endless loop): refuse it like any other range error.
void RequireFinite(const TMapSettingsRec& s)
{
    const TGeoBoundsRec& e = s.Extract;
    for (double v : {e.LonMin, e.LonMax, e.LatMin, e.LatMax, s.RotationLon, s.RotationLat})
        if (!std::isfinite(v))
            throw RangeError("range check error: extract");
}

void ShiftLat(TGeoBoundsRec& e, double d)
{
    e.LatMin += d;
    e.LatMax += d;
}

TProjectionArgs ArgsOf(const TMapSettingsRec& s)
{
    const TGeoBoundsRec& e = s.Extract;
    return TProjectionArgs{BoundsCentreLon(e), BoundsCentreLat(e), LonSpan(e), LatSpan(e),
                           s.RotationLat};
}

} // namespace

bool IsPartialWorld(const TMapSettingsRec& s)
{
    const double world = s.Projection == OrthographicProjection ? 180 : 360;
    return !(LonSpan(s.Extract) >= world && LatSpan(s.Extract) >= 180);
}

double RotateLon(double lon) { return WrapLongitude(lon + CurrentMapSettings().Rec.RotationLon); }

double RotateLat(double lat)
{
    const double v = lat + CurrentMapSettings().Rec.RotationLat;
    if (v > 90)
        return 180 - v;
    if (v < -90)
        return -v - 180;
    return v;
}

void FitExtractLatitude(TMapSettingsRec& s)
{
    RequireFinite(s);
    TGeoBoundsRec& e = s.Extract;
    double shift = 0;
    if (e.LatMin + s.RotationLat < -90)
        shift = -90 - (e.LatMin + s.RotationLat);
    if (e.LatMax + s.RotationLat > 90)
        shift = 90 - (e.LatMax + s.RotationLat);
    ShiftLat(e, shift);
    // The rotation latitude follows the extract's centre (relative to the rotation)
    // until that lies within 5 degrees of it; the extract moves the other way, so the
    // map keeps showing the same place. Taken in one go: as many 5-degree steps as a
    // step-by-step walk would make.
    const double c = BoundsCentreLat(e);
    if (std::fabs(c) > 5) {
        const double steps = std::ceil((std::fabs(c) - 5) / 5);
        const double t = SignOf(c) * 5 * steps;
        s.RotationLat += t;
        ShiftLat(e, -t);
    }
}

void NormalizeExtractRotation(TMapSettingsRec& s)
{
    RequireFinite(s);
    TGeoBoundsRec& e = s.Extract;
    // The shift is the extract centre rounded to 10 degrees itself, not the wrapped
    // difference of the rotations: at a shift of exactly 180 degrees the wrap cannot
    // tell east from west and would move the extract a whole turn away.
    const double d = std::nearbyint(BoundsCentreLon(e) / 10) * 10;
    const double n = std::remainder(d + s.RotationLon, 360.0); // into -180..180
    e.LonMin -= d;
    e.LonMax -= d;
    s.RotationLon = n;

    if (!Azimuthal(s.Projection)) {
        FitExtractLatitude(s);
        return;
    }
    double m = std::nearbyint(BoundsCentreLat(e) / 5) * 5 + s.RotationLat;
    if (m > 90 || m < -90) {
        // The centre lies beyond a pole: the same place seen from the other side of
        // the globe. The rotation moves to the meridian 180 degrees on, and the extract
        // turns with it (north and south swap across the pole), so that its centre
        // stays where it was instead of jumping over the pole on every drawing.
        const double unfolded = m;
        m = (m > 90 ? 180 : -180) - m;
        s.RotationLon = s.RotationLon > 0 ? s.RotationLon - 180 : s.RotationLon + 180;
        const double latMin = e.LatMin;
        e.LatMin = unfolded - s.RotationLat - e.LatMax;
        e.LatMax = unfolded - s.RotationLat - latMin;
        s.RotationLat = m;
        return;
    }
    ShiftLat(e, -(m - s.RotationLat));
    s.RotationLat = m;
}

void NormalizeExtractRotation() { NormalizeExtractRotation(CurrentMapSettings().Rec); }

double MaxLonSpanOf(uint8_t projection)
{
    switch (projection) {
    case TimesProjection: return 270;
    case EquidistantConicProjection:
    case AzimuthalEqualAreaProjection:
    case OrthographicProjection: return 180;
    default: return 360;
    }
}

void ZoomExtract(TMapSettingsRec& s, double f)
{
    const int32_t totalW = s.MapWidth + s.MarginX;
    const int32_t totalH = s.MapHeight + s.MarginY;
    TGeoBoundsRec& e = s.Extract;
    const double lonSpan = LonSpan(e);
    const double latSpan = LatSpan(e);
    // Never wider than the projection can draw, never so narrow that the scale
    // measures of the drawing overflow.
    const double maxLon = MaxLonSpanOf(s.Projection);
    if ((1 + f) * lonSpan > maxLon)
        f = maxLon / lonSpan - 1;
    if ((1 + f) * latSpan > 180)
        f = 180 / latSpan - 1;
    if ((1 + f) * lonSpan < MinExtractSpan)
        f = MinExtractSpan / lonSpan - 1;
    if ((1 + f) * latSpan < MinExtractSpan)
        f = MinExtractSpan / latSpan - 1;
    e.LonMin -= lonSpan * f / 2;
    e.LonMax += lonSpan * f / 2;
    e.LatMin -= latSpan * f / 2;
    e.LatMax += latSpan * f / 2;
    ClampGeoBounds(e);
    if (s.FixedSize) {
        s.MapWidth = totalW;
        s.MapHeight = totalH;
    }
}

void MoveExtract(TMapSettingsRec& s, double fx, double fy)
{
    TGeoBoundsRec& e = s.Extract;
    const double cx = BoundsCentreLon(e);
    const double cy = BoundsCentreLat(e);
    double tx = cx + fx * LonSpan(e);
    double ty = cy + fy * LatSpan(e);
    InverseProjectPoint(tx, ty, s.Projection, ArgsOf(s));
    if (Azimuthal(s.Projection) &&
        std::fabs(90 - std::fabs(ty + s.RotationLat)) <
            (LonSpan(e) + LatSpan(e)) / (double(s.MapWidth) + s.MapHeight) * 2)
        tx = cx; // near a pole the longitude is kept
    e.LonMin += tx - cx;
    e.LonMax += tx - cx;
    ShiftLat(e, ty - cy);
    NormalizeExtractRotation(s);
    // Back inside the world.
    if (e.LonMax > 180) {
        e.LonMin -= e.LonMax - 180;
        e.LonMax = 180;
    }
    if (e.LonMin < -180) {
        e.LonMax += -180 - e.LonMin;
        e.LonMin = -180;
    }
    if (e.LatMax > 90)
        ShiftLat(e, 90 - e.LatMax);
    if (e.LatMin < -90)
        ShiftLat(e, -90 - e.LatMin);
    ClampGeoBounds(e);
}

void MoveExtract(double fx, double fy) { MoveExtract(CurrentMapSettings().Rec, fx, fy); }

void SetExtractFromRect(const TMapViewGeometry& view, TMapSettingsRec& s, double x, double y,
                        double width, double height)
{
    const double w = double(view.BitmapWidth) - 1 - s.MarginX;
    const double h = double(view.BitmapHeight) - 1 - s.MarginY;
    if (!(w > 0 && h > 0))
        return; // no map pixels to choose from
    const TMapSettingsRec old = s;
    const TGeoBoundsRec& o = old.Extract;
    TGeoBoundsRec& e = s.Extract;
    e.LonMin = o.LonMin + x / w * LonSpan(o);
    e.LonMax = o.LonMin + (x + width) / w * LonSpan(o);
    e.LatMin = o.LatMin + y / h * LatSpan(o);
    e.LatMax = o.LatMin + (y + height) / h * LatSpan(o);
    // The rectangle is linear in projected degrees; its centre goes through the
    // projection of the old extract to give the new extract's geographic centre.
    const TInverseResult centre = InverseProjected(BoundsCentreLon(e), BoundsCentreLat(e), old.Projection, ArgsOf(old));
    const double cx = centre.Lon - centre.LonShift;
    const double cy = centre.Lat;
    const double dx = cx - BoundsCentreLon(e);
    const double dy = cy - BoundsCentreLat(e);
    e.LonMin += dx;
    e.LonMax += dx;
    ShiftLat(e, dy);
    ClampGeoBounds(e);
    s.MapWidth = FittedMapWidth(view, s);
    s.MapHeight = FittedMapHeight(view, s);
}
