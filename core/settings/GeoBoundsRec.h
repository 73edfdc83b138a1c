#pragma once
// A geographic box in degrees. Latitudes are positive to the south throughout the
// map core, so LatMin is the northern edge.
#include <cstddef>
#include <type_traits>

struct TGeoBoundsRec {
    double LonMin;  // western edge
    double LonMax;  // eastern edge
    double LatMin;  // northern edge
    double LatMax;  // southern edge
};
static_assert(sizeof(TGeoBoundsRec) == 32);
static_assert(offsetof(TGeoBoundsRec, LonMin) == 0);
static_assert(offsetof(TGeoBoundsRec, LonMax) == 8);
static_assert(offsetof(TGeoBoundsRec, LatMin) == 16);
static_assert(offsetof(TGeoBoundsRec, LatMax) == 24);
static_assert(std::is_trivially_copyable_v<TGeoBoundsRec>);
