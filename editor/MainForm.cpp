/*
 * Runs the editor's main window: it arranges the bars around the map view, turns mouse and key
 * input into the work of the current tool, and keeps the controls in step with the mode. Pointer
 * events pass through UpdateMousePosition, which fills the position fields that the handlers read
 * afterwards. A mode change goes through SelectMode, which stores the mode in ProcessManager and
 * asks for a refresh; the refresh comes back as UpdatePFControls and ApplyMode. The constructor
 * links the window to several globals, and the destructor undoes those links while the window's
 * own members still exist.
 */
#include "editor/MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/graphics/ResourceManager.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapViewGeometry.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"
#include "editor/CitySearch.h"
#include "editor/EditingSeam.h"
#include "editor/EditorIni.h"
#include "editor/FileCommands.h"
#include "core/document/MapDocumentFlows.h"
#include "editor/MainFormStandardBar.h"
#include "editor/MainFormStatusBar.h"
#include "editor/MainFormToolBar.h"
#include "editor/MapEdgeButtons.h"
#include "editor/ObjectProperties.h"
#include "editor/QSStart.h"
#include "editor/WindowLayout.h"
#include "editor/ZoomSteps.h"
#include "platform/widgets/MapViewWidget.h"

// The last position and size the window had while neither minimised, maximised nor as large as the
// screen; TrackNormalBounds writes it.
TNormalBounds NormalBounds;
// A mouse press or release on the map sets this, and a selection reported by the view clears it
// until the next press or release.
bool PropertyWindowMayShow = true;

namespace {

using TInteraction = MapViewWidget::TMouseInteraction;

// What ApplyMode sets on the view when a tool mode becomes active.
struct TModeLook {
    TInteraction Interaction;
    bool ObjectInteraction;
    // The number that ScreenCursor is asked for.
    int16_t Cursor;
    int GripSize;   // -1 leaves it
};

// The tool mode is the index, so the rows must stay in the same order as the action names in
// SelectMode. Mode 3, for example, gives the zoom rectangle and cursor 11. A further mode needs a
// row here, a name there and a wider range check.
constexpr TModeLook kModes[10] = {
    {TInteraction::SelectRect, false, 1, -1},  // extract
    {TInteraction::None, true, 0, 2},          // object
    {TInteraction::Scroll, false, 3, -1},      // scroll
    {TInteraction::ZoomRect, false, 11, -1},   // zoom
    {TInteraction::None, false, 0, -1},        // town search
    {TInteraction::None, false, 4, 0},         // text
    {TInteraction::None, false, 5, 0},         // symbol
    {TInteraction::None, false, 6, 0},         // picture
    {TInteraction::None, false, 7, 0},         // new path
    {TInteraction::None, false, 8, 0},         // edit path
};

bool MapDrawn() { return ProcessManager && ProcessManager->MapWasDrawn; }

} // namespace

TOrmelindMainForm::TOrmelindMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrmelindMainForm");
    resize(750, 515);
    InitMapSettings(restoreCopy_);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);
    // From here on eventFilter can be called while the other children do not exist yet, which is
    // why it first checks for them.
    client->installEventFilter(this);

    mapImage_ = std::make_unique<TRGImage>();
    mapImage_->Clear();
    mapImage_->SetUndoLimit(50);
    mapImageCopy_ = std::make_unique<TRGImage>();
    // Makes this picture the program-wide main map. The destructor withdraws it if it is still the
    // one registered.
    SetMainMapImage(mapImage_.get());
    mapImageWidget_ = new MapViewWidget(client);
    mapImageWidget_->setObjectName("MapImage");
    mapImageWidget_->SetSurface(mapImage_.get());
    mapImageWidget_->WheelZooms = true;
    mapImageWidget_->installEventFilter(this);
    mapImageWidget_->viewport()->installEventFilter(this);
    mapImageWidget_->setContextMenuPolicy(Qt::CustomContextMenu);

    // The actions come before the menus and bars, because the bars look them up by name through
    // the lambda below.
    CreateActions();
    CreateMenus();
    auto action = [this](const char* name) { return Action(name); };
    StandardFrame = new TMainFormStandardFrame(client, action);
    StandardFrame->OnZoomBoxExit = [this] { ZoomBoxExit(); };
    ToolFrame = new TMainFormToolFrame(*this, action);
    StatusFrame = new TMainFormStatusFrame(client);

    CitySearchForm = new TCitySearchForm(*this);
    ObjectPropertyForm = new TObjectPropertyForm(*this);
    QSForm = new TQSForm(*this);

    // The first callback runs the button's command. The second clears the status text, as the
    // pointer is then over a button and no longer over a map position.
    CreateEdgeButtons(mapImageWidget_, [this](TEdgeButton& button) { MoveEdgeCommand(button); },
                      [this](TEdgeButton&, QPoint) { FormMouseMove(); });
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
    ConnectMapView();
    // These handlers hold this, so the destructor has to reset them.
    if (ProcessManager) {
        ProcessManager->SetRefreshHandler([this] { UpdatePFControls(); });
        ProcessManager->SetActionsHandler([this] { UpdatePFActions(); });
    }
    ObjectPropertyWindowUpdate = [this](const TObjectList& selection, bool show) {
        if (ObjectPropertyForm)
            ObjectPropertyForm->ShowForObjects(selection, show);
    };
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [] { editing::ClipboardChanged(); });
    // Needs the bars and the map view, so it comes after all of them have been made.
    LayoutWindow();
    // Focus given to the window goes on to the map view, where the arrow and zoom keys are
    // handled.
    setFocusProxy(mapImageWidget_);
    InstallFileCommands(*this);
}

TOrmelindMainForm::~TOrmelindMainForm()
{
    // The hooks refer to this window and must go before any part of it does.
    RemoveFileCommands();
    if (ProcessManager) {
        ProcessManager->SetRefreshHandler(nullptr);
        ProcessManager->SetActionsHandler(nullptr);
    }
    ObjectPropertyWindowUpdate = nullptr;
    // The tool windows are deleted here while the members of this class still exist. Left to Qt,
    // child widgets would go only in the base class destructor, after mapImage_ has been freed.
    delete QSForm;
    delete ObjectPropertyForm;
    delete CitySearchForm;
    // Once these are null, eventFilter passes everything straight on during the rest of the
    // teardown.
    QSForm = nullptr;
    ObjectPropertyForm = nullptr;
    CitySearchForm = nullptr;
    // The view widget is a Qt child and outlives mapImage_, so it has to let go of the picture
    // first.
    mapImageWidget_->SetSurface(nullptr);
    if (MainMapImage() == mapImage_.get())
        SetMainMapImage(nullptr);
    DoneMapSettings(restoreCopy_);
}

void TOrmelindMainForm::ConnectMapView()
{
    TRGImage& view = *mapImage_;
    // The picture reports positions in its own pixels. They are turned into view coordinates here,
    // because the handlers take view coordinates and UpdateMousePosition works out the rest from
    // them.
    view.OnMouseDown = [this](TRGImage&, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF pos) {
        MapImageMouseDown(button, mods, BitmapToClient(pos));
    };
    view.OnMouseMove = [this](TRGImage&, Qt::MouseButtons, Qt::KeyboardModifiers, QPointF pos) {
        MapImageMouseMove(BitmapToClient(pos));
    };
    view.OnMouseUp = [this](TRGImage&, Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
        MapImageMouseUp(button, BitmapToClient(pos));
    };
    view.OnSelect = [this](TRGImage&) { MapImageSelectObject(); };
    view.OnObjectMoveResize = [](TRGImage& v, int32_t handle) { editing::NoteMovedObject(v, handle); };
    view.OnVectorialChanged = [this](TRGImage&) { MapImageVectorialChanged(); };
    view.OnViewChange = [this](TRGImage&) { MapImageViewChange(); };
    view.OnScrollHorz = [this](TRGImage&) { BringEdgeButtonsToFront(FineAdjustmentVisible()); };
    view.OnScrollVert = [this](TRGImage&) { BringEdgeButtonsToFront(FineAdjustmentVisible()); };
    mapImageWidget_->OnSelectionChange = [this] { MapImageSelectionChange(); };
    connect(mapImageWidget_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // The two path modes have a menu of their own; the other modes share the general one.
        QMenu* menu = (ToolMode() == ToolPathNew || ToolMode() == ToolPathEdit) ? PathMenu : PopupMenu;
        if (menu && MapDrawn())
            menu->popup(mapImageWidget_->mapToGlobal(at));
    });
}

TMapViewGeometry TOrmelindMainForm::MapViewGeometry() const
{
    const QSize client = mapImageWidget_->viewport()->size();
    return TMapViewGeometry{client.width(), client.height(), mapImage_->BitmapWidth(), mapImage_->BitmapHeight()};
}

// Null for an unknown name, so callers test the result before they use it.
QAction* TOrmelindMainForm::Action(const char* name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

namespace {
// A missing action counts as unchecked, and the bar that belongs to it counts as hidden.
bool Checked(const QAction* a) { return a && a->isChecked(); }
} // namespace

bool TOrmelindMainForm::StandardBarVisible() const { return Checked(Action("ViewStandardAction")); }
bool TOrmelindMainForm::ToolBarVisible() const { return Checked(Action("ViewToolAction")); }
bool TOrmelindMainForm::StatusBarVisible() const { return Checked(Action("ViewStatusAction")); }
bool TOrmelindMainForm::ObjectPropertiesVisible() const { return Checked(Action("ViewObjectPropertiesAction")); }
bool TOrmelindMainForm::FineAdjustmentVisible() const { return Checked(FineAdjustmentAction); }
bool TOrmelindMainForm::AutoProjectionEnabled() const { return Checked(MapExtractAutoMenu); }

// The value -1 stands for no path, as MapImageMouseDown tests before it appends a point.
int32_t TOrmelindMainForm::GetCurrentPathID() const { return EditedPathId; }
void TOrmelindMainForm::SetCurrentPathID(int32_t id) { EditedPathId = id; }

// Without a ProcessManager the window behaves as if the extract tool were chosen.
int TOrmelindMainForm::ToolMode() const { return ProcessManager ? ProcessManager->ToolMode : ToolExtract; }

// Collects the sizes and visibility of the bars, lets LayoutMainWindow work out the rectangles and
// then applies them. Hidden bars get their geometry too, so they are in place when they are shown.
void TOrmelindMainForm::LayoutWindow()
{
    QWidget* client = centralWidget();
    TMainWindowLayoutIn in;
    in.Client = client->size();
    in.StandardBarVisible = StandardBarVisible();
    in.StandardBarHeight = StandardFrame ? StandardFrame->height() : 0;
    in.ToolBarVisible = ToolBarVisible();
    in.ToolBarWidth = ToolFrame ? ToolFrame->width() : 0;
    in.StatusBarVisible = StatusBarVisible();
    in.StatusBarHeight = StatusFrame ? StatusFrame->height() : 0;
    const TMainWindowLayout out = LayoutMainWindow(in);
    if (StandardFrame) {
        StandardFrame->setGeometry(0, 0, in.Client.width(), in.StandardBarHeight);
        StandardFrame->setVisible(in.StandardBarVisible);
    }
    if (ToolFrame) {
        ToolFrame->setGeometry(out.ToolBar);
        ToolFrame->setVisible(in.ToolBarVisible);
    }
    if (StatusFrame) {
        StatusFrame->setGeometry(out.StatusFrame);
        StatusFrame->SetInfoPanelWidth(out.InfoPanelWidth);
        StatusFrame->setVisible(in.StatusBarVisible);
    }
    mapImageWidget_->setGeometry(out.MapView);
    // The edge buttons sit on the map view, so they are placed after the view has its new
    // geometry.
    LayoutEdgeButtons();
}

void TOrmelindMainForm::RefreshEdgeButtons()
{
    if (!MapDrawn())
        return;
    LayoutEdgeButtons();
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
    BringEdgeButtonsToFront(FineAdjustmentVisible());
}

// ProcessManager calls this on each refresh. As ApplyMode is part of it, every refresh with a
// drawn map also clears the selection and sets up the tool again.
void TOrmelindMainForm::UpdatePFControls()
{
    if (!MapDrawn())
        return;
    RefreshEdgeButtons();
    ApplyMode();
    UpdateSelectionAspect();
}

void TOrmelindMainForm::SelectMode(int mode)
{
    // A mode outside 0 to 9 is ignored, since it would reach past the ends of the name list here
    // and of kModes.
    if (mode < 0 || mode > 9 || !ProcessManager)
        return;
    static const char* const names[10] = {"ModeExtractAction", "ModeObjectAction", "ModeScrollAction",
                                          "ModeZoomAction",    "ModeCityAction",   "ModeTextAction",
                                          "ModeSymbolAction",  "ModePictureAction", "ModePathNewAction",
                                          "ModePathEditAction"};
    if (QAction* a = Action(names[mode]))
        a->setChecked(true);
    // The mode must be stored before the refresh, because the refresh handler reads it back
    // through ToolMode.
    ProcessManager->ToolMode = uint8_t(mode);
    ProcessManager->Refresh();
}

void TOrmelindMainForm::EnsureObjectMode()
{
    // Nothing happens when the mode is already right, which spares the selection the reset that a
    // refresh brings.
    if (ToolMode() != ToolObject)
        SelectMode(ToolObject);
}

void TOrmelindMainForm::ApplyMode()
{
    const int mode = ToolMode();
    // There is no range check here: whatever sets ProcessManager's ToolMode has to keep it within
    // 0 to 9.
    const TModeLook& look = kModes[mode];
    // The mode can have been set without its button, so the matching button is checked here as
    // well.
    if (QToolButton* button = ToolFrame->Button(mode); button && button->defaultAction() &&
                                                        !button->defaultAction()->isChecked())
        button->defaultAction()->setChecked(true);
    // Remembered because MapImageMouseMove switches to the normal pointer outside the picture and
    // needs this one on the way back.
    modeCursor_ = look.Cursor;
    mapImageWidget_->viewport()->setCursor(ScreenCursor(modeCursor_));
    if (mapImageWidget_->Interaction() != look.Interaction)
        mapImageWidget_->SetInteraction(look.Interaction);
    if (mapImage_->ObjectInteraction != look.ObjectInteraction)
        mapImage_->ObjectInteraction = look.ObjectInteraction;
    if (mode == ToolCity) {
        setEnabled(false);
        CitySearchForm->ShowSearch();
        setEnabled(true);
    } else {
        CitySearchForm->hide();
    }
    editing::DeselectAll(*mapImage_);
    if (mode == ToolObject) {
        mapImage_->GripSize = 2;
        mapImage_->ReselectInZOrder();
    } else if (look.GripSize >= 0) {
        mapImage_->GripSize = look.GripSize;
    }
    editing::ShowPathsAsPolylines(*mapImage_, mode == ToolPathEdit);
}

// Ties the selection rectangle to the proportions of a fixed map size, margins included. A map of
// 800 by 600 with margins of 40 each way gives 640 / 840, about 0.76. The value -1 leaves the
// rectangle free, and the test for a positive width also keeps the division from meeting zero.
void TOrmelindMainForm::UpdateSelectionAspect()
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    if (s.FixedSize && ToolMode() == ToolExtract && s.MapWidth + s.MarginX > 0)
        mapImageWidget_->SelectionAspect = double(s.MapHeight + s.MarginY) / double(s.MapWidth + s.MarginX);
    else
        mapImageWidget_->SelectionAspect = -1;
}

void TOrmelindMainForm::UpdatePopUpActivity(bool enabled)
{
    if (!MapDrawn())
        return;
    QAction* a = Action("MapCentreToMousePosAction");
    if (a && a->isEnabled() != enabled)
        a->setEnabled(enabled);
}

void TOrmelindMainForm::UpdateObjectPropertyWindow(bool show)
{
    if (ObjectPropertyForm)
        ::UpdateObjectPropertyWindow(*mapImage_, show);
}

void TOrmelindMainForm::SetObjectPropertiesVisible(bool visible)
{
    // The action is the only record of this switch, and ObjectPropertiesVisible reads it, so it is
    // set before the layout and the property window are updated.
    if (QAction* a = Action("ViewObjectPropertiesAction"))
        a->setChecked(visible);
    LayoutWindow();
    RefreshEdgeButtons();
    if (!visible && ObjectPropertyForm)
        ObjectPropertyForm->hide();
    UpdateObjectPropertyWindow(true);
}

// --- pointer ---

QPoint TOrmelindMainForm::BitmapToClient(QPointF bitmap) const
{
    const QPointF p = mapImageWidget_->BitmapToViewport().map(bitmap);
    // Adding 0.5 and taking the floor rounds to the nearest pixel on both sides of zero: 10.5
    // becomes 11, -0.4 becomes 0 and -0.6 becomes -1.
    return QPoint(checked::Trunc(std::floor(p.x() + 0.5)), checked::Trunc(std::floor(p.y() + 0.5)));
}

// Sets the picture point, the map point without margins, the geographic position and the two flags
// that tell whether they count. The mouse handlers call it before they read those fields. It
// returns false where the point has no geographic position.
bool TOrmelindMainForm::UpdateMousePosition(QPoint client)
{
    geoValid_ = false;
    longitude_ = latitude_ = 0;
    const QPointF b = mapImageWidget_->WidgetToBitmap(QPointF(client));
    // The limits keep the numbers well inside the range of a 32-bit integer before they are
    // converted, however far the pointer is from the picture.
    bitmapPoint_ = QPoint(checked::Trunc(std::floor(std::clamp(b.x(), -1e9, 1e9))),
                          checked::Trunc(std::floor(std::clamp(b.y(), -1e9, 1e9))));
    onBitmap_ = mapImage_->InsideBitmap(bitmapPoint_.x(), bitmapPoint_.y());
    // The margin covers both sides, so half of it lies to the left and above. With MarginX at 40,
    // picture column 100 is map column 80.
    mapPoint_ = bitmapPoint_ - QPoint(mapImage_->MarginX() / 2, mapImage_->MarginY() / 2);
    geoValid_ = ViewPixelToGeo(*mapImage_, CurrentMapSettings().Rec, mapPoint_.x(), mapPoint_.y(), longitude_,
                               latitude_);
    return geoValid_;
}

// Converts in place and leaves the stored mouse position alone, so it can be used for points other
// than the pointer.
void TOrmelindMainForm::ViewPointToMapPixel(QPoint& point) const
{
    const QPointF b = mapImageWidget_->WidgetToBitmap(QPointF(point));
    point = QPoint(checked::Trunc(std::floor(b.x())) - mapImage_->MarginX() / 2,
                   checked::Trunc(std::floor(b.y())) - mapImage_->MarginY() / 2);
}

QPoint TOrmelindMainForm::MapToScreenPoint(QPoint client) const
{
    return mapImageWidget_->viewport()->mapToGlobal(client);
}

void TOrmelindMainForm::FormMouseMove()
{
    if (StatusFrame)
        StatusFrame->ClearStatusText();
}

void TOrmelindMainForm::MapImageMouseMove(QPoint client)
{
    if (!MapDrawn())
        return;
    UpdateMousePosition(client);
    QWidget* vp = mapImageWidget_->viewport();
    // Outside the picture there is no position to show, to centre on or to paste at, so all of
    // these are reset together.
    if (!onBitmap_) {
        vp->setCursor(ScreenCursor(0));
        StatusFrame->ClearStatusText();
        UpdatePopUpActivity(false);
        pastePoint_ = QPoint(NoPastePoint, NoPastePoint);
        hoverObject_ = nullptr;
        return;
    }
    vp->setCursor(ScreenCursor(modeCursor_));
    if (geoValid_) {
        StatusFrame->SetStatusText(FormatLatitudeRounded(latitude_, PixelsPerDegreeY()) + "   " +
                                   FormatLongitudeRounded(longitude_, PixelsPerDegreeX()));
        UpdatePopUpActivity(true);
    } else {
        StatusFrame->ClearStatusText();
        UpdatePopUpActivity(false);
    }
    pastePoint_ = mapPoint_;
    const int mode = ToolMode();
    if (mode == ToolObject) {
        hoverObject_ = editing::FindObjectAt(*mapImage_, bitmapPoint_.x(), bitmapPoint_.y(), true);
        // The name of the object under the pointer replaces the coordinates written above.
        if (hoverObject_ && !hoverObject_->GetName().empty())
            StatusFrame->SetStatusText(hoverObject_->GetName());
    } else if (mode == ToolPathNew) {
        // A path can only be started where the map has a geographic position, and the normal
        // pointer shows where it cannot.
        vp->setCursor(ScreenCursor(geoValid_ ? modeCursor_ : 0));
    } else if (mode == ToolPathEdit && !dragging_) {
        int16_t cursor = 0;
        if (geoValid_) {
            hoveredPath_ = nullptr;
            // A point wins over the path it lies on: cursor 10 over a point, 9 over a path and 8
            // elsewhere. The choice is kept in modeCursor_, so the general cursor line above
            // already sets it at the next move.
            if (MapObjects->HighlightPathPointAt(*mapImage_, bitmapPoint_.x(), bitmapPoint_.y()))
                cursor = 10;
            else if ((hoveredPath_ = editing::FindPathAt(*mapImage_, bitmapPoint_.x(), bitmapPoint_.y())))
                cursor = 9;
            else
                cursor = 8;
            modeCursor_ = cursor;
        }
        vp->setCursor(ScreenCursor(cursor));
    } else if (mode == ToolPathEdit && dragging_ && geoValid_ && draggedPoint_) {
        // The step is measured from the last move and not from the press. Pressed at column 100,
        // then moved to 103 and 105, the point is shifted by 3 and then by 2.
        const QPoint d = bitmapPoint_ - dragPoint_;
        // The pointer was stored at the press, and the point may have been removed from the map
        // since.
        if (MapObjects->Contains(draggedPoint_))
            editing::DragPathPoint(*mapImage_, *draggedPoint_, d.x(), d.y());
        dragPoint_ = bitmapPoint_;
    }
    hoverObject_ = nullptr;
}

void TOrmelindMainForm::MapImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint client)
{
    if (!MapDrawn())
        return;
    buttonDown_ = true;
    clickToggle_ = false;
    mouseDownPoint_ = client;
    UpdateMousePosition(client);
    // Moves noted before this press must not be recorded together with those that it starts.
    editing::DiscardPendingMoves();
    TRGImage& view = *mapImage_;
    const int mode = ToolMode();
    const bool shiftHeld = shift & Qt::ShiftModifier;
    if (mode == ToolObject) {
        // A left click with Shift changes the selection of paths and so keeps the path editing
        // that other clicks end.
        if (!(button == Qt::LeftButton && shiftHeld))
            editing::LeavePathEditMode(view);
        if (button == Qt::LeftButton) {
            if (TVectorObject* path = editing::FindObjectAt(view, bitmapPoint_.x(), bitmapPoint_.y(), true);
                path && path->GetKind() == KindPath) {
                // With Shift, a path in this state is taken out of the selection. In all other
                // cases the path is selected and becomes the one being edited.
                if (path->DisplayState == 2 && shiftHeld)
                    editing::DeselectObject(view, *path);
                else {
                    editing::SelectObject(view, *path);
                    EditedPathId = path->GetId();
                }
                // The second search passes false and can find something else than the path.
                // clickToggle_ asks MapImageSelectObject to deselect that object when the view
                // next reports a selection. The release of the button withdraws the request if
                // none came.
                clickObject_ = editing::FindObjectAt(view, bitmapPoint_.x(), bitmapPoint_.y(), false);
                if (clickObject_) {
                    if (editing::IsObjectSelected(view, *clickObject_)) {
                        editing::DeselectObject(view, *clickObject_);
                        if (!shiftHeld)
                            clickToggle_ = true;
                    } else {
                        clickToggle_ = true;
                    }
                }
            }
        } else if (button == Qt::RightButton) {
            TVectorObject* o = editing::FindObjectAt(view, bitmapPoint_.x(), bitmapPoint_.y(), true);
            // A right click on an object outside the selection makes it the only selected one. On
            // a selected object the whole selection stays.
            if (o && !editing::IsObjectSelected(view, *o)) {
                editing::DeselectAll(view);
                editing::SelectObject(view, *o);
                if (o->GetKind() == KindPath)
                    EditedPathId = o->GetId();
            }
        }
    } else if (mode == ToolPathEdit) {
        TPathPointObject* point = nullptr;
        // The point counts only when the call reports success.
        TVectorObject* marker = MapObjects->SelectPathPointAt(view, bitmapPoint_.x(), bitmapPoint_.y(), point) ? point : nullptr;
        if (marker) {
            draggedPoint_ = marker;
            EditedPathId = GetPathIdOfPoint(marker, EditedPathId);
            // Other buttons choose the point and its path without starting a drag.
            if (button == Qt::LeftButton) {
                dragPoint_ = bitmapPoint_;
                dragging_ = true;
            }
        } else if (button == Qt::LeftButton && geoValid_) {
            // Away from a point, a left press on a path inserts a new point into the segment that
            // was hit, and a press on free ground appends one to the path being edited. With no
            // such path, nothing happens.
            if (TVectorObject* path = editing::FindPathAt(view, bitmapPoint_.x(), bitmapPoint_.y())) {
                EditedPathId = path->GetId();
                const int32_t segment = editing::FindPathSegmentAt(view, *path, bitmapPoint_.x(), bitmapPoint_.y());
                if (segment != -1)
                    ToolFrame->InsertPathPoint(mapPoint_.x(), mapPoint_.y(), segment);
            } else if (EditedPathId != -1) {
                ToolFrame->AppendPathPoint(mapPoint_.x(), mapPoint_.y());
            }
        }
    }
    PropertyWindowMayShow = true;
    UpdatePFActions();
}

void TOrmelindMainForm::MapImageMouseUp(Qt::MouseButton button, QPoint client)
{
    if (!MapDrawn())
        return;
    clickToggle_ = false;
    UpdateMousePosition(client);
    // New objects are made on release, and only if the press was on the map too and the pointer is
    // still over the picture. A release that follows a press elsewhere creates nothing.
    if (buttonDown_ && button == Qt::LeftButton && onBitmap_) {
        switch (ToolMode()) {
        case ToolText: ToolFrame->CreateTextObject(MapToScreenPoint(client), mapPoint_.x(), mapPoint_.y()); break;
        case ToolSymbol: ToolFrame->CreateSymbolObject(mapPoint_.x(), mapPoint_.y()); break;
        case ToolPicture: ToolFrame->CreatePictureObject(mapPoint_.x(), mapPoint_.y()); break;
        case ToolPathNew:
            if (geoValid_)
                EditedPathId = ToolFrame->CreatePathObject(mapPoint_.x(), mapPoint_.y());
            break;
        default: break;
        }
    }
    buttonDown_ = false;
    // Ends the drag begun in MapImageMouseDown: the point's move is committed first, and then the
    // path is brought in line with its points. This happens even if the pointer has left the
    // picture.
    if (dragging_) {
        if (draggedPoint_ && MapObjects->Contains(draggedPoint_))
            editing::CommitPathPointMove(*mapImage_, *draggedPoint_);
        MapObjects->SyncPathFromPoints(*mapImage_, EditedPathId);
        dragging_ = false;
        draggedPoint_ = nullptr;
    }
    PropertyWindowMayShow = true;
    UpdatePFActions();
}

void TOrmelindMainForm::MapImageMouseLeave() { pastePoint_ = QPoint(NoPastePoint, NoPastePoint); }

void TOrmelindMainForm::MapImageSelectObject()
{
    if (!mapImage_->Selection().empty() && clickToggle_) {
        // Cleared before the deselection, so that a further selection event caused by it finds no
        // request left.
        clickToggle_ = false;
        // The object was remembered at the press and may be gone by now.
        if (clickObject_ && MapObjects->Contains(clickObject_))
            editing::DeselectObject(*mapImage_, *clickObject_);
    }
    PropertyWindowMayShow = false;
    UpdatePFActions();
}

void TOrmelindMainForm::MapImageObjectDblClick() { SetObjectPropertiesVisible(true); }

void TOrmelindMainForm::MapImageVectorialChanged()
{
    // Moves made by the program itself, while drawing, in a batch or while undoing, are not the
    // user's steps. Recording them during an undo would add to the very history being walked
    // through.
    if (ProcessManager && (ProcessManager->MapDrawing || ProcessManager->Batch || ProcessManager->ApplyingUndo))
        editing::DiscardPendingMoves();
    else
        editing::RecordPendingMoves(*mapImage_);
    UpdatePFActions();
}

void TOrmelindMainForm::MapImageViewChange()
{
    if (StandardFrame)
        StandardFrame->ShowZoom(ZoomPercent());
    if (ProcessManager && MapDrawn())
        UpdatePFActions();
}

// --- keys ---

bool TOrmelindMainForm::FormKeyPress(QChar key)
{
    if (!MapDrawn())
        return false;
    switch (key.toUpper().unicode()) {
    case 'M': SelectMode(ToolExtract); return true;
    case 'O': SelectMode(ToolObject); return true;
    case 'S': SelectMode(ToolScroll); return true;
    case 'Z': SelectMode(ToolZoom); return true;
    case 'F': SelectMode(ToolCity); return true;
    case 'R':
        // The path edit mode is entered only while its action is enabled, but the key counts as
        // used either way.
        if (QAction* a = Action("ModePathEditAction"); a && a->isEnabled())
            SelectMode(ToolPathEdit);
        return true;
    default: return false;
    }
}

bool TOrmelindMainForm::MapImageKeyPress(QChar key)
{
    if (!MapDrawn())
        return false;
    // Character 27 is Escape. It is used up even when there is no selection to clear.
    if (key == QChar(27)) {
        if ((ToolMode() == ToolExtract || ToolMode() == ToolZoom) && mapImageWidget_->HasSelection())
            mapImageWidget_->ClearSelection();
        return true;
    }
    switch (key.unicode()) {
    case '+': ZoomSet(NextZoomUp(mapImage_->ZoomPercent())); return true;
    case '-': ZoomSet(NextZoomDown(mapImage_->ZoomPercent())); return true;
    case '0': ZoomFit(); return true;
    case '1': ZoomSet(100); return true;
    default: return false;
    }
}

bool TOrmelindMainForm::MapImageKeyDown(int key)
{
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    if (!MapDrawn())
        return true;
    // A held key repeats its key-down without a key-up (repeated releases are
    // not counted): those moves join the step of the first press, as long as
    // nothing else was recorded in between; a new press starts a new step.
    const bool held = arrowPressesSinceRelease_ > 0;
    ++arrowPressesSinceRelease_;
    // Example: the first press leaves 5 steps with the last one, 4, current, so 5 is remembered. A
    // repeat finds the same and joins that step. After an undo the position is 3, the test fails
    // and a new step begins.
    const bool merge = held && WorkList && WorkList->Count() == arrowStepCount_ &&
                       WorkList->Position() == arrowStepCount_ - 1;
    editing::MoveSelectedObjects(*mapImage_, dx, dy, merge);
    // The value -1 can never equal a count, so the next move cannot join when the current step is
    // not the last.
    if (WorkList)
        arrowStepCount_ = WorkList->Position() == WorkList->Count() - 1 ? WorkList->Count() : -1;
    UpdatePFActions();
    return true;
}

// The release of any one arrow key ends the run, even if another is still held down.
void TOrmelindMainForm::MapImageKeyUp(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        arrowPressesSinceRelease_ = 0;
}

// Serves the mode letters when the key reaches the window itself and not the map view's filter.
void TOrmelindMainForm::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty() && FormKeyPress(event->text().at(0))) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TOrmelindMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Events arrive while the constructor is still at work and again during destruction, when some
    // of these are null.
    if (!mapImageWidget_ || !StatusFrame || !ObjectPropertyForm)
        return QMainWindow::eventFilter(watched, event);
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        LayoutWindow();
        // The layout is always adjusted, but controls and actions are refreshed only after
        // start-up has finished.
        if (ProcessManager && ProcessManager->StartupDone) {
            UpdatePFControls();
            UpdatePFActions();
        }
    }
    if (watched == mapImageWidget_ && event->type() == QEvent::Resize)
        LayoutEdgeButtons();
    if (watched == mapImageWidget_->viewport()) {
        if (event->type() == QEvent::Leave)
            MapImageMouseLeave();
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF b = mapImageWidget_->WidgetToBitmap(e->position());
            // A double click opens the properties only where the mode lets objects be handled and
            // one lies under the pointer. The event is still passed on afterwards.
            if (mapImage_->ObjectInteraction &&
                mapImage_->ObjectAtPoint(checked::Trunc(std::floor(b.x())), checked::Trunc(std::floor(b.y()))) >= 0)
                MapImageObjectDblClick();
        }
    }
    if (watched == mapImageWidget_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl or Alt belong to the menu shortcuts and must not be taken as
        // plain letters.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QMainWindow::eventFilter(watched, event);
        if (MapImageKeyDown(e->key()))
            return true;
        // The zoom keys are tried before the mode letters; returning true keeps the view from
        // seeing the key.
        if (!e->text().isEmpty() && (MapImageKeyPress(e->text().at(0)) || FormKeyPress(e->text().at(0))))
            return true;
    }
    if (watched == mapImageWidget_ && event->type() == QEvent::KeyRelease) {
        auto* e = static_cast<QKeyEvent*>(event);
        // A held key produces repeated releases as well. Counting them would end the run and split
        // one long move into many undo steps.
        if (!e->isAutoRepeat())
            MapImageKeyUp(e->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- window ---

void TOrmelindMainForm::UpdateMainCaption()
{
    // The caption is the whole title: the application has no display name, which
    // the desktop would add to every caption that does not end with it.
    setWindowTitle(MapFileName.empty() ? QString(ProductTitle)
                                       : QString("%1 - %2").arg(ProductTitle, QString::fromStdString(MapFileName)));
}

void TOrmelindMainForm::TrackNormalBounds()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* display = screen();
    if (!display)
        return;
    const QRect screenRect = display->geometry();
    const QRect bounds = geometry();
    // A window that fills the screen in either direction is treated like a maximised one, even if
    // its state does not say so. On a screen 1920 wide, a width of 1920 is not stored and the
    // earlier bounds stay.
    if (bounds.width() >= screenRect.width() || bounds.height() >= screenRect.height())
        return;
    NormalBounds = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void TOrmelindMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TrackNormalBounds();
}

void TOrmelindMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    TrackNormalBounds();
    // The property window is placed anew when the main window moves, but not during start-up.
    if (ProcessManager && ProcessManager->StartupDone && ObjectPropertyForm)
        ObjectPropertyForm->PlaceDefault();
}

// While a map is being drawn the window stays open, and closeEvent does not even ask whether to
// save.
bool TOrmelindMainForm::CloseRefused() const { return ProcessManager && ProcessManager->MapDrawing; }

void TOrmelindMainForm::closeEvent(QCloseEvent* event)
{
    // A cancelled question whether to save keeps the window open.
    if (CloseRefused() || !ConfirmExit()) {
        event->ignore();
        return;
    }
    ShutDownProgram(*this);
    event->accept();
}
