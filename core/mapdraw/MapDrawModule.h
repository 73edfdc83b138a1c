#pragma once
// The state of map drawing, owned by one object: the drawing settings snapshot,
// the map thumbnail, the drawn bounds, the progress state, the five layers and
// their slot selection, and the drawers the pipeline calls. Started once per
// program (and per test), stopped in reverse.
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/GeoBounds.h"

class TRG;
struct TMapSettingsHolder;
class TTopoLayer;
class TWaterLayer;
class TBorderLayer;
class TGridLayer;
class TCityLayer;
class TTerrainPainter;
class TVectorLayerDriver;
class TMapObjectsHandOver;
class TPathRebuilder;

void StartMapDrawModule();
void StopMapDrawModule();
bool MapDrawModuleStarted();

// The snapshot one drawing works from: every layer and validity test reads it,
// never the current map's settings.
TMapSettingsHolder& DrawingSettings();
// Whether the drawing's terrain may be cross-faded between two detail levels:
// part of the snapshot, since a faded terrain (and what is drawn onto its land
// mask) is another picture than a plain one of the same settings.
bool& DrawingCrossFade();
// 600 x 400, refreshed after every main run; the style dialogs' preview background.
TRG& MapThumbnail();
inline constexpr int32_t MapThumbnailWidth = 600;
inline constexpr int32_t MapThumbnailHeight = 400;
// The area covered by the map's pixels, relative to the map rotation.
TGeoBoundsRec& DrawnBounds();

struct TDrawProgress {
    std::string Text;
    double Percent = 0;
    // While set, every reported percentage p (not -1) maps to From + p x (To - From) / 100.
    bool SubRange = false;
    double From = 0;
    double To = 100;
    // What the window was last shown, and when (steady clock, ns): a report that
    // changes neither the text nor the percent by a whole point within a short
    // while is kept here but not shown. Shown = false: nothing yet this run.
    bool Shown = false;
    std::string ShownText;
    double ShownPercent = 0;
    int64_t ShownAt = 0;
};
TDrawProgress& DrawProgress();

TTopoLayer& TopoLayer();
TWaterLayer& WaterLayer();
TBorderLayer& BorderLayer();
TGridLayer& GridLayer();
TCityLayer& CityLayer();

// Slot selection, for the layer code.
void SetCurrentLayerSlot(int32_t slot);
void SetMainLayerSlot(int32_t slot);

// The drawers map creation calls; none installed means nothing is drawn there.
void SetTerrainPainter(TTerrainPainter* painter);
TTerrainPainter* TerrainPainter();
void SetVectorLayerDriver(TVectorLayerDriver* driver);
TVectorLayerDriver* VectorLayerDriver();
// The document's own object list until another hand-over is set.
void SetObjectsHandOver(TMapObjectsHandOver* handOver);
TMapObjectsHandOver* ObjectsHandOver();
// What the document's hand-over calls to rebuild path objects; none installed means
// there are none to rebuild.
void SetPathRebuilder(TPathRebuilder* rebuilder);
TPathRebuilder* PathRebuilder();
// Moves the rotation centre of the current settings onto their extract before a drawing.
void SetExtractNormaliser(std::function<void(TMapSettingsHolder&)> normaliser);
const std::function<void(TMapSettingsHolder&)>& ExtractNormaliser();
