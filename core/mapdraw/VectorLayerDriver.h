#pragma once
// What map creation asks of the vector layers (lakes, rivers, borders, graticule,
// towns): each is reused or redrawn, blended onto the run raster, and the objects
// it generates (town symbols and labels, graticule labels) are collected.
class TRG;
class TObjectList;

class TVectorLayerDriver {
public:
    virtual ~TVectorLayerDriver() = default;
    // mask: the terrain's land fraction per pixel; preview: a dialog's preview run.
    virtual void DrawVectorLayers(TRG& runRaster, TRG& mask, TObjectList& generated, bool preview) = 0;
};
