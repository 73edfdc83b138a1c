/*
 * Builds the studio's main window and passes events between its panes, its actions and the
 * workflow manager. Actions are the hub: menus, shortcuts and bar buttons trigger them, and
 * UpdateControls sets their state from the workflow's flags. The form owns the document and hands
 * its plain pointer to the panes. Construction makes the panes first, then dialogs, actions, menus
 * and bar, and registers the window as the workflow's view at the end. The splitter handlers store
 * the user's division, and FirstShowLayout applies it after showing and resizing.
 */
#include "studio/StudioForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/RecentFiles.h"
#include "core/graphics/ResourcePictures.h"
#include "core/settings/Localization.h"
#include "studio/Animation.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/Captions.h"
#include "studio/CodecChooser.h"
#include "studio/MainFrame.h"
#include "studio/MakeFilm.h"
#include "studio/NewAnimation.h"
#include "studio/ObjectSelection.h"
#include "studio/Preview.h"
#include "studio/PropertiesPane.h"
#include "studio/QSStudioForm.h"
#include "studio/StandardBar.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioPanes.h"

namespace {
// Set by the constructor and cleared by the destructor, so StudioMainForm returns null before the
// form is made and after its end.
TOrmelindStudioForm* mainFormInstance = nullptr;

// A pane's place before its own frame is installed: the caption bar alone.
TBaseFrame* MakePlaceholder(QWidget* parent, const char* name, const char* caption, bool vertical)
{
    TBaseFrame* frame = vertical ? new TBaseVertFrame(parent) : new TBaseFrame(parent);
    frame->setObjectName(name);
    frame->CaptionFrame->GradientLabel->setText(caption);
    return frame;
}
} // namespace

TOrmelindStudioForm* StudioMainForm() { return mainFormInstance; }

// workFlow may be null; the form then uses the manager that WorkFlow() returns. A manager passed
// in has to outlive the form, whose destructor still calls it.
TOrmelindStudioForm::TOrmelindStudioForm(QWidget* parent, TWorkFlowManager* workFlow)
    : QMainWindow(parent), workFlow_(workFlow ? workFlow : &WorkFlow())
{
    setObjectName("OrmelindStudioForm");
    resize(849, 493);
    move(56, 190);
    mainFormInstance = this;

    // These base panes are owned here and give the three pane pointers a target during
    // construction. CreatePanes and the Install functions then point them to the real frames,
    // which belong to the splitters.
    ownSelection_ = std::make_unique<TSelectionPane>();
    ownPreview_ = std::make_unique<TPreviewPane>();
    ownProperties_ = std::make_unique<TPropertiesPane>();
    SelectionPane = ownSelection_.get();
    PreviewPane = ownPreview_.get();
    PropertiesPane = ownProperties_.get();

    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    StandardFrame = new TStandardBarFrame(central);
    StandardFrame->setFixedHeight(42);
    column->addWidget(StandardFrame);
    VertSplitter = new QSplitter(Qt::Vertical, central);
    VertSplitter->setObjectName("VertSplitter");
    VertSplitter->setHandleWidth(6);
    VertSplitter->setChildrenCollapsible(false);
    VertSplitter->setOpaqueResize(true);
    column->addWidget(VertSplitter, 1);
    HorzSplitter = new QSplitter(Qt::Horizontal, VertSplitter);
    HorzSplitter->setObjectName("HorzSplitter");
    HorzSplitter->setHandleWidth(6);
    HorzSplitter->setChildrenCollapsible(false);
    HorzSplitter->setOpaqueResize(true);
    setCentralWidget(central);
    // The placeholders have to sit in the splitter before InstallSelectionPane runs, since
    // ReplacePane finds the splitter through the old frame. Each new frame is passed twice below,
    // as widget and as pane, because it is both.
    CreatePanes();
    auto* selection = new TSelectionFrame(*workFlow_);
    InstallSelectionPane(selection, selection);
    auto* preview = new TPreviewFrame(*workFlow_);
    InstallPreviewPane(preview, preview);

    NewAnimationForm = new TNewAnimationForm(this);
    SettingsForm = new TAnimationSettingsForm(this);
    MakeFilmForm = new TMakeFilmForm(this);
    // Both film dialogs choose the codec among those this program writes.
    UseAviCodecChooser(*SettingsForm->FileFrame);
    UseAviCodecChooser(*MakeFilmForm->FileFrame);
    FileChoices = std::make_unique<TQtStudioFileChoices>(this);
    PlaybackTimer = new QTimer(this);
    // Fires once, 10 milliseconds after each start; PlaybackTick starts it again while playback
    // goes on.
    PlaybackTimer->setSingleShot(true);
    PlaybackTimer->setInterval(10);
    connect(PlaybackTimer, &QTimer::timeout, this, &TOrmelindStudioForm::PlaybackTick);

    QSStudioForm = new TQSStudioForm(*this, *workFlow_, this);
    // CreateMenus and BindStandardBar look the actions up by name and use them without a test, so
    // CreateActions has to come first.
    CreateActions();
    CreateMenus();
    AddQSShortcut(*this, *QSStudioForm);
    BindStandardBar();
    connect(this, &TOrmelindStudioForm::MapSaveNotified, this, &TOrmelindStudioForm::MapSaveNotification);
    // The form registers only now that actions, menus and panes exist, since UpdateControls uses
    // all of them.
    workFlow_->SetViews(this);
    workFlow_->UpdateActions();
}

TOrmelindStudioForm::~TOrmelindStudioForm()
{
    PlaybackTimer->stop();
    // Another form may have registered since, and its registration is left alone. The same holds
    // for mainFormInstance below.
    if (workFlow_->Views() == this)
        workFlow_->SetViews(nullptr);
    if (mainFormInstance == this)
        mainFormInstance = nullptr;
}

void TOrmelindStudioForm::CreatePanes()
{
    SelectionFrame = MakePlaceholder(HorzSplitter, "SelectionFrame", "steObjectSelection", true);
    PreviewFrame = MakePlaceholder(HorzSplitter, "PreviewFrame", "stePreview", true);
    auto* properties = new TPropertiesFrame(VertSplitter);
    properties->SetWorkFlow(*workFlow_);
    PropertiesFrame = properties;
    // The property frame is the real one from the start, so the constructor needs no Install call
    // for it, unlike the other two.
    PropertiesPane = properties;
    HorzSplitter->addWidget(SelectionFrame);
    HorzSplitter->addWidget(PreviewFrame);
    VertSplitter->addWidget(HorzSplitter);
    VertSplitter->addWidget(PropertiesFrame);
    VertSplitter->setStretchFactor(0, 1);
    HorzSplitter->setStretchFactor(1, 1);
    // A splitter the user drags fixes that division from then on.
    connect(HorzSplitter, &QSplitter::splitterMoved, this, [this] {
        // The first drag of either splitter also stores the other's present size, so both values
        // become set together: dragging the selection to 300 beside a property pane 134 high
        // stores 300 and 134. ShutDown writes them only as a pair.
        SelectionWidth = HorzSplitter->sizes().value(0, -1);
        if (PropertiesHeight < 0)
            PropertiesHeight = VertSplitter->sizes().value(1, -1);
    });
    connect(VertSplitter, &QSplitter::splitterMoved, this, [this] {
        PropertiesHeight = VertSplitter->sizes().value(1, -1);
        if (SelectionWidth < 0)
            SelectionWidth = HorzSplitter->sizes().value(0, -1);
    });
    SelectionFrame->installEventFilter(this);
    SelectionFrame->setAcceptDrops(true);
    PaneOthers();
}

// Which controls a maximised pane hides: the property pane hides the whole
// upper row; each upper pane hides its neighbour and the property pane.
void TOrmelindStudioForm::PaneOthers()
{
    // Runs again after each replacement, since the lists name the frames themselves.
    // UniqueConnection keeps a frame that stayed in place from being connected twice, which would
    // run FitSelectionWidth twice for one restore.
    SelectionFrame->SetOtherControls({PreviewFrame, PropertiesFrame});
    PreviewFrame->SetOtherControls({SelectionFrame, PropertiesFrame});
    PropertiesFrame->SetOtherControls({HorzSplitter});
    for (TBaseFrame* pane : {SelectionFrame, PreviewFrame, PropertiesFrame})
        connect(pane, &TBaseFrame::Restored, this, &TOrmelindStudioForm::FitSelectionWidth, Qt::UniqueConnection);
}

void TOrmelindStudioForm::ReplacePane(TBaseFrame*& slot, TBaseFrame* frame)
{
    // The old frame's parent is the splitter it sits in, so this is asked before the exchange. The
    // sizes are saved and set again, because putting in another widget may change the division.
    QSplitter* splitter = qobject_cast<QSplitter*>(slot->parentWidget());
    const int index = splitter->indexOf(slot);
    const QList<int> sizes = splitter->sizes();
    TBaseFrame* old = slot;
    splitter->replaceWidget(index, frame);
    splitter->setSizes(sizes);
    // The old frame is deleted later, from the event loop. slot refers to the form's own member,
    // so setting it moves the form to the new frame before PaneOthers reads the members.
    old->deleteLater();
    slot = frame;
    PaneOthers();
}

void TOrmelindStudioForm::InstallSelectionPane(TBaseFrame* frame, TSelectionPane* pane)
{
    ReplacePane(SelectionFrame, frame);
    // The filter and the drop setting were those of the replaced frame, so the new one needs them
    // again for file drops.
    SelectionFrame->installEventFilter(this);
    SelectionFrame->setAcceptDrops(true);
    SelectionPane = pane;
    pane->SetAnimation(animation_.get());
}

void TOrmelindStudioForm::InstallPreviewPane(TBaseFrame* frame, TPreviewPane* pane)
{
    ReplacePane(PreviewFrame, frame);
    PreviewPane = pane;
    pane->SetAnimation(animation_.get());
}

void TOrmelindStudioForm::InstallPropertiesPane(TBaseFrame* frame, TPropertiesPane* pane)
{
    ReplacePane(PropertiesFrame, frame);
    PropertiesPane = pane;
    pane->SetAnimation(animation_.get());
}

QAction* TOrmelindStudioForm::AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                                        std::function<void()> effect, bool enabled)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, [effect = std::move(effect)] {
        // A bar switch is created without an effect and acts through its toggled signal instead,
        // hence the test.
        if (effect)
            effect();
    });
    // A second action of the same name would take the place of the first in this lookup.
    actions_[name] = a;
    // Adding the action to the window makes its shortcut work even without a menu entry.
    addAction(a);
    return a;
}

QAction* TOrmelindStudioForm::Action(const char* name) const
{
    const auto it = actions_.find(name);
    // Null for an unknown name. The callers in this class use the result without a test, so a name
    // has to be spelled as in CreateActions.
    return it == actions_.end() ? nullptr : it->second;
}

void TOrmelindStudioForm::CreateActions()
{
    AddAction("FileNewAction", "ste&NewAnimation_ppp", QKeySequence("Ctrl+N"), [this] { FileNewActionExecute(); });
    AddAction("FileOpenAction", "ste&OpenAnimation_ppp", QKeySequence("Ctrl+O"), [this] { FileOpenActionExecute(); });
    AddAction("FileSaveAction", "ste&SaveAnimation", QKeySequence("Ctrl+S"), [this] { FileSaveActionExecute(); }, false);
    AddAction("FileSaveAsAction", "ste&SaveAsAnimation_ppp", {}, [this] { FileSaveAsActionExecute(); }, false);
    AddAction("FileExitAction", "ste&Exit", QKeySequence("Alt+F4"), [this] { FileExitActionExecute(); });
    AddAction("FilmMakeAction", "ste&Build_ppp", {}, [this] { FilmMakeActionExecute(); }, false);
    AddAction("FilmSettingsAction", "ste&Settings_ppp", {}, [this] { FilmSettingsActionExecute(); }, false);
    AddAction("FilmConvertAction", "ste&ConvertToFlash", {}, [this] { FilmConvertActionExecute(); });
    AddAction("EditUndoAction", "ste&Undo", QKeySequence("Ctrl+Z"), [this] { EditUndoActionExecute(); }, false);
    AddAction("EditRedoAction", "ste&Redo", QKeySequence("Ctrl+Y"), [this] { EditRedoActionExecute(); }, false);
    AddAction("EditRefreshAction", "ste&RefreshMap", QKeySequence("F5"), [this] { EditRefreshActionExecute(); }, false);

    // The seven bar switches: the check mark is the stored truth of each bar.
    const auto bar = [this](const char* name, const char* caption, std::function<void(bool)> show) {
        QAction* a = AddAction(name, caption, {}, nullptr);
        a->setCheckable(true);
        // The mark is set before the signal is connected, so making the action does not call show.
        // Later each change of the mark does, whether by a click or from ReadPreferences.
        a->setChecked(true);
        connect(a, &QAction::toggled, this, [show = std::move(show)](bool on) { show(on); });
    };
    bar("ViewStandardAction", "ste&StandardBar", [this](bool on) { StandardFrame->setVisible(on); });
    // The switches capture the form and read its pane pointers when they run, so they reach
    // whichever pane is installed at that time.
    bar("ViewSelectionCaptionAction", "ste&CaptionBar", [this](bool on) {
        SelectionFrame->CaptionFrame->setVisible(on);
        SelectionPane->ShowCaptionBar(on);
    });
    bar("ViewSelectionToolsAction", "ste&ToolBar", [this](bool on) { SelectionPane->ShowToolBar(on); });
    bar("ViewPropCaptionAction", "ste&CaptionBar", [this](bool on) {
        PropertiesFrame->CaptionFrame->setVisible(on);
        PropertiesPane->ShowCaptionBar(on);
    });
    bar("ViewPreviewCaptionAction", "ste&CaptionBar", [this](bool on) {
        PreviewFrame->CaptionFrame->setVisible(on);
        PreviewPane->ShowCaptionBar(on);
    });
    bar("ViewPreviewToolsAction", "ste&ToolBar", [this](bool on) { PreviewPane->ShowToolBar(on); });
    bar("ViewPreviewNavigationAction", "ste&NavigationBar", [this](bool on) { PreviewPane->ShowNavigationBar(on); });

    AddAction("ExtrasOrmelindAction", "ste&Ormelind_ppp", {}, [this] { ExtrasOrmelindActionExecute(); });
    AddAction("HelpIndexAction", "steOrmelindStudio&Help_ppp", QKeySequence("F1"), [this] { HelpIndexActionExecute(); });
    AddAction("HelpInfoAction", "ste&InfoAboutOrmelindStudio_ppp", {}, [this] { HelpInfoActionExecute(); });

    // A pointer to the member is kept instead of the frame, because ReplacePane can put another
    // frame there. The action clicks the frame's own caption button, so both ways of maximising
    // take the same path.
    const auto paneAction = [this](const char* name, TBaseFrame* TOrmelindStudioForm::*pane, bool maximize) {
        AddAction(name, "", {}, [this, pane, maximize] {
            TBaseFrame* frame = this->*pane;
            (maximize ? frame->CaptionFrame->MaximizeButton : frame->CaptionFrame->RestoreButton)->click();
        });
    };
    paneAction("FrameSelectionMaxAction", &TOrmelindStudioForm::SelectionFrame, true);
    paneAction("FrameSelectionRestoreAction", &TOrmelindStudioForm::SelectionFrame, false);
    paneAction("FramePreviewMaxAction", &TOrmelindStudioForm::PreviewFrame, true);
    paneAction("FramePreviewRestoreAction", &TOrmelindStudioForm::PreviewFrame, false);
    paneAction("FramePropertiesMaxAction", &TOrmelindStudioForm::PropertiesFrame, true);
    paneAction("FramePropertiesRestoreAction", &TOrmelindStudioForm::PropertiesFrame, false);
}

void TOrmelindStudioForm::CreateMenus()
{
    QMenuBar* bar = menuBar();
    FileMenu = bar->addMenu("ste&File");
    FileMenu->setObjectName("FileMenu");
    FileMenu->addAction(Action("FileNewAction"));
    FileMenu->addAction(Action("FileOpenAction"));
    FileMenu->addAction(Action("FileSaveAction"));
    FileMenu->addAction(Action("FileSaveAsAction"));
    // RebuildRecentMenu inserts the recent files before this separator, below Save As.
    RecentSeparator = FileMenu->addSeparator();
    FileMenu->addAction(Action("FileExitAction"));

    FilmMenu = bar->addMenu("ste&Movie");
    FilmMenu->setObjectName("FilmMenu");
    FilmMenu->addAction(Action("FilmMakeAction"));
    FilmMenu->addAction(Action("FilmSettingsAction"));
    FilmSeparator1 = FilmMenu->addSeparator();
    // Hidden until UpdateControls finds an open animation that can be converted.
    FilmSeparator1->setVisible(false);
    FilmConvertMenu = Action("FilmConvertAction");
    FilmMenu->addAction(FilmConvertMenu);
    FilmConvertMenu->setVisible(false);

    EditMenu = bar->addMenu("ste&Edit");
    EditMenu->setObjectName("EditMenu");
    EditMenu->addAction(Action("EditUndoAction"));
    EditMenu->addAction(Action("EditRedoAction"));
    EditMenu->addSeparator();
    EditMenu->addAction(Action("EditRefreshAction"));

    ViewMenu = bar->addMenu("ste&View");
    ViewMenu->setObjectName("ViewMenu");
    ViewMenu->addAction(Action("ViewStandardAction"));
    QMenu* selection = ViewMenu->addMenu("steObject&Selection");
    selection->addAction(Action("ViewSelectionCaptionAction"));
    selection->addAction(Action("ViewSelectionToolsAction"));
    QMenu* props = ViewMenu->addMenu("steObject&Animation");
    props->addAction(Action("ViewPropCaptionAction"));
    QMenu* preview = ViewMenu->addMenu("ste&Preview");
    preview->addAction(Action("ViewPreviewCaptionAction"));
    preview->addAction(Action("ViewPreviewToolsAction"));
    preview->addAction(Action("ViewPreviewNavigationAction"));

    ExtrasMenu = bar->addMenu("ste&Tools");
    ExtrasMenu->setObjectName("ExtrasMenu");
    ExtrasMenu->addAction(Action("ExtrasOrmelindAction"));

    HelpMenu = bar->addMenu("ste&Help");
    HelpMenu->setObjectName("HelpMenu");
    HelpMenu->addAction(Action("HelpIndexAction"));
    HelpMenu->addSeparator();
    HelpMenu->addAction(Action("HelpInfoAction"));
}

void TOrmelindStudioForm::BindStandardBar()
{
    // The menu items show the pictures of their buttons.
    const std::pair<const char*, const char*> pictures[] = {
        {"FileNewAction", "NewButton"},       {"FileOpenAction", "OpenButton"},
        {"FileSaveAction", "SaveButton"},     {"FilmMakeAction", "FilmButton"},
        {"FilmSettingsAction", "SettingsButton"}, {"EditUndoAction", "UndoButton"},
        {"EditRedoAction", "RedoButton"},     {"EditRefreshAction", "RefreshButton"},
        {"ExtrasOrmelindAction", "OrmelindButton"}, {"HelpIndexAction", "HelpButton"}};
    for (const auto& [action, picture] : pictures) {
        const QImage image = ResourceButtonPicture(picture);
        if (!image.isNull())
            Action(action)->setIcon(QIcon(QPixmap::fromImage(image)));
    }

    const auto bind = [this](QToolButton* button, const char* action) {
        // Clicks go from button to action and the enabled state from action to button, so
        // UpdateControls has to set only the action. The signal tells of changes alone, hence the
        // present state is also copied once.
        QAction* a = Action(action);
        connect(button, &QToolButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, button, &QToolButton::setEnabled);
        button->setEnabled(a->isEnabled());
    };
    bind(StandardFrame->NewButton, "FileNewAction");
    bind(StandardFrame->OpenButton, "FileOpenAction");
    bind(StandardFrame->SaveButton, "FileSaveAction");
    bind(StandardFrame->FilmButton, "FilmMakeAction");
    bind(StandardFrame->SettingsButton, "FilmSettingsAction");
    bind(StandardFrame->UndoButton, "EditUndoAction");
    bind(StandardFrame->RedoButton, "EditRedoAction");
    bind(StandardFrame->RefreshButton, "EditRefreshAction");
    bind(StandardFrame->OrmelindButton, "ExtrasOrmelindAction");
    bind(StandardFrame->HelpButton, "HelpIndexAction");
}

void TOrmelindStudioForm::UpdateCaption()
{
    std::string caption = StudioProductTitle;
    if (animation_)
        caption += " - " + animation_->Name;
    // Shown as it is: an application display name would be added to it by the desktop.
    setWindowTitle(QString::fromStdString(caption));
}

void TOrmelindStudioForm::SetAnimation(std::unique_ptr<TAnimation> animation)
{
    // The form owns the animation from here and destroys the one before. The panes get only the
    // plain pointer, which may be null, and have to receive the new one at once.
    animation_ = std::move(animation);
    for (TStudioPane* pane : std::initializer_list<TStudioPane*>{SelectionPane, PreviewPane, PropertiesPane})
        pane->SetAnimation(animation_.get());
}

void TOrmelindStudioForm::UpdateControls()
{
    const TWorkFlowManager& f = *workFlow_;
    // New, open, save, film, undo, redo and refresh are all held back while a film renders or the
    // preview plays.
    const bool free = !f.Rendering && !f.Playing;
    const bool open = f.DocumentOpen && animation_;
    Action("FileNewAction")->setEnabled(free);
    Action("FileOpenAction")->setEnabled(free);
    Action("FileSaveAction")->setEnabled(f.CanSave && free);
    for (const char* name : {"FileSaveAsAction", "FilmMakeAction", "FilmSettingsAction"})
        Action(name)->setEnabled(open && free);
    if (open) {
        const bool convert = animation_->CanConvert();
        FilmSeparator1->setVisible(convert);
        FilmConvertMenu->setVisible(convert);
        // Output can be null for a kind without films; the item then keeps the text it had.
        if (convert && animation_->Output)
            FilmConvertMenu->setText(QString::fromStdString(Translate(animation_->Output->GetConvertCaption())));
    }
    Action("EditUndoAction")->setEnabled(f.CanUndo && free);
    Action("EditRedoAction")->setEnabled(f.CanRedo && free);
    Action("EditRefreshAction")->setEnabled(f.MapChanged && free);
    SelectionPane->UpdateControls();
    PropertiesPane->UpdateControls();
    PreviewPane->UpdateControls();
}

void TOrmelindStudioForm::SelectionChanged()
{
    TObjectList picked;
    // The selection pane fills the list and the property pane shows it; the form joins the two, so
    // neither calls the other here.
    SelectionPane->CollectSelection(picked);
    PropertiesPane->ShowObjects(picked);
}

void TOrmelindStudioForm::RefreshPreview() { PreviewPane->Refresh(); }

void TOrmelindStudioForm::ResetViews()
{
    SelectionPane->ResetZoom();
    PreviewPane->ResetZoom();
}

void TOrmelindStudioForm::SelectionPaneUpdateControls() { SelectionPane->UpdateControls(); }
void TOrmelindStudioForm::PreviewPaneUpdateControls() { PreviewPane->UpdateControls(); }
void TOrmelindStudioForm::TimelineZoomChanged() { PropertiesPane->TimelineZoomChanged(); }
void TOrmelindStudioForm::PlaybackPositionChanged() { PropertiesPane->PlaybackPositionChanged(); }

void TOrmelindStudioForm::StartPlaybackTimer() { PlaybackTimer->start(); }
void TOrmelindStudioForm::StopPlaybackTimer() { PlaybackTimer->stop(); }

// One-shot in effect: the timer is armed again only after the step, so ticks
// never pile up while a frame renders.
void TOrmelindStudioForm::PlaybackTick()
{
    StopPlaybackTimer();
    if (workFlow_->Playing)
        PreviewPane->PlaybackStep();
    // Pending input is handled here and can end playback; Playing is therefore read again before
    // the timer is started.
    QCoreApplication::processEvents();
    if (workFlow_->Playing)
        StartPlaybackTimer();
}

void TOrmelindStudioForm::FitSelectionWidth()
{
    const int available = HorzSplitter->width() - HorzSplitter->handleWidth();
    QList<int> sizes = HorzSplitter->sizes();
    // Acts only when the selection is wider than the room beside the handle. With a splitter of
    // 600 and a handle of 6, available is 594; sizes of 700 and 0 become 594 and 106, so their
    // total stays the same. A splitter without width yet is left alone.
    if (sizes.size() == 2 && sizes[0] > available && available > 0) {
        sizes[1] += sizes[0] - available;
        sizes[0] = available;
        HorzSplitter->setSizes(sizes);
    }
}

void TOrmelindStudioForm::FirstShowLayout()
{
    // Half the width for the selection and a third of the height for the
    // property pane, until the user moves a splitter: then the user's sizes,
    // as far as the window holds them.
    const int width = HorzSplitter->width() - HorzSplitter->handleWidth();
    // A stored width is cut to leave the preview at least one pixel: 900 in a room of 843 gives
    // 842 and 1. Without a stored width, 843 is split into 421 and 422. SelectionWidth itself is
    // not changed, so a larger window gets the full width back.
    const int selection = SelectionWidth > 0 ? std::min(SelectionWidth, std::max(width - 1, 1)) : width / 2;
    HorzSplitter->setSizes({selection, width - selection});
    const int client = centralWidget()->height();
    const int standard = StandardFrame->isVisible() ? StandardFrame->height() : 0;
    const int room = VertSplitter->height() - VertSplitter->handleWidth();
    // With a client height of 451, a bar of 42 and a handle of 6, the property pane gets (451 - 42
    // - 6) / 3 = 134 and the upper row the remaining 269.
    const int properties = PropertiesHeight > 0 ? std::min(PropertiesHeight, std::max(room - 1, 1))
                                                : (client - standard - VertSplitter->handleWidth()) / 3;
    VertSplitter->setSizes({room - properties, properties});
    LayoutDone = true;
}

void TOrmelindStudioForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!LayoutDone) {
        // The splitters take their sizes once the window has its own.
        QTimer::singleShot(0, this, [this] {
            // Tested again, as a second show event can queue another call before the first has
            // run.
            if (!LayoutDone)
                FirstShowLayout();
        });
    }
    // resizeEvent leaves the division alone until this is set, so sizes changed before the first
    // show have no effect on it.
    workFlow_->Shown = true;
}

void TOrmelindStudioForm::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the window open with Shown still set. The flag falls only once the
    // user has agreed, and from then on resizing no longer touches the division.
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    workFlow_->Shown = false;
    QMainWindow::closeEvent(event);
}

void TOrmelindStudioForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A maximised pane hides the controls named in PaneOthers, so the division is left alone until
    // it is restored.
    if (workFlow_->Shown && !SelectionFrame->IsMaximized() && !PreviewFrame->IsMaximized() &&
        !PropertiesFrame->IsMaximized()) {
        // The division follows the window (maximised after the first show, or
        // resized) until the user sets it, and then keeps the user's sizes;
        // the pane layout runs once the splitters have their new size.
        if (LayoutDone)
            QTimer::singleShot(0, this, [this] {
                // Tested again, since a pane can be maximised between the resize and this queued
                // call.
                if (!SelectionFrame->IsMaximized() && !PreviewFrame->IsMaximized() && !PropertiesFrame->IsMaximized())
                    FirstShowLayout();
            });
        FitSelectionWidth();
    }
}

void TOrmelindStudioForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only the step out of the minimised state counts; maximising or restoring a visible
        // window passes by.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            ApplicationEventsRestore();
    }
}

bool TOrmelindStudioForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SelectionFrame) {
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (e->mimeData()->hasUrls()) {
                // Accepting the drag is what lets the drop arrive later; without it Qt sends this
                // frame no drop event.
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            QStringList files;
            // Web addresses and other remote URLs are passed over; if none is local, DropFiles
            // gets an empty list and does nothing.
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
            e->acceptProposedAction();
            DropFiles(files);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
