#include "core/mapdraw/MapCreation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "core/services/Messages.h"
#include "core/services/ProgressWindow.h"
#include "core/geodata/GeoDataError.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/MapObjectsHandOver.h"
#include "core/mapdraw/TerrainPainter.h"
#include "core/mapdraw/VectorLayerDriver.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "base/RangeError.h"
#include "platform/MessagePump.h"

namespace {

// How long reports that change little go unshown.
constexpr int64_t kProgressQuiet = 20'000'000;

// The message of a geodata file error, empty for any other failure.
std::string GeoDataFaultOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GeoDataFileError& e) {
        return e.what();
    } catch (...) {
    }
    return {};
}

} // namespace

bool CreateMap(TRGImage& view, const TMapRun& run)
{
    // The routines of the run must not change the cursor.
    DisableBusyCursor();
    struct TCursorBack {
        ~TCursorBack() { EnableBusyCursor(); }
    } cursorBack;
    if (ProcessManager->MapDrawing)
        return false;
    bool result = false;
    TRG raster;
    TObjectList generated;
    try {
        BeginMapDrawing(raster, generated, run);
        FinishMapDrawing(view, raster, generated, run);
        result = !ProcessManager->Cancelled;
    } catch (...) {
        // A layer left half drawn must be redrawn by the next run, not reused.
        InvalidatePendingLayers();
        try {
            // A geodata file read during the run (the colour grid) is named with its fault.
            const std::string detail = GeoDataFaultOf(std::current_exception());
            if (detail.empty())
                ShowErrorMessage("steErrorDuringMapCreation");
            else
                ShowErrorMessage("steErrorDuringMapCreation", detail);
        } catch (...) {
            // The run ends (window closed, running flag cleared) even when the
            // error box itself fails, so later runs are not refused for ever.
            EndMapDrawing(run.Preview);
            throw;
        }
        result = false;
    }
    // Not from a destructor: what fails while the run ends reaches the caller
    // instead of ending the program.
    EndMapDrawing(run.Preview);
    return result;
}

bool DrawMapPreview(TRGImage& view, const TMapViewGeometry& viewSize,
                    const TMapSettingsHolder& settings)
{
    TMapSettingsHolder saved;
    InitMapSettings(saved);
    AssignMapSettings(saved, CurrentMapSettings());
    const auto putBack = [&] {
        AssignMapSettings(CurrentMapSettings(), saved);
        DoneMapSettings(saved);
    };
    bool result = false;
    try {
        AssignMapSettings(CurrentMapSettings(), settings);
        FitMapSize(viewSize, CurrentMapSettings().Rec);
        result = CreateMap(view, TMapRun::PreviewRun());
    } catch (...) {
        // The document's settings come back whatever failed.
        putBack();
        throw;
    }
    putBack();
    return result;
}

bool ApplyObjectChanges(TRGImage& view, const TObjectList& changes, const TWorkListResultRec& result)
{
    BeginBusy();
    struct TBusyBack {
        ~TBusyBack() { EndBusy(); }
    } busyBack;
    MapObjects->ApplyChanges(view, changes, result.ObjectChangeKind);
    return true;
}

void BeginMapDrawing(TRG& raster, TObjectList& generated, const TMapRun& run)
{
    DrawProgress().Shown = false;
    ProcessManager->ShowProgress = run.ShowProgress ? 1 : 0;
    ProcessManager->Cancelled = 0;
    ProcessManager->MapDrawing = 1;
    KartenZeichnenInfoFenster->Oeffnen(run.AllowCancel, run.ProgressToHost);
    // The moved rotation centre stays in the current settings even after a Cancel.
    if (const auto& normalise = ExtractNormaliser())
        normalise(CurrentMapSettings());
    AssignMapSettings(DrawingSettings(), CurrentMapSettings());
    DrawMapLayers(raster, generated, run);
}

void DrawMapLayers(TRG& raster, TObjectList& generated, const TMapRun& run)
{
    const bool preview = run.Preview;
    TTerrainPainter* painter = TerrainPainter();
    ResetVisibleBounds();
    if (painter)
        painter->BeginRun();

    DrawingCrossFade() = run.AllowCrossFade;
    const TMapSettingsRec& settings = DrawingSettings().Rec;
    raster.Allocate(settings.MapWidth, settings.MapHeight, rgkRGB);
    ClearLayerChangeFlags();
    ClearProgressSubRange();

    TTopoLayer& topo = TopoLayer();
    topo.SelectSlot(preview);
    if (!topo.IsValid() && painter)
        painter->RedrawTerrain(raster, run.AllowCrossFade);

    // A valid cached terrain restores exactly the state of the run that drew it.
    if (topo.SlotValid()) {
        topo.CopyRasterTo(raster);
        topo.RestoreBounds();
        if (painter)
            painter->RestoreCoverage();
    }

    if (!ProcessManager->Cancelled)
        if (TVectorLayerDriver* driver = VectorLayerDriver())
            driver->DrawVectorLayers(raster, topo.GetMaskRaster(), generated, preview);
}

void FinishMapDrawing(TRGImage& view, TRG& raster, TObjectList& generated, const TMapRun& run)
{
    if (ProcessManager->Cancelled) {
        RestoreAllLayers();
        if (TopoLayer().Changed)
            if (TTerrainPainter* painter = TerrainPainter())
                painter->RestoreBackupCoverage();
        return;
    }
    const TMapSettingsRec& settings = DrawingSettings().Rec;
    view.ShowRGWithMargin(raster, settings.MarginX, settings.MarginY,
                          RGBRecToColor(settings.BackgroundColor), settings.BackgroundTransparent != 0);
    if (run.Preview)
        return;
    UpdateMapThumbnail(raster);
    if (TMapObjectsHandOver* handOver = ObjectsHandOver())
        handOver->AttachObjects(view, *MapObjects, generated, CurrentMapSettings().Rec.PixelAspect,
                                run.PrepareForFlatten);
    // Carries back what the run changed in its snapshot (the tidied edit list).
    AssignMapSettings(CurrentMapSettings(), DrawingSettings());
}

void EndMapDrawing(bool preview)
{
    // Cleared last, and also when closing the window or the map-drawn refresh
    // fails, so that later runs are not refused for ever.
    struct TRunningOff {
        ~TRunningOff() { ProcessManager->MapDrawing = 0; }
    } runningOff;
    KartenZeichnenInfoFenster->Schliessen();
    if (!preview && !ProcessManager->Cancelled)
        ProcessManager->MapDrawn();
}

void ReportDrawProgress(const std::string& text, double percent)
{
    TDrawProgress& progress = DrawProgress();
    if (progress.SubRange && percent != -1)
        percent = progress.From + percent * (progress.To - progress.From) / 100;
    progress.Text = text;
    progress.Percent = percent;
    // A town or a river a report: the window is shown each new text, each whole
    // point and every 20 ms, and served as often, which keeps Cancel prompt.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (progress.Shown && text == progress.ShownText && std::abs(percent - progress.ShownPercent) < 1 &&
        (percent == -1) == (progress.ShownPercent == -1) && now - progress.ShownAt < kProgressQuiet)
        return;
    progress.Shown = true;
    progress.ShownText = text;
    progress.ShownPercent = percent;
    progress.ShownAt = now;
    KartenZeichnenInfoFenster->FortschrittsAnzeige(text, percent);
    ProcessPendingMessages();
}

void ReportLoadProgress(const std::string& text, double percent)
{
    ReportDrawProgress(text, percent);
}

void SetProgressSubRange(double from, double to)
{
    TDrawProgress& progress = DrawProgress();
    progress.SubRange = true;
    progress.From = from;
    progress.To = to;
}

void ClearProgressSubRange()
{
    DrawProgress().SubRange = false;
}

void UpdateMapThumbnail(const TRG& raster)
{
    const int32_t w = raster.Width();
    const int32_t h = raster.Height();
    if (w <= 0 || h <= 0)
        return;
    constexpr double thumbAspect = double(MapThumbnailWidth) / MapThumbnailHeight;
    const double aspect = double(w) / h;
    int32_t srcW = w;
    int32_t srcH = h;
    if (thumbAspect > aspect)
        srcH = std::max(1, checked::Round(h * aspect / thumbAspect));
    else
        srcW = std::max(1, checked::Round(w * thumbAspect / aspect));
    StretchDrawRG(raster, 0, 0, MapThumbnailWidth, MapThumbnailHeight, 0, 0, srcW, srcH,
                  MapThumbnail());
}

void ResetVisibleBounds()
{
    DrawnBounds() = TGeoBoundsRec{180, -180, 90, -90};
}

void ExtendVisibleBounds(double lon, double lat)
{
    TGeoBoundsRec& b = DrawnBounds();
    b.LonMin = std::min(b.LonMin, lon);
    b.LonMax = std::max(b.LonMax, lon);
    b.LatMin = std::min(b.LatMin, lat);
    b.LatMax = std::max(b.LatMax, lat);
}
