#pragma once
// Map creation: turns the current map settings into a finished map in a map
// view, in four steps in a fixed order: begin (flags, progress window, settings
// snapshot), draw the layers, finish (show the raster, re-attach the objects,
// copy the snapshot back) and end (close the progress window, report the map).
#include <string>

struct TMapSettingsHolder;
struct TWorkListResultRec;
struct TMapViewGeometry;
class TRG;
class TObjectList;
class TRGImage;

// How one map drawing runs.
struct TMapRun {
    bool ShowProgress = true;        // the progress window is shown and updated
    bool AllowCancel = true;         // its Cancel button is enabled
    bool Preview = false;            // all layers use the preview slot; no thumbnail, no
                                     // object merge, no copy-back of the settings, no "map drawn"
    bool PrepareForFlatten = false;  // the document's objects are prepared for flattening
    bool AllowCrossFade = false;     // the terrain may be cross-faded between two detail levels
    bool ProgressToHost = false;     // every progress report is forwarded to the host

    // A dialog's preview: no progress window, no Cancel, the preview slot.
    static TMapRun PreviewRun() { return TMapRun{.ShowProgress = false, .AllowCancel = false, .Preview = true}; }
};

// True when the run completed and was not cancelled; false when it was
// cancelled, failed (the error box "steErrorDuringMapCreation" was shown) or
// was refused because another run is in progress.
bool CreateMap(TRGImage& view, const TMapRun& run);

// Draws a preview of any settings into a dialog's view without touching the
// document: the current settings stand in for the run and come back afterwards,
// the map is fitted to the view (viewSize: its client area and bitmap), and the
// drawing uses the preview slot. The result is that of CreateMap.
bool DrawMapPreview(TRGImage& view, const TMapViewGeometry& viewSize,
                    const TMapSettingsHolder& settings);

// An undo or redo step's objects applied to the document's objects and the
// view, by the step's change kind. Always true.
bool ApplyObjectChanges(TRGImage& view, const TObjectList& changes, const TWorkListResultRec& result);

void BeginMapDrawing(TRG& raster, TObjectList& generated, const TMapRun& run);
void DrawMapLayers(TRG& raster, TObjectList& generated, const TMapRun& run);
void FinishMapDrawing(TRGImage& view, TRG& raster, TObjectList& generated, const TMapRun& run);
void EndMapDrawing(bool preview);

// The progress report of every drawing step (percent -1: text only). It lets
// pending window messages run, so Cancel reaches the drawing.
void ReportDrawProgress(const std::string& text, double percent);
// The same for geodata and tile loading.
void ReportLoadProgress(const std::string& text, double percent);
// Later reports map 0..100 onto from..to, until cleared.
void SetProgressSubRange(double from, double to);
void ClearProgressSubRange();

// The largest top-left part of the raster with the thumbnail's aspect, stretched
// onto the whole thumbnail.
void UpdateMapThumbnail(const TRG& raster);

// DrawnBounds empty, and widened by each drawn position.
void ResetVisibleBounds();
void ExtendVisibleBounds(double lon, double lat);
