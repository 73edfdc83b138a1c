// The main window's map commands: each takes a restore copy of the settings,
// changes them, recomputes the margins, draws the map with Cancel, puts the
// copy back when the drawing fails or is cancelled, and records one step.
#include <QApplication>

#include "core/services/AppServices.h"
#include "core/services/Messages.h"
#include "core/settings/Localization.h"
#include "platform/MessageBoxes.h"

#include "core/document/MapDocumentFlows.h"
#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/settings/MapViewGeometry.h"
#include "editor/EditingSeam.h"
#include "editor/MainForm.h"
#include "editor/MainFormStatusBar.h"
#include "editor/MapEdgeButtons.h"
#include "editor/MapProjectionForm.h"
#include "editor/MapSizeRules.h"
#include "editor/ObjectProperties.h"
#include "platform/widgets/MapViewWidget.h"

// Width plus height of the extract in degrees, AutoProjection's measure of how much of the world
// is shown: a whole world of 360 by 180 gives 540.
double ExtractSpanSum(const TMapSettingsRec& s)
{
    return (s.Extract.LonMax - s.Extract.LonMin) + (s.Extract.LatMax - s.Extract.LatMin);
}

// Switches only when a change of extract carries the span sum across 200, so zooming about on one
// side of it leaves the projection alone. Going from 540 to 180 turns projections 0 to 2 into 4;
// going from 180 to 240 turns 3 or 4 into 0. A sum of exactly 200, before or after, switches
// nothing. The caller has to measure previousSpanSum before it changes the extract.
void AutoProjection(TMapSettingsRec& settings, double previousSpanSum)
{
    const double sum = ExtractSpanSum(settings);
    if (settings.Projection <= 2 && previousSpanSum > 200 && sum < 200)
        settings.Projection = 4;
    if ((settings.Projection == 3 || settings.Projection == 4) && previousSpanSum < 200 && sum > 200)
        settings.Projection = 0;
}

// Turns a selection on the bitmap, margins included, into a rectangle relative to the map area by
// taking off half of each margin. With marginX 40, a selection from 10 to 60 becomes 0 to 40,
// since the left edge would fall at -10. The outputs may be written even when the result is false,
// so callers must go by the return value.
bool SelectionToExtractRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t marginX,
                            int32_t marginY, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2)
{
    if (right - left <= 3 || bottom - top <= 3)
        return false;
    const int32_t mh = marginX / 2, mv = marginY / 2;
    x1 = std::max(left - mh, 0);
    y1 = std::max(top - mv, 0);
    x2 = std::max(right - mh, 0);
    y2 = std::max(bottom - mv, 0);
    // Tested again because the clamping to 0 can shrink a selection that lies mostly in the left
    // or top margin to nothing.
    return x2 - x1 > 3 && y2 - y1 > 3;
}

// Returns false while a map is being drawn, which stops a command before it overwrites
// restoreCopy_, the state that the running drawing goes back to if it fails.
bool TOrmelindMainForm::SaveMapSetting()
{
    if (ProcessManager && ProcessManager->MapDrawing)
        return false;
    AssignMapSettings(restoreCopy_, CurrentMapSettings());
    return true;
}

void TOrmelindMainForm::RestoreMapSetting()
{
    AssignMapSettings(CurrentMapSettings(), restoreCopy_);
    AssignMapSettings(DrawingSettings(), restoreCopy_);
}

// Runs CreateMap with the main window and the property form disabled, so that input there cannot
// change settings or objects halfway, then brings the scroll ranges and edge buttons in line with
// the result. It does not put the settings back on failure; DrawMapOrRestore does that.
bool TOrmelindMainForm::RunMapCreation(bool showProgress, bool allowCancel, bool hosted)
{
    if (ProcessManager)
        ProcessManager->BeginMapRun();
    editing::DiscardPendingMoves();
    if (ObjectPropertyForm)
        ObjectPropertyForm->setEnabled(false);
    // Read before the window is disabled, since disabling can cost it the activation that is given
    // back after the run.
    const bool wasActive = isActiveWindow();
    setEnabled(false);
    repaint();
    TMapRun run;
    run.ShowProgress = showProgress;
    run.AllowCancel = allowCancel;
    run.ProgressToHost = hosted;
    const bool drawn = CreateMap(*mapImage_, run);
    if (drawn) {
        const TMapSettingsRec& s = CurrentMapSettings().Rec;
        StatusFrame->SetMapSize(s.MapWidth + s.MarginX, s.MapHeight + s.MarginY, s.PixelAspect);
    }
    setEnabled(true);
    if (wasActive && isVisible())
        activateWindow();
    if (ObjectPropertyForm)
        ObjectPropertyForm->setEnabled(true);
    if (ProcessManager)
        ProcessManager->EndMapRun();
    mapImageWidget_->UpdateScrollRanges();
    mapImageWidget_->viewport()->update();
    LayoutEdgeButtons();
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
    BringEdgeButtonsToFront(FineAdjustmentVisible());
    if (ProcessManager && ProcessManager->MapWasDrawn) {
        UpdatePFControls();
        UpdatePFActions();
    }
    return drawn;
}

// Expects restoreCopy_ to be fresh from SaveMapSetting: after a failed or cancelled run the
// settings go back to whatever it holds.
bool TOrmelindMainForm::DrawMapOrRestore(bool showProgress, bool allowCancel)
{
    const bool drawn = RunMapCreation(showProgress, allowCancel, false);
    if (!drawn)
        RestoreMapSetting();
    return drawn;
}

bool TOrmelindMainForm::DrawMap(bool allowCancel) { return DrawMapOrRestore(true, allowCancel); }

// The frame shared by the commands below: change edits the current settings in place and returns
// whether there is anything to draw. On false nothing is put back, so a change must leave the
// settings untouched when it refuses; the border, projection and size dialogs therefore edit a
// copy. kind labels the history step.
template <typename Change>
void TOrmelindMainForm::SettingsCommand(int kind, bool recomputeMargins, Change change)
{
    if (!SaveMapSetting())
        return;
    if (!change(CurrentMapSettings()))
        return;
    KeepMapSizeInLimits(CurrentMapSettings().Rec);
    if (recomputeMargins)
        UpdateMapMargins(MapViewGeometry(), CurrentMapSettings().Rec);
    if (!DrawMap(true))
        return;
    // Recorded only after a successful drawing, while restoreCopy_ still holds the state before
    // the change, so a cancelled map leaves no step.
    editing::SettingsChanged(editing::TSettingsChange(kind), restoreCopy_, CurrentMapSettings());
    UpdatePFActions();
}

namespace {
constexpr int kExtract = int(editing::TSettingsChange::Extract);
constexpr int kBorder = int(editing::TSettingsChange::Border);
constexpr int kMapSize = int(editing::TSettingsChange::MapSize);
constexpr int kMapType = int(editing::TSettingsChange::MapType);
} // namespace

void TOrmelindMainForm::ExtractTemplateCommand()
{
    if (!ExtractTemplateDialog)
        return;
    // The dialog runs before SettingsCommand, so cancelling it never touches the restore copy. The
    // lambda holds chosen by reference, which is why DoneMapSettings may only follow once the
    // command has returned.
    TMapSettingsHolder chosen;
    InitMapSettings(chosen);
    AssignMapSettings(chosen, CurrentMapSettings());
    if (ExtractTemplateDialog(chosen)) {
        SettingsCommand(kExtract, true, [this, &chosen](TMapSettingsHolder& settings) {
            TMapSettingsRec& s = settings.Rec;
            CopyExtract(s, chosen.Rec);
            if (s.FixedSize) {
                // A fixed size counts the margins in, so the old ones are added back (800 + 40 =
                // 840) before SettingsCommand recomputes them for the new extract.
                s.MapWidth += s.MarginX;
                s.MapHeight += s.MarginY;
            } else {
                s.MapWidth = CurrentFittedMapWidth(MapViewGeometry());
                s.MapHeight = CurrentFittedMapHeight(MapViewGeometry());
            }
            return true;
        });
    }
    DoneMapSettings(chosen);
}

void TOrmelindMainForm::ExtractBorderCommand()
{
    if (!ExtractBorderDialog)
        return;
    // The dialog edits a copy, of which only the extract and the map size are taken over on OK;
    // anything else it changed is dropped. DoneMapSettings runs on both outcomes.
    SettingsCommand(kBorder, true, [this](TMapSettingsHolder& settings) {
        TMapSettingsHolder edited;
        InitMapSettings(edited);
        AssignMapSettings(edited, settings);
        const bool ok = ExtractBorderDialog(edited);
        if (ok) {
            CopyExtract(settings.Rec, edited.Rec);
            CopyMapSize(settings.Rec, edited.Rec);
        }
        DoneMapSettings(edited);
        return ok;
    });
}

void TOrmelindMainForm::ProjectionCommand()
{
    SettingsCommand(kExtract, true, [this](TMapSettingsHolder& settings) {
        TMapSettingsHolder edited;
        InitMapSettings(edited);
        AssignMapSettings(edited, settings);
        TMapProjectionForm& form = MapProjectionForm();
        form.move(frameGeometry().center() - form.rect().center());
        const bool ok = form.Execute(edited);
        if (ok) {
            CopyExtract(settings.Rec, edited.Rec);
            CopyMapSize(settings.Rec, edited.Rec);
        }
        DoneMapSettings(edited);
        return ok;
    });
}

void TOrmelindMainForm::ZoomExtractCommand(double factor)
{
    SettingsCommand(kExtract, true, [this, factor](TMapSettingsHolder& settings) {
        // Taken before the zoom, since AutoProjection compares the sums on both sides of the
        // change.
        const double sum = ExtractSpanSum(settings.Rec);
        ZoomExtract(settings.Rec, factor);
        if (AutoProjectionEnabled())
            AutoProjection(settings.Rec, sum);
        return true;
    });
}

void TOrmelindMainForm::ExtractFromRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    SettingsCommand(kExtract, true, [=, this](TMapSettingsHolder& settings) {
        TMapSettingsRec& s = settings.Rec;
        // Read before the extract is set, so that a fixed-size map gets its old total back
        // afterwards, whatever SetExtractFromRect did to the size.
        const int32_t totalWidth = s.MapWidth + s.MarginX, totalHeight = s.MapHeight + s.MarginY;
        const double sum = ExtractSpanSum(s);
        SetExtractFromRect(MapViewGeometry(), s, x1, y1, x2 - x1, y2 - y1);
        if (AutoProjectionEnabled())
            AutoProjection(s, sum);
        if (s.FixedSize) {
            s.MapWidth = totalWidth;
            s.MapHeight = totalHeight;
        }
        return true;
    });
}

void TOrmelindMainForm::MapImageSelectionChange()
{
    const QRect r = mapImageWidget_->Selection();
    mapImageWidget_->ClearSelection();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // QRect's right and bottom are the last pixel; the rectangle's edges lie one further.
    if (SelectionToExtractRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, mapImage_->MarginX(),
                               mapImage_->MarginY(), x1, y1, x2, y2))
        ExtractFromRect(x1, y1, x2, y2);
}

void TOrmelindMainForm::CentreToMouseCommand()
{
    SettingsCommand(kExtract, false, [this](TMapSettingsHolder& settings) {
        QPoint p = mouseDownPoint_;
        ViewPointToMapPixel(p);
        const int32_t w = mapImage_->BitmapWidth() - mapImage_->MarginX();
        const int32_t h = mapImage_->BitmapHeight() - mapImage_->MarginY();
        if (w <= 0 || h <= 0)
            return false;
        // Offset from the map's centre as a share of its size: at a width of 800, a click at 600
        // gives 200 / 800 = 0.25 and one at 200 gives -0.25.
        const double fx = double(p.x() - w / 2) / w;
        const double fy = double(p.y() - h / 2) / h;
        MoveExtract(settings.Rec, fx, fy);
        return true;
    });
}

void TOrmelindMainForm::MoveEdgeCommand(TEdgeButton& button)
{
    SettingsCommand(kBorder, true, [&button](TMapSettingsHolder& settings) {
        MoveMapEdge(button, settings.Rec);
        return true;
    });
    // RunMapCreation set the visibility before a failed drawing had its settings restored, so it
    // is derived again from the settings now in force.
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
}

void TOrmelindMainForm::MapSizeCommand()
{
    if (!MapSizeDialog)
        return;
    SettingsCommand(kMapSize, true, [this](TMapSettingsHolder& settings) {
        TMapSettingsHolder edited;
        InitMapSettings(edited);
        AssignMapSettings(edited, settings);
        const bool ok = MapSizeDialog(edited);
        if (ok) {
            CopyMapSize(settings.Rec, edited.Rec);
            ApplyPixelAspectToStyles(settings.Rec);
        }
        DoneMapSettings(edited);
        return ok;
    });
}

void TOrmelindMainForm::FitMapSizeCommand()
{
    SettingsCommand(kMapSize, false, [this](TMapSettingsHolder& settings) {
        // Refusing here means no drawing and no history step when the size is fixed or does not
        // follow the extract.
        if (!settings.Rec.FitToExtract || settings.Rec.FixedSize)
            return false;
        settings.Rec.MapWidth = CurrentFittedMapWidth(MapViewGeometry());
        settings.Rec.MapHeight = CurrentFittedMapHeight(MapViewGeometry());
        return true;
    });
}

void TOrmelindMainForm::MapTypeCommand()
{
    if (!MapTypeDialog)
        return;
    // MapTypeDialog is called without a settings record; its return value alone decides whether
    // the map is drawn and a step recorded.
    SettingsCommand(kMapType, false, [this](TMapSettingsHolder&) { return MapTypeDialog(); });
}

void TOrmelindMainForm::NewMapCommand()
{
    // Unsaved work is given up only once saved or on No (Cancel stops here).
    if (!SaveMapSetting() || !AskSaveCurrentMap())
        return;
    TMapSettingsHolder fresh;
    InitMapSettings(fresh);
    AssignMapSettings(fresh, CurrentMapSettings());
    ResetMapSettings(fresh);
    fresh.GenEditList.Clear();
    if (NewMapDialog && !NewMapDialog(fresh)) {
        DoneMapSettings(fresh);
        return;
    }
    // The restore copy is taken a second time because the question and the dialog ran in between:
    // it must hold the settings as they are now, and a drawing begun meanwhile stops the command.
    if (!SaveMapSetting()) {
        DoneMapSettings(fresh);
        return;
    }
    AssignMapSettings(CurrentMapSettings(), fresh);
    DoneMapSettings(fresh);
    // The size typed in the dialog is the map's size, fitted or not.
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    KeepMapSizeInLimits(s);
    UpdateMapMargins(MapViewGeometry(), s);
    // The previous map's objects wait aside, still shown in the view, until the
    // new map is drawn: after a Cancel or a failure the previous map is back
    // whole, its objects, name, history and modified state as they were.
    TObjectList previousObjects;
    previousObjects.CopyFrom(*MapObjects);
    ClearObjectList();
    bool drawn = false;
    try {
        // DrawMap already puts the settings back when it returns false, so only the objects are
        // left to restore below.
        drawn = DrawMap(true);
    } catch (...) {
        PutBackPreviousObjects(previousObjects, true);
        throw;
    }
    if (!drawn) {
        PutBackPreviousObjects(previousObjects, !ProcessManager || !ProcessManager->Cancelled);
        return;
    }
    // The new map is in: only now does it take its name and lose the old history.
    MakeNewMapName(MapFileName);
    editing::DeselectAll(*mapImage_);
    editing::ResetHistory();
    EditedPathId = -1;
    if (ProcessManager)
        ProcessManager->NewDocument();
    UpdateMainCaption();
}

void TOrmelindMainForm::PutBackPreviousObjects(TObjectList& previous, bool rebuildView)
{
    // The copies keep the objects' IDs and view items.
    MapObjects->CopyFrom(previous);
    // A cancelled drawing left the view as it was; a failed one may have
    // changed its items, so they are made anew from the objects.
    if (rebuildView)
        MapObjects->AddAllToView(*mapImage_);
    mapImageWidget_->viewport()->update();
    UpdatePFControls();
    UpdatePFActions();
}
