#pragma once
// What map creation asks of the terrain drawing: the terrain layer's redraw and
// the run state that goes with it (the outline's edge coverage, the colour data).
#include <cstdint>

class TRG;
struct TEdgeCoverageTable;
struct TMapSettingsRec;

class TTerrainPainter {
public:
    virtual ~TTerrainPainter() = default;
    // At the start of every drawing: clear the edge coverage and load the
    // vegetation or satellite colours when the drawing settings use them.
    virtual void BeginRun() = 0;
    // Redraws the terrain layer in its current slot from DrawingSettings: backs the
    // slot up, draws the raster and the land mask (cross-faded between two levels
    // when allowed), commits, and stores the drawn bounds and the edge coverage.
    virtual void RedrawTerrain(TRG& runRaster, bool allowCrossFade) = 0;
    // The edge coverage of the current slot becomes the run's (a reused terrain).
    virtual void RestoreCoverage() = 0;
    // Cancel: the current slot's edge coverage goes back to the backup slot's.
    virtual void RestoreBackupCoverage() = 0;
    // The edge coverage kept with a layer slot (0..2), which map documents store
    // with the terrain; nullptr where the painter keeps none.
    virtual TEdgeCoverageTable* SlotCoverage(int32_t slot) { (void)slot; return nullptr; }
    // The terrain of a run to come, drawn meanwhile on another thread (a film
    // knows its next frames): the redraw of those settings takes it instead of
    // drawing. The picture is the same bit for bit. Drawing on one core, nothing
    // is drawn ahead.
    virtual void DrawAhead(const TMapSettingsRec& settings, bool allowCrossFade)
    {
        (void)settings;
        (void)allowCrossFade;
    }
    // Drops what was drawn ahead and not taken, and stops what is being drawn.
    virtual void DropAhead() {}
};
