#pragma once
// Where a vector object places itself in a frame of a Flash film: the movie
// writer implements it for one animated object (it keeps the object's
// registered depths and what was placed last behind it). A raster object
// places its registered picture; a path hands over its drawn layers one by
// one (TFlashPathLayerTarget).
#include <cstdint>

#include "flash/FlashPathLayer.h"

class TFlashObjectTarget : public TFlashPathLayerTarget {
public:
    // The object's picture with its top-left corner at (x, y), pixels of the
    // movie frame, at the opacity in percent.
    virtual void PlaceWithOpacity(int32_t x, int32_t y, int32_t opacity) = 0;
};
