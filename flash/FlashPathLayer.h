#pragma once
// What the path rendering hands to the Flash movie writer: one drawn layer of a
// path at a time, as a polyline in twips (pixels x 20) with the layer's record.
// The movie writer implements TFlashPathLayerTarget for one animated object of one
// frame (it keeps the movie and the object's placement state behind it); the
// path rendering only calls PlacePathLayer.
// Free of Qt: the movie writer (flash/) implements the target.
#include <cstdint>

#include "base/PolyLinePoints.h"

struct TFlashPathLayerRec {
    int32_t Width = 0;             // line width, pixels
    int32_t Opacity = 0;           // percent
    int32_t X = 0;                 // offset at which the path is placed, pixels
    int32_t Y = 0;
    int32_t Layer = 0;             // 0 rest path, 1 shadow, 2..b + 1 border copies, b + 2 line
    int32_t StartMarkerKind = 0;   // the style's start cap kind
    int32_t EndMarkerKind = 0;     // the style's end cap kind
    int32_t LineKind = 0;          // the style's dash kind
    int32_t Color = 0;             // layer colour, a TColor (0x00BBGGRR)
    double Progress = 0;           // percent of the path drawn in this layer
    float StartAngle = 0;          // degrees, 0 up: direction of the line at its first point
    float EndAngle = 0;            // degrees: direction at its last point
    bool operator==(const TFlashPathLayerRec&) const = default;
};

class TFlashPathLayerTarget {
public:
    virtual ~TFlashPathLayerTarget() = default;
    // One call per layer in the order rest path, shadow, border copies, line; the
    // line layer is always the last of a path (b + 3 layers are reserved for it).
    virtual void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec& layer) = 0;
};
