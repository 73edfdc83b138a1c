// The main window's action table and menus, and its edit, view and help commands.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

#include "core/services/Help.h"
#include "core/services/Web.h"
#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterQImage.h"
#include "core/mapdraw/MapCreation.h"
#include "core/objects/WorkListResult.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/settings/MapViewGeometry.h"
#include "base/RangeError.h"
#include "editor/EditingSeam.h"
#include "editor/MainForm.h"
#include "editor/FileCommands.h"
#include "editor/MainFormStandardBar.h"
#include "editor/MainFormToolBar.h"
#include "editor/MapEdgeButtons.h"
#include "editor/ProgrammInfo.h"
#include "editor/QSStart.h"
#include "editor/ZoomSteps.h"
#include "platform/Clipboard.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/widgets/ProgramChannel.h"

// Creates an action owned by the window, records it in actions_ under its name and adds it to the
// window itself, so its shortcut works even if no menu shows it. The name is the key by which
// menus, bars and UpdatePFActions find the action, so it must be unique: a second action of the
// same name would replace the first in the table while the first lived on as a child of the
// window.
QAction* TOrmelindMainForm::AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                                      std::function<void()> effect)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // With window scope the keys answer wherever the focus is inside this window. An empty
    // sequence leaves the action without keys, and one can still be set later, as CreateMenus does
    // for QSStartAction.
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The effect hangs on triggered, not toggled: a click or shortcut runs it, a setChecked from
    // code does not. A null effect is allowed, for actions whose handler is connected separately
    // or whose check mark is all that counts.
    connect(a, &QAction::triggered, this, [effect = std::move(effect)] {
        if (effect)
            effect();
    });
    actions_[name] = a;
    addAction(a);
    return a;
}

namespace {
// Actions enabled before the first map is drawn.
const char* const kInitiallyEnabled[] = {
    "FileNewAction", "FileOpenAction", "FileExitAction", "ViewStandardAction", "ViewToolAction", "ViewStatusAction",
    "ExtrasStudioAction", "HelpOrmelindAction", "HelpHomepageAction", "HelpContactAction", "HelpInfoAction"};
} // namespace

// Fills the action table and sets the state that holds until the first map is drawn. It has to run
// before CreateMenus, which looks the actions up by name, and after mapImage_ has been created,
// because several effects keep a pointer to it.
void TOrmelindMainForm::CreateActions()
{
    // This raw pointer is copied into the editing lambdas below. The object behind mapImage_ must
    // therefore exist by now and must not be exchanged while the actions live.
    TRGImage* view = mapImage_.get();
    // File (the file commands fill these in).
    AddAction("FileNewAction", "ste&NewMap_ppp", QKeySequence("Ctrl+N"), [this] { NewMapCommand(); });
    AddAction("FileOpenAction", "ste&OpenMap_ppp", QKeySequence("Ctrl+O"), nullptr);
    AddAction("FileSaveAction", "ste&SaveMap", QKeySequence("Ctrl+S"), nullptr);
    AddAction("FileSaveAsAction", "steSaveMap&As_ppp", {}, nullptr);
    AddAction("FileImportObjectsAction", "ste&ObjectFile_ppp", {}, nullptr);
    AddAction("FileExportObjectsAction", "ste&ObjectFile_ppp", {}, nullptr);
    AddAction("FilePrintAction", "ste&PrintMap_ppp", QKeySequence("Ctrl+P"), nullptr);
    AddAction("FileExitAction", "ste&Exit", QKeySequence("Alt+F4"), [this] { close(); });
    // Map settings.
    AddAction("MapExtractTemplateAction", "ste&Templates_ppp", {}, [this] { ExtractTemplateCommand(); });
    AddAction("MapExtractBorderAction", "steMap&Border_ppp", {}, [this] { ExtractBorderCommand(); });
    ProjectionAction = AddAction("MapExtractProjectionAction", "steMap&Projection_ppp", {}, [this] { ProjectionCommand(); });
    MapExtractAutoMenu = AddAction("MapExtractAutoMenu", "ste&AutoProjection", {}, nullptr);
    MapExtractAutoMenu->setCheckable(true);
    MapExtractAutoMenu->setChecked(true);
    // The sign runs against the caption: zooming the extract in passes a negative step, zooming
    // out a positive one.
    AddAction("MapExtractZoomInAction", "steZoom&In", {}, [this] { ZoomExtractCommand(-0.1); });
    AddAction("MapExtractZoomOutAction", "steZoom&Out", {}, [this] { ZoomExtractCommand(0.1); });
    AddAction("MapSizeAdjustAction", "ste&Adjust_ppp", {}, [this] { MapSizeCommand(); });
    AddAction("MapSizeFitAction", "ste&FitIntoWorkArea", {}, [this] { FitMapSizeCommand(); });
    AddAction("MapTypeAction", "steMap&Type_ppp", {}, [this] { MapTypeCommand(); });
    AddAction("MapCentreToMousePosAction", "steCentreMapToMousePosition", {}, [this] { CentreToMouseCommand(); });
    // Edit.
    AddAction("EditUndoAction", "ste&Undo", QKeySequence("Ctrl+Z"), [this] { UndoCommand(); });
    AddAction("EditRedoAction", "ste&Redo", QKeySequence("Ctrl+Y"), [this] { RedoCommand(); });
    AddAction("EditCutAction", "ste&Cut", QKeySequence("Ctrl+X"), [this, view] {
        editing::CutSelectedObjects(*view);
        UpdatePFActions();
    });
    AddAction("EditCopyAction", "ste&Copy", QKeySequence("Ctrl+C"), [this, view] {
        editing::CopySelectedObjects(*view);
        UpdatePFActions();
    });
    AddAction("EditCopyMapAction", "steCopyComplete&Map", QKeySequence("Ctrl+Shift+C"), [this] { CopyMapCommand(); });
    AddAction("EditPasteAction", "ste&Paste", QKeySequence("Ctrl+V"), [this] { PasteCommand(); });
    AddAction("EditDeleteAction", "ste&Delete", QKeySequence(Qt::Key_Delete), [this, view] {
        editing::DeleteSelectedObjects(*view);
        UpdatePFActions();
    });
    // Builds the effect for one of the four arrange actions. The direction is captured by value,
    // since the parameter is long gone when the action is triggered.
    auto arrange = [this, view](editing::TArrange how) {
        return [this, view, how] {
            editing::Arrange(*view, how);
            UpdatePFActions();
        };
    };
    AddAction("EditArrangeToFrontAction", "ste&BringToFront", {}, arrange(editing::TArrange::ToFront));
    AddAction("EditArrangeToBackAction", "ste&SentToBack", {}, arrange(editing::TArrange::ToBack));
    AddAction("EditArrangeOneToFrontAction", "ste&OneToFront", {}, arrange(editing::TArrange::OneToFront));
    AddAction("EditArrangeOneToBackAction", "ste&OneToBack", {}, arrange(editing::TArrange::OneToBack));
    // View.
    AddAction("ViewOneToOneAction", "ste&OriginalSize_SC", {}, [this] { ZoomSet(100); });
    AddAction("ViewFitAction", "ste&Fit_SC", {}, [this] { ZoomFit(); });
    // The zoom is read at the moment of the click, not when the action is made, so the step starts
    // from whatever a fit or typed value has left in the view.
    AddAction("ViewZoomInAction", "steScale&Up", {}, [this] { ZoomSet(NextZoomUp(mapImage_->ZoomPercent())); });
    AddAction("ViewZoomOutAction", "steScale&Down", {}, [this] { ZoomSet(NextZoomDown(mapImage_->ZoomPercent())); });
    for (const char* name : {"ViewStandardAction", "ViewToolAction", "ViewStatusAction"}) {
        // The std::string keys make the lookup compare text instead of pointers. A name added to
        // the loop needs a caption here as well, because at() throws for a missing key.
        static const std::map<std::string, const char*> captions{{"ViewStandardAction", "ste&StandardBar"},
                                                                 {"ViewToolAction", "ste&ToolBar"},
                                                                 {"ViewStatusAction", "ste&StatusBar"}};
        QAction* a = AddAction(name, captions.at(name), {}, nullptr);
        a->setCheckable(true);
        a->setChecked(true);
        // Qt flips the check mark before it emits triggered, so the layout runs with the new state
        // already in place. The edge buttons follow after the layout because they are refreshed
        // for the window as it then stands.
        connect(a, &QAction::triggered, this, [this] {
            LayoutWindow();
            RefreshEdgeButtons();
        });
    }
    QAction* props = AddAction("ViewObjectPropertiesAction", "steObjectProperties", {}, nullptr);
    props->setCheckable(true);
    props->setChecked(true);
    // The handler gets the new check state. As it listens to triggered, code can set the check
    // mark to match the window without calling SetObjectPropertiesVisible again.
    connect(props, &QAction::triggered, this, [this](bool checked) { SetObjectPropertiesVisible(checked); });
    FineAdjustmentAction = AddAction("ViewFineAdjustmentAction", "ste&MapborderFineAdjustment", {}, nullptr);
    FineAdjustmentAction->setCheckable(true);
    FineAdjustmentAction->setChecked(true);
    // Here toggled is used, so a change of the check mark from code updates the edge buttons too.
    // The connection is made after setChecked(true), which keeps the handler from running while
    // the window is still being built.
    connect(FineAdjustmentAction, &QAction::toggled, this, [this] {
        UpdateEdgeButtonVisibility(FineAdjustmentVisible());
        BringEdgeButtonsToFront(FineAdjustmentVisible());
    });
    // Tools and help.
    AddAction("ExtrasStudioAction", "&Ormelind Studio...", {},
              [] { platform::RaiseOrStart(platform::ProgramLink(), platform::TProgramId::Studio); });
    AddAction("HelpOrmelindAction", "steOrmelind&Help_ppp", QKeySequence(Qt::Key_F1), [] { ShowHelpContents(); });
    AddAction("HelpHomepageAction", "steQuarvo&Homepage_ppp", {}, [] { Web().OpenHomePage(); });
    AddAction("HelpContactAction", "ste&Contact_ppp", {}, [] { ShowHelpContext(150); });
    AddAction("HelpInfoAction", "ste&InfoAboutOrmelind_ppp", {}, [] { ShowAbout(); });
    // Tool modes: one of them is checked.
    modeGroup_ = new QActionGroup(this);
    modeGroup_->setExclusive(true);
    // The row number is the mode value handed to SelectMode, so the order of the rows is fixed:
    // row 4, for instance, selects the city search. A row inserted or moved would make the actions
    // after it choose other tools.
    const char* const modes[10][2] = {{"ModeExtractAction", "steModeMapExtract_(M)"},
                                      {"ModeObjectAction", "steModeMapObjects_(O)"},
                                      {"ModeScrollAction", "steModeMapScroll_(S)"},
                                      {"ModeZoomAction", "steModeMapZoom_(Z)"},
                                      {"ModeCityAction", "steModeSearchCity_(F)"},
                                      {"ModeTextAction", "steModeText"},
                                      {"ModeSymbolAction", "steModeSymbol"},
                                      {"ModePictureAction", "steModePicture"},
                                      {"ModePathNewAction", "steModePathNew"},
                                      {"ModePathEditAction", "steModePathEdit_(P)"}};
    for (int i = 0; i < 10; ++i) {
        // The index is captured by value; a captured reference would point to a loop variable that
        // no longer exists when the tool is chosen.
        QAction* a = AddAction(modes[i][0], modes[i][1], {}, [this, i] { SelectMode(i); });
        a->setCheckable(true);
        modeGroup_->addAction(a);
    }
    // Marks the starting tool in the group. As setChecked does not emit triggered, SelectMode is
    // not called here.
    Action("ModeExtractAction")->setChecked(true);
    // Context menus.
    AddAction("PopUpObjectPropAction", "steObjectProperties", {}, [this] { SetObjectPropertiesVisible(true); });
    // Deletes by the same call as EditDeleteAction, but UpdatePFActions enables this entry by a
    // selected path point instead of by any selection.
    AddAction("PopUpPathPointDeleteAction", "steDeletePathPoint", {}, [this, view] {
        editing::DeleteSelectedObjects(*view);
        UpdatePFActions();
    });
    AddAction("PopUpPathDeleteAction", "steDeleteCompletePath", {}, [this, view] {
        editing::DeleteCurrentPath(*view);
        UpdatePFActions();
    });
    AddAction("PopUpPathChangeAction", "steChangeToOtherPath", {}, [this, view] {
        editing::SelectNextPath(*view);
        UpdatePFActions();
    });
    AddAction("PopUpPathPropertiesAction", "stePathProperties", {}, [this] { SetObjectPropertiesVisible(true); });
    AddAction("QSStartAction", "Start", {}, [this] { QSStartMenuClick(); });

    // Until the first map is drawn only these are enabled.
    for (auto& [name, a] : actions_)
        a->setEnabled(false);
    // A name in the list must have been registered above, because the looked-up action is used
    // without a test.
    for (const char* name : kInitiallyEnabled)
        Action(name)->setEnabled(true);
    // UpdatePFActions does not touch this action or QSStartAction, so the general disabling above
    // would stay in force for both if they were not enabled here.
    MapExtractAutoMenu->setEnabled(true);
    Action("QSStartAction")->setEnabled(true);
}

// Hangs the actions made by CreateActions into the menu bar and the context menus. One QAction may
// stand in several menus and on a button, so enabling, checking or renaming it once changes every
// place where it is shown. No effect is connected here.
void TOrmelindMainForm::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    auto add = [this](QMenu* menu, const char* name) { menu->addAction(Action(name)); };
    QMenu* file = bar->addMenu("ste&File");
    add(file, "FileNewAction");
    add(file, "FileOpenAction");
    add(file, "FileSaveAction");
    add(file, "FileSaveAsAction");
    file->addSeparator();
    add(file->addMenu("ste&Import"), "FileImportObjectsAction");
    add(file->addMenu("ste&Export"), "FileExportObjectsAction");
    file->addSeparator();
    add(file, "FilePrintAction");
    file->addSeparator();
    add(file, "FileExitAction");

    QMenu* settings = bar->addMenu("ste&MapSettings");
    QMenu* extract = settings->addMenu("steMap&Extract");
    add(extract, "MapExtractTemplateAction");
    add(extract, "MapExtractBorderAction");
    add(extract, "MapExtractProjectionAction");
    add(extract, "MapExtractAutoMenu");
    extract->addSeparator();
    add(extract, "MapExtractZoomInAction");
    add(extract, "MapExtractZoomOutAction");
    QMenu* size = settings->addMenu("steMap&Size");
    add(size, "MapSizeAdjustAction");
    add(size, "MapSizeFitAction");
    add(settings, "MapTypeAction");

    // Makes a new submenu for the parent on each call, as the Edit menu and the context menu need
    // one each. The four actions inside are shared by both.
    auto arrangeMenu = [&](QMenu* parent) {
        QMenu* m = parent->addMenu("ste&Arrange");
        add(m, "EditArrangeToFrontAction");
        add(m, "EditArrangeToBackAction");
        add(m, "EditArrangeOneToFrontAction");
        add(m, "EditArrangeOneToBackAction");
    };
    QMenu* edit = bar->addMenu("ste&Edit");
    add(edit, "EditUndoAction");
    add(edit, "EditRedoAction");
    edit->addSeparator();
    for (const char* name : {"EditCutAction", "EditCopyAction", "EditCopyMapAction", "EditPasteAction", "EditDeleteAction"})
        add(edit, name);
    edit->addSeparator();
    arrangeMenu(edit);

    QMenu* viewMenu = bar->addMenu("ste&View");
    for (const char* name : {"ViewOneToOneAction", "ViewFitAction", "ViewZoomInAction", "ViewZoomOutAction"})
        add(viewMenu, name);
    viewMenu->addSeparator();
    for (const char* name : {"ViewStandardAction", "ViewToolAction", "ViewStatusAction", "ViewObjectPropertiesAction",
                             "ViewFineAdjustmentAction"})
        add(viewMenu, name);
    add(bar->addMenu("ste&Tools"), "ExtrasStudioAction");
    QMenu* help = bar->addMenu("ste&Help");
    add(help, "HelpOrmelindAction");
    help->addSeparator();
    add(help, "HelpHomepageAction");
    add(help, "HelpContactAction");
    help->addSeparator();
    add(help, "HelpInfoAction");
    // The developers' menu has no place in the menu bar; its item answers Ctrl+Alt+Shift+Q.
    QMenu* qs = new QMenu("QS", this);
    qs->setObjectName("QSMenu");
    add(qs, "QSStartAction");
    // The keys are set here because AddAction got none for this action. Its context is then Qt's
    // default, the window, and since AddAction has put the action on the window the keys work
    // without the menu ever being opened.
    Action("QSStartAction")->setShortcut(QKeySequence("Ctrl+Alt+Shift+Q"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    add(PopupMenu, "MapCentreToMousePosAction");
    PopupMenu->addSeparator();
    for (const char* name : {"EditCutAction", "EditCopyAction", "EditPasteAction", "EditDeleteAction"})
        add(PopupMenu, name);
    PopupMenu->addSeparator();
    arrangeMenu(PopupMenu);
    PopupMenu->addSeparator();
    add(PopupMenu, "PopUpObjectPropAction");

    PathMenu = new QMenu(this);
    PathMenu->setObjectName("PathMenu");
    for (const char* name : {"PopUpPathPointDeleteAction", "PopUpPathDeleteAction", "PopUpPathChangeAction",
                             "PopUpPathPropertiesAction"})
        add(PathMenu, name);
}

// Recomputes which actions are possible from the selection, the paths, the undo state and the
// zoom; commands call it after they have changed something. It does more than enable: it also
// checks the edited path id, may leave path edit mode and refreshes the property window. Until a
// map has been drawn it does nothing, so the state set by CreateActions stays.
void TOrmelindMainForm::UpdatePFActions()
{
    if (!ProcessManager || !ProcessManager->MapWasDrawn)
        return;
    TRGImage& view = *mapImage_;
    const TProcessManager& pm = *ProcessManager;
    const int mode = ToolMode();
    const bool selection = editing::SelectionPresent(view);
    const bool pathEditing = MapObjects->HasSelectedPath();
    // Cut and copy are the strictest: they need a selection, but neither path edit mode nor a
    // selected path. With a path selected in object mode, cut and copy are off while arranging and
    // deleting are on; in path edit mode a selection leaves just deleting.
    const bool cutCopy = selection && mode != ToolPathEdit && !pathEditing;
    const bool arrange = selection && mode != ToolPathEdit;
    const int32_t paths = MapObjects->CountPaths();
    const double zoom = view.ZoomPercent();
    // An unknown name is passed over, and an action whose state is already right is left alone, so
    // this can be called often without stirring up the menus and buttons.
    const auto set = [this](const char* name, bool enabled) {
        if (QAction* a = Action(name); a && a->isEnabled() != enabled)
            a->setEnabled(enabled);
    };
    set("FileSaveAction", pm.Modified != 0);
    // These need nothing beyond a drawn map, which the test at the top has already established.
    for (const char* name : {"FileSaveAsAction", "FileImportObjectsAction", "FileExportObjectsAction", "FilePrintAction",
                             "MapExtractTemplateAction", "MapExtractBorderAction", "MapExtractProjectionAction",
                             "MapExtractZoomInAction", "MapSizeAdjustAction", "MapTypeAction", "EditCopyMapAction",
                             "ViewObjectPropertiesAction", "ViewFineAdjustmentAction", "ModeExtractAction",
                             "ModeObjectAction", "ModeScrollAction", "ModeZoomAction", "ModeCityAction", "ModeTextAction",
                             "ModeSymbolAction", "ModePictureAction", "ModePathNewAction", "PopUpPathPropertiesAction"})
        set(name, true);
    set("MapExtractZoomOutAction", IsPartialWorld(CurrentMapSettings().Rec));
    set("MapSizeFitAction", MapNeedsRefit(MapViewGeometry(), CurrentMapSettings().Rec));
    set("EditUndoAction", editing::CanUndo());
    set("EditRedoAction", editing::CanRedo());
    set("EditCutAction", cutCopy);
    set("EditCopyAction", cutCopy);
    set("EditPasteAction", editing::CanPaste());
    set("EditDeleteAction", selection);
    for (const char* name : {"EditArrangeToFrontAction", "EditArrangeToBackAction", "EditArrangeOneToFrontAction",
                             "EditArrangeOneToBackAction"})
        set(name, arrange);
    set("ViewOneToOneAction", zoom != 100.0);
    // FitZoomFactor is a factor, the zoom a percentage. Both are rounded and must lie more than
    // one percent apart, so a view that is practically fitted does not offer the command: 87.4
    // against 88.2 gives 87 and 88 and stays off, 87.4 against 88.6 gives 87 and 89 and switches
    // it on.
    const double fit = mapImageWidget_->FitZoomFactor() * 100.0;
    set("ViewFitAction", std::abs(std::nearbyint(zoom) - std::nearbyint(fit)) > 1);
    set("ViewZoomInAction", zoom < MaxZoomPercent);
    set("ViewZoomOutAction", zoom > MinZoomPercent);
    set("ModePathEditAction", paths >= 1);
    set("PopUpObjectPropAction", selection);
    set("PopUpPathPointDeleteAction", MapObjects->HasSelectedPathPoint());
    set("PopUpPathDeleteAction", paths >= 1);
    set("PopUpPathChangeAction", paths >= 2);
    // The standard bar creates its zoom box disabled; the first call after a map has been drawn
    // releases it.
    if (StandardFrame && !StandardFrame->ZoomComboBox->isEnabled())
        StandardFrame->ZoomComboBox->setEnabled(true);

    // The path may have been deleted or undone since the last call, so the remembered id goes
    // through the object list before it is used again.
    EditedPathId = MapObjects->CheckPathId(EditedPathId);
    // With the last path gone there is nothing left to edit, and ModePathEditAction has just been
    // disabled, so the object tool takes over.
    if (paths == 0 && mode == ToolPathEdit)
        SelectMode(ToolObject);
    // Comes last because the mode and the edited path may have changed in the lines before.
    UpdateObjectPropertyWindow(PropertyWindowMayShow);
}

// Takes the keys from five editing actions but leaves the actions enabled, so menus and buttons
// still work. Redo and copying the whole map keep theirs. ActivateEditShortCuts undoes this and
// must cover the same five names.
void TOrmelindMainForm::DeactivateEditShortCuts()
{
    for (const char* name : {"EditDeleteAction", "EditCutAction", "EditCopyAction", "EditPasteAction", "EditUndoAction"})
        if (QAction* a = Action(name))
            a->setShortcut(QKeySequence());
}

// Repeats the keys given in CreateActions. A shortcut changed there has to be changed here too, or
// the old one comes back after the first deactivation.
void TOrmelindMainForm::ActivateEditShortCuts()
{
    Action("EditDeleteAction")->setShortcut(QKeySequence(Qt::Key_Delete));
    Action("EditCutAction")->setShortcut(QKeySequence("Ctrl+X"));
    Action("EditCopyAction")->setShortcut(QKeySequence("Ctrl+C"));
    Action("EditPasteAction")->setShortcut(QKeySequence("Ctrl+V"));
    Action("EditUndoAction")->setShortcut(QKeySequence("Ctrl+Z"));
}

// The part common to undo and redo: brings the drawn map in line with the settings and object
// changes that ProcessManager has just handed back. The callers move to the neighbouring step only
// if it returns true.
bool TOrmelindMainForm::ApplyUndoResult(TObjectList& changes, const TWorkListResultRec& result)
{
    bool applied = true;
    // The flag is up during the redraw and the object changes and must come down again at the end,
    // so an early return between the two assignments would leave it set.
    ProcessManager->ApplyingUndo = 1;
    // Moves that are still pending belong to the state being left and are dropped before the map
    // changes under them.
    editing::DiscardPendingMoves();
    // The settings come first, so that the objects are then applied to a map already drawn with
    // the restored extract and size.
    if (result.SettingsChanged)
        applied = DrawMap(true);
    if (result.ObjectsChanged)
        applied = ApplyObjectChanges(*mapImage_, changes, result);
    // Read after the object changes, when the view has taken them in; earlier the indexes would
    // describe the previous state.
    if (result.ViewImageChanged)
        MapObjects->ReadViewIndexes(*mapImage_);
    MapObjects->ResetDisplayStates();
    ProcessManager->ApplyingUndo = 0;
    return applied;
}

// Goes back one step, or two if the first is linked. In each round ProcessManager supplies the old
// settings and changes, ApplyUndoResult shows them, and then the position moves.
void TOrmelindMainForm::UndoCommand()
{
    // Two rounds are the limit. If the first result is linked, the second round runs, and its own
    // link is no longer followed because step has reached 2.
    for (int step = 0; step < 2; ++step) {
        TObjectList changes;
        // The current settings are stored before ProcessManager overwrites them, in the second
        // round as well. If that fails the command ends at once, without updating the actions.
        if (!SaveMapSetting())
            return;
        TWorkListResultRec result;
        if (!ProcessManager->Undo(CurrentMapSettings(), changes, result))
            break;
        if (!ApplyUndoResult(changes, result))
            break;
        // The position moves only after the step has been applied. After a failure it stays where
        // it was, and the same step is the next one to be undone.
        ProcessManager->StepBack();
        // A step linked to the one before it is undone with it (one more, never more).
        if (!result.Linked)
            break;
    }
    UpdatePFActions();
}

// The mirror image of UndoCommand, with StepForward in place of StepBack and the same limit of two
// linked steps. It does not store the current settings first.
void TOrmelindMainForm::RedoCommand()
{
    // The changes and the result are new in each round, so nothing of the first step is applied
    // again with the second.
    for (int step = 0; step < 2; ++step) {
        TObjectList changes;
        TWorkListResultRec result;
        if (!ProcessManager->Redo(CurrentMapSettings(), changes, result))
            break;
        if (!ApplyUndoResult(changes, result))
            break;
        ProcessManager->StepForward();
        if (!result.Linked)
            break;
    }
    UpdatePFActions();
}

void TOrmelindMainForm::CopyMapCommand()
{
    // The flattened map as saving and printing get it: rendered paths, never the
    // edit mode's polylines and point markers.
    RenderMapCopy(*this);
    Clipboard().SetImage(RasterToQImage(mapImageCopy_->Bitmap()));
    // The separate copy is needed only until the clipboard image has been made from its bitmap, so
    // it is cleared last.
    ClearMapCopy(*this);
}

// Switches to the object mode before pasting, then places the objects at the remembered point.
void TOrmelindMainForm::PasteCommand()
{
    EnsureObjectMode();
    // Both coordinates must hold the marker for the point to count as unset. The middle is then
    // worked out from the bitmap less its margin: 640 pixels with a margin of 40 give 300. It is
    // stored in pastePoint_, not just used for this one call.
    if (pastePoint_.x() == NoPastePoint && pastePoint_.y() == NoPastePoint)
        pastePoint_ = QPoint((mapImage_->BitmapWidth() - mapImage_->MarginX()) / 2,
                             (mapImage_->BitmapHeight() - mapImage_->MarginY()) / 2);
    editing::PasteObjects(*mapImage_, pastePoint_.x(), pastePoint_.y());
    UpdatePFActions();
}

// The view's zoom as a whole percentage within the permitted range. The value is cut to the range
// from 0 to the maximum before rounding, so an extreme zoom cannot overflow the integer;
// ClampZoomPercent then lifts a value that is too small to the minimum.
int32_t TOrmelindMainForm::ZoomPercent() const
{
    return ClampZoomPercent(checked::Round(std::clamp(mapImage_->ZoomPercent(), 0.0, double(MaxZoomPercent))));
}

// Sets a whole percentage and brings everything that depends on it up to date. The zoom changes
// first, because the scroll ranges and edge buttons are computed from it, and the box shows the
// limited value: a request above the maximum appears as the maximum.
void TOrmelindMainForm::ZoomSet(int32_t percent)
{
    percent = ClampZoomPercent(percent);
    mapImage_->SetZoomPercent(percent);
    mapImageWidget_->UpdateScrollRanges();
    StandardFrame->ShowZoom(percent);
    RefreshEdgeButtons();
}

// Hands the exact factor to the view instead of going through ZoomSet, which would round it. With
// a factor of 0.873 the map is shown at 87.3 percent while the box reads 87%.
void TOrmelindMainForm::ZoomFit()
{
    mapImage_->SetZoomFactor(mapImageWidget_->FitZoomFactor());
    mapImageWidget_->UpdateScrollRanges();
    StandardFrame->ShowZoom(ZoomPercent());
    RefreshEdgeButtons();
}

void TOrmelindMainForm::ZoomBoxExit()
{
    bool fit = false;
    // The current zoom serves as the fallback for text that is no number. ZoomSet then writes the
    // percentage back into the box, so unusable input disappears.
    const int32_t percent = StandardFrame->ZoomFromBox(ZoomPercent(), fit);
    if (fit)
        ZoomFit();
    else
        ZoomSet(percent);
    // Returns the keyboard to the map after a zoom has been entered; a hidden map widget is not
    // given the focus.
    if (mapImageWidget_->isVisible())
        mapImageWidget_->setFocus();
}

// Shows the form if there is one and raises it, so a form that is already open but covered comes
// to the front. Without a form the command does nothing.
void TOrmelindMainForm::QSStartMenuClick()
{
    if (QSForm) {
        QSForm->show();
        QSForm->raise();
    }
}
