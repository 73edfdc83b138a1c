#pragma once
// The editor's main window. It is created first, so it is the application's main window.
#include <QMainWindow>

#include <cstdint>
#include <memory>

class QAction;
class MapViewWidget;
class TEdgeButton;
class TRGImage;
struct TMapViewGeometry;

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

    // The map view in the middle of the window, with the map-edge buttons on it.
    TRGImage& MapImage() { return *mapImage_; }
    MapViewWidget* MapImageWidget() const { return mapImageWidget_; }
    TMapViewGeometry MapViewGeometry() const;
    // The check mark of View > map-border fine adjustment.
    bool FineAdjustmentVisible() const;
    QAction* FineAdjustmentAction = nullptr;
    QAction* ProjectionAction = nullptr;

    // Extract > Projection: the projection dialog on the current map, then a new drawing.
    void ProjectionCommand();
    // A map-edge button was pressed: the edge moves, the margins follow and the
    // map is drawn again; a failed drawing gives the settings back.
    void VerschiebungsButtonsGedrueckt(TEdgeButton& button);
    // The pointer moved outside the map view (also over the edge buttons).
    void FormMouseMove();
    // Redraws the current map into the view and refreshes the edge buttons.
    bool RedrawMap();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TRGImage> mapImage_;
    MapViewWidget* mapImageWidget_ = nullptr;
};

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
