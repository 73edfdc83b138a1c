#pragma once
// Scale measures of a map and the split of a position between two grid cells,
// shared by the terrain passes: how many map pixels fall on one cell of the
// 2700 x 1350 world grid, the pixel size handed to the inverse projections, and
// the pair of cells (with the weight between their centres) that a bilinear
// sample reads.
#include <cmath>
#include <cstdint>

#include "core/settings/GeoBounds.h"

// Centre of a box: LonMin + (LonMax - LonMin) / 2, LatMin + (LatMax - LatMin) / 2.
void BoundsCentre(const TGeoBoundsRec& box, double& lon, double& lat);
double BoundsCentreLon(const TGeoBoundsRec& box);
double BoundsCentreLat(const TGeoBoundsRec& box);

// Keeps a box inside the world: LonMin at least -180, LonMax at most 180, LatMin at
// least -90, LatMax at most 90.
void ClampGeoBounds(TGeoBoundsRec& box);

// sqrt(lonSpan / width x latSpan / height) x 1.2: the pixel size, in projected
// degrees, of a raster of width x height pixels over the extract.
double DegreesPerPixelFactor(const TGeoBoundsRec& extract, int32_t width, int32_t height);

// The larger of width / (lonSpan x 7.5) and height / (latSpan x 7.5), each cut to two
// decimals: map pixels per 2/15-degree world-grid cell.
double PixelsPerWorldGridCell(const TGeoBoundsRec& extract, int32_t mapWidth, int32_t mapHeight);

// p is a position in cell units and c the index of the cell that holds it when p
// is not negative (the caller's trunc(p) plus its index base). On return c0 and c1
// are the two cells whose centres enclose p and p is the weight of c1.
inline void SplitCellPosition(double& p, int32_t c, int32_t& c0, int32_t& c1)
{
    if (p < 0)
        --c;
    double f = p - std::trunc(p);
    if (f < 0)
        f += 1;
    if (f > 0.5) {
        c0 = c;
        c1 = c + 1;
        p = f - 0.5;
    } else {
        c0 = c - 1;
        c1 = c;
        p = f + 0.5;
    }
}

