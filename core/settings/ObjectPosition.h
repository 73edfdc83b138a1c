#pragma once
// Where a vector object sits: its centre pixel on the map raster (without the
// view margins) and its geographic position. Stored raw in documents and in
// path point lists: 24 bytes.
#include <cstddef>
#include <cstdint>

// Longitude value that marks a position without a geographic place.
constexpr double NoGeoPosition = 12345.0;

struct TObjectPositionRec {
    int32_t X;    // pixel column of the centre
    int32_t Y;    // pixel row of the centre
    double Lon;   // degrees east; NoGeoPosition when there is none
    double Lat;   // degrees, positive to the south
};
static_assert(sizeof(TObjectPositionRec) == 24);
static_assert(offsetof(TObjectPositionRec, X) == 0);
static_assert(offsetof(TObjectPositionRec, Y) == 4);
static_assert(offsetof(TObjectPositionRec, Lon) == 8);
static_assert(offsetof(TObjectPositionRec, Lat) == 16);
