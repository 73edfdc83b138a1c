#include "core/graphics/Canvas.h"

void TCanvas::SetPenColor(TColor colour)
{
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
        painter.setBrush(Qt::NoBrush);
        QPen pen = pen_;
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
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
