/*
 * Caches the drawn map layers, with raster, objects, settings and validity held per slot, and
 * decides whether a cached layer can be reused. The current slot is shared by the layers, and the
 * accessors without a slot argument follow it. A drawing starts with BeginDraw or BeginBlankDraw,
 * which move the old state to the backup slot, and ends with Commit, which records the settings it
 * was made with. RestoreLayer brings the backup back after a cancel, while
 * InvalidatePendingDrawing marks an unfinished raster as unusable. The IsValid methods compare the
 * recorded settings with those of the drawing now wanted.
 */
#include "core/mapdraw/Layer.h"

#include "core/graphics/RasterBlend.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/mapdraw/MapDrawModule.h"
#include "base/RangeError.h"

namespace {

// Leaves out the Enabled flags, which SameGradient compares itself before calling this.
bool SameStop(const TColorStopRec& a, const TColorStopRec& b)
{
    return a.ValueFrom == b.ValueFrom && a.ValueTo == b.ValueTo && SameRGBRec(a.Color, b.Color);
}

// Two gradients colour alike when the same stops are enabled and those stops
// (and stop 1, which always takes part) agree.
bool SameGradient(const TColorStops& a, const TColorStops& b)
{
    for (int i = 0; i < ColorStopCount; ++i) {
        const bool enabledA = a[i].Enabled != 0;
        const bool enabledB = b[i].Enabled != 0;
        if (enabledA != enabledB)
            return false;
        if ((enabledA || i == 0) && !SameStop(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

// Besides preparing the settings of the slots, this switches the shared current slot to the
// preview, so constructing a layer affects the others as well.
TLayer::TLayer()
{
    for (auto& s : Settings)
        InitMapSettings(s);
    SetCurrentLayerSlot(PreviewSlot);
}

// Releases what InitMapSettings set up in the constructor, slot by slot.
TLayer::~TLayer()
{
    for (auto& s : Settings)
        DoneMapSettings(s);
}

// The per-slot accessors, those of the terrain layer included, go through this range check before
// they index their arrays.
int32_t TLayer::Slot(int32_t slot)
{
    return checked::InRange(slot, 0, LayerSlotCount - 1, "layer slot");
}

TRG& TLayer::RasterOf(int32_t slot) { return Rasters[static_cast<size_t>(Slot(slot))]; }
TObjectList& TLayer::ObjectsOf(int32_t slot) { return Objects[static_cast<size_t>(Slot(slot))]; }
TMapSettingsHolder& TLayer::SettingsOf(int32_t slot) { return Settings[static_cast<size_t>(Slot(slot))]; }
bool& TLayer::ValidOf(int32_t slot) { return Valid[static_cast<size_t>(Slot(slot))]; }
bool& TLayer::CrossFadeOf(int32_t slot) { return CrossFade[static_cast<size_t>(Slot(slot))]; }

// The slot is looked up at the time of the call: a reference obtained earlier keeps pointing to
// the old slot after a switch.
TRG& TLayer::GetRaster() { return RasterOf(CurrentLayerSlot()); }
TObjectList& TLayer::GetObjects() { return ObjectsOf(CurrentLayerSlot()); }
TMapSettingsHolder& TLayer::SlotSettings() { return SettingsOf(CurrentLayerSlot()); }
bool TLayer::SlotValid() { return ValidOf(CurrentLayerSlot()); }

void TLayer::BeginDraw(const TRG& mapRaster)
{
    // The whole slot is backed up here, not only its raster: a Cancel before the
    // drawing commits must find the settings and the valid flag that go with the
    // backed-up raster, not those of some earlier drawing.
    BackupSlotState();
    // Has to precede the assignment below, because it swaps the current planes away and leaves the
    // former backup's planes in their place.
    BackupRaster();
    AssignRG(GetRaster(), mapRaster);
    Changed = 1;
    // Remembered by number, so the right slot is invalidated even if the current slot has changed
    // by then.
    pendingSlot_ = CurrentLayerSlot();
}

void TLayer::BeginBlankDraw(const TRG& mapRaster)
{
    // The shortcut below builds an RGB raster from the map's size; any other kind, or an empty
    // map, takes the full copy followed by clearing.
    if (mapRaster.Kind() != rgkRGB || mapRaster.IsEmpty()) {
        BeginDraw(mapRaster);
        ClearRaster();
        return;
    }
    BackupSlotState();
    BackupRaster();
    // What BeginDraw and ClearRaster leave, without copying the map's pixels that
    // the clearing overwrites: the map's size and canvas font and brush, white,
    // alpha 0.
    TRG& raster = GetRaster();
    // ClearRaster has to follow, as it gives the colour and alpha planes their values.
    raster.AllocateForOverwrite(mapRaster.Width(), mapRaster.Height(), rgkRGB);
    raster.Canvas().AssignFont(mapRaster.Canvas());
    raster.Canvas().AssignBrush(mapRaster.Canvas());
    ClearRaster();
    Changed = 1;
    pendingSlot_ = CurrentLayerSlot();
}

void TLayer::BackupRaster()
{
    TRG& backup = RasterOf(BackupSlot);
    TRG& current = GetRaster();
    // When the backup slot itself is current there is nothing to save, and the raster stays as it
    // is.
    if (&backup == &current)
        return;
    // The backup takes over the current planes instead of a copy of them: the
    // current raster is allocated anew straight after. Its canvas takes the font
    // and brush as a copy would.
    backup.Swap(current);
    // A slot that has not held a raster yet hands over one without a kind; it becomes an empty RGB
    // raster, so a later restore copies something well formed.
    if (backup.Kind() < 0) {
        backup.Allocate(0, 0, rgkRGB);
    } else if (!backup.IsEmpty()) {
        backup.Canvas().AssignFont(current.Canvas());
        backup.Canvas().AssignBrush(current.Canvas());
    }
}

void TLayer::ClearRaster()
{
    TRG& raster = GetRaster();
    // Alpha 0 keeps untouched pixels out of the blend in DrawOnto, so the white does not cover the
    // map.
    raster.FillWhite();
    raster.ClearAlpha();
}

void TLayer::CopyRasterTo(TRG& target)
{
    AssignRG(target, GetRaster());
}

void TLayer::DrawOnto(TRG& mapRaster)
{
    BlendByAlpha(mapRaster, GetRaster());
}

void TLayer::DrawOntoWithOpacity(TRG& mapRaster, int32_t percent)
{
    BlendByAlphaOpacity(mapRaster, GetRaster(), percent);
}

void TLayer::ClearObjects()
{
    GetObjects().Clear();
}

void TLayer::BackupObjects()
{
    // BeginDraw does not save the objects, yet RestoreLayer copies them back. This must therefore
    // run before a drawing changes the list, or a cancel brings back the objects of an earlier
    // drawing.
    ObjectsOf(BackupSlot).CopyFrom(GetObjects());
    Changed = 1;
}

void TLayer::AppendObjectsTo(TObjectList& list)
{
    list.AddCopies(GetObjects());
}

void TLayer::BackupSlotState()
{
    const int32_t slot = CurrentLayerSlot();
    if (slot == BackupSlot)
        return;
    // Raster and objects have their own backup calls; these three values describe the raster and
    // must travel with it.
    AssignMapSettings(SettingsOf(BackupSlot), SettingsOf(slot));
    ValidOf(BackupSlot) = ValidOf(slot);
    CrossFadeOf(BackupSlot) = CrossFadeOf(slot);
}

void TLayer::Commit()
{
    const int32_t slot = CurrentLayerSlot();
    // Must come before the assignments, which would otherwise put the new settings into the
    // backup. After BeginDraw it stores the same values again, since that leaves the slot's
    // settings and flags alone.
    BackupSlotState();
    AssignMapSettings(SettingsOf(slot), DrawingSettings());
    CrossFadeOf(slot) = DrawingCrossFade();
    ValidOf(slot) = true;
    // The drawing is complete, so a later InvalidatePendingDrawing leaves the slot valid.
    pendingSlot_ = -1;
}

void TLayer::InvalidatePendingDrawing()
{
    // The slot still carries the settings and flag of its previous drawing, while its raster is
    // half finished. Without clearing the flag, IsValid could accept that raster when the old
    // settings are asked for again.
    if (pendingSlot_ >= 0)
        ValidOf(pendingSlot_) = false;
    pendingSlot_ = -1;
}

bool TLayer::SameGeometry()
{
    // The leading colons pick the free function; the plain name would find this member.
    return ::SameGeometry(SlotSettings().Rec, DrawingSettings().Rec);
}

bool TLayer::SameTerrainFade() { return CrossFadeOf(CurrentLayerSlot()) == DrawingCrossFade(); }

bool TLayer::SameTerrainStyle() { return ::SameTerrainStyle(SlotSettings().Rec, DrawingSettings().Rec); }

bool SameTerrainStyle(const TMapSettingsRec& a, const TMapSettingsRec& b)
{
    // Through SameGradient, editing a disabled stop other than the first does not force the
    // terrain to be redrawn.
    return a.LandSource == b.LandSource && SameRGBRec(a.LandColor, b.LandColor) &&
           a.LandShading == b.LandShading && a.LandBrightness == b.LandBrightness &&
           a.SeaSource == b.SeaSource && SameRGBRec(a.SeaColor, b.SeaColor) &&
           a.SeaShading == b.SeaShading && a.SeaBrightness == b.SeaBrightness &&
           SameRGBRec(a.BackgroundColor, b.BackgroundColor) &&
           a.BackgroundTransparent == b.BackgroundTransparent &&
           SameGradient(a.LandStops, b.LandStops) && SameGradient(a.SeaStops, b.SeaStops);
}

bool TLayer::SameWaterStyle()
{
    const TMapSettingsRec& a = SlotSettings().Rec;
    const TMapSettingsRec& b = DrawingSettings().Rec;
    if (!(a.RiversVisible == b.RiversVisible && a.RiversSmooth == b.RiversSmooth &&
          a.RiversWidening == b.RiversWidening && a.RiversDensity == b.RiversDensity &&
          a.RiversWidth == b.RiversWidth && SameRGBRec(a.RiversColor, b.RiversColor) &&
          a.LakesVisible == b.LakesVisible && a.LakesSmooth == b.LakesSmooth &&
          a.LakesDensity == b.LakesDensity && SameRGBRec(a.LakesColor, b.LakesColor) &&
          SameRGBRec(a.SeaColor, b.SeaColor) && a.SeaBrightness == b.SeaBrightness &&
          a.SeaSource == b.SeaSource))
        return false;
    // If the first stop is enabled on one side only, this test passes and the resulting surface
    // colours below decide.
    if (a.SeaStops[0].Enabled && b.SeaStops[0].Enabled &&
        !SameRGBRec(a.SeaStops[0].Color, b.SeaStops[0].Color))
        return false;
    // Waters are drawn in the sea-surface colour, whichever stops it comes from.
    return SameRGBRec(SeaSurfaceColor(a), SeaSurfaceColor(b));
}

bool TLayer::SameBorderStyle()
{
    const TMapSettingsRec& a = SlotSettings().Rec;
    const TMapSettingsRec& b = DrawingSettings().Rec;
    // Border drawing depends on these fields; a new setting that affects it has to be added here,
    // or the cached raster is reused with the old look. The other style comparisons carry the same
    // duty.
    return a.StateBordersVisible == b.StateBordersVisible &&
           a.StateBorderWidth == b.StateBorderWidth &&
           SameRGBRec(a.StateBorderColor, b.StateBorderColor) &&
           a.InternalBordersVisible == b.InternalBordersVisible &&
           a.InternalBorderWidth == b.InternalBorderWidth &&
           SameRGBRec(a.InternalBorderColor, b.InternalBorderColor) &&
           a.BordersSmooth == b.BordersSmooth && a.BordersOnOcean == b.BordersOnOcean &&
           a.BorderOpacity == b.BorderOpacity;
}

bool TLayer::SameGridStyle()
{
    const TMapSettingsRec& a = SlotSettings().Rec;
    const TMapSettingsRec& b = DrawingSettings().Rec;
    return a.GridVisible == b.GridVisible && a.GridSmooth == b.GridSmooth &&
           a.GridDensity == b.GridDensity && SameRGBRec(a.GridColor, b.GridColor) &&
           a.GridLabelsVisible == b.GridLabelsVisible &&
           SameTextArt(a.GridLabelStyle, b.GridLabelStyle);
}

bool TLayer::SameTownStyle()
{
    const TMapSettingsHolder& ha = SlotSettings();
    const TMapSettingsHolder& hb = DrawingSettings();
    const TMapSettingsRec& a = ha.Rec;
    const TMapSettingsRec& b = hb.Rec;
    if (!(a.TownsVisible == b.TownsVisible && a.TownLimit == b.TownLimit &&
          a.TownDensity == b.TownDensity && a.TownNativeNames == b.TownNativeNames &&
          a.TownAgglomerations == b.TownAgglomerations &&
          a.CapitalsUnderlined == b.CapitalsUnderlined &&
          a.CapitalsAlwaysVisible == b.CapitalsAlwaysVisible))
        return false;
    // k runs from 1 because TownSymbol counts classes from 1, while the TownClasses array starts
    // at 0.
    for (int k = 1; k <= TownClassCount; ++k) {
        const TTownClassRec& ca = a.TownClasses[k - 1];
        const TTownClassRec& cb = b.TownClasses[k - 1];
        if (ca.PopulationClass != cb.PopulationClass || !SameTextArt(ca.LabelStyle, cb.LabelStyle) ||
            !SameSymbolArt(ha.TownSymbol(k), hb.TownSymbol(k)))
            return false;
    }
    // Edits to generated objects are held beside the record, so they need a comparison of their
    // own.
    return ha.GenEditList == hb.GenEditList;
}

void TTopoLayer::SelectSlot(bool preview)
{
    // A preview leaves the main slot number untouched, so GetMainRaster keeps returning the last
    // full drawing's raster.
    if (preview) {
        SetCurrentLayerSlot(PreviewSlot);
    } else {
        SetCurrentLayerSlot(MainSlot);
        SetMainLayerSlot(MainSlot);
    }
}

TRG& TTopoLayer::GetMainRaster() { return RasterOf(GetMainLayerSlot()); }

// The cheap flag comes first; a slot not committed, or invalidated since, fails without any
// comparison of settings.
bool TTopoLayer::IsValid() { return SlotValid() && SameGeometry() && SameTerrainStyle() && SameTerrainFade(); }

void TTopoLayer::BeginMask(const TRG& mapRaster)
{
    // Mask and bounds belong to the terrain layer alone, so BackupSlotState does not save them.
    // They are copied before the new allocation discards the old mask.
    AssignRG(MaskOf(BackupSlot), GetMaskRaster());
    BoundsOf(BackupSlot) = BoundsOf(CurrentLayerSlot());
    // One byte per pixel; a fresh allocation is all sea (0).
    GetMaskRaster().Allocate(mapRaster.Width(), mapRaster.Height(), rgkGrey8);
}

TRG& TTopoLayer::MaskOf(int32_t slot) { return Masks[static_cast<size_t>(Slot(slot))]; }
TRG& TTopoLayer::GetMaskRaster() { return MaskOf(CurrentLayerSlot()); }
TGeoBoundsRec& TTopoLayer::BoundsOf(int32_t slot) { return Bounds[static_cast<size_t>(Slot(slot))]; }

void TTopoLayer::StoreBounds()
{
    // The old bounds move to the backup before the new ones replace them. A second call for the
    // same drawing would put the new bounds into the backup and lose the old.
    BoundsOf(BackupSlot) = BoundsOf(CurrentLayerSlot());
    BoundsOf(CurrentLayerSlot()) = DrawnBounds();
}

void TTopoLayer::RestoreBounds()
{
    // The reverse of StoreBounds: the shared drawn bounds take the value stored with the current
    // slot, which matches its raster.
    DrawnBounds() = BoundsOf(CurrentLayerSlot());
}

bool TWaterLayer::IsValid() { return SlotValid() && SameGeometry() && SameWaterStyle() && SameTerrainFade(); }
bool TBorderLayer::IsValid() { return SlotValid() && SameGeometry() && SameBorderStyle() && SameTerrainFade(); }
// Grid and towns leave out the terrain fade test, so a changed cross-fade alone does not make them
// redraw.
bool TGridLayer::IsValid() { return SlotValid() && SameGeometry() && SameGridStyle(); }
bool TCityLayer::IsValid() { return SlotValid() && SameGeometry() && SameTownStyle(); }

void ClearLayerChangeFlags()
{
    for (TLayer* layer : {static_cast<TLayer*>(&TopoLayer()), static_cast<TLayer*>(&WaterLayer()),
                          static_cast<TLayer*>(&BorderLayer()), static_cast<TLayer*>(&GridLayer()),
                          static_cast<TLayer*>(&CityLayer())}) {
        // From here RestoreLayer skips the layer until a backup sets the flag again, so a cancel
        // reaches just the layers changed after this call.
        layer->Changed = 0;
        layer->ForgetPendingDrawing();
    }
}

void RestoreLayer(TLayer& layer)
{
    if (!layer.Changed)
        return;
    const int32_t slot = CurrentLayerSlot();
    // The slot gets its earlier valid flag back below; a pending number left in place would let
    // InvalidatePendingLayers clear that flag afterwards.
    layer.ForgetPendingDrawing();
    if (slot == BackupSlot)
        return;
    // Copies instead of swapping, so the backup stays intact and restoring twice gives the same
    // result.
    AssignRG(layer.RasterOf(slot), layer.RasterOf(BackupSlot));
    layer.ObjectsOf(slot).CopyFrom(layer.ObjectsOf(BackupSlot));
    AssignMapSettings(layer.SettingsOf(slot), layer.SettingsOf(BackupSlot));
    layer.ValidOf(slot) = layer.ValidOf(BackupSlot);
    layer.CrossFadeOf(slot) = layer.CrossFadeOf(BackupSlot);
}

void RestoreAllLayers()
{
    TTopoLayer& topo = TopoLayer();
    const bool terrainChanged = topo.Changed != 0;
    RestoreLayer(topo);
    const int32_t slot = CurrentLayerSlot();
    // RestoreLayer handles what the layers have in common; the terrain's bounds and mask follow
    // here under the same two conditions, so they keep matching the raster.
    if (terrainChanged && slot != BackupSlot) {
        topo.BoundsOf(slot) = topo.BoundsOf(BackupSlot);
        AssignRG(topo.MaskOf(slot), topo.MaskOf(BackupSlot));
    }
    RestoreLayer(WaterLayer());
    RestoreLayer(BorderLayer());
    RestoreLayer(GridLayer());
    RestoreLayer(CityLayer());
}

void InvalidatePendingLayers()
{
    // Layers without a drawing in progress are unaffected, so those already committed remain
    // reusable.
    for (TLayer* layer : {static_cast<TLayer*>(&TopoLayer()), static_cast<TLayer*>(&WaterLayer()),
                          static_cast<TLayer*>(&BorderLayer()), static_cast<TLayer*>(&GridLayer()),
                          static_cast<TLayer*>(&CityLayer())})
        layer->InvalidatePendingDrawing();
}
