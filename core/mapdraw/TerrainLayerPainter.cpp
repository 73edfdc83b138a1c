#include "core/mapdraw/TerrainLayerPainter.h"

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

void ClearTable(TEdgeCoverageTable& table)
{
    for (auto& row : table.Rows)
        for (auto& entry : row)
            entry = {TEdgeCoverageTable::EmptyColumn, 1.0f};
}

std::unique_ptr<TTerrainLayerPainter> installed;

} // namespace

TTerrainLayerPainter::TTerrainLayerPainter()
{
    for (auto& table : Coverage) {
        table = std::make_unique<TEdgeCoverageTable>();
        ClearTable(*table);
    }
}

TEdgeCoverageTable& TTerrainLayerPainter::CoverageOf(int32_t slot)
{
    return *Coverage[std::size_t(checked::InRange(slot, 0, LayerSlotCount - 1, "layer slot"))];
}

void TTerrainLayerPainter::BeginRun()
{
    ClearEdgeCoverage();
    EnsureVegetationData(DrawingSettings().Rec);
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
    DrawTerrainLevels(d, topo.GetRaster(), topo.GetMaskRaster(), allowCrossFade);
    topo.Commit();
    topo.StoreBounds();
    // The slot's table is backed up first, as the raster and the mask were.
    TEdgeCoverageTable& current = CoverageOf(CurrentLayerSlot());
    CoverageOf(BackupSlot) = current;
    current = EdgeCoverage();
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
