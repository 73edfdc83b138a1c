/*
 * Shows a surface's picture in a scroll area and turns mouse and wheel input into scrolling,
 * zooming and selecting. The surface holds the content size and the zoom and paints itself; this
 * widget keeps the scroll position, the drag and the selection. BitmapToViewport links the two
 * coordinate systems, and painting and mouse handling both go through it. The selection is kept in
 * bitmap pixels, so it stays on the same part of the picture when the zoom changes. After each
 * change of zoom the scroll ranges have to be updated before the view is centred.
 */
#include "platform/widgets/MapViewWidget.h"

#include "platform/MapViewSurface.h"

#include "base/RangeError.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

MapViewWidget::MapViewWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Without tracking, moves with no button held would not arrive, and the surface is told of
    // those too.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

MapViewWidget::~MapViewWidget()
{
    // The callback holds a pointer to this widget, so a surface that lives longer must not keep
    // it.
    if (surface_)
        surface_->ContentChanged = nullptr;
}

void MapViewWidget::SetSurface(MapViewSurface* surface)
{
    // The former surface is released first, or its changes would go on updating this widget.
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

// The range is the part of the zoomed picture that does not fit: 1000 pixels at zoom 1.5 are 1500,
// and a viewport of 600 leaves 0..900. A picture that fits gets the range 0..0.
void MapViewWidget::UpdateScrollRanges()
{
    const QSize vp = viewport()->size();
    QSizeF content(0, 0);
    if (surface_)
        content = QSizeF(surface_->ContentSize()) * surface_->ZoomFactor();
    // The zoom range keeps the extent far below this bound; it only guards the conversion.
    const int w = checked::Trunc(std::ceil(std::min(content.width(), 1.0e9)));
    const int h = checked::Trunc(std::ceil(std::min(content.height(), 1.0e9)));
    horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
}

// Centres a picture that is smaller than the viewport, for each direction separately. Rounding
// down keeps it on whole pixels: 300 in 801 gives 250, not 250.5. A larger picture has offset 0
// and is placed by the scroll bars.
QPointF MapViewWidget::PictureOffset() const
{
    if (!surface_)
        return {};
    const QSizeF content = QSizeF(surface_->ContentSize()) * surface_->ZoomFactor();
    const QSize vp = viewport()->size();
    const double x = content.width() < vp.width() ? std::floor((vp.width() - content.width()) / 2) : 0.0;
    const double y = content.height() < vp.height() ? std::floor((vp.height() - content.height()) / 2) : 0.0;
    return {x, y};
}

QTransform MapViewWidget::BitmapToViewport() const
{
    const double zoom = surface_ ? surface_->ZoomFactor() : 1.0;
    const QPointF off = PictureOffset();
    QTransform t;
    // The later call acts on a point first, so a point is scaled and then moved. At zoom 2,
    // scrolled by 100 with no offset, bitmap x 80 becomes 160 - 100 = 60.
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
        // A cell size of 0 or less would break the divisions and the loop steps below.
        const int cell = ChessboardCell > 0 ? ChessboardCell : 8;
        const QRect r = area.toAlignedRect().intersected(viewport()->rect());
        // Starts at the cell border at or before the visible part, counted from the picture's
        // corner, so the pattern scrolls with the picture. With the corner at -20 and cells of 8,
        // the first column starts at 0 - 20 % 8 = -4.
        for (int y = r.top() - ((r.top() - int(area.top())) % cell); y <= r.bottom(); y += cell)
            for (int x = r.left() - ((r.left() - int(area.left())) % cell); x <= r.right(); x += cell) {
                const bool dark = (((x - int(area.left())) / cell) + ((y - int(area.top())) / cell)) % 2 != 0;
                p.fillRect(QRect(x, y, cell, cell).intersected(r), dark ? QColor(204, 204, 204) : Qt::white);
            }
    }
    surface_->PaintContent(p, t);
    if (!selection_.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        // White is drawn under the black dashes so that the frame shows on dark and on light
        // pictures.
        p.setPen(QPen(Qt::white, 1));
        const QRect shown = t.mapRect(QRectF(selection_)).toRect();
        p.drawRect(shown);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(shown);
    }
}

void MapViewWidget::SetInteraction(TMouseInteraction interaction)
{
    if (interaction_ == interaction)
        return;
    interaction_ = interaction;
    // A drag begun in the former mode must not go on in the new one, as dragFrom_ has a different
    // meaning there.
    dragging_ = false;
    ClearSelection();
}

void MapViewWidget::ClearSelection()
{
    if (selection_.isEmpty())
        return;
    selection_ = QRect();
    viewport()->update();
}

QRect MapViewWidget::DraggedRect(QPointF to) const
{
    double x1 = dragFrom_.x(), y1 = dragFrom_.y();
    double w = to.x() - x1, h = to.y() - y1;
    // SelectionAspect is height over width. At 0.5, a drag of 100 by 20 needs a height of 50 and
    // becomes 100 by 50; one of 40 by 60 becomes 120 by 60. copysign keeps the direction of the
    // drag, and a side of 0 grows to the right or down.
    if (SelectionAspect > 0) {
        // The longer side of the drag decides; the other follows the proportion.
        const double hw = std::abs(w) * SelectionAspect;
        if (std::abs(h) < hw)
            h = std::copysign(hw, h == 0 ? 1.0 : h);
        else
            w = std::copysign(std::abs(h) / SelectionAspect, w == 0 ? 1.0 : w);
    }
    const QPointF a(x1, y1), b(x1 + w, y1 + h);
    const QRectF r = QRectF(a, b).normalized();
    // QRect's right and bottom are inclusive, hence the - 1: a drag from 10.2 to 20.7 covers
    // 10..19. A drag within one pixel has width 0 and so counts as empty.
    return QRect(QPoint(checked::Trunc(std::floor(r.left())), checked::Trunc(std::floor(r.top()))),
                 QPoint(checked::Trunc(std::floor(r.right())) - 1, checked::Trunc(std::floor(r.bottom())) - 1));
}

// The scroll bars limit the values to their ranges, so these must fit the current zoom. Bitmap x
// 500 at zoom 2 in a viewport of 600 scrolls to 1000 - 300 = 700.
void MapViewWidget::CentreOn(QPointF bitmapPos)
{
    if (!surface_)
        return;
    const double zoom = surface_->ZoomFactor();
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setValue(checked::Trunc(std::clamp(bitmapPos.x() * zoom - vp.width() / 2.0, -1e9, 1e9)));
    verticalScrollBar()->setValue(checked::Trunc(std::clamp(bitmapPos.y() * zoom - vp.height() / 2.0, -1e9, 1e9)));
}

double MapViewWidget::FitZoomFactor() const
{
    if (!surface_)
        return 1.0;
    const QSize content = surface_->ContentSize();
    const QSize vp = viewport()->size();
    if (content.width() <= 0 || content.height() <= 0 || vp.width() <= 0 || vp.height() <= 0)
        return 1.0;
    // The smaller ratio lets both sides fit: 2000 by 1000 in 800 by 600 gives min(0.4, 0.6) = 0.4.
    // The zoom is returned and not set.
    const double zoom = std::min(double(vp.width()) / content.width(), double(vp.height()) / content.height());
    return std::clamp(zoom, MinZoomFactor, MaxZoomFactor);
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
    if (!surface_)
        return;
    const QPointF pos = WidgetToBitmap(e->position());
    if (e->button() == Qt::LeftButton && interaction_ != TMouseInteraction::None) {
        dragging_ = true;
        if (interaction_ == TMouseInteraction::Scroll) {
            // Scrolling measures in viewport coordinates, because the bitmap point under the mouse
            // changes as the view moves. The rectangle modes store a bitmap point instead.
            dragFrom_ = e->position();
            scrollFrom_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        } else {
            dragFrom_ = pos;
            ClearSelection();
        }
    } else if (e->button() == Qt::RightButton && interaction_ == TMouseInteraction::ZoomRect) {
        surface_->SetZoomFactor(surface_->ZoomFactor() / 2);
        UpdateScrollRanges();
        // pos is a bitmap point, so it still names the clicked spot after the zoom has changed.
        CentreOn(pos);
    }
    surface_->MousePress(pos, e->button(), e->modifiers());
}

void MapViewWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!surface_)
        return;
    const QPointF pos = WidgetToBitmap(e->position());
    if (dragging_ && (e->buttons() & Qt::LeftButton)) {
        if (interaction_ == TMouseInteraction::Scroll) {
            const QPointF d = e->position() - dragFrom_;
            // Counted from the scroll position at the press and not from the last move, so the
            // cut-off fractions do not add up.
            horizontalScrollBar()->setValue(scrollFrom_.x() - checked::Trunc(d.x()));
            verticalScrollBar()->setValue(scrollFrom_.y() - checked::Trunc(d.y()));
        } else {
            selection_ = DraggedRect(pos);
            viewport()->update();
        }
    }
    surface_->MouseMove(pos, e->buttons(), e->modifiers());
}

void MapViewWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (!surface_)
        return;
    const QPointF pos = WidgetToBitmap(e->position());
    // Kept in a variable because dragging_ is cleared before the last test below needs the answer.
    const bool finished = dragging_ && e->button() == Qt::LeftButton;
    if (finished) {
        dragging_ = false;
        if (interaction_ == TMouseInteraction::SelectRect) {
            selection_ = DraggedRect(pos);
            viewport()->update();
        } else if (interaction_ == TMouseInteraction::ZoomRect) {
            const QRect r = DraggedRect(pos);
            ClearSelection();
            const QSize vp = viewport()->size();
            // A rectangle of 3 pixels or less in either direction counts as a click and doubles
            // the zoom. A larger one is fitted to the viewport: 200 by 100 in 800 by 600 gives
            // min(4, 6) = 4.
            if (r.width() > 3 && r.height() > 3) {
                const double zoom = std::min(double(vp.width()) / r.width(), double(vp.height()) / r.height());
                surface_->SetZoomFactor(zoom);
            } else {
                surface_->SetZoomFactor(surface_->ZoomFactor() * 2);
            }
            UpdateScrollRanges();
            CentreOn(r.width() > 3 && r.height() > 3 ? QRectF(r).center() : pos);
        }
    }
    surface_->MouseRelease(pos, e->button(), e->modifiers());
    // Called last, when the selection is final and the surface has had its release.
    if (finished && interaction_ == TMouseInteraction::SelectRect && OnSelectionChange)
        OnSelectionChange();
}

void MapViewWidget::wheelEvent(QWheelEvent* e)
{
    if (!WheelZooms || !surface_) {
        QAbstractScrollArea::wheelEvent(e);
        return;
    }
    // A wheel notch is 120 units and multiplies the zoom by 1.25; one notch back gives 0.8. Finer
    // wheels give fractions of a step, which pow handles as well.
    const double steps = e->angleDelta().y() / 120.0;
    const double zoom = std::clamp(surface_->ZoomFactor() * std::pow(1.25, steps), MinZoomFactor, MaxZoomFactor);
    surface_->SetZoomFactor(zoom);
    UpdateScrollRanges();
    viewport()->update();
    e->accept();
}
