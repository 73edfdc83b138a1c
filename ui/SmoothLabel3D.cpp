/*
 * Shows a caption in a 3D text style, with optional wrapping, auto-size and underlined accelerator
 * letters. Setters store a value and then either just repaint or also adjust the bounds. Painting
 * goes through PaintTo, which adjusts the bounds again, builds an image of the resulting size,
 * lays the caption out into anchored lines and draws them. Measuring and drawing prepare their
 * canvas with the same font, so that the measured widths fit the drawn text.
 */
#include "ui/SmoothLabel3D.h"

#include <QImage>
#include <QPainter>

#include "core/graphics/Canvas.h"
#include "core/graphics/SmoothText3D.h"
#include "base/RangeError.h"

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

bool BreaksAfter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/'); }

} // namespace

QString StripAccelChars(const QString& s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    // Drops an ampersand unless another one stands before it: "&Open" gives "Open" and "A&&B"
    // gives "A&B".
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] != QLatin1Char('&') || (i > 0 && s[i - 1] == QLatin1Char('&')))
            out += s[i];
    return out;
}

// The word from index p on, with a closing slash or hyphen but without the space: "and/or" at 0
// gives "and/". Empty at a space or past the end.
QString NextWordAt(const QString& s, int32_t p)
{
    QString word;
    for (qsizetype i = p; i < s.size(); ++i) {   // 1-based p + 1 is index p
        const QChar c = s[i];
        if (c == QLatin1Char(' '))
            break;
        word += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('-'))
            break;
    }
    return word;
}

TSmoothLabel3D::TSmoothLabel3D(QWidget* parent) : QWidget(parent), font3D_(std::make_unique<TFont3D>())
{
    font3D_->OnChange = [this] { update(); };
    font3D_->SetAntialiasing(true);
    labelFont_.setFamily(QStringLiteral("Arial"));
}

TSmoothLabel3D::~TSmoothLabel3D() = default;

void TSmoothLabel3D::SetFont3D(const TFont3D& style)
{
    font3D_->Assign(style);   // notifies, which repaints
}

void TSmoothLabel3D::Changed()
{
    AdjustBounds3D();
    update();
}

void TSmoothLabel3D::SetCaption(const QString& caption)
{
    caption_ = caption;
    Changed();
}

void TSmoothLabel3D::SetAlignment(TLabelAlignment alignment)
{
    alignment_ = alignment;
    Changed();
}

void TSmoothLabel3D::SetAutoSize(bool on)
{
    autoSize_ = on;
    Changed();
}

void TSmoothLabel3D::SetWordWrap(bool on)
{
    if (wordWrap_ == on)
        return;
    wordWrap_ = on;
    // Auto-size is switched off here because AdjustBounds3D settles the conflict the other way and
    // would clear the wrapping.
    if (on && autoSize_)
        autoSize_ = false;
    update();
}

void TSmoothLabel3D::SetAligned(bool on)
{
    aligned_ = on;
    Changed();
}

void TSmoothLabel3D::SetTransparent(bool on)
{
    transparent_ = on;
    update();
}

void TSmoothLabel3D::SetColor(TColor colour)
{
    color_ = colour;
    update();
}

void TSmoothLabel3D::SetShowAccelChar(bool on)
{
    showAccelChar_ = on;
    Changed();
}

void TSmoothLabel3D::SetLabelFont(const QFont& font)
{
    labelFont_ = font;
    Changed();
}

void TSmoothLabel3D::SetFontColor(TColor colour)
{
    fontColor_ = colour;
    update();
}

void TSmoothLabel3D::PrepareCanvas(TCanvas& canvas) const
{
    canvas.Font() = labelFont_;
    canvas.SetFontColor(fontColor_);
}

int32_t TSmoothLabel3D::Width3D(TCanvas& canvas, const QString& text)
{
    return SmoothTextWidth3D(canvas, Utf8(text), *font3D_);
}

int32_t TSmoothLabel3D::Height3D(TCanvas& canvas, const QString& text)
{
    return SmoothTextHeight3D(canvas, Utf8(text), *font3D_);
}

void TSmoothLabel3D::AdjustBounds3D()
{
    // Aligned wins over auto-size, and auto-size over wrapping. The order of the two tests matters
    // when all three are set: wrapping then survives.
    if (aligned_ && autoSize_)
        autoSize_ = false;
    if (wordWrap_ && autoSize_)
        wordWrap_ = false;
    if (!autoSize_)
        return;
    TCanvas canvas;
    PrepareCanvas(canvas);
    const int32_t w = Width3D(canvas, StripAccelChars(caption_));
    const int32_t h = Height3D(canvas, caption_);
    int32_t left = x();
    // Keeps the right edge in place, or the centre in the branch below: at x 10 and width 100, a
    // text 60 wide moves to 50 or to 30.
    if (alignment_ == TLabelAlignment::taRightJustify)
        left = x() + width() - w;
    else if (alignment_ == TLabelAlignment::taCenter)
        left = x() + (width() - w) / 2;
    setGeometry(left, y(), w, h);
}

std::vector<TSmoothLabel3D::TLaidLine> TSmoothLabel3D::LayoutLines()
{
    TCanvas canvas;
    PrepareCanvas(canvas);
    int32_t ax = 0, ay = 0;
    // The anchor is the left edge, right edge or middle, by alignment; centred lines also have Y
    // at half the text height instead of the top.
    if (alignment_ == TLabelAlignment::taRightJustify) {
        ax = width();
    } else if (alignment_ == TLabelAlignment::taCenter) {
        ax = checked::Round(width() / 2.0);
        ay = Height3D(canvas, caption_) / 2;
    }
    std::vector<TLaidLine> lines;
    if (!wordWrap_) {
        lines.push_back({caption_, ax, ay});
        return lines;
    }
    QString line;
    int32_t y = ay;
    for (qsizetype i = 0; i < caption_.size(); ++i) {
        const QChar c = caption_[i];
        line += c;
        const int32_t a = Width3D(canvas, StripAccelChars(line));
        const int32_t b = Width3D(canvas, StripAccelChars(NextWordAt(caption_, int32_t(i + 1))));
        // Breaks after a space, hyphen or slash once the next word would reach the width: at width
        // 100, a line of 60 breaks before a word of 45 but not before one of 30. A word too long
        // for the width is not split.
        if (a + b >= width() && BreaksAfter(c)) {
            if (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (height() >= y)
                lines.push_back({line, ax, y});
            y += Height3D(canvas, line);
            line.clear();
        }
    }
    if (!line.isEmpty() && height() >= y)
        lines.push_back({line, ax, y});
    return lines;
}

void TSmoothLabel3D::DrawLine(TCanvas& canvas, const TLaidLine& laid)
{
    const QString& line = laid.Text;
    const auto alignment = static_cast<uint8_t>(alignment_);
    // Without a marker the whole line is drawn in one call, which gets the alignment. With one,
    // the characters are drawn singly from the left, so the anchor is first turned into the top
    // left corner.
    if (!showAccelChar_ || !line.contains(QLatin1Char('&'))) {
        DrawSmoothText3D(canvas, laid.X, laid.Y, Utf8(line), *font3D_, alignment);
        return;
    }
    int32_t x = laid.X, y = laid.Y;
    const QString stripped = StripAccelChars(line);
    if (alignment_ == TLabelAlignment::taRightJustify) {
        x -= Width3D(canvas, stripped);
    } else if (alignment_ == TLabelAlignment::taCenter) {
        y -= Height3D(canvas, line) / 2;
        x -= checked::Round(Width3D(canvas, stripped) / 2.0);
    }
    const QChar amp = QLatin1Char('&');
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == amp && !(i > 0 && line[i - 1] == amp))
            continue;
        // Marked means after a single ampersand; in "&&O" the O follows a doubled one and gets no
        // underline.
        const bool marked = c != amp && i > 0 && line[i - 1] == amp && (i < 2 || line[i - 2] != amp);
        const bool underline = canvas.Font().underline();
        if (marked)
            canvas.Font().setUnderline(true);
        DrawSmoothText3D(canvas, x, y, Utf8(QString(c)), *font3D_, 0);
        x += Width3D(canvas, QString(c));
        // A font that is underlined anyway stays so.
        canvas.Font().setUnderline(underline);
    }
}

void TSmoothLabel3D::PaintTo(QImage& image)
{
    // May change the widget's size, so it precedes the creation of the image.
    AdjustBounds3D();
    image = QImage(width(), height(), QImage::Format_RGB32);
    if (image.isNull())
        return;
    TCanvas canvas(&image);
    PrepareCanvas(canvas);
    if (transparent_) {
        // Transparent here means filled with the parent's background colour; the image itself is
        // opaque.
        const QWidget* under = parentWidget() ? parentWidget() : this;
        image.fill(under->palette().color(under->backgroundRole()));
        canvas.SetBrushStyle(Qt::NoBrush);
    } else {
        image.fill(TColorToQColor(color_));
        canvas.SetBrushColor(color_);
        canvas.SetBrushStyle(Qt::SolidPattern);
    }
    // A disabled label shows only its background.
    if (!isEnabled())
        return;
    for (const TLaidLine& line : LayoutLines())
        DrawLine(canvas, line);
}

void TSmoothLabel3D::paintEvent(QPaintEvent*)
{
    QImage image;
    PaintTo(image);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
