/*
 * Measures and draws a line of outlined text, either straight onto the canvas or through an
 * enlarged raster that is reduced back. Text, outline size and colours come from the style, while
 * the letter shapes come from the canvas font. MeasureLine supplies the reported width and height
 * as well as the raster size of the smooth drawing, each time at the factor LineFactor picks, so a
 * caller that reserves the reported size gets the size the smooth drawing covers.
 */
#include "core/graphics/OutlinedText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "core/graphics/Canvas.h"
#include "core/graphics/GlyphCache.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/graphics/SmoothFontKey.h"
#include "base/RangeError.h"

namespace {

// The size of the line at factor n, in output pixels.
void MeasureLine(const TCanvas& canvas, const TTextArtRec& style, int32_t n, int32_t& width, int32_t& height)
{
    const int32_t o = style.OutlineSize;
    const QStringList chars = TextCharacters(style.Text.str());
    const QFont big = ScaledCanvasFont(canvas, n);
    const QFontMetrics m(big);
    const int64_t w = m.horizontalAdvance(chars.join(QString()));
    const int64_t h = m.height();
    const int64_t count = chars.size();
    // The advance gets 4 percent and a pixel of slack, then an outline on both outer sides and a
    // double one in each gap. With w = 800, n = 8, three characters and o = 2 that is 105 + 4 + 8
    // = 117. For an empty text the outline terms cancel and 1 remains. The sum is kept in 64 bits
    // and narrowed only at the end.
    int64_t total = checked::Round(double(w) / n * 1.04 + 1) + 2 * int64_t(o) + (count - 1) * 2 * o;
    // A slanted last letter leans beyond its advance, so two thirds of the width of an f are
    // added: an advance of 48 at n = 8 gives 4 pixels.
    if (big.italic())
        total += checked::Round(double(m.horizontalAdvance(QLatin1Char('f'))) / n / 1.5);
    width = checked::Store<int32_t>(total);
    height = checked::Store<int32_t>(checked::Round(double(h) / n) + 2 * int64_t(o));
}

// The bound needs a size and measuring needs a factor, so the line is measured at the unbounded
// factor first and that size decides how far the factor comes down. Callers measure again with the
// result.
int32_t LineFactor(const TCanvas& canvas, const TTextArtRec& style)
{
    int32_t n = TextSupersampling(style.Font);
    int32_t w = 0, h = 0;
    MeasureLine(canvas, style, n, w, h);
    return BoundWorkFactor(n, std::max(w, 1), std::max(h, 1));
}

QColor StyleColor(TColor c) { return TColorToQColor(c); }

} // namespace

int32_t TextSupersampling(const TTextArtFontRec& font)
{
    if (font.Antialias == 0)
        return 1;
    return font.Size <= 64 ? 8 : font.Size <= 128 ? 4 : 2;
}

int32_t BoundedTextSupersampling(const TTextArtFontRec& font, int64_t width, int64_t height)
{
    return BoundWorkFactor(TextSupersampling(font), std::max<int64_t>(width, 1), std::max<int64_t>(height, 1));
}

QFont ScaledCanvasFont(const TCanvas& canvas, int32_t factor) { return SmoothQFont(FontKeyOf(canvas), factor); }

int32_t SmoothCharWidth(const TCanvas& canvas, const QString& character, int32_t n)
{
    const QFontMetrics m(ScaledCanvasFont(canvas, n));
    // Rounded to whole output pixels: an advance of 45 at n = 8 is 5.625 and becomes 6.
    return checked::Round(double(m.horizontalAdvance(character)) / n);
}

QStringList TextCharacters(const std::string& text)
{
    QStringList out;
    // The cast keeps codes above 127 positive where char is signed: 0xE9 would otherwise be -23
    // instead of 233.
    for (char c : GlyphCodes(text))
        out << GlyphCharacter(static_cast<uint8_t>(c));
    return out;
}

int32_t OutlinedLineWidth(const TCanvas& canvas, const TTextArtRec& style)
{
    int32_t w = 0, h = 0;
    MeasureLine(canvas, style, LineFactor(canvas, style), w, h);
    return w;
}

int32_t OutlinedLineHeight(const TCanvas& canvas, const TTextArtRec& style)
{
    int32_t w = 0, h = 0;
    MeasureLine(canvas, style, LineFactor(canvas, style), w, h);
    return h;
}

void DrawOutlinedLine(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    if (style.Font.Antialias != 0)
        DrawOutlinedLineSmooth(canvas, x, y, style);
    else
        DrawOutlinedLineDirect(canvas, x, y, style);
}

// Builds the outline from shifted copies of each letter in the outline colour, then writes the
// letters once in the font colour. The fill is a second pass over the whole line, so that no
// letter's outline can cover its neighbour's fill.
void DrawOutlinedLineDirect(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    QPainter painter;
    if (!canvas.Begin(painter))
        return;
    const QFont font = ScaledCanvasFont(canvas, 1);
    const QFontMetrics m(font);
    painter.setFont(font);
    const int32_t o = style.OutlineSize;
    const bool underline = font.underline();
    // The space's own width, unrounded: its underline then ends exactly where the
    // next letter's begins (a rounded-up width leaves a pixel's gap before it).
    const double space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    const QStringList chars = TextCharacters(style.Text.str());
    // py is the top of the text, while drawText expects the baseline, hence the added ascent. From
    // the second letter on, an underlined font first writes a space that ends at px and carries
    // the underline back into the gap.
    auto write = [&](int32_t px, int32_t py, int32_t i, const QString& c) {
        if (i > 0 && underline)
            painter.drawText(QPointF(px - space, py + m.ascent()), QStringLiteral(" "));
        painter.drawText(px, py + m.ascent(), c);
    };
    painter.setPen(StyleColor(style.OutlineColor));
    int32_t a = 0;
    for (int32_t i = 0; i < chars.size(); ++i) {
        for (int32_t dx = -o; dx <= o; ++dx)
            for (int32_t dy = -o; dy <= o; ++dy) {
                if (dx == 0 && dy == 0)
                    continue;
                // Offsets form a disc of radius o, except that the inner 5 x 5 square is taken
                // whole. At o = 3, (2, 2) is drawn and (3, 1), at distance 3.16, is not; at o = 2
                // the corner (2, 2) is drawn although it lies 2.83 away. At o = 0 only the skipped
                // centre exists, so there is no outline.
                if (std::sqrt(double(dx * dx + dy * dy)) <= o || (std::abs(dx) <= 2 && std::abs(dy) <= 2))
                    write(x + a + dx + o, y + dy + o, i, chars[i]);
            }
        a += m.horizontalAdvance(chars[i]) + 2 * o;
    }
    painter.setPen(StyleColor(style.Font.Color));
    a = 0;
    for (int32_t i = 0; i < chars.size(); ++i) {
        write(x + o + a, y + o, i, chars[i]);
        // Must step exactly as the outline pass does, or fill and outline drift apart.
        a += m.horizontalAdvance(chars[i]) + 2 * o;
    }
}

void DrawOutlinedLineSmooth(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    const int32_t n = LineFactor(canvas, style);
    int32_t w = 0, h = 0;
    MeasureLine(canvas, style, n, w, h);
    if (w <= 0 || h <= 0)
        return;
    const int32_t o = style.OutlineSize;
    TRG a;
    a.Allocate(w, h, rgkRGB);
    TRG b;
    b.Allocate(w * n, h * n, rgkRGB);
    b.Canvas().AssignFont(canvas);
    b.Canvas().AssignBrush(canvas);
    // The background has to be in b before the letters are drawn, because the reduction blends
    // their edges with whatever surrounds them there.
    GrabCanvasToRG(canvas, a, x, y);
    UpscaleRG(a, b, w, h, n);

    const QFont big = ScaledCanvasFont(canvas, n);
    const QFontMetrics m(big);
    const QStringList chars = TextCharacters(style.Text.str());
    const QString space = QStringLiteral(" ");
    QPainterPath path;
    std::vector<int32_t> positions;
    int32_t px = o * n;
    const int32_t py = o * n + m.ascent();   // the baseline of the top-left anchored text
    // SmoothCharWidth, with the one scaled font of this line.
    auto charWidth = [&](const QString& c) { return checked::Round(double(m.horizontalAdvance(c)) / n); };
    // The bridging space moves by its width in the enlarged font, so that its
    // underline reaches the next letter across the enlarged gap.
    const int32_t spaceWidth = m.horizontalAdvance(space);
    for (int32_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && big.underline())
            path.addText(px - spaceWidth, py, big, space);
        path.addText(px, py, big, chars[i]);
        positions.push_back(px);
        // The width is rounded at output size and then enlarged, so each letter starts on a
        // multiple of n, a whole output pixel. With n = 8, o = 2 and an advance of 45 the step is
        // 48 + 32 = 80, and the second letter starts at 96.
        px += charWidth(chars[i]) * n + 2 * o * n;
    }

    QImage image = b.Image();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(StyleColor(style.Font.Color));
    // Without an outline the pen must be off, since Qt draws a pen of width 0 as a line one pixel
    // wide.
    if (o > 0) {
        // The pen is centred on the letter's edge, so only half its width lies outside: at o = 2
        // and n = 8 it is 32 wide and reaches 16 outward, 2 output pixels.
        QPen pen(StyleColor(style.OutlineColor), 2.0 * o * n, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawPath(path);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(StyleColor(style.Font.Color));
    painter.setFont(big);
    // The inner half of the stroke has covered part of the letters; writing the text again at the
    // same positions restores their full shape.
    for (int32_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && big.underline())
            painter.drawText(positions[size_t(i)] - spaceWidth, py, space);
        painter.drawText(positions[size_t(i)], py, chars[i]);
    }
    painter.end();

    DownsampleRG(b, a, w, h, n);
    PutRGOnCanvas(a, canvas, x, y);
}
