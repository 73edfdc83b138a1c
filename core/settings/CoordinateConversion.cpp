/*
 * Places geographic points on the map raster and turns pixels back into positions. Going forward,
 * FindMapPixelCandidates rejects boxes outside the visible area, then projects the point, with
 * shifted copies where the world repeats, scales each copy to the raster and keeps up to two
 * pixels. Going back, a pixel is scaled linearly into the extract, inverse projected, tested
 * against the projected world and only then given the map's rotation. The forward path depends on
 * the two registered sources for raster and drawing settings, while the extract comes from the
 * current settings.
 */
#include "core/settings/CoordinateConversion.h"

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/ObjectPosition.h"
#include "core/settings/EdgeCoverage.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

#include <cmath>
#include <stdexcept>

TProjectionArgs ProjectionArgsOf(const TMapSettingsRec& s)
{
    const TGeoBoundsRec& e = s.Extract;
    return TProjectionArgs{BoundsCentreLon(e), BoundsCentreLat(e), e.LonMax - e.LonMin, e.LatMax - e.LatMin,
                           s.RotationLat};
}

namespace {

// One projected copy of a point: its one-pixel rectangle, once filled.
struct CandidateSlot {
    // Stays false for a copy that was rejected before rounding, so its zero coordinates are not
    // mistaken for a real pixel in the duplicate test.
    bool Filled = false;
    int32_t X = 0;
    int32_t Y = 0;
};

// Working state shared by all copies of one point. It borrows the settings, raster and extract by
// reference, so it must not outlive the call that builds it.
struct PlacementContext {
    const TMapSettingsRec& Drawing;
    const TRG& Raster;
    const TGeoBoundsRec& Extract;
    TProjectionArgs Args;
    // Slots 1 and 2 take the first pass and its wrapped copy, 3 and 4 the second pass of The Times
    // and its copy; index 0 stays empty.
    CandidateSlot Slots[5];   // 1..4 used
    TMapPixelCandidates Result;
};

// A pixel coordinate that cannot be rounded (a point the projection threw far
// off, or not a number) is no candidate.
bool Roundable(double v) { return std::isfinite(v) && std::fabs(v) < 2.0e9; }

// Compares slot n with the lower slots only, so slot n must be filled first. Without this test a
// copy landing on the same pixel would be reported as a second position.
bool IsNewCandidate(const PlacementContext& c, int n)
{
    for (int i = 1; i < n; ++i)
        if (c.Slots[i].Filled && c.Slots[i].X == c.Slots[n].X && c.Slots[i].Y == c.Slots[n].Y)
            return false;
    return true;
}

// Projects one copy of the point into slot n. With wrap set, a longitude beyond 180 degrees from
// the map's centre also gets a copy one turn away, made by a single recursive call into slot n +
// 1; that call passes wrap as false, which ends the recursion.
void ProjectPointCopies(PlacementContext& c, double lon, double lat, int n, double offset, bool wrap, double shift)
{
    const TMapSettingsRec& d = c.Drawing;
    double lambda = lon - d.RotationLon + offset;
    const double phi = lat - d.RotationLat;
    double copyShift = 0;
    if (wrap) {
        // For lon 170 and RotationLon -20, lambda is 190: this call projects 190 and the recursive
        // one 190 - 360 = -170. Either may fall inside the extract, so both are tried.
        if (lambda < -180)
            copyShift = 360;
        else if (lambda > 180)
            copyShift = -360;
    } else {
        // Reached by the recursive copy, which recomputes lambda from the same offset before
        // adding its full turn.
        lambda += shift;
    }
    double x = lambda, y = phi;
    ProjectGeoPoint(x, y, d.Projection, c.Args);
    bool candidate = true;
    if (d.Projection == OrthographicProjection) {
        // A point on the far side of the globe projects onto the disc too; its
        // inverse then lands elsewhere.
        double ix = x, iy = y;
        InverseProjectPoint(ix, iy, d.Projection, c.Args);
        // The comparison wraps both longitudes, so a shifted lambda such as 190 still matches an
        // inverse of -170.
        if (GeoPositionsDiffer(lambda, ix, phi, iy))
            candidate = false;
    }
    ScaleToRasterPixels(x, y, c.Raster, c.Extract);
    // Roundable has to come before the checked conversions, which cannot take infinite or huge
    // values.
    if (candidate && Roundable(x) && Roundable(y)) {
        CandidateSlot& slot = c.Slots[n];
        slot.X = checked::Round(x);
        slot.Y = checked::Round(y);
        // The slot counts as filled even if the pixel then proves to be off the map, so later
        // copies are compared with it as well.
        slot.Filled = true;
        // Both tests use the rounded pixel, while the reported one is truncated: x = 10.6 is
        // tested as column 11 and returned as 10.
        if (IsNewCandidate(c, n) && IsRectInsideMap(slot.X, slot.Y, slot.X, slot.Y, c.Raster, d.Projection)) {
            TMapPixelCandidates& r = c.Result;
            if (!r.Found1) {
                r.X1 = checked::Trunc(x);
                r.Y1 = checked::Trunc(y);
                r.Found1 = 1;
            } else {
                // A further distinct pixel on the map overwrites the second one, so the result
                // holds the first hit and the latest.
                r.X2 = checked::Trunc(x);
                r.Y2 = checked::Trunc(y);
                r.Found2 = 1;
            }
        }
    }
    if (wrap && copyShift != 0)
        ProjectPointCopies(c, lon, lat, n + 1, offset, false, copyShift);
}

// With a box centred on 10 and RotationLon 170, m is -160 and the offset 360. For a point at lon
// 10, the first pass projects -160 and the second 200; as 200 exceeds 180, its copy returns to
// -160 in slot 4 and is dropped as a duplicate of slot 1.
void ProjectPointAllCopies(PlacementContext& c, const TGeoBoundsRec& box, double lon, double lat)
{
    ProjectPointCopies(c, lon, lat, 1, 0, true, 0);
    if (c.Drawing.Projection != TimesProjection)
        return;
    // The Times repeats the world beyond its side edges: a box near the far
    // meridian is placed a second time from the other side.
    const double m = BoundsCentreLon(box) - c.Drawing.RotationLon;
    double offset = 0;
    if (m > -180 && m < -150)
        offset = 360;
    else if (m > 150 && m < 180)
        offset = -360;
    if (offset != 0)
        ProjectPointCopies(c, lon, lat, 3, offset, true, 0);
}

// A relative position made true with the record's own rotation.
double RotatedLon(double lon, double rotationLon) { return WrapLongitude(lon + rotationLon); }

// Folds a latitude that passed a pole back onto the globe: 80 + 20 = 100 becomes 80, and -100
// becomes -80. One fold suffices while both inputs lie within -90..90.
double RotatedLat(double lat, double rotationLat)
{
    const double v = lat + rotationLat;
    if (v > 90)
        return 180 - v;
    if (v < -90)
        return -v - 180;
    return v;
}

TMapRasterSource mapRasterSource = nullptr;

// The map's raster, an empty one when map drawing has not named it.
const TRG& MapRaster()
{
    // Static, so the reference handed out remains valid after the return.
    static const TRG none;
    return mapRasterSource != nullptr ? mapRasterSource() : none;
}

TDrawingSettingsSource drawingSettingsSource = nullptr;

const TMapSettingsHolder& DrawingSettings()
{
    // Unlike the raster, the settings have no neutral substitute, so a missing source raises an
    // error instead of giving an empty answer.
    if (drawingSettingsSource == nullptr)
        throw std::logic_error("map drawing not started");
    return drawingSettingsSource();
}

} // namespace

void SetMapRasterSource(TMapRasterSource source)
{
    mapRasterSource = source;
}

void SetDrawingSettingsSource(TDrawingSettingsSource source)
{
    drawingSettingsSource = source;
}

TMapPixelCandidates FindMapPixelCandidates(const TGeoBoundsRec& box, double lon, double lat)
{
    const TMapSettingsRec& d = DrawingSettings().Rec;
    if (!GeoBoundsOverlapWrapped(d.VisibleBounds, box, d.Projection, d.RotationLon, d.RotationLat))
        return {};
    // The projection uses the centre and spans stored with the drawing, not ProjectionArgsOf, so
    // the point goes through the same projection as the drawn map.
    PlacementContext c{d, MapRaster(), CurrentMapSettings().Rec.Extract,
                       TProjectionArgs{d.DrawCentreLon, d.DrawCentreLat, d.DrawLonSpan, d.DrawLatSpan, d.RotationLat},
                       {}, {}};
    if (c.Raster.Width() <= 0 || c.Raster.Height() <= 0)
        return {};
    ProjectPointAllCopies(c, box, lon, lat);
    return c.Result;
}

// The point serves as its own box of zero size, for the visibility test as well as for the second
// pass of The Times.
TMapPixelCandidates GeoPointCandidates(double lon, double lat)
{
    return FindMapPixelCandidates(TGeoBoundsRec{lon, lon, lat, lat}, lon, lat);
}

bool GeoToMapPixel(double lon, double lat, int32_t& x, int32_t& y)
{
    const TMapPixelCandidates c = GeoPointCandidates(lon, lat);
    // Found2 is set only after Found1, so testing it first covers the case of two pixels. When
    // nothing is found, x and y keep the caller's values.
    if (c.Found2) {
        x = lon >= 0 ? c.X2 : c.X1;
        y = lon >= 0 ? c.Y2 : c.Y1;
        return true;
    }
    if (c.Found1) {
        x = c.X1;
        y = c.Y1;
        return true;
    }
    return false;
}

bool RasterPixelToGeo(int32_t width, int32_t height, int32_t x, int32_t y, double& lon, double& lat)
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    const TGeoBoundsRec& e = s.Extract;
    // lon and lat first hold projected coordinates. Dividing by width - 1 puts column 0 on LonMin
    // and the last column on LonMax; a raster one pixel wide takes LonMin and avoids a division by
    // zero.
    lon = (width > 1 ? x / double(width - 1) : 0.0) * (e.LonMax - e.LonMin) + e.LonMin;
    lat = (height > 1 ? y / double(height - 1) : 0.0) * (e.LatMax - e.LatMin) + e.LatMin;
    const TInverseResult p = InverseProjected(lon, lat, s.Projection, ProjectionArgsOf(s));
    const bool valid = IsValidProjectedPoint(s.Projection, e, p);
    lon = RotateLon(p.Lon);
    lat = RotateLat(p.Lat);
    return valid;
}

bool TerrainPixelToGeo(int32_t x, int32_t y, double& lon, double& lat)
{
    const TRG& r = MapRaster();
    return RasterPixelToGeo(r.Width(), r.Height(), x, y, lon, lat);
}

bool ViewPixelToGeo(const TRGImage& view, const TMapSettingsRec& s, int32_t x, int32_t y, double& lon, double& lat)
{
    // Set before any test, so that each early return leaves the missing position behind.
    lon = NoGeoPosition;
    lat = NoGeoPosition;
    // x and y count from the map's corner, whereas the bitmap includes the margin, half of it on
    // each side.
    if (!view.InsideBitmap(x + s.MarginX / 2, y + s.MarginY / 2))
        return false;
    // A bitmap 1021 wide with MarginX 20 gives w = 1000, so x = 1000 falls exactly on LonMax.
    const double w = view.BitmapWidth() - 1 - s.MarginX;
    const double h = view.BitmapHeight() - 1 - s.MarginY;
    if (w <= 0 || h <= 0)
        return false;
    const TGeoBoundsRec& e = s.Extract;
    const double px = e.LonMin + x / w * (e.LonMax - e.LonMin);
    const double py = e.LatMin + y / h * (e.LatMax - e.LatMin);
    const TInverseResult p = InverseProjected(px, py, s.Projection, ProjectionArgsOf(s));
    if (!IsValidProjectedPoint(s.Projection, e, p))
        return false;
    // The rotation of the map the view shows (a preview may differ from the current map).
    lon = RotatedLon(p.Lon, s.RotationLon);
    lat = RotatedLat(p.Lat, s.RotationLat);
    return true;
}

bool MainViewPixelToGeo(int32_t x, int32_t y, double& lon, double& lat)
{
    const TRGImage* view = MainMapImage();
    if (!view) {
        lon = NoGeoPosition;
        lat = NoGeoPosition;
        return false;
    }
    return ViewPixelToGeo(*view, CurrentMapSettings().Rec, x, y, lon, lat);
}

// Converts in place, with the upper bound landing on the full width: over -180..180 on 360
// columns, 0 becomes 180 and 180 becomes 360. A zero span gives infinity or NaN, which
// ProjectPointCopies filters out with Roundable.
void ScaleToRasterPixels(double& x, double& y, const TRG& raster, const TGeoBoundsRec& b)
{
    x = (x - b.LonMin) / (b.LonMax - b.LonMin) * raster.Width();
    y = (y - b.LatMin) / (b.LatMax - b.LatMin) * raster.Height();
}

// The maxima are inclusive, hence the - 1: at one pixel per degree from -180, a box -180..-170
// covers columns 0..9 and its neighbour starts at 10. A box narrower than a pixel can come out
// with its maximum below its minimum.
TIntRectRec GeoBoundsToPixelRect(const TGeoBoundsRec& box, const TGeoBoundsRec& b, const TRG& raster)
{
    const double lonSpan = b.LonMax - b.LonMin;
    const double latSpan = b.LatMax - b.LatMin;
    TIntRectRec r{};
    r.XMin = checked::Round((box.LonMin - b.LonMin) / lonSpan * raster.Width());
    r.XMax = checked::Round((box.LonMax - b.LonMin) / lonSpan * raster.Width()) - 1;
    r.YMin = checked::Round((box.LatMin - b.LatMin) / latSpan * raster.Height());
    r.YMax = checked::Round((box.LatMax - b.LatMin) / latSpan * raster.Height()) - 1;
    return r;
}

bool GeoBoundsOverlapWrapped(const TGeoBoundsRec& visible, const TGeoBoundsRec& box, uint8_t projection,
                             double rotationLon, double rotationLat)
{
    TGeoBoundsRec v = visible;
    v.LatMin += rotationLat;
    v.LatMax += rotationLat;
    // With a pole in or near view these two projections show all meridians around it, so the
    // longitude limits no longer restrict anything.
    if ((projection == AzimuthalEqualAreaProjection || projection == OrthographicProjection) &&
        (std::fabs(v.LatMin) > 89 || std::fabs(v.LatMax) > 89)) {
        v.LonMin = -180;
        v.LonMax = 180;
    }
    v.LonMin = WrapLongitude(v.LonMin + rotationLon);
    v.LonMax = WrapLongitude(v.LonMax + rotationLon);
    v.LatMin = WrapLatitude(v.LatMin);
    v.LatMax = WrapLatitude(v.LatMax);

    // Edges out of order mean that the area crosses the date line or a pole: 150..210 wraps to
    // 150..-150 and is split into -180..-150 and 150..180. Equal edges count as crossing too, so a
    // full circle turned by the rotation still covers every longitude.
    const bool lonInOrder = v.LonMax > v.LonMin;
    const bool latInOrder = v.LatMax > v.LatMin;
    TGeoBoundsRec pieces[4];
    int n = 0;
    if (lonInOrder && latInOrder) {
        pieces[n++] = v;
    } else if (lonInOrder) {
        pieces[n++] = {v.LonMin, v.LonMax, -90, v.LatMax};
        pieces[n++] = {v.LonMin, v.LonMax, v.LatMin, 90};
    } else if (latInOrder) {
        pieces[n++] = {-180, v.LonMax, v.LatMin, v.LatMax};
        pieces[n++] = {v.LonMin, 180, v.LatMin, v.LatMax};
    } else {
        pieces[n++] = {-180, v.LonMax, -90, v.LatMax};
        pieces[n++] = {-180, v.LonMax, v.LatMin, 90};
        pieces[n++] = {v.LonMin, 180, -90, v.LatMax};
        pieces[n++] = {v.LonMin, 180, v.LatMin, 90};
    }
    for (int i = 0; i < n; ++i)
        if (GeoBoundsOverlap(pieces[i], box))
            return true;
    return false;
}

// Flat approximation: the longitude difference shrinks with the cosine of the mean absolute
// latitude, so 10 degrees along latitude 60 count as 5. The difference is used as given, without
// wrapping.
double GeoDistanceDeg(double lon1, double lat1, double lon2, double lat2)
{
    const double dx = (lon1 - lon2) * CosDeg((std::fabs(lat1) + std::fabs(lat2)) / 2);
    const double dy = lat1 - lat2;
    return std::sqrt(dx * dx + dy * dy);
}

bool GeoPositionsDiffer(double lon1, double lon2, double lat1, double lat2)
{
    const double dl = std::fabs(WrapLongitude(lon1) - WrapLongitude(lon2));
    const double dp = std::fabs(WrapLatitude(lat1) - WrapLatitude(lat2));
    // The upper limit catches neighbours across the date line: 179.95 and -179.97 differ by 359.92
    // and count as the same.
    const bool sameLon = dl <= 0.1 || dl >= 359.9;
    const bool sameLat = dp <= 0.1 || dp >= 179.9;
    return !(sameLon && sameLat);
}

// Columns count from 1 at the date line: column 1 spans -180..-170, column 36 spans 170..180. Row
// 1 likewise spans -90..-85.
double TileLonMin(int32_t c) { return (c - 1) * 10.0 - 180; }
double TileLonMax(int32_t c) { return c * 10.0 - 180; }
double TileLatMin(int32_t r) { return (r - 1) * 5.0 - 90; }
double TileLatMax(int32_t r) { return r * 5.0 - 90; }

TGeoBoundsRec TileBounds(int32_t c, int32_t r) { return {TileLonMin(c), TileLonMax(c), TileLatMin(r), TileLatMax(r)}; }

// Divides the map width of the settings, not that of the raster, by the extract's span: 3600
// pixels over 90 degrees give 40.
double PixelsPerDegreeX()
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    return s.MapWidth / (s.Extract.LonMax - s.Extract.LonMin);
}

double PixelsPerDegreeY()
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    return s.MapHeight / (s.Extract.LatMax - s.Extract.LatMin);
}
