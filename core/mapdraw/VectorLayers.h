#pragma once
// The vector layers of a map drawing, after the terrain: waters (rivers, then
// lakes), borders, graticule and towns, in this order, which is also their
// stacking order on the map. Each layer is reused when still valid for the
// drawing's settings and redrawn otherwise, then blended onto the map raster
// (borders with their opacity); the graticule's and the towns' generated objects
// go to the drawing's list. A real drawing then tidies the user's edit list.
//
// The graticule and the towns are drawn by drawers installed from outside; a
// layer whose drawer is not installed is skipped.
#include "core/mapdraw/VectorLayerDriver.h"

class TObjectList;
class TRG;

class TOverlayDrawer {
public:
    virtual ~TOverlayDrawer() = default;
    // Draws into the cleared layer raster (colour and alpha) and puts the objects it
    // generates into the layer's list.
    virtual void Draw(TRG& layer, TObjectList& objects, bool preview) = 0;
};

void SetGridDrawer(TOverlayDrawer* drawer);
TOverlayDrawer* GridDrawer();
void SetTownDrawer(TOverlayDrawer* drawer);
TOverlayDrawer* TownDrawer();

class TVectorLayers final : public TVectorLayerDriver {
public:
    void DrawVectorLayers(TRG& runRaster, TRG& mask, TObjectList& generated, bool preview) override;
};

// TownsVisible, or the edit list holds a town the user inserted.
bool TownLayerNeeded();
// Graticule labels or the town layer.
bool LabelRasterNeeded();
// Clears the Drawn flag of every lake and river record.
void ResetWaterDrawnFlags();

// Installs the driver in map drawing (after StartMapDrawModule), and takes it out
// again (before StopMapDrawModule).
void StartVectorLayers();
void StopVectorLayers();
