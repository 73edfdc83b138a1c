#pragma once
// What a map run hands to the map view it draws for: the finished raster, and
// the document's objects re-attached to the new map.
#include <cstdint>

#include "core/graphics/ColorHelpers.h"

class TRG;
class TObjectList;

class TMapViewHandOver {
public:
    virtual ~TMapViewHandOver() = default;
    // Shows the raster with the margins around it in the background colour
    // (transparent margins when asked).
    virtual void ShowRGWithMargin(TRG& raster, int32_t marginX, int32_t marginY,
                                  const TRGBRec& backgroundColor, bool backgroundTransparent) = 0;
    // After a main run, in this order: hidden generated objects relocated, the
    // objects moved and scaled to the new map (pixelAspect), paths rebuilt, the
    // regenerated objects merged in, prepared for flattening when asked, and
    // every visible object added to the view.
    virtual void AttachObjects(TObjectList& documentObjects, TObjectList& generated,
                               double pixelAspect, bool prepareForFlatten) = 0;
};
