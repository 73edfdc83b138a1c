/*
 * Draws a path by cutting its flattened curve into layer pieces, painting each piece into a
 * coverage mask and blending that coverage into a target. Prepare sanitises the style and builds
 * the flattened curve for the renderers. RenderPath collects layers in separate channel planes and
 * lets ComposeInto turn them into colour and alpha at the end, while DrawPathOnRG blends straight
 * onto existing pixels and ExportPathToFlash hands over points and attributes without rasterising.
 * Layers go from bottom to top: rest path, shadow, border copies, line. The sample functions work
 * on the list RenderPath fills and belong in the order save, mark, restore.
 */
#include "core/graphics/PathRendering.h"

#include <algorithm>
#include <cmath>

#include "core/graphics/Drawing2D.h"
#include "core/graphics/PathPen.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "base/RangeError.h"

namespace {

// A rendered path larger than this is refused before anything is allocated (a path
// over the largest map fits many times).
constexpr int64_t kMaxPathPixels = int64_t{1} << 28;

// round(percent x percent2 x 255 / 10000) in integers, so that no tie depends on how
// 0.01 x 255 is represented.
int32_t AlphaOf(int32_t percent, int32_t percent2 = 100)
{
    // The product of the whole numbers is exact in a double, so the one division at the end is the
    // only inexact step. Percents of 40 and 50 give 510000 / 10000 = 51.
    return checked::Round(static_cast<double>(percent) * percent2 * 255 / 10000.0);
}

// Linear blend of one byte towards value by weight a. With a in 0..1 the result stays between the
// two bytes, so the narrowing cast cannot wrap.
uint8_t Over(uint8_t target, uint8_t value, double a)
{
    // In the default rounding mode ties go to the even number: 0 blended halfway to 255 is 127.5
    // and becomes 128.
    return static_cast<uint8_t>(std::nearbyint(target * (1.0 - a) + value * a));
}

// Visits every covered pixel of a painted layer with its weight: coverage x alpha.
template <class PixelFn>
void ForEachCovered(const TPathLayerMask& mask, const QRect& area, int32_t alpha, PixelFn&& pixel)
{
    if (area.isEmpty() || alpha <= 0)
        return;
    // Coverage and alpha both run to 255, so dividing by 255 twice makes full coverage at full
    // alpha exactly weight 1. Coverage 51 at alpha 255 gives 0.2.
    const double scale = alpha / (255.0 * 255.0);
    // The bounds are inclusive because QRect's bottom and right are the last row and column inside
    // the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint8_t* row = mask.Row(y);
        for (int x = area.left(); x <= area.right(); ++x)
            if (row[x] != 0)
                pixel(x, y, row[x] * scale);
    }
}

// The working raster of the view rendering: the line, the border copies and the
// shadow each have a channel of their own, the rest path the alpha.
struct TChannelRaster {
    int32_t W, H;
    // R holds the line's share of a pixel, G the border's, B the shadow's, and Q the rest path's
    // alpha. The vectors start at 0, meaning no layer has touched the pixel.
    std::vector<uint8_t> R, G, B, Q;

    TChannelRaster(int32_t w, int32_t h)
        : W(w), H(h), R(Size(w, h)), G(Size(w, h)), B(Size(w, h)), Q(Size(w, h))
    {
    }
    // Widened before multiplying, so the pixel count is not formed in 32 bits.
    static size_t Size(int32_t w, int32_t h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

    // A layer in pure red, green or blue (channel 0, 1, 2) at an alpha over the
    // channels: the chosen one rises towards 255, the others fall towards 0.
    void DrawPure(const TPathLayerMask& mask, const QRect& area, int channel, int32_t alpha)
    {
        // Lowering the other two channels is what makes a later layer hide an earlier one. Where
        // the shadow left B at 255, a red layer at weight 0.5 gives R = 128 and B = 128. Both ties
        // round up here, so the sum can pass 255 slightly, which ComposeInto caps.
        std::vector<uint8_t>* planes[3] = {&R, &G, &B};
        ForEachCovered(mask, area, alpha, [&](int x, int y, double a) {
            const size_t i = static_cast<size_t>(y) * W + x;
            for (int c = 0; c < 3; ++c)
                (*planes[c])[i] = Over((*planes[c])[i], c == channel ? 255 : 0, a);
        });
    }
};

// What the renderers share after preparation. B, S and P are copies taken from the sanitised
// style, so loops and offsets built on them stay within its ranges.
struct TLayerSet {
    TPath Style;      // sanitised
    TFlatPath Flat;
    int32_t B = 0;    // border size
    int32_t S = 0;    // shadow distance
    double P = 0;     // progress
};

// Here dx and dy are subtracted from the points. RenderPath passes the corner of the bounds to
// reach raster coordinates; the other two callers pass -x and -y to move the path by (x, y).
TLayerSet Prepare(const TPath& style, const TPolyLinePoints& points, double dx, double dy)
{
    TLayerSet set;
    set.Style = SanePathStyle(style);
    set.Flat = FlattenPathCurve(BuildPathCurve(set.Style, points, dx, dy));
    set.B = set.Style.BorderSize;
    set.S = set.Style.ShadowDistance;
    set.P = set.Style.Progress;
    return set;
}

// Turns the channel planes into final pixels. Colour is a weighted average of the layer colours
// and goes to the RGB rows, while transparency goes to the separate alpha plane.
void ComposeInto(TRG& raster, const TChannelRaster& t, const TPath& style)
{
    const QRgb line = TColorToQRgb(style.Color);
    const QRgb border = TColorToQRgb(style.BorderColor);
    const QRgb rest = TColorToQRgb(style.RestColor);
    const auto clampByte = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    for (int32_t y = 0; y < t.H; ++y) {
        uint32_t* rgb = raster.RGBRow(y);
        uint8_t* alphaRow = raster.AlphaRow(y);
        for (int32_t x = 0; x < t.W; ++x) {
            const size_t i = static_cast<size_t>(y) * t.W + x;
            const int r = t.R[i], g = t.G[i], bl = t.B[i], q = t.Q[i];
            // The sum is the combined coverage of line, border and shadow. It is also the divisor
            // below, which brings the colour back to full strength at a thin edge: r = 51 alone
            // still gives the pure line colour, with alpha 51.
            const int n = r + g + bl;
            int alpha = 0;
            int cr = 0, cg = 0, cb = 0;
            if (n > 0) {
                alpha = std::min(255, n);
                // The shadow's share mixes in black.
                cr = clampByte((qRed(line) * r + qRed(border) * g) / static_cast<double>(n));
                cg = clampByte((qGreen(line) * r + qGreen(border) * g) / static_cast<double>(n));
                cb = clampByte((qBlue(line) * r + qBlue(border) * g) / static_cast<double>(n));
            }
            if (q > 0) {
                if (alpha > 0) {
                    // Layers and rest path are averaged by their alphas, and the alphas then add
                    // up. With alpha 100 and q 155 the rest colour weighs 155/255 and the pixel
                    // ends opaque.
                    const double m = alpha + q;
                    cr = clampByte(cr * alpha / m + qRed(rest) * q / m);
                    cg = clampByte(cg * alpha / m + qGreen(rest) * q / m);
                    cb = clampByte(cb * alpha / m + qBlue(rest) * q / m);
                    alpha = std::min(255, alpha + q);
                } else {
                    cr = qRed(rest);
                    cg = qGreen(rest);
                    cb = qBlue(rest);
                    alpha = q;
                }
            }
            // An untouched pixel is stored as black with alpha 0; the top byte is set regardless,
            // since transparency is kept in alphaRow.
            rgb[x] = 0xFF000000u | (static_cast<uint32_t>(cr) << 16) | (static_cast<uint32_t>(cg) << 8) |
                     static_cast<uint32_t>(cb);
            alphaRow[x] = static_cast<uint8_t>(alpha);
        }
    }
}

// Walks the flattened line in steps of 16 and adds nine positions around each stop. A length of 40
// gives stops at 0, 16 and 32, so 27 entries. Colour and alpha are placeholders until
// SavePixelsUnderPath fills them.
void SamplePixels(const TFlatPath& flat, int32_t b, TPixelBufferArray& samples)
{
    samples.clear();
    for (double t = 0; t < flat.Length; t += 16) {
        const QPointF p = PointAtDistance(flat, t);
        // The line lies b pixels up and left of the flattened curve, so the samples are moved by
        // the same amount.
        const int32_t px = checked::Round(p.x()) - b;
        const int32_t py = checked::Round(p.y()) - b;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                samples.push_back({px + i, py + j, 0, 0});
    }
}

} // namespace

bool RestPathDrawn(const TPath& s)
{
    // The exact comparison works because sanitising caps progress at 100; 99.5 still counts as
    // unfinished.
    return s.RestOpacity > 0 && (s.Progress != 100.0 || s.ShadowDistance > 0);
}

void RenderPath(TRG& raster, const TPath& style, const TPolyLinePoints& points, TPixelBufferArray& samples,
                QPainterPath& path)
{
    const TPath sane = SanePathStyle(style);
    // The bounds come from the sanitised style, so the raster's size follows the values that are
    // actually drawn. Prepare sanitises again, which leaves values already in range unchanged.
    const TPathRect r = PathBounds(points, sane);
    if (static_cast<int64_t>(r.W) * r.H > kMaxPathPixels)
        throw RangeError("range check error: path raster too large");
    // Allocating and clearing come before the drawable test, so a path that draws nothing still
    // leaves a transparent raster and an empty sample list rather than old contents.
    raster.Allocate(r.W, r.H, rgkRGB);
    raster.ClearAlpha();
    samples.clear();
    const TLayerSet set = Prepare(sane, points, r.X, r.Y);
    path = BuildPathCurve(set.Style, points, r.X, r.Y);
    if (!set.Flat.IsDrawable())
        return;
    SamplePixels(set.Flat, set.B, samples);

    const TPath& st = set.Style;
    const int32_t b = set.B, s = set.S;
    const int32_t shadowAlpha = AlphaOf(st.ShadowOpacity);
    TChannelRaster t(r.W, r.H);
    // One mask serves the layers in turn. Paint clears the previous layer, so its coverage must be
    // used before the next Paint.
    TPathLayerMask mask(r.W, r.H);
    // Moves the piece by d both across and down: the shadow uses +s, the border copies and the
    // line go up and left with negative values.
    const auto piece = [&](double d, double percent) { return PartialPath(set.Flat, d, d, true, st, percent); };

    // The rest path in grey on black, with what the drawn part will cover erased (a
    // pixel wider, so that no rim of it shows beside the line), becomes the alpha
    // plane; the coloured layers go into the channels. The two are independent, so
    // where the erasing and the drawing use the same pen a layer is painted once.
    const bool rest = RestPathDrawn(st);
    // Without a shadow the rest path lies where the first copy is drawn, so the copies erase with
    // the wider pen. With a shadow it lies under the shadow, whose own erase is the wider one.
    const double lineErase = s == 0 ? 1 : 0;
    // Blends Q towards value, so 255 builds the rest path up and 0 takes it away.
    const auto erase = [&](const QRect& area, uint8_t value, int32_t alpha) {
        ForEachCovered(mask, area, alpha, [&](int x, int y, double a) {
            uint8_t& v = t.Q[static_cast<size_t>(y) * t.W + x];
            v = Over(v, value, a);
        });
    };
    if (rest) {
        // The full length goes in first and the drawn part is then taken out by the shadow's
        // alpha, so rest path still shows through a faint shadow. At rest opacity 100 and shadow
        // opacity 40, Q falls from 255 to 153.
        erase(mask.Paint(piece(s, 100), st, 0), 255, AlphaOf(st.RestOpacity));
        erase(mask.Paint(piece(s, set.P), st, s != 0 ? 1 : 0), 0, shadowAlpha);
    }
    if (s > 0)
        t.DrawPure(mask, mask.Paint(piece(s, set.P), st, 0), 2, shadowAlpha);
    // The border copies i = 0 .. b - 1 in green, then the line (i = b) in red.
    for (int32_t i = 0; i <= b; ++i) {
        // For b = 3 the green copies sit at offsets 0, -1 and -2 and the red line at -3, each
        // covering the one before.
        const TPathPiece p = piece(-i, set.P);
        QRect area;
        if (rest) {
            area = mask.Paint(p, st, lineErase);
            erase(area, 0, 255);
        }
        // When the erase used the same pen width, its mask and area are still valid and are
        // reused; otherwise the piece is painted again at its real width.
        if (!rest || lineErase != 0)
            area = mask.Paint(p, st, 0);
        t.DrawPure(mask, area, i < b ? 1 : 0, 255);
    }
    ComposeInto(raster, t, st);

    // With a border the line was drawn at offset -b, so the returned path is rebuilt there from
    // the flattened points.
    if (b > 0) {
        path = QPainterPath();
        path.moveTo(set.Flat.Points[0] - QPointF(b, b));
        for (size_t i = 1; i < set.Flat.Points.size(); ++i)
            path.lineTo(set.Flat.Points[i] - QPointF(b, b));
    }
}

void DrawPathOnRG(TRG& raster, const TPath& style, const TPolyLinePoints& points, int32_t x, int32_t y,
                  int32_t opacity)
{
    if (raster.IsEmpty())
        return;
    raster.RequireKind(rgkRGB, "DrawPathOnRG");
    const TLayerSet set = Prepare(style, points, -x, -y);
    if (!set.Flat.IsDrawable())
        return;
    const TPath& st = set.Style;
    const int32_t o = std::clamp(opacity, 0, 100);
    const int32_t b = set.B, s = set.S;
    TPathLayerMask mask(raster.Width(), raster.Height());
    // Blends one layer onto whatever the earlier layers left. Nothing is erased first, so below
    // full opacity the lower layers show through the upper ones, unlike in RenderPath.
    const auto draw = [&](double d, double percent, TColor colour, int32_t alpha) {
        const QRgb c = TColorToQRgb(colour);
        const QRect area = mask.Paint(PartialPath(set.Flat, d, d, true, st, percent), st, 0);
        ForEachCovered(mask, area, alpha, [&](int px, int py, double a) {
            uint32_t& pixel = raster.RGBRow(py)[px];
            pixel = 0xFF000000u | (uint32_t{Over(qRed(pixel), qRed(c), a)} << 16) |
                    (uint32_t{Over(qGreen(pixel), qGreen(c), a)} << 8) | Over(qBlue(pixel), qBlue(c), a);
        });
    };
    if (RestPathDrawn(st))
        draw(s, 100, st.RestColor, AlphaOf(o, st.RestOpacity));
    if (s > 0)
        draw(s, set.P, clBlack, AlphaOf(o, st.ShadowOpacity));
    for (int32_t i = 0; i < b; ++i)
        draw(-i, set.P, st.BorderColor, AlphaOf(o));
    draw(-b, set.P, st.Color, AlphaOf(o));
}

void ExportPathToFlash(TFlashPathLayerTarget& target, const TPath& style, const TPolyLinePoints& points,
                       int32_t x, int32_t y, int32_t opacity)
{
    const TLayerSet set = Prepare(style, points, -x, -y);
    if (!set.Flat.IsDrawable())
        return;
    const TPath& st = set.Style;
    const int32_t o = std::clamp(opacity, 0, 100);
    const int32_t b = set.B, s = set.S;
    const auto place = [&](int32_t layer, double d, double percent, TColor colour, int32_t layerOpacity) {
        // The false argument keeps arrow ends at their own length, where the raster renderers pass
        // true.
        const TPathPiece piece = PartialPath(set.Flat, d, d, false, st, percent);
        TPolyLinePoints twips;
        twips.reserve(piece.Points.size());
        // A twip is a twentieth of a pixel, so 1.25 pixels become 25.
        for (const QPointF& p : piece.Points)
            twips.push_back({checked::Round(p.x() * 20), checked::Round(p.y() * 20)});
        TFlashPathLayerRec rec;
        rec.Width = st.Width;
        rec.Opacity = layerOpacity;
        rec.X = x;
        rec.Y = y;
        rec.Layer = layer;
        rec.StartMarkerKind = st.StartCap;
        rec.EndMarkerKind = st.EndCap;
        rec.LineKind = st.DashKind;
        // The movie has no system colours: they are resolved here.
        rec.Color = QRgbToTColor(TColorToQRgb(colour));
        rec.Progress = percent;
        // A direction needs two points; a shorter piece keeps the record's initial angles. Both
        // angles point outwards, from the second point to the first and from the last but one to
        // the last.
        if (twips.size() > 1) {
            const TPolyLinePoint& p0 = twips[0];
            const TPolyLinePoint& p1 = twips[1];
            const TPolyLinePoint& q0 = twips[twips.size() - 2];
            const TPolyLinePoint& q1 = twips.back();
            rec.StartAngle = static_cast<float>(SegmentAngle(double(p0.X) - p1.X, double(p0.Y) - p1.Y));
            rec.EndAngle = static_cast<float>(SegmentAngle(double(q1.X) - q0.X, double(q1.Y) - q0.Y));
        }
        target.PlacePathLayer(twips, rec);
    };
    if (RestPathDrawn(st))
        place(0, s, 100.0, st.RestColor, checked::Round(o * st.RestOpacity / 100.0));
    if (s > 0)
        place(1, s, set.P, clBlack, checked::Round(o * st.ShadowOpacity / 100.0));
    // Layer numbers are fixed by role: 0 rest path, 1 shadow, then the copies, then the line. For
    // b = 2 the copies are layers 2 and 3 at offsets 0 and -1, and the line is layer 4 at -2. A
    // layer that is not drawn leaves its number unused.
    for (int32_t i = 1; i <= b; ++i)
        place(i + 1, 1 - i, set.P, st.BorderColor, o);
    place(b + 2, -b, set.P, st.Color, o);
}

void DrawPathCentered(TCanvas& canvas, const TPath& style, const TPolyLinePoints& points, int32_t x, int32_t y)
{
    TRG raster;
    TPixelBufferArray samples;
    QPainterPath path;
    RenderPath(raster, style, points, samples, path);
    // Integer halves: a raster 5 wide starts 2 pixels left of x.
    DrawRGOnCanvas(raster, canvas, x - raster.Width() / 2, y - raster.Height() / 2);
}

// Must run before marking, since it reads what the raster holds now. Sample blocks can overlap; as
// reading finishes before any marking, repeated positions hold the same saved values.
void SavePixelsUnderPath(TRG& raster, TPixelBufferArray& samples)
{
    for (TPixelBufferRec& p : samples) {
        p.Color = raster.GetPixelColor(p.X, p.Y);
        p.Alpha = raster.GetAlpha(p.X, p.Y);
    }
}

void MarkPixelsUnderPath(TRG& raster, const TPixelBufferArray& samples, TColor colour)
{
    const TColor mark = ContrastColor(colour);
    for (const TPixelBufferRec& p : samples) {
        raster.SetPixelColor(p.X, p.Y, mark);
        // Full alpha makes the mark visible even where the path is translucent or absent.
        raster.SetAlpha(p.X, p.Y, 255);
    }
}

void RestorePixelsUnderPath(TRG& raster, const TPixelBufferArray& samples)
{
    for (const TPixelBufferRec& p : samples) {
        raster.SetPixelColor(p.X, p.Y, p.Color);
        raster.SetAlpha(p.X, p.Y, p.Alpha);
    }
}
