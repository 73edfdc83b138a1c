#pragma once
// The five map layers (terrain, waters, borders, graticule, towns). Each keeps
// what it drew last in three slots, with the settings it was drawn from, so a
// drawing redraws only the layers whose settings changed and a cancelled
// drawing can put every layer back:
//   slot 0  backup: the state before the current run (Cancel restores it)
//   slot 1  preview (new-map and projection dialogs)
//   slot 2  main map
// Every layer operation works on the current slot, one for all layers.
#include <array>
#include <cstdint>

#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectList.h"
#include "core/settings/GeoBounds.h"
#include "core/settings/MapSettings.h"

inline constexpr int32_t LayerSlotCount = 3;
inline constexpr int32_t BackupSlot = 0;
inline constexpr int32_t PreviewSlot = 1;
inline constexpr int32_t MainSlot = 2;

class TLayer {
public:
    TLayer();
    virtual ~TLayer();
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    // Set when the layer was touched during the current run (raster or objects backed up).
    uint8_t Changed = 0;

    // Drawing protocol.
    void BeginDraw(const TRG& mapRaster);   // backup raster, raster := the map raster
    void ClearRaster();                      // white and fully transparent
    // BeginDraw, then ClearRaster, without copying the map raster's pixels.
    void BeginBlankDraw(const TRG& mapRaster);
    TRG& GetRaster();
    void CopyRasterTo(TRG& target);
    void DrawOnto(TRG& mapRaster);
    void DrawOntoWithOpacity(TRG& mapRaster, int32_t percent);
    void ClearObjects();
    TObjectList& GetObjects();
    void BackupObjects();
    void AppendObjectsTo(TObjectList& list);
    // Backs settings and valid flag up, then marks the slot drawn from DrawingSettings
    // (and DrawingCrossFade).
    void Commit();

    // Comparisons of the current slot's settings with DrawingSettings.
    bool SameGeometry();
    bool SameTerrainStyle();
    bool SameWaterStyle();
    bool SameBorderStyle();
    bool SameGridStyle();
    bool SameTownStyle();
    // The slot was drawn on a terrain faded as the drawing's may be (DrawingCrossFade).
    bool SameTerrainFade();

    // The current slot holds a finished drawing.
    bool SlotValid();
    TMapSettingsHolder& SlotSettings();
    // Direct slot access, for restoring and for documents. Slots outside 0..2 raise RangeError.
    TRG& RasterOf(int32_t slot);
    TObjectList& ObjectsOf(int32_t slot);
    TMapSettingsHolder& SettingsOf(int32_t slot);
    bool& ValidOf(int32_t slot);
    // Whether the slot's drawing was made by a run that let the terrain cross-fade.
    bool& CrossFadeOf(int32_t slot);

    // A drawing that began (BeginDraw) and was not committed: after an error its
    // slot holds a half-drawn raster that must not be reused.
    bool DrawingPending() const { return pendingSlot_ >= 0; }
    void InvalidatePendingDrawing();
    void ForgetPendingDrawing() { pendingSlot_ = -1; }

protected:
    static int32_t Slot(int32_t slot);
    void BackupSlotState();
    // The current raster into the backup slot; the current raster is then reallocated.
    void BackupRaster();

    std::array<TRG, LayerSlotCount> Rasters;
    std::array<TObjectList, LayerSlotCount> Objects;
    std::array<TMapSettingsHolder, LayerSlotCount> Settings;
    std::array<bool, LayerSlotCount> Valid{};
    std::array<bool, LayerSlotCount> CrossFade{};

private:
    int32_t pendingSlot_ = -1;
};

class TTopoLayer : public TLayer {
public:
    // Preview runs draw into slot 1; a main run into slot 2, which becomes the main slot.
    void SelectSlot(bool preview);
    // The terrain raster of the main slot, whatever slot is current.
    TRG& GetMainRaster();
    bool IsValid();

    // The land fraction of each pixel, 0 sea .. 255 land, one byte per pixel.
    void BeginMask(const TRG& mapRaster);
    TRG& GetMaskRaster();
    TRG& MaskOf(int32_t slot);
    // DrawnBounds into the slot, and back.
    void StoreBounds();
    void RestoreBounds();
    TGeoBoundsRec& BoundsOf(int32_t slot);

private:
    std::array<TRG, LayerSlotCount> Masks;
    std::array<TGeoBoundsRec, LayerSlotCount> Bounds{};
};

// Waters and borders are drawn onto the terrain's land mask: like the terrain
// they are valid only for a drawing whose terrain fades as theirs did.
class TWaterLayer : public TLayer {
public:
    bool IsValid();
};

class TBorderLayer : public TLayer {
public:
    bool IsValid();
};

class TGridLayer : public TLayer {
public:
    bool IsValid();
};

class TCityLayer : public TLayer {
public:
    bool IsValid();
};

// Whether two settings colour the terrain alike (sources, colours, shading,
// brightness, gradients, background), as the terrain layer compares them.
bool SameTerrainStyle(const TMapSettingsRec& a, const TMapSettingsRec& b);

// The slot every layer works on, and the slot that holds the main map (0 until
// the first main drawing, then 2).
int32_t CurrentLayerSlot();
int32_t GetMainLayerSlot();
// The slot a loaded document fills.
int32_t GetDocumentLayerSlot();
void ClearLayerChangeFlags();

// Puts a touched layer back from its backup slot.
void RestoreLayer(TLayer& layer);
// Every touched layer, the terrain's bounds and mask included.
void RestoreAllLayers();
// After a failed drawing: every layer that began drawing and did not commit is
// made invalid in its slot, so the next drawing redraws it.
void InvalidatePendingLayers();
