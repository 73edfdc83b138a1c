/*
 * Holds a block of pixels between a canvas and the text drawers. The expected order is Resize,
 * then TakeBackground or Fill, then changes through Row, then PutOnto. Rows lie packed at the
 * current width, so Resize makes earlier contents meaningless even where the memory is reused.
 */
#include "core/graphics/TextBlock.h"

#include <algorithm>

#include <QImage>

#include "core/graphics/Canvas.h"

namespace {

// In these two formats a scan line is an array of QRgb with unscaled colours, so it can be
// accessed through a pointer. Others go through the slower pixel calls, which convert.
bool DirectFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}

} // namespace

TBlockPixel ColorPixel(TColor colour)
{
    const QRgb rgb = TColorToQRgb(colour);
    return TBlockPixel{uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))};
}

TBlockPixel CanvasFontPixel(const TCanvas& canvas) { return ColorPixel(canvas.FontColor()); }

void TTextBlock::Resize(int32_t w, int32_t h)
{
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    // Multiplied as size_t, since the product of two int32_t could overflow. After 100 x 20, a 50
    // x 10 block reuses the 2000 pixels.
    const size_t need = size_t(width_) * size_t(height_);
    if (pixels_.size() < need)
        pixels_.resize(need);
}

void TTextBlock::Fill(TColor colour)
{
    const TBlockPixel p = ColorPixel(colour);
    std::fill(pixels_.begin(), pixels_.begin() + ptrdiff_t(size_t(width_) * size_t(height_)), p);
}

void TTextBlock::TakeBackground(const TCanvas& canvas, int32_t x, int32_t y)
{
    if (canvas.BrushStyle() == Qt::SolidPattern) {
        Fill(canvas.BrushColor());
        return;
    }
    // Blackened first, because the loops below skip the parts outside the surface.
    std::fill(pixels_.begin(), pixels_.begin() + ptrdiff_t(size_t(width_) * size_t(height_)), TBlockPixel{0, 0, 0});
    if (!canvas.HasSurface())
        return;
    const QImage& s = *canvas.Surface();
    // For x = -5, a block 20 wide and a surface 10 wide, columns 5 to 14 take surface columns 0 to
    // 9. Without overlap the range is empty.
    const int32_t x0 = std::max(0, -x), x1 = std::min(width_, s.width() - x);
    const int32_t y0 = std::max(0, -y), y1 = std::min(height_, s.height() - y);
    const bool direct = DirectFormat(s.format());
    for (int32_t j = y0; j < y1; ++j) {
        TBlockPixel* row = Row(j);
        const QRgb* line = direct ? reinterpret_cast<const QRgb*>(s.constScanLine(y + j)) : nullptr;
        for (int32_t i = x0; i < x1; ++i) {
            const QRgb c = direct ? line[x + i] : s.pixel(x + i, y + j);
            row[i] = TBlockPixel{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
        }
    }
}

void TTextBlock::PutOnto(TCanvas& canvas, int32_t x, int32_t y) const
{
    if (!canvas.HasSurface())
        return;
    QImage& s = *canvas.Surface();
    const int32_t x0 = std::max(0, -x), x1 = std::min(width_, s.width() - x);
    const int32_t y0 = std::max(0, -y), y1 = std::min(height_, s.height() - y);
    const bool direct = DirectFormat(s.format());
    for (int32_t j = y0; j < y1; ++j) {
        const TBlockPixel* row = pixels_.data() + size_t(j) * size_t(width_);
        QRgb* line = direct ? reinterpret_cast<QRgb*>(s.scanLine(y + j)) : nullptr;
        for (int32_t i = x0; i < x1; ++i) {
            const TBlockPixel p = row[i];
            if (direct) {
                QRgb& c = line[x + i];
                // Just the colour is replaced; the alpha comes from the pixel already there.
                c = qRgba(p.R, p.G, p.B, qAlpha(c));
            } else {
                s.setPixel(x + i, y + j, qRgb(p.R, p.G, p.B));
            }
        }
    }
}
