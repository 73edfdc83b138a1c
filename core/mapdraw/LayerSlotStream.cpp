#include "core/mapdraw/LayerSlotStream.h"

#include "core/graphics/RasterFiles.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainPainter.h"
#include "platform/BinaryStream.h"
#include "core/settings/MapSettings.h"

namespace {

TEdgeCoverageTable* SlotCoverage(int32_t slot)
{
    TTerrainPainter* painter = TerrainPainter();
    return painter ? painter->SlotCoverage(slot) : nullptr;
}

// A table with no entries, as a terrain that was never drawn has.
void ClearCoverageTable(TEdgeCoverageTable& table)
{
    for (auto& row : table.Rows)
        for (auto& entry : row)
            entry = {TEdgeCoverageTable::EmptyColumn, 1.0f};
}

bool ReadFlag(BinaryStream& stream) { return stream.ReadUInt8() != 0; }

// The land mask is kept as one byte a pixel; its stored form is a 24-bit
// picture of the map's size whose row y holds the land fraction of pixel x in
// its byte x (in the pixels' memory order blue, green, red), the rest of the
// row 0.
int32_t MaskByteShift(int32_t x) { return 8 * (x % 3); }

void MaskToStoredForm(const TRG& mask, TRG& stored)
{
    stored.Allocate(mask.Width(), mask.Height(), rgkRGB);
    for (int32_t y = 0; y < mask.Height(); ++y) {
        uint32_t* row = stored.RGBRow(y);
        for (int32_t x = 0; x < mask.Width(); ++x)
            row[x] = 0;
        const uint8_t* values = mask.Row8(y);
        for (int32_t x = 0; x < mask.Width(); ++x)
            row[x / 3] |= uint32_t(values[x]) << MaskByteShift(x);
    }
}

// Both stored forms: the 24-bit one, and one byte a pixel as earlier
// documents of this program hold it.
void MaskFromStoredForm(BinaryStream& stream, TRG& stored, TRG& mask)
{
    if (stored.Kind() == rgkGrey8) {
        mask.Swap(stored);
        return;
    }
    if (stored.Kind() != rgkRGB)
        stream.Fail("the terrain's land mask is neither a 24-bit nor an 8-bit picture");
    mask.Allocate(stored.Width(), stored.Height(), rgkGrey8);
    for (int32_t y = 0; y < stored.Height(); ++y) {
        const uint32_t* row = stored.RGBRow(y);
        uint8_t* values = mask.Row8(y);
        for (int32_t x = 0; x < stored.Width(); ++x)
            values[x] = uint8_t(row[x / 3] >> MaskByteShift(x));
    }
}

// A stored picture of another size than the map was not drawn for it (a
// damaged or hand-made document): the layer is drawn again.
bool FitsMap(const TRG& raster, const TMapSettingsRec& rec)
{
    return raster.Width() == rec.MapWidth && raster.Height() == rec.MapHeight;
}

} // namespace

TLayerSlotForm LayerSlotFormOf(const TLayer& layer)
{
    if (dynamic_cast<const TTopoLayer*>(&layer))
        return TLayerSlotForm::Terrain;
    if (dynamic_cast<const TCityLayer*>(&layer))
        return TLayerSlotForm::Towns;
    return TLayerSlotForm::Plain;
}

void SaveLayerSlotToStream(TLayer& layer, BinaryStream& stream, int32_t slot)
{
    const TRG& raster = layer.RasterOf(slot);
    const bool hasRaster = raster.Width() != 0 && raster.Height() != 0;
    stream.WriteUInt8(hasRaster ? 1 : 0);
    if (hasRaster)
        SaveRGToStreamLZW(raster, stream);
    const TObjectList& objects = layer.ObjectsOf(slot);
    stream.WriteUInt8(objects.Count() > 0 ? 1 : 0);
    if (objects.Count() > 0)
        objects.SaveToStream(stream);

    switch (LayerSlotFormOf(layer)) {
    case TLayerSlotForm::Terrain: {
        auto& topo = static_cast<TTopoLayer&>(layer);
        stream.WriteRecord(topo.BoundsOf(slot));
        if (const TEdgeCoverageTable* coverage = SlotCoverage(slot)) {
            stream.WriteRecord(*coverage);
        } else {
            auto empty = std::make_unique<TEdgeCoverageTable>();
            ClearCoverageTable(*empty);
            stream.WriteRecord(*empty);
        }
        // A terrain that was never drawn has no mask; the stream form needs a
        // picture, so it stores one sea pixel.
        const TRG& mask = topo.MaskOf(slot);
        TRG stored;
        if (mask.IsEmpty() || mask.Kind() != rgkGrey8) {
            TRG sea;
            sea.Allocate(1, 1, rgkGrey8);
            MaskToStoredForm(sea, stored);
        } else {
            MaskToStoredForm(mask, stored);
        }
        SaveRGToStreamLZW(stored, stream);
        break;
    }
    case TLayerSlotForm::Towns:
        layer.SettingsOf(slot).GenEditList.Save(stream);
        break;
    case TLayerSlotForm::Plain:
        break;
    }
}

std::unique_ptr<TLayerSlotContent> ReadLayerSlot(BinaryStream& stream, TLayerSlotForm form)
{
    auto content = std::make_unique<TLayerSlotContent>();
    content->Form = form;
    content->HasRaster = ReadFlag(stream);
    if (content->HasRaster)
        LoadRGFromFileStream(content->Raster, stream);
    if (ReadFlag(stream))
        content->Objects.LoadFromStream(stream);
    switch (form) {
    case TLayerSlotForm::Terrain:
        stream.ReadRecord(content->Bounds);
        if (stream.Remaining() < static_cast<int64_t>(sizeof(TEdgeCoverageTable)))
            stream.Fail("the terrain's edge coverage table is cut short");
        content->Coverage = std::make_unique<TEdgeCoverageTable>();
        stream.ReadBytes(content->Coverage.get(), sizeof(TEdgeCoverageTable));
        {
            TRG stored;
            LoadRGFromFileStream(stored, stream);
            MaskFromStoredForm(stream, stored, content->Mask);
        }
        break;
    case TLayerSlotForm::Towns:
        content->GenEditList.Load(stream);
        break;
    case TLayerSlotForm::Plain:
        break;
    }
    return content;
}

void CommitLayerSlot(TLayer& layer, TLayerSlotContent& content, const TMapSettingsHolder& settings, int32_t slot)
{
    // A slot stored without a raster had none: it is not left with the
    // picture of whatever map the slot held before.
    TRG& raster = layer.RasterOf(slot);
    if (!content.HasRaster)
        content.Raster.Allocate(0, 0, rgkRGB);
    raster.Swap(content.Raster);
    layer.ObjectsOf(slot).CopyFrom(content.Objects);
    AssignMapSettings(layer.SettingsOf(slot), settings);
    layer.ValidOf(slot) = FitsMap(raster, settings.Rec);
    // Documents keep the layers of plain drawings.
    layer.CrossFadeOf(slot) = false;
    switch (LayerSlotFormOf(layer)) {
    case TLayerSlotForm::Terrain: {
        auto& topo = static_cast<TTopoLayer&>(layer);
        topo.BoundsOf(slot) = content.Bounds;
        if (TEdgeCoverageTable* coverage = SlotCoverage(slot); coverage && content.Coverage)
            *coverage = *content.Coverage;
        topo.MaskOf(slot).Swap(content.Mask);
        if (!FitsMap(topo.MaskOf(slot), settings.Rec))
            layer.ValidOf(slot) = false;
        break;
    }
    case TLayerSlotForm::Towns:
        layer.SettingsOf(slot).GenEditList.Assign(content.GenEditList);
        break;
    case TLayerSlotForm::Plain:
        break;
    }
}

void LoadLayerSlotFromStream(TLayer& layer, BinaryStream& stream, const TMapSettingsHolder& settings, int32_t slot)
{
    std::unique_ptr<TLayerSlotContent> content = ReadLayerSlot(stream, LayerSlotFormOf(layer));
    CommitLayerSlot(layer, *content, settings, slot);
}
