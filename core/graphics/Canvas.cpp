/*
 * Draws rectangles and lines into a borrowed image and reads single pixels back. Shapes and wide
 * lines open a short-lived QPainter through Begin, which hands it the stored pen, brush and font;
 * one-pixel lines write straight to the image. The pen position links successive LineTo calls into
 * a polyline.
 */
#include "core/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void TCanvas::SetPenColor(TColor colour)
{
    // Kept beside the QPen, which gets the resolved colour, so that PenColor() returns a system
    // colour just as it was set.
    penColor_ = colour;
    pen_.setColor(TColorToQColor(colour));
}

void TCanvas::SetPenWidth(int width)
{
    // Width 1 and 0 both mean the one-pixel line of a device canvas.
    pen_.setWidth(width <= 1 ? 0 : width);
}

void TCanvas::SetBrushColor(TColor colour)
{
    brushColor_ = colour;
    brush_.setColor(TColorToQColor(colour));
}

void TCanvas::SetBrushStyle(Qt::BrushStyle style)
{
    brush_.setStyle(style);
}

void TCanvas::AssignFont(const TCanvas& other)
{
    font_ = other.font_;
    fontColor_ = other.fontColor_;
}

void TCanvas::AssignBrush(const TCanvas& other)
{
    brush_ = other.brush_;
    brushColor_ = other.brushColor_;
}

bool TCanvas::Begin(QPainter& painter) const
{
    // QPainter::begin also fails while another painter is active on the same image; the drawing
    // methods then return without drawing.
    if (!HasSurface() || !painter.begin(surface_))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen_);
    painter.setBrush(brush_);
    painter.setFont(font_);
    return true;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    QPainter painter;
    if (!Begin(painter))
        return;
    if (brush_.style() != Qt::NoBrush)
        painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush_);
    if (pen_.style() != Qt::NoPen) {
        // The interior is already filled, so the outline must not fill it again.
        painter.setBrush(Qt::NoBrush);
        QPen pen = pen_;
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        // With a one-pixel pen drawRect covers one pixel more than the given width, hence the
        // extra 1: for x1 = 2 and x2 = 6 the fill takes columns 2 to 5, and width 3 puts the
        // outline on columns 2 and 5.
        painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    QPainter painter;
    if (!Begin(painter))
        return;
    painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush_);
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!HasSurface() || x < 0 || y < 0 || x >= surface_->width() || y >= surface_->height())
        return clInvalidPixel;
    return QRgbToTColor(surface_->pixel(x, y));
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    // Moved before the early returns, so an invisible line still sets the start of the next one.
    penPos_ = QPoint(x, y);
    if (!HasSurface() || pen_.style() == Qt::NoPen)
        return;
    if (pen_.width() > 1) {
        QPainter painter;
        if (!Begin(painter))
            return;
        QPen pen = pen_;
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(from, QPoint(x, y));
        return;
    }
    // The one-pixel line: every pixel from the start up to, not including, the end.
    const int dx = x - from.x();
    const int dy = y - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const QRgb colour = TColorToQRgb(penColor_);
    const int w = surface_->width();
    const int h = surface_->height();
    // Equal end points give zero steps, so the loop and its division are skipped. From (0, 0) to
    // (4, 2) there are 4 steps, and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
    for (int i = 0; i < steps; ++i) {
        // The minor axis rounded to the nearest pixel.
        const int px = from.x() + static_cast<int>(std::floor(double(dx) * i / steps + 0.5));
        const int py = from.y() + static_cast<int>(std::floor(double(dy) * i / steps + 0.5));
        // Clipping per pixel keeps the visible part of a line that starts or ends outside the
        // image.
        if (px >= 0 && py >= 0 && px < w && py < h)
            surface_->setPixel(px, py, colour);
    }
}
