/*
 * Draws the meridians and parallels of a map into a layer and adds their labels as text objects.
 * DrawGrid picks a step, then walks the raster in bands of rows; for each band every line in range
 * is sampled through the projection, and samples outside the band are dropped. Samples become
 * single pixels or, when smoothing, points of a TGridStrip that draws enlarged and scales down.
 * TLineState carries a line's last two accepted samples to the label code, so a label can be
 * placed only after its line has been drawn.
 */
#include "core/mapdraw/Graticule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/graphics/Drawing2D.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"

namespace {

constexpr size_t StripCapacity = 100;
constexpr double BreakDistance = 5.0;
constexpr double MaxStripBox = 300.0;
constexpr int32_t Supersampling = 8;

// The smallest step of the table greater than d, else the fallback.
double SmallestAbove(const std::initializer_list<int>& steps, double d, int fallback)
{
    // The comparison is strict and the table's order does not matter: for 30, 15, 10, 5, 3, 2 a
    // value of 12 gives 15, 15 gives 30, and 35 gives the fallback.
    int best = fallback;
    bool found = false;
    for (int s : steps)
        if (s > d && (!found || s < best)) {
            best = s;
            found = true;
        }
    return best;
}

// One grid line while it is drawn.
struct TLineState {
    bool Drawn = false;
    // X and Y are the truncated pixel of the last accepted sample. LastX and LastY minus PrevX and
    // PrevY give the line's direction at its end, from which the label's side is chosen.
    int32_t X = 0, Y = 0;
    double LastX = 0, LastY = 0, PrevX = 0, PrevY = 0;
};

struct TGridContext {
    const TMapSettingsRec& S;
    TRG& Layer;
    TObjectList& Objects;
    TGeoBoundsRec Bounds;
    TColor Colour;
    // Both rows are inclusive. DrawGrid moves them on from band to band, and DrawLine skips
    // samples outside them.
    int32_t FirstRow, LastRow;
};

// A point is on a map raster when its pixel coordinates can be taken as integers.
bool UsablePixel(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

// Blocks the label's box with a margin of one pixel on each side, and does nothing while there is
// no label raster.
void ReserveLabelBox(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (TLabelRaster* r = LabelRaster())
        r->Occupy(left - 1, top - 1, left + width + 1, top + height + 1);
}

// cx and cy are the text's centre, used for the object and its geographic position; left and top
// describe the same label's box for the reservation, so the two must agree.
void AddLabel(TGridContext& c, TTextArtRec& style, const std::string& key, int32_t cx, int32_t cy, int32_t left,
              int32_t top, int32_t tw, int32_t th)
{
    double lon = 0, lat = 0;
    RasterPixelToGeo(c.Layer.Width(), c.Layer.Height(), cx, cy, lon, lat);
    GeneratedObjectFactory().AddText(c.Objects, style, MakeObjectInitRec(cx, cy, GeneratedByGrid, lon, lat, key, true, false), 0, 0);
    ReserveLabelBox(left, top, tw, th);
}

TTextArtRec LabelStyle(const TMapSettingsRec& s, const std::string& text)
{
    // A copy is changed here, so the label style in the settings stays as it was.
    TTextArtRec style = s.GridLabelStyle;
    style.Text.set(text);
    style.Font.PixelAspect = s.PixelAspect;
    return style;
}

void PlaceMeridianLabel(TGridContext& c, double lon, const TLineState& line)
{
    // Lines drawn beyond the edge get the name of the real meridian: 190 becomes -170, so both
    // have the same text and the same object key.
    while (lon > 180)
        lon -= 360;
    while (lon < -180)
        lon += 360;
    const std::string text = FormatGridLongitude(lon, PixelsPerDegreeX());
    TTextArtRec style = LabelStyle(c.S, text);
    const int32_t tw = MeasureTextArtWidth(style), th = MeasureTextArtHeight(style);
    const int32_t W = c.Layer.Width(), H = c.Layer.Height();
    int32_t x = line.X + 2, y = line.Y;  // y: the label's bottom edge
    const double dx = line.LastX - line.PrevX, dy = line.LastY - line.PrevY;
    // With room below the line's end the label hangs under it, to the right of the line, or to its
    // left when the line is at the right edge. With X = 100 and a 30 pixel text, the left position
    // spans 70 to 100. If there is no room, the label stays above the end.
    if (line.Y + 2 < H) {
        if (line.X + 2 >= W) {
            if (x - tw - 2 >= 0 && y + th <= H) {
                x = x - tw - 2;
                y = y + th;
            }
        } else if (y + th <= H) {
            y = y + th;  // below the line's end
        }
    } else if (dy != 0 && dx / dy < -0.2 && x - tw >= 0) {
        x = x - tw;
    }
    x = std::max(x, 0);
    // The right edge is corrected last, so for a text wider than the raster it wins over the left
    // edge.
    if (x + tw > W)
        x = W - tw;
    AddLabel(c, style, "M" + text, x + tw / 2, y - th / 2, x, y - th, tw, th);
}

void PlaceParallelLabel(TGridContext& c, double lat, const TLineState& line)
{
    while (lat > 90)
        lat -= 180;
    while (lat < -90)
        lat += 180;
    const std::string text = FormatGridLatitude(lat, PixelsPerDegreeY());
    TTextArtRec style = LabelStyle(c.S, text);
    const int32_t tw = MeasureTextArtWidth(style), th = MeasureTextArtHeight(style);
    const int32_t H = c.Layer.Height();
    int32_t x = line.X - 2, y = line.Y;  // x: the label's right edge
    const double dx = line.LastX - line.PrevX, dy = line.LastY - line.PrevY;
    // The label sits left of the line's end and above it. When the line falls towards the right,
    // its earlier part runs through that space, so the label moves below.
    if (dx != 0 && dy / dx > 0.2 && y + th <= H)
        y = y + th;
    // Keeps the label within the raster's rows; the bottom limit is applied last and wins when the
    // raster is lower than the text.
    if (y - th < 0)
        y = th;
    if (y > H)
        y = H;
    AddLabel(c, style, "B" + text, x - tw / 2, y - th / 2, x - tw, y - th, tw, th);
}

// Samples one line through the projection: fixed longitude (meridian) or fixed
// latitude (parallel), over the range from..to.
void DrawLine(TGridContext& c, bool meridian, double fixed, double from, double to, int32_t samples, bool smooth,
              TLineState& line)
{
    const TMapSettingsRec& s = c.S;
    const int32_t W = c.Layer.Width(), H = c.Layer.Height();
    // Each line has its own strip, so the end of one line is not joined to the start of the next.
    TGridStrip strip(c.Layer, c.Colour);
    strip.Reset();
    const bool globe = s.Projection == OrthographicProjection;
    // At least one interval, because k is divided by n; the loop takes n + 1 samples, both ends
    // included.
    const int32_t n = std::max(samples, 1);
    for (int32_t k = 0; k <= n; ++k) {
        const double v = from + static_cast<double>(k) / n * (to - from);
        const double lon = meridian ? fixed : v, lat = meridian ? v : fixed;
        double x = lon, y = lat;
        ProjectGeoPoint(x, y, s.Projection, s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan, s.DrawLatSpan,
                        s.RotationLat);
        if (globe) {
            // The far side of the globe projects onto the disc too; its inverse is
            // then another position.
            double ix = x, iy = y;
            InverseProjectPoint(ix, iy, s.Projection, s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan,
                                s.DrawLatSpan, s.RotationLat);
            if (GeoPositionsDiffer(lon, ix, lat, iy))
                continue;
        }
        ScaleToRasterPixels(x, y, c.Layer, s.Extract);
        if (!UsablePixel(x, y))
            continue;
        const int32_t X = checked::Trunc(x), Y = checked::Trunc(y);
        // X = W and Y = H are let through: such a sample still guides the label and the smooth
        // strip, while the plain branch below tests again before writing a pixel.
        if (Y < c.FirstRow || Y > c.LastRow || X < 0 || X > W || Y < 0 || Y > H)
            continue;
        // The first sample is its own predecessor, so a line with a single sample has no direction
        // and the slope tests of the labels fail.
        line.PrevX = line.Drawn ? line.LastX : x;
        line.PrevY = line.Drawn ? line.LastY : y;
        line.LastX = x;
        line.LastY = y;
        line.X = X;
        line.Y = Y;
        line.Drawn = true;
        if (smooth) {
            strip.AddPoint(x, y);
            strip.FlushIfFull();
        } else if (X < W && Y < H) {
            c.Layer.SetPixelColor(X, Y, c.Colour);
            c.Layer.AddAlpha(X, Y, 255);
        }
    }
    if (smooth)
        strip.Finish();
}

int32_t SampleCount(const TMapSettingsRec& s, const TRG& layer, double lonRange, double latRange)
{
    // About one sample per pixel of width and height covered: 360 by 180 degrees on a 1000 by 500
    // layer with the same spans gives 1000 + 500 = 1500 samples.
    const double n = lonRange * layer.Width() / NonZero(s.DrawLonSpan) +
                     latRange * layer.Height() / NonZero(s.DrawLatSpan);
    // More samples than pixels of a long line serve nothing; the cap keeps a
    // degenerate extract from running away.
    return checked::Round(std::min(n, 4.0 * (layer.Width() + layer.Height()) + 4));
}

void DrawMeridian(TGridContext& c, double lon, bool lastBand)
{
    const TMapSettingsRec& s = c.S;
    const TGeoBoundsRec& b = c.Bounds;
    // Meridians are vertical in the plate carrée projection, so plain pixels already give a clean
    // line.
    const bool smooth = s.GridSmooth != 0 && s.Projection != PlateCarreeProjection;
    TLineState line;
    DrawLine(c, true, lon, b.LatMin, b.LatMax, SampleCount(s, c.Layer, b.LonMax - b.LonMin, b.LatMax - b.LatMin),
             smooth, line);
    // A meridian can pass through several bands; waiting for the last one avoids a label in each.
    if (s.GridLabelsVisible && lastBand && line.Drawn)
        PlaceMeridianLabel(c, lon, line);
}

void DrawParallel(TGridContext& c, double lat)
{
    const TMapSettingsRec& s = c.S;
    const TGeoBoundsRec& b = c.Bounds;
    // The Times projection is excluded as well, because its parallels are straight horizontal
    // lines although its meridians curve.
    const bool smooth =
        s.GridSmooth != 0 && s.Projection != PlateCarreeProjection && s.Projection != TimesProjection;
    // Carries the parallels into the repeated strips at the sides: bounds of -180 to 180 are
    // sampled from -220 to 220.
    const double widen = s.Projection == TimesProjection ? 40.0 : 0.0;
    const double from = b.LonMin - widen, to = b.LonMax + widen;
    int32_t n = SampleCount(s, c.Layer, to - from, b.LatMax - b.LatMin);
    // On a globe the degrees near the disc's centre cover more pixels than those at the outline,
    // so evenly spaced samples need to be closer together.
    if (s.Projection == OrthographicProjection)
        n = checked::Round(n * 1.5);
    TLineState line;
    DrawLine(c, false, lat, from, to, n, smooth, line);
    if (s.GridLabelsVisible && line.Drawn)
        PlaceParallelLabel(c, lat, line);
}

} // namespace

// Divides the larger side of the visible area by a wanted number of lines and rounds to a usual
// step in degrees, minutes or seconds. For 360 by 180 degrees, S = 360 and n = 15 give d = 24 and
// a step of 30; density 4 raises n to 45, so d = 8 and the step is 10.
double GridSpacing(uint8_t density, const TGeoBoundsRec& visible)
{
    const double S = std::max(visible.LonMax - visible.LonMin, visible.LatMax - visible.LatMin);
    double n = S >= 200 ? 15 : S >= 150 ? 10 : S >= 100 ? 8 : S >= 30 ? 7 : S >= 10 ? 6 : S >= 3 ? 5 : S >= 1 ? 4
             : S >= 0.3 ? 3 : 2;
    switch (density) {
    case 0: n = n / 3; break;
    case 1: n = n / 1.75; break;
    case 3: n = n * 1.75; break;
    case 4: n = n * 3; break;
    default: break;
    }
    const double d = S / n;
    TDMSRec r{0, 0, 0};
    if (d >= 1)
        r.Degrees = static_cast<int32_t>(SmallestAbove({30, 15, 10, 5, 3, 2}, d, 40));
    else if (d > 1.0 / 60)
        r.Minutes = static_cast<int32_t>(SmallestAbove({15, 10, 5, 2, 1}, d * 60, 30));
    else
        r.Seconds = static_cast<int32_t>(SmallestAbove({15, 10, 5, 2, 1}, d * 3600, 30));
    // DrawGrid divides by the step, so it is never less than one second.
    return std::max(DMSToDegrees(r), 1.0 / 3600);
}

void TGridStrip::Reset()
{
    points_.clear();
    hasLast_ = false;
    last_ = {-1, -1};
}

void TGridStrip::AddPoint(double x, double y)
{
    // The distance is taken to the last waiting point, else to the last one drawn, else to the
    // point itself, which gives 0 and no break.
    const TPoint prev = !points_.empty() ? points_.back() : hasLast_ ? last_ : TPoint{x, y};
    // A jump of more than 5 pixels means the line left the map or reappeared elsewhere. What is
    // waiting gets drawn, and last_ is given up so that no stroke bridges the gap.
    if (std::hypot(x - prev.X, y - prev.Y) > BreakDistance) {
        Flush();
        points_.clear();
        hasLast_ = false;
    }
    points_.push_back({x, y});
}

void TGridStrip::FlushIfFull()
{
    // hasLast_ is kept, unlike in Finish, so the next strip continues from the last drawn point
    // without a gap.
    if (points_.size() >= StripCapacity) {
        Flush();
        points_.clear();
    }
}

void TGridStrip::Finish()
{
    Flush();
    points_.clear();
    hasLast_ = false;
}

void TGridStrip::Flush()
{
    // A segment needs two points, counting the one carried over. Two or more also means that
    // points_ is not empty, so front() below is valid.
    const size_t count = points_.size() + (hasLast_ ? 1 : 0);
    if (count < 2)
        return;
    double x0 = points_.front().X, x1 = x0, y0 = points_.front().Y, y1 = y0;
    const auto widen = [&](const TPoint& p) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y);
        y1 = std::max(y1, p.Y);
    };
    for (const TPoint& p : points_)
        widen(p);
    if (hasLast_)
        widen(last_);
    // Limits the temporary bitmap: below 300 pixels a side, the enlarged one is at most 302 * 8 =
    // 2416 wide or high.
    if (x1 - x0 >= MaxStripBox || y1 - y0 >= MaxStripBox)
        return;
    // The box gets a margin of about a pixel for the line's width: x from 10.4 to 20.6 gives w =
    // 12 starting at column 9.
    const int32_t w = checked::Round(x1 - x0 + 2), h = checked::Round(y1 - y0 + 2);
    const int32_t ox = checked::Round(x0 - 1), oy = checked::Round(y0 - 1);
    TRG big;
    big.Allocate(w * Supersampling, h * Supersampling, rgkRGB);
    big.FillWhite();
    const TRGBRec black = MakeRGBRec(0, 0, 0);
    // The first point of a fresh piece only sets last_; each later one draws a stroke 8 wide,
    // which is one pixel after scaling down.
    for (const TPoint& p : points_) {
        if (hasLast_)
            DrawWideLineRGB(big.Canvas(), checked::Trunc((last_.X - ox) * Supersampling),
                            checked::Trunc((last_.Y - oy) * Supersampling), checked::Trunc((p.X - ox) * Supersampling),
                            checked::Trunc((p.Y - oy) * Supersampling), black, Supersampling);
        last_ = p;
        hasLast_ = true;
    }
    TRG small;
    small.Allocate(w, h, rgkRGB);
    DownsampleRG(big, small, w, h, Supersampling);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            // The scaled picture is black on white, so its grey is the line's coverage: 191
            // becomes alpha 255 - 191 = 64. Taking the maximum keeps a faint edge from weakening a
            // line already there. White pixels are left alone, and the margin can reach beyond the
            // layer.
            const TColor c = small.GetPixelColor(i, j);
            if (c == clWhite || !layer_.Contains(ox + i, oy + j))
                continue;
            layer_.MaxAlpha(ox + i, oy + j, 255 - static_cast<int32_t>(c & 0xFF));
            layer_.SetPixelColor(ox + i, oy + j, colour_);
        }
}

void DrawGrid(TRG& layer, TObjectList& objects, bool /*preview*/)
{
    const TMapSettingsRec& s = DrawingSettings().Rec;
    TGridContext c{s, layer, objects, DrawnBounds(), RGBRecToColor(s.GridColor), 0, 0};
    const double step = GridSpacing(s.GridDensity, c.Bounds);
    // Meridians slightly outside the bounds are drawn too; a map of 1000 by 500 gives a margin of
    // 0.96 degrees.
    const double margin = 1440.0 / NonZero(static_cast<double>(s.MapWidth) + s.MapHeight);
    const int32_t W = layer.Width(), H = layer.Height();
    if (W <= 0 || H <= 0)
        return;
    // A band holds about 100 million pixels: a width of 2000 gives 50000 rows, so smaller rasters
    // are done in one pass.
    const int32_t band = std::max(checked::Round(100000000.0 / W), 1);
    // In these projections -180 and 180 are the same line, so the second is skipped within a band.
    const bool seamOnce = s.Projection == AzimuthalEqualAreaProjection || s.Projection == OrthographicProjection;
    // The small addition keeps a quotient such as 2159.9999999999 from losing its last line when
    // cut to an integer.
    const int32_t meridians = checked::Trunc(360.0 / step + 1e-9);
    const int32_t parallels = checked::Trunc(180.0 / step + 1e-9);
    c.FirstRow = 0;
    c.LastRow = band;
    // Row H is included because DrawLine accepts samples on it.
    while (c.FirstRow <= H) {
        const double f0 = static_cast<double>(c.FirstRow) / H;
        double f1 = static_cast<double>(band) / H;
        if (f0 + f1 > 1)
            f1 = 1 - f0;
        const bool lastBand = c.LastRow + 1 > H;
        bool seamDrawn = false;
        for (int32_t k = 0; k <= meridians; ++k) {
            const double lon = -180.0 + k * step;
            // Meridians report the first half of the band's share and parallels the second: with a
            // single band, longitude 0 is 25 percent and latitude 0 is 75.
            ReportSection("steGrid", ((lon + 180) / 360 * 0.5 * f1 + f0) * 100);
            if (DrawingCancelled())
                break;
            if (lon + margin < c.Bounds.LonMin || lon - margin > c.Bounds.LonMax)
                continue;
            const bool seam = std::fabs(std::fabs(lon) - 180) < 1e-10;
            if (seamOnce && seam && seamDrawn)
                continue;
            seamDrawn = seamDrawn || seam;
            DrawMeridian(c, lon, lastBand);
            // Near the side edges the line is repeated beyond the far meridian: 170 is drawn again
            // at 170 + 10 * 2 = 190, and -150 at -210. The upper limit leaves out 180 itself,
            // which would map onto itself.
            if (s.Projection == TimesProjection && std::fabs(lon) > 120 && std::fabs(lon) < 179.999999)
                DrawMeridian(c, lon + (lon > 0 ? 1 : -1) * (180 - std::fabs(lon)) * 2, lastBand);
        }
        for (int32_t k = 0; k <= parallels; ++k) {
            const double lat = -90.0 + k * step;
            ReportSection("steGrid", ((lat + 90) / 180 * 0.5 * f1 + 0.5 * f1 + f0) * 100);
            if (DrawingCancelled())
                break;
            // The bounds and the projection work relative to the rotation latitude: with a
            // rotation of 10, the parallel 30 is drawn at 20.
            const double rel = lat - s.RotationLat;
            if (rel < c.Bounds.LatMin || rel > c.Bounds.LatMax)
                continue;
            DrawParallel(c, rel);
        }
        // Bands include both end rows, so the next one starts a row further on and no row is drawn
        // twice.
        c.FirstRow = c.LastRow + 1;
        c.LastRow = c.FirstRow + band;
    }
}
