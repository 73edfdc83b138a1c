#pragma once
// A geographic box in degrees, measured from the rotation centre. Latitude is
// positive to the south, so LatMin is the northern (top) edge. Stored raw in
// map documents: 32 bytes.
#include <cstddef>

struct TGeoBoundsRec {
    double LonMin;   // western edge
    double LonMax;   // eastern edge
    double LatMin;   // northern edge
    double LatMax;   // southern edge
};
static_assert(sizeof(TGeoBoundsRec) == 32);
static_assert(offsetof(TGeoBoundsRec, LonMin) == 0);
static_assert(offsetof(TGeoBoundsRec, LonMax) == 8);
static_assert(offsetof(TGeoBoundsRec, LatMin) == 16);
static_assert(offsetof(TGeoBoundsRec, LatMax) == 24);
