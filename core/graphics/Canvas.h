#pragma once
// A drawing surface with the pen, brush and font that drawing code sets once and
// then uses over many calls (the rasters keep one per raster, so a font chosen for
// measuring stays chosen). It paints into a QImage it does not own; the image must
// outlive the canvas or be replaced with SetSurface first.
//
// Painting goes through QPainter: open one with Begin, which applies the current
// pen, brush and font, and let it end before reading pixels back.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "core/graphics/ColorHelpers.h"

// Returned by TCanvas::Pixel where the canvas has no pixel.
constexpr TColor clInvalidPixel = -1;

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(QImage* surface) : surface_(surface) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QImage* Surface() const { return surface_; }
    void SetSurface(QImage* surface) { surface_ = surface; }
    bool HasSurface() const { return surface_ != nullptr && !surface_->isNull(); }
    int SurfaceWidth() const { return HasSurface() ? surface_->width() : 0; }
    int SurfaceHeight() const { return HasSurface() ? surface_->height() : 0; }

    // Drawing state. Colours are stored colours (0x00BBGGRR); the Qt objects are
    // kept in step by the setters.
    void SetPenColor(TColor colour);
    TColor PenColor() const { return penColor_; }
    void SetPenWidth(int width);
    void SetPenStyle(Qt::PenStyle style) { pen_.setStyle(style); }
    void SetBrushColor(TColor colour);
    TColor BrushColor() const { return brushColor_; }
    void SetBrushStyle(Qt::BrushStyle style);
    Qt::BrushStyle BrushStyle() const { return brush_.style(); }
    void SetFontColor(TColor colour) { fontColor_ = colour; }
    TColor FontColor() const { return fontColor_; }

    const QPen& Pen() const { return pen_; }
    const QBrush& Brush() const { return brush_; }
    QFont& Font() { return font_; }
    const QFont& Font() const { return font_; }

    // Takes over font and font colour, respectively brush, of another canvas.
    void AssignFont(const TCanvas& other);
    void AssignBrush(const TCanvas& other);

    // Opens a painter on the surface with pen, brush and font applied; false when
    // there is no surface. Antialiasing is off, as on a plain device canvas.
    bool Begin(QPainter& painter) const;

    // The rectangle (x1, y1)-(x2, y2): filled with the brush (right and bottom
    // exclusive) and outlined with the pen on its outermost pixels.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Fills (x1, y1)-(x2, y2), right and bottom exclusive, with the brush only.
    void FillRect(int x1, int y1, int x2, int y2);

    // The colour at (x, y), or clInvalidPixel outside the surface.
    TColor Pixel(int x, int y) const;

    // Lines as a device canvas draws them: from the current position to (x, y)
    // with the pen, leaving out the end pixel; the end becomes the current
    // position. A one-pixel pen steps along the major axis; wider pens draw
    // with round ends.
    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    void LineTo(int x, int y);

private:
    QImage* surface_ = nullptr;
    QPen pen_{QColor(Qt::black), 0};
    QBrush brush_{QColor(Qt::white), Qt::SolidPattern};
    QFont font_;
    TColor penColor_ = clBlack;
    TColor brushColor_ = clWhite;
    TColor fontColor_ = clBlack;
    QPoint penPos_{0, 0};
};
