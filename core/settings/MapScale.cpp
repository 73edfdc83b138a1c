/*
 * Works out centres, limits and scale figures from an extract and a raster size; apart from the
 * box that ClampGeoBounds changes in place, the functions only read their input.
 */
#include "core/settings/MapScale.h"

#include <cmath>

#include "core/settings/NumericHelpers.h"

void BoundsCentre(const TGeoBoundsRec& box, double& lon, double& lat)
{
    lon = BoundsCentreLon(box);
    lat = BoundsCentreLat(box);
}

double BoundsCentreLon(const TGeoBoundsRec& box) { return box.LonMin + (box.LonMax - box.LonMin) / 2; }

double BoundsCentreLat(const TGeoBoundsRec& box) { return box.LatMin + (box.LatMax - box.LatMin) / 2; }

void ClampGeoBounds(TGeoBoundsRec& box)
{
    if (box.LonMin < -180)
        box.LonMin = -180;
    if (box.LonMax > 180)
        box.LonMax = 180;
    if (box.LatMin < -90)
        box.LatMin = -90;
    if (box.LatMax > 90)
        box.LatMax = 90;
}

double DegreesPerPixelFactor(const TGeoBoundsRec& extract, int32_t width, int32_t height)
{
    const double lonSpan = extract.LonMax - extract.LonMin;
    const double latSpan = extract.LatMax - extract.LatMin;
    // The geometric mean of both axes, enlarged by a fifth: the whole world on 3600 x 1800 pixels
    // gives sqrt(0.1 x 0.1) x 1.2 = 0.12.
    return SafeSqrt(lonSpan / NonZero(width) * latSpan / NonZero(height)) * 1.2;
}

namespace {
// trunc(v x 100) / 100 without an integer conversion that could overflow on a
// degenerate extract.
double CutToHundredths(double v) { return std::trunc(v * 100) / 100; }
} // namespace

double PixelsPerWorldGridCell(const TGeoBoundsRec& extract, int32_t mapWidth, int32_t mapHeight)
{
    const double lonSpan = extract.LonMax - extract.LonMin;
    const double latSpan = extract.LatMax - extract.LatMin;
    // 1000 pixels across 360 degrees are 1000 / 2700 = 0.3703..., cut to 0.37. Cutting never
    // rounds a positive value up.
    const double x = CutToHundredths(mapWidth / NonZero(lonSpan * 2700 / 360));
    const double y = CutToHundredths(mapHeight / NonZero(latSpan * 1350 / 180));
    return std::fmax(x, y);
}

