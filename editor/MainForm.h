#pragma once
// The editor's main window: the map view in the middle with the map-edge
// buttons on it, the standard bar above, the tool bar of the ten tool modes on
// the left, the status bar below, the menus and the action table. It keeps the
// pointer's place on the map, applies the tool modes to the view, reacts to the
// mouse and keys on the view, and runs the map, edit, view and help commands.
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/settings/MapSettings.h"

class QAction;
class QActionGroup;
class QMenu;
class MapViewWidget;
class TCitySearchForm;
class TEdgeButton;
class TMainFormStandardFrame;
class TMainFormStatusFrame;
class TMainFormToolFrame;
class TObjectList;
class TObjectPropertyForm;
struct TWorkListResultRec;
class TQSForm;
class TRGImage;
class TVectorObject;
struct TMapViewGeometry;

// A point that stands for "no point" (the pointer is not over the map).
inline constexpr int32_t NoPastePoint = -123456789;

// The pixel (x, y) of the map raster less half the margins, the selection
// rectangle of the view given in raster pixels: the extract rectangle in map
// pixels, or false when it is narrower or lower than 4 pixels before or after
// the margins come off.
bool SelectionToExtractRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t marginX,
                            int32_t marginY, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// The automatic projection choice after a zoom or rectangle: a map whose span
// sum (longitude span + latitude span) falls from above to below 200 degrees
// becomes azimuthal equal-area, one that grows past 200 from below becomes
// plate carree; projection 5 and exactly 200 change nothing.
void AutoProjection(TMapSettingsRec& settings, double previousSpanSum);
double ExtractSpanSum(const TMapSettingsRec& settings);

class TOrmelindMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TOrmelindMainForm(QWidget* parent = nullptr);
    ~TOrmelindMainForm() override;

    // The caption: the product title, then " - " and the map's name when one is open.
    void UpdateMainCaption();
    // Remembers the window's bounds while it is neither minimised nor maximised
    // and smaller than the screen, so the exit can store its last normal size.
    void TrackNormalBounds();

    // --- views and frames ---
    TRGImage& MapImage() { return *mapImage_; }
    TRGImage& MapImageCopy() { return *mapImageCopy_; }
    MapViewWidget* MapImageWidget() const { return mapImageWidget_; }
    TMapViewGeometry MapViewGeometry() const;
    TMainFormStandardFrame* StandardFrame = nullptr;
    TMainFormToolFrame* ToolFrame = nullptr;
    TMainFormStatusFrame* StatusFrame = nullptr;
    TCitySearchForm* CitySearchForm = nullptr;
    TObjectPropertyForm* ObjectPropertyForm = nullptr;
    TQSForm* QSForm = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* PathMenu = nullptr;

    // The action of an object name (the table of the edit, view and help
    // commands); nullptr for an unknown name.
    QAction* Action(const char* name) const;

    // --- the View menu's check marks ---
    bool StandardBarVisible() const;
    bool ToolBarVisible() const;
    bool StatusBarVisible() const;
    bool ObjectPropertiesVisible() const;
    bool FineAdjustmentVisible() const;
    QAction* FineAdjustmentAction = nullptr;
    QAction* ProjectionAction = nullptr;

    // --- state ---
    // The path being edited (the editing layer's EditedPathId), -1 for none.
    int32_t GetCurrentPathID() const;
    void SetCurrentPathID(int32_t id);
    int ToolMode() const;
    // Sets the mode as its action does (the tool button pressed).
    void SelectMode(int mode);
    void EnsureObjectMode();
    QPoint PastePoint() const { return pastePoint_; }
    QPoint MapPoint() const { return mapPoint_; }
    bool GeoValid() const { return geoValid_; }
    int ModeCursor() const { return modeCursor_; }

    // --- refreshes the process state calls ---
    void UpdatePFControls();
    void UpdatePFActions();
    void ApplyMode();
    void UpdateSelectionAspect();
    void UpdatePopUpActivity(bool enabled);
    void RefreshEdgeButtons();
    void LayoutWindow();
    // The property window shows the selection (allowed to show itself when `show`).
    void UpdateObjectPropertyWindow(bool show);
    void SetObjectPropertiesVisible(bool visible);
    void DeactivateEditShortCuts();
    void ActivateEditShortCuts();

    // --- pointer ---
    bool UpdateMousePosition(QPoint client);
    void ViewPointToMapPixel(QPoint& point) const;
    QPoint MapToScreenPoint(QPoint client) const;
    // View client point of a bitmap position, and back.
    QPoint BitmapToClient(QPointF bitmap) const;

    // --- map view events (client points of the view's viewport) ---
    void MapImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint client);
    void MapImageMouseMove(QPoint client);
    void MapImageMouseUp(Qt::MouseButton button, QPoint client);
    void MapImageMouseLeave();
    void MapImageSelectObject();
    void MapImageObjectDblClick();
    void MapImageVectorialChanged();
    void MapImageViewChange();
    void MapImageSelectionChange();
    // Keys: true when the key was used.
    bool MapImageKeyDown(int key);
    void MapImageKeyUp(int key);
    bool MapImageKeyPress(QChar key);
    bool FormKeyPress(QChar key);
    // The pointer moved outside the map view (also over the edge buttons).
    void FormMouseMove();

    // --- map commands ---
    bool SaveMapSetting();
    void RestoreMapSetting();
    bool RunMapCreation(bool showProgress, bool allowCancel, bool hosted);
    bool DrawMapOrRestore(bool showProgress, bool allowCancel);
    bool DrawMap(bool allowCancel);
    // Redraws the current map into the view and refreshes the edge buttons.
    bool RedrawMap() { return DrawMap(true); }
    void ExtractBorderCommand();
    void ProjectionCommand();
    void ZoomExtractCommand(double factor);
    void ExtractFromRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void CentreToMouseCommand();
    void MoveEdgeCommand(TEdgeButton& button);
    void VerschiebungsButtonsGedrueckt(TEdgeButton& button) { MoveEdgeCommand(button); }
    void MapSizeCommand();
    void FitMapSizeCommand();
    void MapTypeCommand();
    void ExtractTemplateCommand();
    bool AutoProjectionEnabled() const;
    // The dialogs of the map commands: each edits the record it is given and
    // returns true on OK (the map type dialog edits the current settings and
    // puts them back itself on Cancel). Unset, the command does nothing.
    std::function<bool(TMapSettingsHolder&)> ExtractTemplateDialog;
    std::function<bool(TMapSettingsHolder&)> ExtractBorderDialog;
    std::function<bool(TMapSettingsHolder&)> MapSizeDialog;
    std::function<bool()> MapTypeDialog;
    // File > New: a fresh default map (its dialog, when set, edits the fresh
    // record first and may cancel), drawn into the view with its objects gone.
    // A cancelled or failed drawing keeps the previous map, objects and name.
    void NewMapCommand();
    std::function<bool(TMapSettingsHolder&)> NewMapDialog;
    // The objects kept aside during a drawing go back into the list (and the
    // view's items are made anew from them when asked).
    void PutBackPreviousObjects(TObjectList& previous, bool rebuildView);

    QAction* MapExtractAutoMenu = nullptr;

    // --- edit, view and help commands ---
    // Applies what an undo or redo step changed; false when its redraw failed.
    bool ApplyUndoResult(TObjectList& changes, const TWorkListResultRec& result);
    void UndoCommand();
    void RedoCommand();
    void CopyMapCommand();
    void PasteCommand();
    void ZoomSet(int32_t percent);
    void ZoomFit();
    int32_t ZoomPercent() const;
    void ZoomBoxExit();
    void ToggleBar(QAction* action);
    void QSStartMenuClick();

    // A window-manager close is refused while a map is being drawn.
    bool CloseRefused() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                       std::function<void()> effect);
    void CreateActions();
    void CreateMenus();
    void ConnectMapView();
    template <typename Change>
    void SettingsCommand(int kind, bool recomputeMargins, Change change);

    std::unique_ptr<TRGImage> mapImage_;
    std::unique_ptr<TRGImage> mapImageCopy_;
    MapViewWidget* mapImageWidget_ = nullptr;
    std::map<std::string, QAction*> actions_;
    QActionGroup* modeGroup_ = nullptr;

    // The window's state, in the order of its fields.
    TMapSettingsHolder restoreCopy_;
    QPoint mouseDownPoint_;
    QPoint pastePoint_{NoPastePoint, NoPastePoint};
    QPoint bitmapPoint_;
    QPoint mapPoint_;
    QPoint dragPoint_;
    TVectorObject* hoverObject_ = nullptr;
    TVectorObject* clickObject_ = nullptr;
    TVectorObject* draggedPoint_ = nullptr;
    TVectorObject* hoveredPath_ = nullptr;
    bool buttonDown_ = false;
    bool onBitmap_ = false;
    bool geoValid_ = false;
    bool dragging_ = false;
    bool clickToggle_ = false;
    double longitude_ = 0;
    double latitude_ = 0;
    int16_t modeCursor_ = 0;
    int32_t arrowPressesSinceRelease_ = 0;
    int32_t arrowStepCount_ = -1;   // the history's length after the last arrow move
};

// Set by every mouse-down and mouse-up on the map view, cleared by the view's
// object selection: the property window shows itself only while it is set.
extern bool PropertyWindowMayShow;

// The main window's last normal bounds.
struct TNormalBounds {
    int32_t Left = 20;
    int32_t Top = 30;
    int32_t Width = 750;
    int32_t Height = 515;
};
extern TNormalBounds NormalBounds;

// Application title and start of the main caption.
inline constexpr const char* ProductTitle = "Ormelind 2.0";
