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

// Rebuilds the path objects of a list after a redraw: each path takes its point
// list anew from its path-point objects, becomes visible, is rendered again and
// updates its item in the view. Without one installed (SetPathRebuilder) the
// hand-over lets the document's list do it (TObjectList::RebuildPaths).
class TPathRebuilder {
public:
    virtual ~TPathRebuilder() = default;
    virtual void RebuildPaths(TRGImage& view, TObjectList& objects) = 0;
};

// What the programs install: the document's object list does each step itself.
class TDocumentObjectsHandOver : public TMapObjectsHandOver {
public:
    void AttachObjects(TRGImage& view, TObjectList& documentObjects, TObjectList& generated,
                       double pixelAspect, bool prepareForFlatten) override;
};
