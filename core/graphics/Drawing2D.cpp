/*
 * Draws lines, filled rectangles and triangles in channel colours by setting the canvas's pen or
 * brush and then calling its drawing methods. These settings stay on the canvas afterwards, so
 * later drawing inherits them. Triangles are built from one-pixel lines, and LineToRGB continues
 * from wherever the previous line or move ended.
 */
#include "core/graphics/Drawing2D.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/RasterImage.h"

namespace {

void SetLinePen(TCanvas& canvas, const TRGBRec& colour, int32_t width)
{
    canvas.SetPenColor(RGBRecToColor(colour));
    canvas.SetPenStyle(Qt::SolidLine);
    canvas.SetPenWidth(width);
}

} // namespace

void LineToRGB(TCanvas& canvas, int32_t x, int32_t y, const TRGBRec& colour, int32_t width)
{
    SetLinePen(canvas, colour, width);
    canvas.LineTo(x, y);
}

void DrawLineRGB(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRGBRec& colour)
{
    SetLinePen(canvas, colour, 1);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void DrawWideLineRGB(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRGBRec& colour,
                     int32_t width)
{
    SetLinePen(canvas, colour, width);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.SetPenWidth(1);
}

void FillRectRGB(TCanvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const TRGBRec& colour)
{
    const TColor c = RGBRecToColor(colour);
    // The pen gets the fill colour too, because Rectangle also outlines and would otherwise leave
    // a border in the previous pen colour.
    canvas.SetPenColor(c);
    canvas.SetBrushColor(c);
    canvas.SetBrushStyle(Qt::SolidPattern);
    canvas.Rectangle(x, y, x + w, y + h);
}

void FillTriangleRGB(TCanvas& canvas, int32_t kind, int32_t x, int32_t y, int32_t size, const TRGBRec& colour)
{
    if (kind < 0 || kind > 3)
        return;
    const int32_t h = size / 2;
    // Sizes 4 and 5 both give h = 2 and k from 0 to 4. Line k has 2k pixels, so k = 0 leaves no
    // mark and the widest line here has 8.
    for (int32_t k = 0; k <= 2 * h; ++k) {
        switch (kind) {
        case 0: DrawLineRGB(canvas, x - k, y - h - 1 + k, x + k, y - h - 1 + k, colour); break;
        case 1: DrawLineRGB(canvas, x - k, y + h - 1 - k, x + k, y + h - 1 - k, colour); break;
        case 2: DrawLineRGB(canvas, x + h - 1 - k, y - k, x + h - 1 - k, y + k, colour); break;
        case 3: DrawLineRGB(canvas, x - h - 1 + k, y - k, x - h - 1 + k, y + k, colour); break;
        }
    }
}

void DrawRGCentered(TCanvas& box, const TRG& raster)
{
    // A raster larger than the box gets a negative offset, truncated toward zero: widths 10 and 15
    // give -2.
    PutRGOnCanvas(raster, box, (box.SurfaceWidth() - raster.Width()) / 2,
                  (box.SurfaceHeight() - raster.Height()) / 2);
}

TColor ContrastColor(TColor colour)
{
    const TRGBRec c = ColorToRGBRec(colour);
    // The low threshold favours black: grey 43 sums to 129 and gets black, grey 42 sums to 126 and
    // gets white.
    return c.R + c.G + c.B >= 128 ? clBlack : clWhite;
}
