#pragma once
// The stream form of one layer slot, as map documents store the drawn layers:
//   byte has raster, the raster (LZW TIFF stream form) when set,
//   byte has objects, the object list stream when set;
// the terrain adds its drawn bounds (32 bytes), its edge coverage table
// (640,128 bytes) and its land mask (LZW TIFF stream form); the towns add the
// edit list of generated objects of the slot's settings.
//
// Reading goes through a content value first: a damaged stream throws
// StreamError and leaves the layer exactly as it was; only a complete read is
// committed into the slot, which then counts as drawn from the given settings.
#include <cstdint>
#include <memory>

#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/objects/ObjectList.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/settings/GeoBounds.h"

class BinaryStream;
class TLayer;
struct TMapSettingsHolder;

enum class TLayerSlotForm { Plain, Terrain, Towns };

// The form a layer's slots are stored in (terrain and towns carry additions).
TLayerSlotForm LayerSlotFormOf(const TLayer& layer);

struct TLayerSlotContent {
    TLayerSlotForm Form = TLayerSlotForm::Plain;
    bool HasRaster = false;
    TRG Raster;
    TObjectList Objects;
    // Terrain only.
    TGeoBoundsRec Bounds{};
    std::unique_ptr<TEdgeCoverageTable> Coverage;
    TRG Mask;
    // Towns only.
    TObjectListGenEdit GenEditList;
};

// Writes the slot (0..2; others raise RangeError) of the layer.
void SaveLayerSlotToStream(TLayer& layer, BinaryStream& stream, int32_t slot);
// Reads one slot of the form; throws StreamError (the stream's position is then
// undefined) on damaged or truncated data.
std::unique_ptr<TLayerSlotContent> ReadLayerSlot(BinaryStream& stream, TLayerSlotForm form);
// The content becomes the slot's: raster, objects, settings := a copy of the
// given ones, valid; terrain bounds, coverage and mask; the towns' edit list
// replaces the one that came with the settings.
void CommitLayerSlot(TLayer& layer, TLayerSlotContent& content, const TMapSettingsHolder& settings, int32_t slot);
// ReadLayerSlot and CommitLayerSlot.
void LoadLayerSlotFromStream(TLayer& layer, BinaryStream& stream, const TMapSettingsHolder& settings, int32_t slot);
