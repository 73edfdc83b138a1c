/*
 * Measures and draws text styles by kind. The entry points at the end first bound the style, then
 * put its font on the canvas, then go through WidthByKind, HeightByKind and DrawByKind to the
 * functions of that kind. Those functions rely on that order, as they measure with whatever font
 * the canvas holds. Multi-line text is split into lines, each placed by AlignedX within the widest
 * one. RenderTextArt makes a raster with alpha and caches it for outlined and framed text;
 * DrawTextArtCentered uses that raster for these two kinds and draws the others straight onto the
 * canvas.
 */
#include "core/graphics/TextArtRender.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "core/graphics/Canvas.h"
#include "core/graphics/Font3D.h"
#include "core/graphics/FramedText.h"
#include "core/graphics/OutlinedText.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RenderCaches.h"
#include "core/graphics/SmoothText.h"
#include "core/graphics/SmoothText3D.h"
#include "core/graphics/TextLines.h"
#include "base/RangeError.h"

namespace {

constexpr int32_t kFontSizeMax = 512;
constexpr int32_t kStyleSizeMax = 99;

bool Smooth(const TTextArtRec& style) { return style.Font.Antialias != 0; }

// Measures with the same kind of output that DrawPlainText will choose, since smoothed and
// platform text may differ in width and alignment depends on it.
int32_t PlainWidthOf(TCanvas& canvas, const TTextArtRec& style, const std::string& text)
{
    return Smooth(style) ? SmoothTextWidth(canvas, text) : CanvasTextWidth(canvas, text);
}

int32_t PlainHeightOf(TCanvas& canvas, const TTextArtRec& style, const std::string& text)
{
    return Smooth(style) ? SmoothTextHeight(canvas, text) : CanvasTextHeight(canvas);
}

// The platform's own text output, top-left anchored, without background.
void CanvasTextOut(TCanvas& canvas, int32_t x, int32_t y, const std::string& text)
{
    QPainter painter;
    if (!canvas.Begin(painter))
        return;
    const QFont font = ScaledCanvasFont(canvas, 1);
    painter.setFont(font);
    painter.setPen(TColorToQColor(canvas.FontColor()));
    // QPainter places text by its baseline, so the ascent is added to make y the top edge.
    painter.drawText(x, y + QFontMetrics(font).ascent(), TextCharacters(text).join(QString()));
}

// m is the width of the whole block and w that of the line. With x = 10, m = 100 and w = 40 the
// line starts at 70 when right-aligned and at 40 when centred. Other alignment values count as
// left.
int32_t AlignedX(int32_t x, uint8_t alignment, int32_t m, int32_t w)
{
    if (alignment == 1)
        return x + m - w;
    if (alignment == 2)
        return x + (m - w) / 2;
    return x;
}

// A copy of the style holding one line in place of its text.
TTextArtRec WithLine(const TTextArtRec& style, const std::string& line)
{
    TTextArtRec copy = style;
    // Cut to 255 bytes, the capacity of the record's text field.
    copy.Text.set(line.substr(0, 255));
    return copy;
}

// Expects a bounded style and a canvas that already has its font. The kind is a raw byte from a
// stored record, so values above 3 do occur in principle and measure as 0.
int32_t WidthByKind(TCanvas& canvas, const TTextArtRec& s)
{
    switch (s.Kind) {
    case TextKindPlain: return PlainTextWidth(canvas, s);
    case TextKindOutlined: return OutlinedTextWidth(canvas, s);
    case TextKindFramed: return FramedTextWidth(canvas, s);
    case TextKind3D: return Text3DWidth(canvas, s);
    default: return 0;
    }
}

int32_t HeightByKind(TCanvas& canvas, const TTextArtRec& s)
{
    switch (s.Kind) {
    case TextKindPlain: return PlainTextHeight(canvas, s);
    case TextKindOutlined: return OutlinedTextHeight(canvas, s);
    case TextKindFramed: return FramedTextHeight(canvas, s);
    case TextKind3D: return Text3DHeight(canvas, s);
    default: return 0;
    }
}

void DrawByKind(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& s)
{
    switch (s.Kind) {
    case TextKindPlain: DrawPlainText(canvas, x, y, s); break;
    case TextKindOutlined: DrawOutlinedText(canvas, x, y, s); break;
    case TextKindFramed: DrawFramedText(canvas, x, y, s); break;
    case TextKind3D: DrawText3D(canvas, x, y, s); break;
    default: break;
    }
}

} // namespace

// Works on a copy, so the caller's record keeps its stored values. A font size of 0 or below
// becomes 1 and one of 2000 becomes 512. FrameShape and ShadowType3D pass through unbounded, being
// choices and not sizes.
TTextArtRec BoundedTextArt(const TTextArtRec& style)
{
    TTextArtRec s = style;
    s.Font.Size = std::clamp(s.Font.Size, 1, kFontSizeMax);
    s.OutlineSize = std::clamp(s.OutlineSize, 0, kStyleSizeMax);
    s.FrameSize = std::clamp(s.FrameSize, 0, kStyleSizeMax);
    s.FrameDistance = std::clamp(s.FrameDistance, 0, kStyleSizeMax);
    s.FrameBorderSize = std::clamp(s.FrameBorderSize, 0, kStyleSizeMax);
    s.FillOpacity = std::clamp(s.FillOpacity, 0, 100);
    s.Altitude3D = std::clamp(s.Altitude3D, 0, kStyleSizeMax);
    s.BorderSize3D = std::clamp(s.BorderSize3D, 0, kStyleSizeMax);
    s.ShadowOpacity3D = std::clamp(s.ShadowOpacity3D, 0, 100);
    return s;
}

// --- plain ---

int32_t PlainTextWidth(TCanvas& canvas, const TTextArtRec& style)
{
    int32_t m = 0;
    for (const std::string& line : SplitTextLines(style.Text.str()))
        m = std::max(m, PlainWidthOf(canvas, style, line));
    // Empty text has no lines and would measure 0; the width of 2 keeps a raster made from it from
    // having no columns.
    return m == 0 ? 2 : m;
}

int32_t PlainTextHeight(TCanvas& canvas, const TTextArtRec& style)
{
    // LineCount is at least 1, so empty text still gets the height of one line.
    return LineCount(style) * PlainHeightOf(canvas, style, style.Text.str());
}

void DrawPlainText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    auto out = [&](int32_t px, int32_t py, const std::string& text) {
        if (Smooth(style))
            DrawSmoothText(canvas, px, py, text, 0);
        else
            CanvasTextOut(canvas, px, py, text);
    };
    const TML lines = SplitTextLines(style.Text.str());
    if (lines.size() <= 1) {
        // A single line is as wide as its block, so alignment would not move it and no measuring
        // is needed.
        out(x, y, style.Text.str());
        return;
    }
    const int32_t m = PlainTextWidth(canvas, style);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t w = PlainWidthOf(canvas, style, lines[i]);
        const int32_t h = PlainHeightOf(canvas, style, lines[i]);
        // Lines are stacked by their index: with a line height of 20, the third one is drawn at y
        // + 40.
        out(AlignedX(x, style.Font.Alignment, m, w), y + int32_t(i) * h, lines[i]);
    }
}

// --- outlined ---

int32_t OutlinedTextWidth(TCanvas& canvas, const TTextArtRec& style)
{
    int32_t m = 0;
    // The line functions take their text from the style record, so each line is measured through a
    // copy of the style that holds just that line.
    for (const std::string& line : SplitTextLines(style.Text.str()))
        m = std::max(m, OutlinedLineWidth(canvas, WithLine(style, line)));
    return m == 0 ? 2 : m;
}

int32_t OutlinedTextHeight(TCanvas& canvas, const TTextArtRec& style)
{
    return OutlinedLineHeight(canvas, style) * LineCount(style);
}

void DrawOutlinedText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    const TML lines = SplitTextLines(style.Text.str());
    if (lines.size() <= 1) {
        DrawOutlinedLine(canvas, x, y, style);
        return;
    }
    const int32_t m = OutlinedTextWidth(canvas, style);
    int32_t ty = y;
    for (const std::string& line : lines) {
        const TTextArtRec one = WithLine(style, line);
        const int32_t w = OutlinedLineWidth(canvas, one);
        const int32_t h = OutlinedLineHeight(canvas, one);
        DrawOutlinedLine(canvas, AlignedX(x, style.Font.Alignment, m, w), ty, one);
        // The step is the full outlined height of a line, the same measure that OutlinedTextHeight
        // multiplies by the line count.
        ty += h;
    }
}

// --- 3D ---

void SetupFont3D(TFont3D& f, const TTextArtRec& style)
{
    f.SetAltitude(style.Altitude3D);
    f.SetAntialiasing(Smooth(style));
    f.Border().SetEffectColor(0);
    f.Border().SetColor(style.BorderColor3D);
    f.Border().SetHeight(style.BorderSize3D);
    f.SetCharacterMargin(0);
    f.SetFrontColor(style.Font.Color);
    f.Gradient().SetActive(false);
    f.SetSite(TSmoothFontSite::sfpFlying);
    switch (style.ShadowType3D) {
    case 0: f.Shadow().SetStyle(TSmoothFontShadowStyle::sfssNone); break;
    case 1: f.Shadow().SetStyle(TSmoothFontShadowStyle::sfssSharp); break;
    case 2: f.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse); break;
    // An unknown shadow type leaves the shadow style that the TFont3D came with.
    default: break;
    }
    // Opacity in percent as darkness 0..255, in integer form (x 255 / 100).
    const int32_t opacity = std::clamp(style.ShadowOpacity3D, 0, 100);
    f.Shadow().SetColor(static_cast<uint8_t>(checked::Round(opacity * 255 / 100.0)));
    f.SetViewDirection(135);
}

int32_t Text3DWidth(TCanvas& canvas, const TTextArtRec& style)
{
    TFont3D f;
    SetupFont3D(f, style);
    int32_t m = 0;
    for (const std::string& line : SplitTextLines(style.Text.str()))
        m = std::max(m, SmoothTextWidth3D(canvas, line, f));
    return m == 0 ? 2 : m;
}

int32_t Text3DHeight(TCanvas& canvas, const TTextArtRec& style)
{
    TFont3D f;
    SetupFont3D(f, style);
    const std::string text = style.Text.str();
    // Lines advance by the flat smooth height, and the extra height of the 3D effect counts once,
    // for the last line. With a flat height of 20 and a 3D height of 26, three lines take 26 + 2 x
    // 20 = 66.
    return SmoothTextHeight3D(canvas, text, f) + (LineCount(style) - 1) * SmoothTextHeight(canvas, text);
}

void DrawText3D(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style)
{
    TFont3D f;
    SetupFont3D(f, style);
    const TML lines = SplitTextLines(style.Text.str());
    if (lines.size() <= 1) {
        DrawSmoothText3D(canvas, x, y, style.Text.str(), f, 0);
        return;
    }
    const int32_t m = Text3DWidth(canvas, style);
    int32_t ty = y;
    for (const std::string& line : lines) {
        const int32_t w = SmoothTextWidth3D(canvas, line, f);
        // The flat height, not the 3D one, to match the sum in Text3DHeight.
        const int32_t h = SmoothTextHeight(canvas, line);
        DrawSmoothText3D(canvas, AlignedX(x, style.Font.Alignment, m, w), ty, line, f, 0);
        ty += h;
    }
}

// --- entry points ---

int32_t TextArtWidth(TCanvas& canvas, const TTextArtRec& style)
{
    const TTextArtRec s = BoundedTextArt(style);
    ApplyTextArtFont(canvas, s.Font);
    return WidthByKind(canvas, s);
}

int32_t TextArtHeight(TCanvas& canvas, const TTextArtRec& style)
{
    const TTextArtRec s = BoundedTextArt(style);
    ApplyTextArtFont(canvas, s.Font);
    return HeightByKind(canvas, s);
}

int32_t MeasureTextArtWidth(const TTextArtRec& style) { return TextArtWidth(MeasuringRaster().Canvas(), style); }

int32_t MeasureTextArtHeight(const TTextArtRec& style) { return TextArtHeight(MeasuringRaster().Canvas(), style); }

void RenderTextArt(TRG& raster, const TTextArtRec& style)
{
    const TTextArtRec s = BoundedTextArt(style);
    // A small raster comes first because measuring needs a canvas to hold the font; the real size
    // is known only afterwards.
    raster.Allocate(10, 10, rgkRGB);
    ApplyTextArtFont(raster.Canvas(), s.Font);
    if (s.Kind > TextKind3D) {
        raster.ClearAlpha();   // nothing to show: transparent, not a black square
        return;
    }
    const bool cached = s.Kind == TextKindOutlined || s.Kind == TextKindFramed;
    // Lookup and Add both get the caller's style, not the bounded copy, so that an entry is found
    // under the style it was stored with. A hit skips measuring and drawing.
    if (cached && TextRenderCache().Lookup(style, raster))
        return;
    const int32_t w = WidthByKind(raster.Canvas(), s);
    const int32_t h = HeightByKind(raster.Canvas(), s);
    raster.Allocate(w, h, rgkRGB);
    // The font is set again after the resize and on both copies below, so drawing does not depend
    // on what Allocate or CloneRG keep of it.
    ApplyTextArtFont(raster.Canvas(), s.Font);
    const std::unique_ptr<TRG> onBlack = CloneRG(raster);
    const std::unique_ptr<TRG> onWhite = CloneRG(raster);
    onBlack->Fill(clBlack);
    onWhite->Fill(clWhite);
    ApplyTextArtFont(onBlack->Canvas(), s.Font);
    ApplyTextArtFont(onWhite->Canvas(), s.Font);
    DrawByKind(onBlack->Canvas(), 0, 0, s);
    DrawByKind(onWhite->Canvas(), 0, 0, s);
    // The two drawings must differ in nothing but the background. A pixel that is equal in both is
    // fully covered by text, one that is black in the first and white in the second is empty, and
    // those between are partly transparent.
    MatteFromBlackWhite(raster, *onBlack, *onWhite);
    if (cached)
        TextRenderCache().Add(style, raster);
}

void DrawTextArtCentered(TCanvas& canvas, const TTextArtRec& style, int32_t x, int32_t y)
{
    const TTextArtRec s = BoundedTextArt(style);
    ApplyTextArtFont(canvas, s.Font);
    const int32_t w = WidthByKind(canvas, s);
    const int32_t h = HeightByKind(canvas, s);
    // Text measuring 100 x 40 centred on (200, 80) starts at (150, 60).
    const int32_t left = x - checked::Round(w / 2.0);
    const int32_t top = y - checked::Round(h / 2.0);
    if (s.Kind == TextKindPlain || s.Kind == TextKind3D) {
        DrawByKind(canvas, left, top, s);
        return;
    }
    // An unknown kind draws nothing and is stopped before a raster is made for it.
    if (s.Kind != TextKindOutlined && s.Kind != TextKindFramed)
        return;
    TRG raster;
    // Gets the original style, because RenderTextArt bounds it itself and uses it for the cache.
    RenderTextArt(raster, style);
    DrawRGOnCanvas(raster, canvas, left, top);
}
