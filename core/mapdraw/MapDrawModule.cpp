/*
 * Keeps the whole state of map drawing in one heap object that the free functions below reach
 * through State(). StartMapDrawModule builds that object first and then its layers, and
 * StopMapDrawModule undoes this in reverse. The accessors hand out references into the object, so
 * what they return must not be kept past a stop. Apart from the started test and the fixed
 * document slot, they throw while nothing is started.
 */
#include "core/mapdraw/MapDrawModule.h"

#include <memory>
#include <stdexcept>

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapObjectsHandOver.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

struct TMapDrawState {
    TMapDrawState()
    {
        InitMapSettings(drawingSettings);
        thumbnail.Allocate(MapThumbnailWidth, MapThumbnailHeight, rgkRGB);
    }
    ~TMapDrawState()
    {
        // This body runs before the members are destroyed, so the settings are still whole when
        // DoneMapSettings gets them.
        thumbnail.Allocate(0, 0, rgkRGB);
        DoneMapSettings(drawingSettings);
    }

    TMapSettingsHolder drawingSettings;
    bool drawingCrossFade = false;
    TRG thumbnail;
    TGeoBoundsRec drawnBounds{180, -180, 90, -90};
    TDrawProgress progress;
    int32_t currentSlot = PreviewSlot;
    int32_t mainSlot = BackupSlot;
    // Created in this order and freed in the reverse one.
    std::unique_ptr<TTopoLayer> topo;
    std::unique_ptr<TWaterLayer> water;
    std::unique_ptr<TBorderLayer> border;
    std::unique_ptr<TGridLayer> grid;
    std::unique_ptr<TCityLayer> city;
    // The painter, the driver and the path rebuilder are plain pointers that are not freed here.
    // Whoever installs one must keep it alive for as long as a drawing may call it.
    TTerrainPainter* terrainPainter = nullptr;
    TVectorLayerDriver* vectorDriver = nullptr;
    TDocumentObjectsHandOver documentObjects;
    // Points at the member above, so the object must stay at one address; being held by unique_ptr
    // it does.
    TMapObjectsHandOver* objectsHandOver = &documentObjects;
    TPathRebuilder* pathRebuilder = nullptr;
    std::function<void(TMapSettingsHolder&)> normaliser;
};

std::unique_ptr<TMapDrawState> state;

TMapDrawState& State()
{
    if (!state)
        throw std::logic_error("map drawing not started");
    return *state;
}

} // namespace

void StartMapDrawModule()
{
    if (state)
        throw std::logic_error("map drawing started twice");
    state = std::make_unique<TMapDrawState>();
    // The state is already in place here, so a layer under construction can use the accessors.
    state->topo = std::make_unique<TTopoLayer>();
    state->water = std::make_unique<TWaterLayer>();
    state->border = std::make_unique<TBorderLayer>();
    state->grid = std::make_unique<TGridLayer>();
    state->city = std::make_unique<TCityLayer>();
    // Every drawing first moves the rotation centre onto the extract.
    state->normaliser = [](TMapSettingsHolder& s) { NormalizeExtractRotation(s.Rec); };
    // Both sources look the object up at each call, so they hold no reference that could go stale.
    SetMapRasterSource([]() -> const TRG& { return TopoLayer().GetMainRaster(); });
    SetDrawingSettingsSource([]() -> const TMapSettingsHolder& { return DrawingSettings(); });
}

void StopMapDrawModule()
{
    // Stopping without a start does nothing, while starting twice throws.
    if (!state)
        return;
    // The sources go first because they reach into the layers and settings freed below.
    SetMapRasterSource(nullptr);
    SetDrawingSettingsSource(nullptr);
    // The layers are freed one by one while the state pointer is still set. With state.reset()
    // alone the pointer would be null during their destruction and the accessors would throw.
    state->city.reset();
    state->grid.reset();
    state->border.reset();
    state->water.reset();
    state->topo.reset();
    state.reset();
}

bool MapDrawModuleStarted() { return state != nullptr; }

TMapSettingsHolder& DrawingSettings() { return State().drawingSettings; }
bool& DrawingCrossFade() { return State().drawingCrossFade; }
TRG& MapThumbnail() { return State().thumbnail; }
TGeoBoundsRec& DrawnBounds() { return State().drawnBounds; }
TDrawProgress& DrawProgress() { return State().progress; }

TTopoLayer& TopoLayer() { return *State().topo; }
TWaterLayer& WaterLayer() { return *State().water; }
TBorderLayer& BorderLayer() { return *State().border; }
TGridLayer& GridLayer() { return *State().grid; }
TCityLayer& CityLayer() { return *State().city; }

int32_t CurrentLayerSlot() { return State().currentSlot; }
int32_t GetMainLayerSlot() { return State().mainSlot; }
// The document's slot is fixed, whereas the main slot is a setting that starts as BackupSlot.
int32_t GetDocumentLayerSlot() { return MainSlot; }

void SetCurrentLayerSlot(int32_t slot)
{
    State().currentSlot = checked::InRange(slot, 0, LayerSlotCount - 1, "layer slot");
}

void SetMainLayerSlot(int32_t slot)
{
    State().mainSlot = checked::InRange(slot, 0, LayerSlotCount - 1, "layer slot");
}

void SetTerrainPainter(TTerrainPainter* painter) { State().terrainPainter = painter; }
TTerrainPainter* TerrainPainter() { return State().terrainPainter; }
void SetVectorLayerDriver(TVectorLayerDriver* driver) { State().vectorDriver = driver; }
TVectorLayerDriver* VectorLayerDriver() { return State().vectorDriver; }

// A null is stored as given and does not bring back the document's own hand-over.
void SetObjectsHandOver(TMapObjectsHandOver* handOver) { State().objectsHandOver = handOver; }
TMapObjectsHandOver* ObjectsHandOver() { return State().objectsHandOver; }
void SetPathRebuilder(TPathRebuilder* rebuilder) { State().pathRebuilder = rebuilder; }
TPathRebuilder* PathRebuilder() { return State().pathRebuilder; }

void SetExtractNormaliser(std::function<void(TMapSettingsHolder&)> normaliser)
{
    State().normaliser = std::move(normaliser);
}

const std::function<void(TMapSettingsHolder&)>& ExtractNormaliser() { return State().normaliser; }
