#pragma once
// The Flash placement target of one animated object in a movie made by the
// Flash maker: the object's registered state (its depths, what it placed last)
// and the maker it places through.
#include "core/graphics/FlashObjectTarget.h"
#include "flash/FlashMaker.h"

class TFlashObjectPlacer : public TFlashObjectTarget {
public:
    TFlashObjectPlacer(TFlashMaker& maker, TFlashObj& obj) : maker_(maker), obj_(obj) {}

    void PlaceWithOpacity(int32_t x, int32_t y, int32_t opacity) override
    {
        maker_.PlaceWithOpacity(obj_, x, y, opacity);
    }
    void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec& layer) override
    {
        maker_.PlacePathLayer(obj_, twips, layer);
    }

private:
    TFlashMaker& maker_;
    TFlashObj& obj_;
};
