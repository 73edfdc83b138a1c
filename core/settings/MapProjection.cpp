/*
 * Converts points between relative geographic degrees and projected degrees by switching on the
 * projection number; an unknown number falls back to plate carree. Single points go through
 * ProjectGeoPoint and InverseProjected, whose side results (radius, beside the cone)
 * IsValidProjectedPoint needs for its verdict. Drawing loops use TPixelInverse instead: its
 * constructor works out what the whole drawing shares, and Invert then turns each pixel into a
 * position and a coverage weight. Its row and column caches are keyed by exact coordinates, so
 * they pay off when pixels arrive row by row with the same x values.
 */
#include "core/settings/MapProjection.h"

#include <cmath>

#include "core/settings/projections/WinkelTables.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/NumericHelpers.h"
#include "core/settings/projections/Azimuthal.h"
#include "core/settings/projections/EquidistantConic.h"
#include "core/settings/projections/PlateCarree.h"
#include "core/settings/projections/TimesProjection.h"
#include "core/settings/projections/WinkelTripel.h"

void ProjectGeoPoint(double& x, double& y, uint8_t projection, const TProjectionArgs& a)
{
    // Winkel tripel and plate carree take the point alone, so their results do not depend on the
    // extract or the rotation latitude; the other four read them from the arguments.
    switch (projection) {
    case WinkelTripelProjection: winkel_tripel::Forward(x, y); break;
    case TimesProjection: times_projection::Forward(x, y, a); break;
    case EquidistantConicProjection: equidistant_conic::Forward(x, y, a); break;
    case AzimuthalEqualAreaProjection: azimuthal_equal_area::Forward(x, y, a); break;
    case OrthographicProjection: orthographic::Forward(x, y, a); break;
    default: plate_carree::Forward(x, y); break;
    }
}

void ProjectGeoPoint(double& x, double& y, uint8_t projection, double lonC, double latC,
                     double lonSpan, double latSpan, double rotLat)
{
    ProjectGeoPoint(x, y, projection, TProjectionArgs{lonC, latC, lonSpan, latSpan, rotLat});
}

TInverseResult InverseProjected(double x, double y, uint8_t projection, const TProjectionArgs& a,
                                const TInverseOptions& options)
{
    // The inverses work in place on the by-value x and y, so the caller's point is untouched.
    // LonShift, BesideCone and Radius are filled only by the projections that have them and
    // otherwise keep the defaults of TInverseResult.
    TInverseResult r;
    switch (projection) {
    case WinkelTripelProjection:
        // The table path ignores the tolerance; only the iteration reads it.
        if (options.UseTable)
            winkel_tripel::InverseTable(x, y, WinkelInverseTable());
        else
            winkel_tripel::InverseIterated(x, y, options.Tolerance);
        break;
    case TimesProjection: r.LonShift = times_projection::Inverse(x, y, a); break;
    case EquidistantConicProjection: r.BesideCone = equidistant_conic::Inverse(x, y, a); break;
    case AzimuthalEqualAreaProjection: r.Radius = azimuthal_equal_area::Inverse(x, y, a); break;
    case OrthographicProjection: r.Radius = orthographic::Inverse(x, y, a); break;
    default: plate_carree::Inverse(x, y); break;
    }
    r.Lon = x;
    r.Lat = y;
    return r;
}

void InverseProjectPoint(double& x, double& y, uint8_t projection, const TProjectionArgs& a)
{
    // The side results are dropped here. A caller that must know whether the point lies on the
    // projected world needs InverseProjected and IsValidProjectedPoint.
    const TInverseResult r = InverseProjected(x, y, projection, a);
    x = r.Lon;
    y = r.Lat;
}

void InverseProjectPoint(double& x, double& y, uint8_t projection, double lonC, double latC,
                         double lonSpan, double latSpan, double rotLat)
{
    InverseProjectPoint(x, y, projection, TProjectionArgs{lonC, latC, lonSpan, latSpan, rotLat});
}

bool ProjectionOutlineBounds(double x0, double y0, uint8_t projection, const TProjectionArgs& a,
                             TOutlineBounds& bounds)
{
    switch (projection) {
    case WinkelTripelProjection: bounds = winkel_tripel::Outline(x0, y0, WinkelOutlineTable()); return true;
    case TimesProjection: bounds = times_projection::WorldOutline; return true;
    case OrthographicProjection: bounds = orthographic::Outline(x0, y0, a); return true;
    default: return false;
    }
}

// Keeps the point in its own half: 30 becomes 150, -30 becomes -150. Zero counts as east and gives
// 180.
double MirrorLongitude(double x) { return x >= 0 ? 180 - x : -180 - x; }

// With pixelSize 0.2, a distance of 0.05 gives (0.05 + 0.1) / 0.2 = 0.75 of the weight, and 0
// gives half. Nothing is clamped, so d must lie within half a pixel of the outline. The incoming
// weight is a factor, which lets several edges combine.
double RampOutlineWeight(double weight, double d, double pixelSize)
{
    return weight * (d + pixelSize / 2) / pixelSize;
}

namespace {

// A NaN fails both comparisons and comes back unchanged.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// The globe and the Times projection are always tested against their outline, the Winkel tripel
// only if the flag is set and the extract centre lies within 1 degree of the centre meridian.
// Otherwise Invert falls back to its plain range test. The row keys start as NaN, which equals
// nothing, so the first pixel fills each cache it uses.
TPixelInverse::TPixelInverse(double lonC, double latC, double lonSpan, double latSpan, double pixelSize,
                             bool outline, double rotLat, uint8_t projection)
    : Args{lonC, latC, lonSpan, latSpan, rotLat},
      PixelSize(pixelSize),
      Projection(projection),
      OutlineTest(projection == OrthographicProjection || projection == TimesProjection ||
                  (projection == WinkelTripelProjection && outline && std::fabs(lonC) < 1.0)),
      AroundExtract(ProjectionTraitsOf(projection).OutlineAroundExtractCentre),
      TimesRowY(std::nan("")),
      TableRowY(std::nan("")),
      OutlineRowY(std::nan("")),
      ColumnRowY(std::nan(""))
{
    switch (projection) {
    case EquidistantConicProjection: Cone = equidistant_conic::ConeOf(Args); break;
    case AzimuthalEqualAreaProjection: Azimuthal = azimuthal::InverseFrameOf(Args, azimuthal::EqualArea); break;
    case OrthographicProjection:
        Azimuthal = azimuthal::InverseFrameOf(Args, azimuthal::Orthographic);
        Horizon = orthographic::HorizonRadius(lonSpan, latSpan);
        break;
    default: break;
    }
}

// Fades the pixel across the outline. The distances are measured from the outline's
// own centre: the globe's disc sits on the extract centre, the Winkel tripel and
// Times outlines on the rotation centre (their forwards do not move with the extract).
TPixelInverse::TColumnPart* TPixelInverse::ColumnPart(double x0, double y0)
{
    // Written as a negated equality so that the initial NaN counts as a new row. The old key has
    // to be looked at before it is overwritten: it is NaN only before the first row, so column
    // parts are kept from the second row on.
    if (!(y0 == ColumnRowY)) {
        KeepColumns = KeepColumns || !std::isnan(ColumnRowY);
        ColumnRowY = y0;
        Column = 0;
    }
    if (!KeepColumns)
        return nullptr;
    // Column never runs past the size, so at most one entry is added per pixel. Growing the vector
    // can move its entries, so the returned pointer holds only until the next call.
    if (Column == Columns.size())
        Columns.push_back(TColumnPart{std::nan(""), false, {}, false, {}});
    TColumnPart& p = Columns[Column++];
    // An entry made for another x, or a new one with its NaN key, is emptied; both flags go back
    // to false and the parts are worked out again on demand.
    if (!(p.X == x0))
        p = TColumnPart{x0, false, {}, false, {}};
    return &p;
}

void TPixelInverse::ApplyOutline(double x0, double y0, double& weight, TColumnPart* column)
{
    TOutlineBounds b;
    switch (Projection) {
    case WinkelTripelProjection:
        // The height part is kept for the row and copied into b, so that the column's limits below
        // do not overwrite the cached record.
        if (!(y0 == OutlineRowY)) {
            winkel_tripel::OutlineAtHeight(y0, WinkelOutlineTable(), WinkelOutline);
            OutlineRowY = y0;
        }
        b = WinkelOutline;
        if (!column) {
            winkel_tripel::OutlineAtColumn(x0, WinkelOutlineTable(), b);
        } else {
            if (!column->HasOutline) {
                winkel_tripel::OutlineAtColumn(x0, WinkelOutlineTable(), column->Outline);
                column->HasOutline = true;
            }
            // Only the vertical limits come from the column; copying its whole record would lose
            // the row's XMin and XMax.
            b.YMin = column->Outline.YMin;
            b.YMax = column->Outline.YMax;
        }
        break;
    case TimesProjection: b = times_projection::WorldOutline; break;
    case OrthographicProjection: b = orthographic::Outline(x0, y0, Args, Horizon); break;
    default: break;
    }
    const double size = PixelSize;
    const double px = AroundExtract ? x0 - Args.LonC : x0;
    const double py = AroundExtract ? y0 - Args.LatC : y0;
    // Signed distances to the four edges, positive inside. Near a corner the ramps multiply:
    // exactly on two edges the weight is 0.5 x 0.5 = 0.25. One distance beyond half a pixel
    // outside makes it 0, whatever the others say.
    const double d[4] = {px - b.XMin, b.XMax - px, py - b.YMin, b.YMax - py};
    for (double di : d)
        if (std::fabs(di) < size / 2)
            weight = RampOutlineWeight(weight, di, size);
    for (double di : d)
        if (di < -size / 2)
            weight = 0;
}

void TPixelInverse::Invert(double& x, double& y, double& weight)
{
    // weight carries the mode in and the coverage out, so it is read before being reset. Callers
    // must set it before every call: a returned 0.5 left in place would select the iteration with
    // tolerance 0.5 for the next pixel.
    const bool useTable = weight == 1.0;
    const double tolerance = weight;
    weight = 1.0;
    // The inverse overwrites x and y, but the outline is measured in projected coordinates, hence
    // the copies.
    const double x0 = x;
    const double y0 = y;
    // Called exactly once per pixel, because each call advances the column cursor; the result is
    // handed on to ApplyOutline.
    TColumnPart* column = Projection == WinkelTripelProjection ? ColumnPart(x0, y0) : nullptr;
    switch (Projection) {
    case WinkelTripelProjection:
        if (useTable) {
            // The key is stored before the inverse runs, since that replaces y with a latitude.
            // The Times row below follows the same order.
            if (!(y == TableRowY)) {
                TableRow = winkel_tripel::InverseTableRow(y);
                TableRowY = y;
            }
            if (!column) {
                winkel_tripel::InverseTable(x, y, WinkelInverseTable(), TableRow);
            } else {
                if (!column->HasCell) {
                    column->Cell = winkel_tripel::InverseTableColumn(x);
                    column->HasCell = true;
                }
                winkel_tripel::InverseTable(x, y, WinkelInverseTable(), column->Cell, TableRow);
            }
        } else {
            winkel_tripel::InverseIterated(x, y, tolerance);
        }
        break;
    case TimesProjection:
        if (!(y == TimesRowY)) {
            TimesRow = times_projection::InverseRowOf(y, Args);
            TimesRowY = y;
        }
        times_projection::Inverse(x, y, TimesRow);
        break;
    // The cone's world ends at its two edges: wrapped into -180..180, the plane beside
    // them would show the world a second time instead of the background.
    case EquidistantConicProjection: equidistant_conic::InverseUnwrapped(x, y, Args, Cone); break;
    case AzimuthalEqualAreaProjection:
        azimuthal::InverseClosedForm(x, y, Args, Azimuthal, azimuthal::EqualArea);
        break;
    case OrthographicProjection:
        azimuthal::InverseClosedForm(x, y, Args, Azimuthal, azimuthal::Orthographic);
        break;
    default: break;
    }

    // The equal-area projection skips all tests and keeps weight 1. The globe takes its weight
    // from the outline alone, without clamping.
    if (Projection != AzimuthalEqualAreaProjection) {
        if (OutlineTest) {
            ApplyOutline(x0, y0, weight, column);
            if (Projection != OrthographicProjection) {
                // A pixel on the outline can still have a share although its centre lies just
                // outside, so its position is brought back into range: 180.05 becomes 180.
                x = Clamp(x, -180, 180);
                y = Clamp(y, -90, 90);
            }
        } else {
            // A hard edge without a ramp: 180.1 is moved to 180 and gets weight 0. The unwrapped
            // cone inverse relies on this to show background beside the cone.
            if (x < -180 || x > 180) {
                x = Clamp(x, -180, 180);
                weight = 0;
            }
            if (y < -90 || y > 90) {
                y = Clamp(y, -90, 90);
                weight = 0;
            }
        }
    }
}

void InverseProjectPixel(double& x, double& y, double& weight, double lonC, double latC,
                         double lonSpan, double latSpan, double pixelSize, bool outline,
                         double rotLat, uint8_t projection)
{
    // Repeats the whole setup for one pixel; a loop should hold one TPixelInverse instead.
    TPixelInverse(lonC, latC, lonSpan, latSpan, pixelSize, outline, rotLat, projection).Invert(x, y, weight);
}

// The point must come from the inverse of the same projection and extract, because Radius and
// BesideCone mean something only for the projections that set them.
bool IsValidProjectedPoint(uint8_t projection, const TGeoBoundsRec& extract, const TInverseResult& p)
{
    if (projection == AzimuthalEqualAreaProjection)
        return true;
    if (projection == OrthographicProjection)
        return p.Radius <= orthographic::HorizonRadius(extract.LonMax - extract.LonMin, extract.LatMax - extract.LatMin);
    // The conic inverse wraps a point beside the cone onto the world's other side.
    if (projection == EquidistantConicProjection && p.BesideCone)
        return false;
    // The limits themselves count as inside, and a NaN position is rejected.
    return p.Lon >= -180 && p.Lon <= 180 && p.Lat >= -90 && p.Lat <= 90;
}

bool IsValidProjectedPoint(const TMapSettingsRec& settings, const TInverseResult& p)
{
    return IsValidProjectedPoint(settings.Projection, settings.Extract, p);
}

namespace {

void InverseOfSettings(const TMapSettingsRec& s, double& x, double& y)
{
    const TGeoBoundsRec& e = s.Extract;
    InverseProjectPoint(x, y, s.Projection,
                        TProjectionArgs{BoundsCentreLon(e), BoundsCentreLat(e), e.LonMax - e.LonMin,
                                        e.LatMax - e.LatMin, s.RotationLat});
}

} // namespace

double InverseProjectLon(const TMapSettingsRec& settings, double x, double y)
{
    // x and y are copies. Each of the two functions runs the full inverse, so InverseProjected is
    // cheaper where both coordinates are needed.
    InverseOfSettings(settings, x, y);
    return x;
}

double InverseProjectLat(const TMapSettingsRec& settings, double x, double y)
{
    InverseOfSettings(settings, x, y);
    return y;
}
