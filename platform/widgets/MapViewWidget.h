#pragma once
// The widget of a map view: scrolls and zooms the picture of a surface, paints
// a chessboard where the picture is transparent and hands the mouse to the
// surface. It keeps no state of the map itself.
#include <QAbstractScrollArea>

#include <functional>

class MapViewSurface;

class MapViewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MapViewWidget(QWidget* parent = nullptr);
    ~MapViewWidget() override;

    // The surface shown; the caller keeps ownership and detaches it (nullptr)
    // before destroying it.
    void SetSurface(MapViewSurface* surface);
    MapViewSurface* Surface() const { return surface_; }

    // What a drag with the left button does besides what the surface does
    // with the mouse: draw a selection rectangle, scroll the picture, or zoom
    // into the rectangle drawn (a right click zooms out by half).
    enum class TMouseInteraction { None, SelectRect, Scroll, ZoomRect };
    void SetInteraction(TMouseInteraction interaction);
    TMouseInteraction Interaction() const { return interaction_; }
    // Height / width that the selection rectangle keeps; -1 leaves it free.
    double SelectionAspect = -1;
    // The selection rectangle in bitmap pixels (normalised); empty when none.
    QRect Selection() const { return selection_; }
    bool HasSelection() const { return !selection_.isEmpty(); }
    void ClearSelection();
    // A selection rectangle was finished (mouse released).
    std::function<void()> OnSelectionChange;

    // Scrolls so that the bitmap pixel lies at the viewport's centre.
    void CentreOn(QPointF bitmapPos);
    // The zoom factor that shows the whole picture in the viewport.
    double FitZoomFactor() const;

    // The mouse wheel zooms instead of scrolling.
    bool WheelZooms = false;
    // Transparent parts of the picture show a chessboard (else the background colour).
    bool ChessboardBackground = true;
    // The side of one chessboard square, pixels.
    int ChessboardCell = 8;

    // Where the picture's top-left pixel lies in the viewport: centred while
    // the picture is smaller than the viewport.
    QPointF PictureOffset() const;
    QPointF WidgetToBitmap(QPointF viewportPos) const;
    QTransform BitmapToViewport() const;
    // Recomputes the scroll ranges after the content size or zoom changed.
    void UpdateScrollRanges();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect DraggedRect(QPointF to) const;
    MapViewSurface* surface_ = nullptr;
    TMouseInteraction interaction_ = TMouseInteraction::None;
    QRect selection_;
    bool dragging_ = false;
    QPointF dragFrom_;       // bitmap pixels for rectangles, viewport pixels for scrolling
    QPoint scrollFrom_;
};
