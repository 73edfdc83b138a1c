/*
 * Shows a surface's bitmap in a scrolling viewport and passes mouse events on in bitmap pixels.
 * Painting and mouse mapping share one transform, built from the centring offset, the scroll bar
 * values and the zoom, so a click lands on the pixel drawn under it. The scroll ranges depend on
 * content size, zoom and viewport size; they are recomputed when the surface reports a change, the
 * widget is resized or the wheel zooms.
 */
#include "platform/MapViewWidget.h"

#include "platform/MapViewSurface.h"

#include "core/settings/RangeError.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

MapViewWidget::MapViewWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the surface would
    // miss plain hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

MapViewWidget::~MapViewWidget()
{
    // The callback captures this, so it must not outlive the widget.
    if (surface_)
        surface_->ContentChanged = nullptr;
}

void MapViewWidget::SetSurface(MapViewSurface* surface)
{
    // The old surface lets go first; otherwise its changes would still update this widget after
    // the switch.
    if (surface_)
        surface_->ContentChanged = nullptr;
    surface_ = surface;
    if (surface_)
        surface_->ContentChanged = [this] {
            UpdateScrollRanges();
            viewport()->update();
        };
    UpdateScrollRanges();
    viewport()->update();
}

void MapViewWidget::UpdateScrollRanges()
{
    const QSize vp = viewport()->size();
    QSizeF content(0, 0);
    if (surface_)
        content = QSizeF(surface_->ContentSize()) * surface_->ZoomFactor();
    // The zoom range keeps the extent far below this bound; it only guards the conversion.
    const int w = checked::Trunc(std::ceil(std::min(content.width(), 1.0e9)));
    const int h = checked::Trunc(std::ceil(std::min(content.height(), 1.0e9)));
    // A picture that fits gives the range 0 to 0; 1000 pixels in a viewport of 400 give 0 to 600.
    horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
}

QPointF MapViewWidget::PictureOffset() const
{
    if (!surface_)
        return {};
    const QSizeF content = QSizeF(surface_->ContentSize()) * surface_->ZoomFactor();
    const QSize vp = viewport()->size();
    // Rounded down to whole pixels: a width of 101 in a viewport of 200 gives 49, not 49.5.
    const double x = content.width() < vp.width() ? std::floor((vp.width() - content.width()) / 2) : 0.0;
    const double y = content.height() < vp.height() ? std::floor((vp.height() - content.height()) / 2) : 0.0;
    return {x, y};
}

QTransform MapViewWidget::BitmapToViewport() const
{
    const double zoom = surface_ ? surface_->ZoomFactor() : 1.0;
    const QPointF off = PictureOffset();
    QTransform t;
    // Qt applies the later call first, so a point is scaled and then moved. With zoom 2, offset 0
    // and scroll 30, bitmap x 20 lands at 2 * 20 - 30 = 10.
    t.translate(off.x() - horizontalScrollBar()->value(), off.y() - verticalScrollBar()->value());
    t.scale(zoom, zoom);
    return t;
}

QPointF MapViewWidget::WidgetToBitmap(QPointF viewportPos) const { return BitmapToViewport().inverted().map(viewportPos); }

void MapViewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    if (!surface_)
        return;
    const QTransform t = BitmapToViewport();
    const QRectF area = t.mapRect(QRectF(QPointF(0, 0), QSizeF(surface_->ContentSize())));
    if (ChessboardBackground) {
        const int cell = ChessboardCell > 0 ? ChessboardCell : 8;
        const QRect r = area.toAlignedRect().intersected(viewport()->rect());
        // Starts at the square edge at or before the visible part, counted from the picture's
        // corner, so the pattern scrolls with the picture. With the corner at -13 and cell 8, a
        // top of 0 starts at 0 - 13 % 8 = -5.
        for (int y = r.top() - ((r.top() - int(area.top())) % cell); y <= r.bottom(); y += cell)
            for (int x = r.left() - ((r.left() - int(area.left())) % cell); x <= r.right(); x += cell) {
                const bool dark = (((x - int(area.left())) / cell) + ((y - int(area.top())) / cell)) % 2 != 0;
                p.fillRect(QRect(x, y, cell, cell).intersected(r), dark ? QColor(204, 204, 204) : Qt::white);
            }
    }
    surface_->PaintContent(p, t);
}

void MapViewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void MapViewWidget::scrollContentsBy(int dx, int dy)
{
    viewport()->update();
    if (!surface_)
        return;
    if (dx != 0)
        surface_->ScrolledHorizontally();
    if (dy != 0)
        surface_->ScrolledVertically();
}

void MapViewWidget::mousePressEvent(QMouseEvent* e)
{
    if (surface_)
        surface_->MousePress(WidgetToBitmap(e->position()), e->button(), e->modifiers());
}

void MapViewWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (surface_)
        surface_->MouseMove(WidgetToBitmap(e->position()), e->buttons(), e->modifiers());
}

void MapViewWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (surface_)
        surface_->MouseRelease(WidgetToBitmap(e->position()), e->button(), e->modifiers());
}

void MapViewWidget::wheelEvent(QWheelEvent* e)
{
    if (!WheelZooms || !surface_) {
        QAbstractScrollArea::wheelEvent(e);
        return;
    }
    // One wheel notch is 120 units and zooms by 1.25; two notches up from 1.0 give 1.5625, and
    // finer wheels zoom by fractions of a step.
    const double steps = e->angleDelta().y() / 120.0;
    const double zoom = std::clamp(surface_->ZoomFactor() * std::pow(1.25, steps), MinZoomFactor, MaxZoomFactor);
    surface_->SetZoomFactor(zoom);
    UpdateScrollRanges();
    viewport()->update();
    e->accept();
}
