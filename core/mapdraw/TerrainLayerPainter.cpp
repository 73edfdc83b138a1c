#include "core/mapdraw/TerrainLayerPainter.h"

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/mapdraw/RowBands.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "platform/MessagePump.h"

namespace {

std::unique_ptr<TTerrainLayerPainter> installed;

// The terrain of a run's settings into fresh rasters, as the run's redraw draws
// it into the terrain layer: the map raster as the run allocates it, an all-sea
// mask, an empty extent and coverage table.
void DrawTerrainOf(const TMapSettingsRec& s, bool allowCrossFade, const std::function<bool()>& cancelled,
                   TTerrainDrawn& drawn)
{
    TRG runRaster;
    runRaster.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
    AssignRG(drawn.Raster, runRaster);
    drawn.Mask.Allocate(s.MapWidth, s.MapHeight, rgkGrey8);
    ResetVisibleBounds(drawn.Bounds);
    drawn.Coverage = std::make_unique<TEdgeCoverageTable>();
    ClearEdgeCoverageTable(*drawn.Coverage);
    TTerrainDrawing d{s, drawn.Bounds, {}, cancelled, {}, {}};
    d.Coverage = drawn.Coverage.get();
    d.CoverageToAlpha = s.BackgroundTransparent != 0;
    DrawTerrainLevels(d, drawn.Raster, drawn.Mask, allowCrossFade);
}

} // namespace

TTerrainLayerPainter::TTerrainLayerPainter() : Ahead(DrawTerrainOf)
{
    for (auto& table : Coverage) {
        table = std::make_unique<TEdgeCoverageTable>();
        ClearEdgeCoverageTable(*table);
    }
}

TEdgeCoverageTable& TTerrainLayerPainter::CoverageOf(int32_t slot)
{
    return *Coverage[std::size_t(checked::InRange(slot, 0, LayerSlotCount - 1, "layer slot"))];
}

void TTerrainLayerPainter::BeginRun()
{
    ClearEdgeCoverage();
    PrepareData(DrawingSettings().Rec);
}

void TTerrainLayerPainter::PrepareData(const TMapSettingsRec& settings)
{
    EnsureVegetationData(settings);
    // Tiles come from the data folder; a changed folder brings other tiles.
    TTileCache& tiles = TileCache();
    if (!tiles.FileSource() || tiles.FileSource() == TileFiles.get()) {
        const std::string root = DataFolder.empty() || DataFolder.back() == '/' ? DataFolder : DataFolder + "/";
        if (!TileFiles || TileFiles->Root() != root) {
            TileFiles = std::make_unique<TServerTileFiles>(root);
            tiles.SetFileSource(TileFiles.get());
            tiles.Clear();
        }
    }
}

void TTerrainLayerPainter::RedrawTerrain(TRG& runRaster, bool allowCrossFade)
{
    TTopoLayer& topo = TopoLayer();
    topo.BeginDraw(runRaster);
    topo.BeginMask(runRaster);
    const TMapSettingsRec& s = DrawingSettings().Rec;
    const bool transparent = s.BackgroundTransparent != 0;
    TTerrainDrawing d{s, DrawnBounds(), ReportDrawProgress, [] { return ProcessManager->Cancelled != 0; }, {}, {}};
    d.SetProgressSubRange = [](bool on, double from, double to) {
        if (on)
            SetProgressSubRange(from, to);
        else
            ClearProgressSubRange();
    };
    d.Coverage = &EdgeCoverage();
    d.CoverageToAlpha = transparent;
    TTerrainDrawn ahead;
    if (Ahead.Take(s, allowCrossFade, ahead, ProcessPendingMessages, d.Cancelled)) {
        // The planes of the drawing ahead; the layer's canvas stays as BeginDraw left it.
        topo.GetRaster().Swap(ahead.Raster);
        topo.GetMaskRaster().Swap(ahead.Mask);
        // Widened by the extent drawn, as the passes widen the run's own.
        if (ahead.Bounds.LonMin <= ahead.Bounds.LonMax) {
            ExtendVisibleBounds(d.DrawnBounds, ahead.Bounds.LonMin, ahead.Bounds.LatMin);
            ExtendVisibleBounds(d.DrawnBounds, ahead.Bounds.LonMax, ahead.Bounds.LatMax);
        }
        EdgeCoverage() = *ahead.Coverage;
    } else {
        // What is drawn ahead meanwhile keeps to its own rasters, and to the world
        // grids, which are only read.
        DrawTerrainLevels(d, topo.GetRaster(), topo.GetMaskRaster(), allowCrossFade);
    }
    topo.Commit();
    topo.StoreBounds();
    // The slot's table is backed up first, as the raster and the mask were.
    TEdgeCoverageTable& current = CoverageOf(CurrentLayerSlot());
    CoverageOf(BackupSlot) = current;
    current = EdgeCoverage();
}

void TTerrainLayerPainter::DrawAhead(const TMapSettingsRec& settings, bool allowCrossFade)
{
    // The tile levels stay with the runs themselves: a missing tile may be fetched
    // or asked for, which only the window's thread may do.
    if (RowBandThreads(0) <= 1 || ChooseTerrainLevel(settings).Level > 1)
        return;
    // Loaded here, on the window's thread, before the drawing reads them.
    PrepareData(settings);
    Ahead.Queue(settings, allowCrossFade);
}

void TTerrainLayerPainter::DropAhead()
{
    Ahead.Drop();
    Ahead.Calm();
}

void TTerrainLayerPainter::RestoreCoverage() { EdgeCoverage() = CoverageOf(CurrentLayerSlot()); }

void TTerrainLayerPainter::RestoreBackupCoverage() { CoverageOf(CurrentLayerSlot()) = CoverageOf(BackupSlot); }

void StartTerrainBackground()
{
    installed = std::make_unique<TTerrainLayerPainter>();
    SetTerrainPainter(installed.get());
}

void StopTerrainBackground()
{
    if (installed && TileCache().FileSource() == installed->TileFileSource())
        TileCache().SetFileSource(nullptr);
    if (MapDrawModuleStarted() && TerrainPainter() == installed.get())
        SetTerrainPainter(nullptr);
    installed.reset();
}
