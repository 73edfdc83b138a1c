#pragma once
// What a map view widget shows and whom it tells about the mouse: the map
// core's view model implements this, the widget only paints and forwards.
// Positions handed to the surface are in bitmap pixels (widget position less
// the picture offset plus the scroll position, divided by the zoom).
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <functional>

// The zoom range of a map view (1 % to 10000 %).
constexpr double MinZoomFactor = 0.01;
constexpr double MaxZoomFactor = 100.0;

class MapViewSurface {
public:
    virtual ~MapViewSurface() = default;

    // Size of the shown bitmap in pixels.
    virtual QSize ContentSize() const = 0;
    // 1.0 shows one bitmap pixel per screen pixel.
    virtual double ZoomFactor() const = 0;
    // Kept within MinZoomFactor .. MaxZoomFactor; a zoom that is no positive number is ignored.
    virtual void SetZoomFactor(double zoom) = 0;
    // Paints the bitmap and its items; bitmapToWidget places bitmap pixels.
    virtual void PaintContent(QPainter& painter, const QTransform& bitmapToWidget) = 0;

    virtual void MousePress(QPointF bitmapPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    virtual void MouseMove(QPointF bitmapPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) = 0;
    virtual void MouseRelease(QPointF bitmapPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    // The widget scrolled (after it moved the picture).
    virtual void ScrolledHorizontally() = 0;
    virtual void ScrolledVertically() = 0;

    // Set by the widget: the surface calls it whenever what it shows changed.
    std::function<void()> ContentChanged;

protected:
    void NotifyContentChanged()
    {
        if (ContentChanged)
            ContentChanged();
    }
};
