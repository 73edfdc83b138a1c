#pragma once
// The terrain layer's redraw as map creation calls it: the layer protocol around
// the terrain passes (backup, mask, commit, bounds) and the outline coverage kept
// per layer slot, so that a reused or restored terrain brings its own table back.
#include <array>
#include <memory>

#include "core/geodata/GeoServer.h"
#include "core/geodata/TileCache.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/TerrainAhead.h"
#include "core/mapdraw/TerrainPainter.h"

class TTerrainLayerPainter final : public TTerrainPainter {
public:
    TTerrainLayerPainter();

    void BeginRun() override;
    void RedrawTerrain(TRG& runRaster, bool allowCrossFade) override;
    void RestoreCoverage() override;
    void RestoreBackupCoverage() override;
    TEdgeCoverageTable* SlotCoverage(int32_t slot) override { return &CoverageOf(slot); }
    void DrawAhead(const TMapSettingsRec& settings, bool allowCrossFade) override;
    void DropAhead() override;

    TEdgeCoverageTable& CoverageOf(int32_t slot);
    const TTileFileSource* TileFileSource() const { return TileFiles.get(); }
    TTerrainAhead& AheadDrawings() { return Ahead; }

private:
    // The vegetation colours and the tiles the settings' terrain is drawn from.
    void PrepareData(const TMapSettingsRec& settings);

    std::array<std::unique_ptr<TEdgeCoverageTable>, LayerSlotCount> Coverage;
    // The tile files of the data folder, unless another source was installed.
    std::unique_ptr<TServerTileFiles> TileFiles;
    // Last, so that it stops before what its drawings use goes.
    TTerrainAhead Ahead;
};

// Installs the terrain painter in map drawing (after StartMapDrawModule), and
// takes it out again (before StopMapDrawModule).
void StartTerrainBackground();
void StopTerrainBackground();
