#pragma once
// The widget of a map view: scrolls and zooms the picture of a surface, paints
// a chessboard where the picture is transparent and hands the mouse to the
// surface. It keeps no state of the map itself.
#include <QAbstractScrollArea>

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
    MapViewSurface* surface_ = nullptr;
};
