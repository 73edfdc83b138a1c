/*
 * Measures and draws lines of text inside a filled frame with an offset border. Drawing takes the
 * canvas background, enlarges it n times, paints border, filling, frame line and text on the
 * enlarged copy in that order, then scales it down and puts it back. Measuring and drawing both
 * take n from FrameFactor and the size from MeasureFrame, so the reported size is the size drawn.
 */
#include "core/graphics/FramedText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "core/graphics/Canvas.h"
#include "core/graphics/GlyphCache.h"
#include "core/graphics/OutlinedText.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/graphics/TextLines.h"
#include "base/RangeError.h"

namespace {

struct TFrameSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

TFrameSize MeasureFrame(const TCanvas& canvas, const TTextArtRec& style, int32_t n)
{
    // Padding, distance and border are in final pixels, while the text is measured n times
    // enlarged and divided back. With n 4, text width 400, padding 3, distance 2 and border 1, the
    // width is 100 + 6 + 4 + 1 = 111.
    const int64_t p = FramePadding(canvas, style);
    const int64_t d = style.FrameDistance;
    const int64_t b = style.FrameBorderSize;
    const int64_t w = CanvasTextWidth(canvas, WidestLine(canvas, style, n), n);
    const int64_t h = CanvasTextHeight(canvas, n);
    TFrameSize size;
    size.Width = checked::Store<int32_t>(checked::Round64(double(w) / n) + 2 * p + 2 * d + b);
    // The extra 2 leaves one pixel above and one below the text; drawing starts the first line at
    // FrameDistance + 1 to match.
    size.Height = checked::Store<int32_t>(checked::Round64(double(LineCount(style)) * h / n) + 2 + 2 * d + b);
    return size;
}

int32_t FrameFactor(const TCanvas& canvas, const TTextArtRec& style)
{
    // The size is first measured at the factor the font asks for, then BoundWorkFactor settles the
    // factor really used. The size is raised to at least 1 for that call.
    const int32_t n = TextSupersampling(style.Font);
    const TFrameSize size = MeasureFrame(canvas, style, n);
    return BoundWorkFactor(n, std::max(size.Width, 1), std::max(size.Height, 1));
}

// The frame shape between two corners; other shape values draw nothing.
void DrawShape(TCanvas& canvas, int32_t shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t scaledHeight)
{
    // The corner sizes are full ellipse diameters, which RoundRectOnCanvas halves. For a scaled
    // height of 80, shape 1 gets a radius of 20 and shape 2 a radius of 40, limited to half the
    // shape's height, which makes its ends round.
    switch (shape) {
    case 0: canvas.Rectangle(x1, y1, x2, y2); break;
    case 1: {
        const int32_t r = checked::Round(scaledHeight / 2.0);
        RoundRectOnCanvas(canvas, x1, y1, x2, y2, r, r);
        break;
    }
    case 2: {
        const int32_t r = scaledHeight;
        RoundRectOnCanvas(canvas, x1, y1, x2, y2, r, r);
        break;
    }
    default: break;
    }
}

} // namespace

void RoundRectOnCanvas(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cw, int32_t ch)
{
    if (x2 - x1 < 2 || y2 - y1 < 2)
        return;
    QPainter painter;
    if (!canvas.Begin(painter))
        return;
    // x2 and y2 are exclusive, so the outline runs through the last pixel before them.
    const QRectF rect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    // The clamp also turns a negative corner size, which many nested frame lines can produce, into
    // square corners.
    const double rx = std::clamp(cw / 2.0, 0.0, rect.width() / 2);
    const double ry = std::clamp(ch / 2.0, 0.0, rect.height() / 2);
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry);
    painter.drawPath(path);
}

// count is the index of the last outline, not their number: 0 draws one and -1 none. Each step
// moves one pixel inward and shrinks the corner size by the square root of 2; the inner outlines
// use a pen of 2 to close gaps at the corners.
void DrawRoundFrameLines(TCanvas& canvas, int32_t w, int32_t h, int32_t n, int32_t count, double r0)
{
    if (count < 0)
        return;
    for (int32_t i = 0; i <= count; ++i) {
        const int32_t r = checked::Round(r0 - i * std::sqrt(2.0));
        canvas.SetPenWidth(i == 0 || i == count ? 1 : 2);
        RoundRectOnCanvas(canvas, i, i, w * n - i, h * n - i, r, r);
        if (count == 1) {
            // With just two outlines neither has the wide pen, so each is repeated with other
            // corner sizes that bend towards its neighbour: from r0 40, the outer uses 40, 41, 42
            // and the inner 39, 38, 37.
            const int32_t extra = i == 0 ? 1 : -1;
            RoundRectOnCanvas(canvas, i, i, w * n - i, h * n - i, r + extra, r + extra);
            RoundRectOnCanvas(canvas, i, i, w * n - i, h * n - i, r + 2 * extra, r + 2 * extra);
        }
    }
    canvas.SetPenWidth(1);
}

int32_t FramePadding(const TCanvas& canvas, const TTextArtRec& style)
{
    const int32_t n = TextSupersampling(style.Font);
    // Halved before doubling, so an "o" 9 wide gives 4, and 8 for shape 2.
    const int32_t p = SmoothCharWidth(canvas, QStringLiteral("o"), n) / 2;
    return style.FrameShape == 2 ? 2 * p : p;
}

int32_t FramedTextWidth(const TCanvas& canvas, const TTextArtRec& style)
{
    return MeasureFrame(canvas, style, FrameFactor(canvas, style)).Width;
}

int32_t FramedTextHeight(const TCanvas& canvas, const TTextArtRec& style)
{
    return MeasureFrame(canvas, style, FrameFactor(canvas, style)).Height;
}

void DrawFramedText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    const int32_t n = FrameFactor(canvas, style);
    const TFrameSize size = MeasureFrame(canvas, style, n);
    const int32_t W = size.Width, H = size.Height;
    if (W <= 0 || H <= 0)
        return;
    const int32_t s = style.FrameBorderSize * n;
    const int32_t wn = W * n, hn = H * n;

    TRG a;
    a.Allocate(W, H, rgkRGB);
    TRG b;
    b.Allocate(wn, hn, rgkRGB);
    b.Canvas().AssignFont(canvas);
    b.Canvas().AssignBrush(canvas);
    GrabCanvasToRG(canvas, a, x, y);
    UpscaleRG(a, b, W, H, n);
    // Cloned before anything is painted on b: c must keep the untouched background, while d and e
    // are reused as mask and fill colour at the same size.
    const std::unique_ptr<TRG> c = CloneRG(b);
    const std::unique_ptr<TRG> d = CloneRG(b);
    const std::unique_ptr<TRG> e = CloneRG(b);

    // The border: copies of the shape shifted along the diagonal.
    TCanvas& bc = b.Canvas();
    bc.SetPenWidth(1);
    bc.SetPenStyle(Qt::SolidLine);
    bc.SetBrushStyle(Qt::SolidPattern);
    bc.SetBrushColor(style.FrameBorderColor);
    bc.SetPenColor(style.FrameBorderColor);
    // The shape is s smaller than the image each way, so the last copy, shifted by s, just reaches
    // the right and bottom edges. The filling and frame line later use the unshifted position.
    for (int32_t u = 1; u <= s; ++u)
        DrawShape(bc, style.FrameShape, u, u, wn - s + u, hn - s + u, hn);

    // The filling: the background as it was inside the frame, tinted.
    d->Fill(clBlack);
    TCanvas& dc = d->Canvas();
    dc.SetPenWidth(1);
    dc.SetPenStyle(Qt::SolidLine);
    dc.SetPenColor(clBlack);
    dc.SetBrushStyle(Qt::SolidPattern);
    dc.SetBrushColor(clWhite);
    // White marks the area to fill; the black pen keeps the outline itself out of it. A shape
    // other than 0, 1 or 2 leaves the mask black.
    DrawShape(dc, style.FrameShape, 0, 0, wn - s, hn - s, hn);
    e->Fill(style.FillColor);
    MixWhereMaskWhite(b, *d, *c, *e, style.FillOpacity);

    // The frame line.
    const int32_t lines = style.FrameSize * n;
    bc.SetBrushStyle(Qt::NoBrush);
    bc.SetPenColor(style.FrameColor);
    bc.SetPenWidth(1);
    if (style.FrameShape == 0) {
        // Each final pixel of FrameSize takes n nested rectangles: with FrameSize 1 and n 4 they
        // lie at insets 0 to 3.
        for (int32_t k = 0; k < lines; ++k)
            bc.Rectangle(k, k, wn - k - s, hn - k - s);
    } else if (style.FrameShape == 1 || style.FrameShape == 2) {
        const double r0 = style.FrameShape == 1 ? hn / 2.0 : double(hn);
        // The function multiplies width and height by n itself, so they are passed in final pixels
        // with the border taken off.
        DrawRoundFrameLines(bc, W - style.FrameBorderSize, H - style.FrameBorderSize, n, lines - 1, r0);
    }

    // The lines of text.
    const QFont big = ScaledCanvasFont(canvas, n);
    const QFontMetrics m(big);
    const int32_t p = FramePadding(canvas, style);
    const int32_t widest = CanvasTextWidth(canvas, WidestLine(canvas, style, n), n);
    {
        QImage image = b.Image();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(big);
        painter.setPen(TColorToQColor(style.Font.Color));
        int32_t ty = n * (style.FrameDistance + 1);
        for (int32_t k = 1; k <= LineCount(style); ++k) {
            const std::string line = LineText(style, k);
            const int32_t w = CanvasTextWidth(canvas, line, n);
            // Alignment shifts a line within the widest one: with widest 400 and w 300, alignment
            // 1 moves it right by 100, 2 centres it with 50, and other values keep it left.
            int32_t tx = n * (p + style.FrameDistance);
            if (style.Font.Alignment == 1)
                tx += widest - w;
            else if (style.Font.Alignment == 2)
                tx += (widest - w) / 2;
            // drawText expects the baseline, so the ascent is added to the top of the line.
            painter.drawText(tx, ty + m.ascent(), TextCharacters(line).join(QString()));
            ty += m.height();
        }
    }

    DownsampleRG(b, a, W, H, n);
    PutRGOnCanvas(a, canvas, x, y);
}
