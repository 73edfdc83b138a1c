#pragma once
// A stand-in for the Flash movie writer's side of path export: it records every
// layer the path rendering places, in order.
#include <vector>

#include "flash/FlashPathLayer.h"

class TRecordedFlashPathLayers : public TFlashPathLayerTarget {
public:
    struct TCall {
        TPolyLinePoints Twips;
        TFlashPathLayerRec Layer;
    };

    void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec& layer) override
    {
        Calls.push_back({twips, layer});
    }

    std::vector<TCall> Calls;
};
