#pragma once
// A label that paints its caption as 3D text (the object property window shows the
// kind of the selected object in one). It keeps a label's alignment, auto-size,
// transparency, enabled state and accelerator ampersands ("&File" underlines the
// F), and wraps words itself after a space, "-" or "/".
//
// The label owns its 3D style: SetFont3D copies the given style into it, so the
// caller's object is never shared. A transparent label shows its parent's
// background colour behind the text.
#include <cstdint>
#include <memory>
#include <vector>

#include <QFont>
#include <QString>
#include <QWidget>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/Font3D.h"
#include "core/graphics/SystemColors.h"

class QImage;
class TCanvas;

enum class TLabelAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// S without accelerator marks: an "&" is dropped unless the character before it is
// also an "&".
QString StripAccelChars(const QString& s);
// The characters of S from position p + 1 (1-based) up to the next space, "/" or
// "-"; a "/" or "-" that ends the word is included, a space is not.
QString NextWordAt(const QString& s, int32_t p);

class TSmoothLabel3D : public QWidget {
public:
    explicit TSmoothLabel3D(QWidget* parent = nullptr);
    ~TSmoothLabel3D() override;

    TFont3D& Font3D() { return *font3D_; }
    // Copies the style into the label's own.
    void SetFont3D(const TFont3D& style);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TLabelAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLabelAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    // Switching word wrap on switches auto-size off.
    void SetWordWrap(bool on);
    // The label fills a side of its parent (auto-size then stays off).
    bool Aligned() const { return aligned_; }
    void SetAligned(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    TColor Color() const { return color_; }
    void SetColor(TColor colour);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // The label's font (a face name of the styles, substituted when drawn) and its colour.
    QFont LabelFont() const { return labelFont_; }
    void SetLabelFont(const QFont& font);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor colour);

    // Fits the bounds to the caption when auto-size is on (after resolving the
    // auto-size, align and word-wrap conflicts).
    void AdjustBounds3D();
    // The whole label as painted, into an image of its size.
    void PaintTo(QImage& image);

    // A line of the caption and where it is drawn.
    struct TLaidLine {
        QString Text;
        int32_t X;
        int32_t Y;
    };
    // The lines the caption is drawn as (one without word wrap).
    std::vector<TLaidLine> LayoutLines();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PrepareCanvas(TCanvas& canvas) const;
    int32_t Width3D(TCanvas& canvas, const QString& text);
    int32_t Height3D(TCanvas& canvas, const QString& text);
    void DrawLine(TCanvas& canvas, const TLaidLine& line);
    void Changed();

    std::unique_ptr<TFont3D> font3D_;
    QString caption_;
    TLabelAlignment alignment_ = TLabelAlignment::taLeftJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool aligned_ = false;
    bool transparent_ = false;
    TColor color_ = SystemColor(sciButtonFace);
    bool showAccelChar_ = true;
    QFont labelFont_;
    TColor fontColor_ = clBlack;

};
