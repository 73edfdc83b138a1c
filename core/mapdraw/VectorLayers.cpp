/*
 * Composes the vector layers over the terrain raster in a fixed order: waters, borders, graticule,
 * towns. Each layer is redrawn only when it is no longer valid, then blended, so an unchanged
 * layer costs one blend. All sections share the drawing cache, which is written first, and the
 * waters and borders also share one rasteriser. The graticule and the towns come from drawers held
 * as plain pointers and hand on their generated objects. Cancel is checked before each section, so
 * a cancelled run leaves out the later ones.
 */
#include "core/mapdraw/VectorLayers.h"

#include "core/mapdraw/Graticule.h"
#include "core/mapdraw/Towns.h"

#include <algorithm>
#include <memory>

#include "core/geodata/GeoData.h"
#include "core/mapdraw/Borders.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/Lakes.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/Rivers.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/objects/ObjectList.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/NumericHelpers.h"

namespace {

// Owns the driver; map drawing gets only the raw pointer, so that must be taken out before this is
// reset.
std::unique_ptr<TVectorLayers> installed;
TOverlayDrawer* gridDrawer = nullptr;
TOverlayDrawer* townDrawer = nullptr;

// Centre, spans and raster size of the drawing, which every vector drawer
// projects and scales with.
void WriteDrawingCache(TMapSettingsRec& s, const TRG& raster)
{
    // An extract of 10 to 30 degrees east and 40 to 50 north gives centre 20, 45, spans 20 and 10
    // and span sum 30; a raster of 800 by 400 gives size 1200.
    const TGeoBoundsRec& e = s.Extract;
    s.DrawCentreLon = (e.LonMin + e.LonMax) / 2;
    s.DrawCentreLat = (e.LatMin + e.LatMax) / 2;
    s.DrawLonSpan = e.LonMax - e.LonMin;
    s.DrawLatSpan = e.LatMax - e.LatMin;
    s.DrawSpanSum = s.DrawLonSpan + s.DrawLatSpan;
    s.DrawRasterSize = raster.Width() + raster.Height();
    s.VisibleBounds = DrawnBounds();
}

// The land mask when it belongs to this map; without one everything counts as land.
const TRG* MaskFor(const TRG& raster, const TRG& mask)
{
    return mask.Kind() == rgkGrey8 && mask.Width() == raster.Width() && mask.Height() == raster.Height() ? &mask
                                                                                                           : nullptr;
}

// Blending and appending run for a reused layer too, so its stored objects reach the generated
// list although its drawer was not called.
void DrawOverlay(TLayer& layer, TOverlayDrawer& drawer, const char* key, TRG& raster, TObjectList& generated,
                 bool valid, bool preview)
{
    ReportSection(key, 0);
    if (!valid) {
        layer.BeginBlankDraw(raster);
        layer.BackupObjects();
        layer.ClearObjects();
        drawer.Draw(layer.GetRaster(), layer.GetObjects(), preview);
        layer.Commit();
    }
    layer.DrawOnto(raster);
    layer.AppendObjectsTo(generated);
}

} // namespace

void SetGridDrawer(TOverlayDrawer* drawer) { gridDrawer = drawer; }
TOverlayDrawer* GridDrawer() { return gridDrawer; }
void SetTownDrawer(TOverlayDrawer* drawer) { townDrawer = drawer; }
TOverlayDrawer* TownDrawer() { return townDrawer; }

bool TownLayerNeeded()
{
    const TMapSettingsHolder& d = DrawingSettings();
    return d.Rec.TownsVisible != 0 || d.GenEditList.HasInsertedCity();
}

bool LabelRasterNeeded() { return DrawingSettings().Rec.GridLabelsVisible != 0 || TownLayerNeeded(); }

void ResetWaterDrawnFlags()
{
    // The records count from 1, so the loop includes the last index and leaves entry 0 alone.
    for (int32_t i = 1; i <= kLakeRecords; ++i)
        LakeTable[i].Drawn = 0;
    for (int32_t i = 1; i <= kRiverRecords; ++i)
        RiverTable[i].Drawn = 0;
}

void TVectorLayers::DrawVectorLayers(TRG& raster, TRG& mask, TObjectList& generated, bool preview)
{
    TMapSettingsHolder& drawing = DrawingSettings();
    TMapSettingsRec& s = drawing.Rec;
    WriteDrawingCache(s, raster);
    const bool labels = LabelRasterNeeded();
    if (labels)
        CreateLabelRaster(raster.Width(), raster.Height());
    // Frees the label raster on every way out, also when a drawer throws, for example on a
    // malformed shape file.
    struct TLabelsBack {
        bool On;
        ~TLabelsBack()
        {
            if (On)
                FreeLabelRaster();
        }
    } labelsBack{labels};

    TShapeRasterizer rasterizer;
    // The context keeps a reference to the layer's raster, so it is made after BeginBlankDraw has
    // set the layer up.
    const auto context = [&](TLayer& layer) {
        return TVectorDrawContext{s, layer.GetRaster(), MaskFor(raster, mask), preview, DrawnBounds(), rasterizer,
                                  DataFolder};
    };

    if (!DrawingCancelled() && (s.RiversVisible || s.LakesVisible)) {
        ReportSection("steWaters", 0);
        ResetWaterDrawnFlags();
        TWaterLayer& water = WaterLayer();
        if (!water.IsValid()) {
            water.BeginBlankDraw(raster);
            const TVectorDrawContext c = context(water);
            TLakeChildren index;
            index.Build();
            if (s.RiversVisible) {
                TRGBRec sea;
                // The sea is recognised on the map raster below, not on the blank water layer.
                if (RiversKeepSea && GetSeaReferenceColor(s, sea))
                    rasterizer.KeepSea(&raster, sea);
                DrawLargeRivers(c, index);
                DrawSmallRivers(c, index);
                // The lakes use the same rasteriser, so the sea setting of the rivers must be gone
                // before they are drawn.
                rasterizer.KeepSea(nullptr, TRGBRec{});
            }
            if (s.LakesVisible)
                DrawLakes(c, index);
            water.Commit();
        }
        water.DrawOnto(raster);
    }

    if (!DrawingCancelled() && (s.StateBordersVisible || s.InternalBordersVisible)) {
        ReportSection("steBorders", 0);
        TBorderLayer& borders = BorderLayer();
        if (!borders.IsValid()) {
            borders.BeginBlankDraw(raster);
            DrawBorders(context(borders));
            borders.Commit();
        }
        // Opacity is a percentage applied while blending; a setting of 130 counts as 100, and -5
        // as 0.
        borders.DrawOntoWithOpacity(raster, std::clamp(s.BorderOpacity, 0, 100));
    }

    if (!DrawingCancelled() && s.GridVisible && gridDrawer)
        DrawOverlay(GridLayer(), *gridDrawer, "steGrid", raster, generated, GridLayer().IsValid(), preview);

    if (!DrawingCancelled() && TownLayerNeeded() && townDrawer)
        DrawOverlay(CityLayer(), *townDrawer, "steTowns", raster, generated, CityLayer().IsValid(), preview);

    // After a cancel the generated list may lack whole sections, so the edit list is not checked
    // against it.
    if (!DrawingCancelled() && !preview) {
        if (!s.TownsVisible)
            drawing.GenEditList.ClearDeletedCities();
        if (!s.GridLabelsVisible)
            drawing.GenEditList.ClearGridText();
        drawing.GenEditList.CheckList(generated);
    }
}

void StartVectorLayers()
{
    installed = std::make_unique<TVectorLayers>();
    SetVectorLayerDriver(installed.get());
    // Static, so the installed pointer outlives this call; a drawer set beforehand is kept.
    static TGridDrawer grid;
    if (!gridDrawer)
        SetGridDrawer(&grid);
    static TTownDrawer towns;
    if (!townDrawer)
        SetTownDrawer(&towns);
}

void StopVectorLayers()
{
    // Another driver installed in the meantime stays in place.
    if (MapDrawModuleStarted() && VectorLayerDriver() == installed.get())
        SetVectorLayerDriver(nullptr);
    installed.reset();
    // The cast gives null for an empty pointer or a drawer of another type, and either is left as
    // it is.
    if (dynamic_cast<TGridDrawer*>(gridDrawer))
        SetGridDrawer(nullptr);
    if (dynamic_cast<TTownDrawer*>(townDrawer))
        SetTownDrawer(nullptr);
}
