#pragma once
// What a main map run asks of the object model once the new raster is shown:
// the document's objects follow the new map and join the view.
class TRGImage;
class TObjectList;

class TMapObjectsHandOver {
public:
    virtual ~TMapObjectsHandOver() = default;
    // In this order: hidden generated objects relocated, the objects moved and
    // scaled to the new map (pixelAspect), paths rebuilt, the regenerated
    // objects merged in, prepared for flattening when asked, and every visible
    // object added to the view.
    virtual void AttachObjects(TRGImage& view, TObjectList& documentObjects, TObjectList& generated,
                               double pixelAspect, bool prepareForFlatten) = 0;
};

// What the programs install: the document's object list does each step itself.
class TDocumentObjectsHandOver : public TMapObjectsHandOver {
public:
    void AttachObjects(TRGImage& view, TObjectList& documentObjects, TObjectList& generated,
                       double pixelAspect, bool prepareForFlatten) override;
};
