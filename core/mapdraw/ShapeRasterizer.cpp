/*
 * Turns projected points into a coverage value per layer pixel and blends the result into an RGB
 * layer with alpha. Prepare clips the shape's box to the layer and sets up a work raster finer by
 * a whole factor, in which 255 is empty and 0 is drawn. Stroke and FillMask write there, Reduce
 * averages each block of work pixels to one value, and Blend applies the values or hands them to a
 * sink. Lines do all this in one call; polygons need a begin call, then their holes, then
 * EndPolygon. The touched blocks are recorded on the way, so that reducing and cleaning skip the
 * rest of the box.
 */
#include "core/mapdraw/ShapeRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/settings/EdgeCoverage.h"
#include "base/RangeError.h"

namespace {

// Limits for FactorForBox, in work pixels: small shapes are refined until they reach the target
// area or side, and large ones are coarsened until they fit under the ceiling.
constexpr int64_t kGrowthTarget = 1000000;
constexpr int32_t kGrowthSide = 4000;
constexpr int64_t kWorkCeiling = 10000000;

// round(weight x value) of every cell of an 8 x 8 block and grey value.
struct TPyramidTable {
    // Indexed by cell (row x 8 + column) and then by grey value, so that Reduce adds up whole
    // numbers instead of multiplying by weights for each pixel.
    std::array<std::array<uint16_t, 256>, 64> Rounded;
    TPyramidTable()
    {
        for (int32_t i = 0; i < 8; ++i)
            for (int32_t j = 0; j < 8; ++j)
                for (int32_t v = 0; v < 256; ++v)
                    Rounded[static_cast<size_t>(i * 8 + j)][static_cast<size_t>(v)] =
                        static_cast<uint16_t>(checked::Round(PyramidWeight(i, j) * v));
    }
};

const TPyramidTable& Pyramid()
{
    // Built on the first call; the language makes this initialisation happen once even when
    // several threads arrive together.
    static const TPyramidTable table;
    return table;
}

// For these two projections the blending scales a shape by EdgeCoverageAt; for the others the
// whole pixel counts.
bool CurvedOutline(uint8_t projection) { return projection == 1 || projection == 5; }

uint32_t Packed(const TRGBRec& c)
{
    // Red 1, green 2, blue 3 gives 0xFF010203. A component outside 0 to 255 is cut to its low
    // byte, not clamped.
    return 0xFF000000u | (static_cast<uint32_t>(c.R & 0xFF) << 16) | (static_cast<uint32_t>(c.G & 0xFF) << 8) |
           static_cast<uint32_t>(c.B & 0xFF);
}

// The colour of a layer pixel as a record.
TRGBRec Unpacked(uint32_t p) { return TRGBRec{int32_t(p >> 16 & 0xFF), int32_t(p >> 8 & 0xFF), int32_t(p & 0xFF)}; }

} // namespace

// A class outside 0 to 4 gives 1.0, a width between those of classes 2 and 3.
double WidthClassFactor(int32_t widthClass)
{
    switch (widthClass) {
    case 0: return 0.25;
    case 1: return 0.45;
    case 2: return 0.8;
    case 3: return 1.3;
    case 4: return 2.0;
    default: return 1.0;
    }
}

// Width at position t along a shape, from 0 at its start to 1 at its end, before class and raster
// scaling. It grows with the square root and stays between 0.25 and 10. With start 0, growth 120
// and span 90, the end gets sqrt(120 x 3 / 90) + 0.25 = 2.25.
double RiverWidthAt(double t, double start, double growth, double span)
{
    // A span of zero or less becomes a tiny positive one: a river with any size then hits the cap
    // of 10 instead of dividing by zero.
    const double s = span > 0 ? span : 1e-100;
    const double v = (growth * t + start) * 3 / s;
    const double w = (v > 0 ? std::sqrt(v) : 0.0) + 0.25;
    return std::min(w, 10.0);
}

// Shapes that FillMask fills without a thick pen. River areas among them get their width from a
// stroked outline in BeginPolygon instead.
bool UseThinPolygonPen(int32_t identifier, int32_t count)
{
    return identifier == 2123 || identifier == 2241 || count > 3000;
}

// These lakes get a stroked outline besides their fill, provided they carry a river width.
bool IsOutlinedLake(int32_t identifier)
{
    return identifier == 8704 || identifier == 9941 || identifier == 11680 || identifier == 12250;
}

TShapeRasterizer::TShapeRasterizer() { points_.reserve(4096); }

void TShapeRasterizer::AddPoint(double x, double y)
{
    // The limit is tested before the coordinates, so once the list is full even a point that would
    // be left out raises the error.
    if (points_.size() >= static_cast<size_t>(kMaxPoints))
        throw RangeError("range check error: more than 100001 points in one shape");
    // A point no projection can place (past the horizon, or not a number) is left out.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    points_.push_back({x, y});
}

// Chooses how many work pixels go along one side of a layer pixel. A 100 x 100 box at base 8 has
// 640000 work pixels, below the target, so with growth allowed it goes to 16. A 1000 x 1000 box at
// base 8 would need 64 million and drops to 4 and then to 2, which needs 4 million. Base 1 means
// no smoothing and is left alone.
int32_t TShapeRasterizer::FactorForBox(int32_t w, int32_t h, int32_t base, bool growthAllowed)
{
    int64_t f = base;
    if (f == 1)
        return 1;
    if (growthAllowed)
        while (w * f * h * f < kGrowthTarget && w * f < kGrowthSide && h * f < kGrowthSide)
            f *= 2;
    while (w * f * h * f > kWorkCeiling) {
        f /= 2;
        if (f <= 1)
            return 1;
    }
    return static_cast<int32_t>(f);
}

TShapeRasterizer::TBox TShapeRasterizer::PointsBox(int32_t widthScale, int32_t extra) const
{
    // An inside-out box, which Prepare turns down as having nothing to draw.
    if (points_.empty())
        return {1, 0, 1, 0};
    const int32_t m = checked::Round(widthScale / 1000.0) + extra;
    double minX = 1000000, maxX = -1000000, minY = 1000000, maxY = -1000000;
    for (const TVectorPoint& p : points_) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // Far outside any raster the box only needs to stay outside it.
    const auto cut = [](double v) { return checked::Trunc(std::clamp(v, -1.0e8, 1.0e8)); };
    // Truncation goes towards zero, so -2.5 becomes -2; the extra pixel on each side keeps the box
    // around the point.
    return {cut(minX) - 1 - m, cut(maxX) + 1 + m, cut(minY) - 1 - m, cut(maxY) + 1 + m};
}

bool TShapeRasterizer::Prepare(const TRG& layer, const TBox& box, bool growthAllowed, bool preview, bool smoothing)
{
    // A shape left unfinished (its drawing failed) must not leave its pixels behind.
    CleanWork();
    // The cleaning above finds the old pixels by the previous shape's factor and sizes, so these
    // may change only after it.
    factor_ = smoothing ? (preview ? 4 : 8) : 1;
    active_ = box.XMin <= box.XMax && box.YMin <= box.YMax && box.XMax >= 0 && box.YMax >= 0 &&
              box.XMin <= layer.Width() - 1 && box.YMin <= layer.Height() - 1;
    if (!active_)
        return false;
    // Clipped to the layer, both ends inclusive; hence the + 1 in the sizes. The test above
    // guarantees at least one pixel each way.
    xMin_ = std::max(box.XMin, 0);
    yMin_ = std::max(box.YMin, 0);
    boxW_ = std::min(box.XMax, layer.Width() - 1) - xMin_ + 1;
    boxH_ = std::min(box.YMax, layer.Height() - 1) - yMin_ + 1;
    factor_ = FactorForBox(boxW_, boxH_, factor_, growthAllowed && !preview);
    workW_ = boxW_ * factor_;
    workH_ = boxH_ * factor_;
    const size_t workSize = static_cast<size_t>(workW_) * static_cast<size_t>(workH_);
    // The buffer grows but does not shrink. New cells arrive as 255 and used ones were set back to
    // 255 by CleanWork, so no full clear is needed for each shape.
    if (work_.size() < workSize)
        work_.resize(workSize, 255);
    drawn_.assign(static_cast<size_t>(boxW_) * static_cast<size_t>(boxH_), 0);
    // Each row starts with an empty span, its low end past its high end, and so does the range of
    // touched rows. Touch can then widen them with plain min and max.
    spanMin_.assign(static_cast<size_t>(boxH_), boxW_);
    spanMax_.assign(static_cast<size_t>(boxH_), -1);
    dirtyY0_ = boxH_;
    dirtyY1_ = -1;
    return true;
}

// Records that work pixels x0 to x1 of row y were written, both ends included. Each write to the
// work raster needs this call: Reduce would ignore an unrecorded block and CleanWork would leave
// its pixels for the next shape. At factor 8, pixels 10 to 25 of row 17 mark blocks 1 to 3 of
// block row 2.
void TShapeRasterizer::Touch(int32_t x0, int32_t x1, int32_t y)
{
    const int32_t f = factor_;
    const int32_t by = y / f, bx0 = x0 / f, bx1 = x1 / f;
    uint8_t* flags = drawn_.data() + static_cast<size_t>(by) * static_cast<size_t>(boxW_);
    std::fill(flags + bx0, flags + bx1 + 1, 1);
    int32_t& lo = spanMin_[static_cast<size_t>(by)];
    int32_t& hi = spanMax_[static_cast<size_t>(by)];
    lo = std::min(lo, bx0);
    hi = std::max(hi, bx1);
    dirtyY0_ = std::min(dirtyY0_, by);
    dirtyY1_ = std::max(dirtyY1_, by);
}

// Puts the drawn blocks back to 255 and empties the touched range, so calling it again costs
// nothing.
void TShapeRasterizer::CleanWork()
{
    const int32_t f = factor_;
    for (int32_t by = dirtyY0_; by <= dirtyY1_; ++by) {
        const uint8_t* flags = drawn_.data() + static_cast<size_t>(by) * static_cast<size_t>(boxW_);
        const int32_t last = spanMax_[static_cast<size_t>(by)];
        for (int32_t bx = spanMin_[static_cast<size_t>(by)]; bx <= last; ++bx) {
            if (!flags[bx])
                continue;
            // A run of drawn blocks is cleaned row by row in one go.
            int32_t end = bx;
            while (end < last && flags[end + 1])
                ++end;
            for (int32_t i = 0; i < f; ++i) {
                uint8_t* row = work_.data() + (static_cast<size_t>(by) * f + i) * static_cast<size_t>(workW_);
                std::fill(row + static_cast<size_t>(bx) * f, row + static_cast<size_t>(end + 1) * f, 255);
            }
            bx = end;
        }
    }
    dirtyY0_ = boxH_;
    dirtyY1_ = -1;
}

// Moves the points so that the clipped box's corner is 0 and scales them, keeping fractions.
// Points outside the box give coordinates beyond the raster, which the fill and stroke code cuts
// off.
std::vector<TVectorPoint> TShapeRasterizer::WorkPoints() const
{
    std::vector<TVectorPoint> work;
    work.reserve(points_.size());
    const double f = factor_;
    for (const TVectorPoint& p : points_)
        work.push_back({(p.X - xMin_) * f, (p.Y - yMin_) * f});
    return work;
}

// Fills a ring row by row, testing pixel centres. The last point joins the first by itself.
// Crossings are paired in order, so parts of the ring that overlap twice come out empty.
void TShapeRasterizer::FillRing(const std::vector<TVectorPoint>& pts, uint8_t value)
{
    const size_t n = pts.size();
    if (n < 3 || workW_ <= 0 || workH_ <= 0)
        return;
    // Edges that cross at least one row centre, with the first and last row they cross.
    struct TEdge {
        double X0, Y0, Slope;
        int32_t Row0, Row1;
    };
    std::vector<TEdge> edges;
    edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        TVectorPoint a = pts[i], b = pts[(i + 1) % n];
        // A level edge crosses no row centre and would divide by zero in the slope.
        if (a.Y == b.Y)
            continue;
        if (a.Y > b.Y)
            std::swap(a, b);
        // Row y is crossed when a.Y <= y + 0.5 < b.Y.
        const double r0 = std::ceil(a.Y - 0.5);
        // An edge from 1.2 to 3.5 crosses rows 1 and 2, centres 1.5 and 2.5, but not row 3, whose
        // centre is 3.5. Leaving out the lower end counts a vertex shared by two edges once, which
        // keeps the crossings in pairs.
        const double r1 = std::ceil(b.Y - 0.5) - 1;
        if (r1 < r0 || r1 < 0 || r0 > workH_ - 1)
            continue;
        // The rows are cut to the raster but X0 and Y0 are not, so an edge that begins above the
        // raster still crosses each row at the right place.
        edges.push_back({a.X, a.Y, (b.X - a.X) / (b.Y - a.Y), static_cast<int32_t>(std::max(r0, 0.0)),
                         static_cast<int32_t>(std::min(r1, double(workH_ - 1)))});
    }
    if (edges.empty())
        return;
    // Sorted by first row so that one running index can feed the active edges as the rows go down.
    std::stable_sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.Row0 < b.Row0; });
    std::vector<size_t> activeEdges;
    size_t next = 0;
    const int32_t firstRow = edges.front().Row0;
    for (int32_t y = firstRow; y < workH_; ++y) {
        while (next < edges.size() && edges[next].Row0 == y)
            activeEdges.push_back(next++);
        activeEdges.erase(std::remove_if(activeEdges.begin(), activeEdges.end(),
                                         [&](size_t e) { return edges[e].Row1 < y; }),
                          activeEdges.end());
        if (activeEdges.empty()) {
            // With edges still to come this is a gap between parts, and the rows go on until the
            // next edge starts.
            if (next >= edges.size())
                break;
            continue;
        }
        const double yc = y + 0.5;
        crossings_.clear();
        for (size_t e : activeEdges)
            crossings_.push_back(edges[e].X0 + (yc - edges[e].Y0) * edges[e].Slope);
        std::sort(crossings_.begin(), crossings_.end());
        uint8_t* row = work_.data() + static_cast<size_t>(y) * static_cast<size_t>(workW_);
        for (size_t k = 0; k + 1 < crossings_.size(); k += 2) {
            // Pixel x is inside when its centre lies in [left, right).
            const double left = std::ceil(crossings_[k] - 0.5);
            const double right = std::ceil(crossings_[k + 1] - 0.5) - 1;
            const int32_t x0 = static_cast<int32_t>(std::max(left, 0.0));
            const int32_t x1 = static_cast<int32_t>(std::min(right, double(workW_ - 1)));
            if (x1 < x0)
                continue;
            std::fill(row + x0, row + x1 + 1, value);
            Touch(x0, x1, y);
        }
    }
}

// Draws a thick segment with round ends as one run per row. The shape is two discs and the
// rectangle between them; as together they are convex, the outermost crossings on a row bound all
// of it.
void TShapeRasterizer::StrokeSegment(double x0, double y0, double x1, double y1, double width, uint8_t value)
{
    if (workW_ <= 0 || workH_ <= 0)
        return;
    // A width below one work pixel draws a line one pixel wide.
    const double r = std::max(width, 1.0) / 2;
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    // The band between the round caps: a rectangle of the segment's length.
    std::array<TVectorPoint, 4> quad{};
    // Two equal points have no direction, so they draw just a disc.
    const bool hasBand = len > 0;
    if (hasBand) {
        const double nx = -dy / len * r, ny = dx / len * r;
        quad = {TVectorPoint{x0 + nx, y0 + ny}, TVectorPoint{x1 + nx, y1 + ny}, TVectorPoint{x1 - nx, y1 - ny},
                TVectorPoint{x0 - nx, y0 - ny}};
    }
    const double top = std::min(y0, y1) - r, bottom = std::max(y0, y1) + r;
    const int32_t row0 = static_cast<int32_t>(std::max(std::ceil(top - 0.5), 0.0));
    const int32_t row1 = static_cast<int32_t>(std::min(std::floor(bottom - 0.5), double(workH_ - 1)));
    for (int32_t y = row0; y <= row1; ++y) {
        const double yc = y + 0.5;
        double lo = 1e300, hi = -1e300;
        const auto disc = [&](double cx, double cy) {
            // Half the disc's width on this row. With radius 5 and the row centre 3 away from the
            // disc's centre it is sqrt(25 - 9) = 4.
            const double d = r * r - (yc - cy) * (yc - cy);
            if (d < 0)
                return;
            const double s = std::sqrt(d);
            lo = std::min(lo, cx - s);
            hi = std::max(hi, cx + s);
        };
        disc(x0, y0);
        disc(x1, y1);
        if (hasBand)
            for (size_t i = 0; i < 4; ++i) {
                const TVectorPoint& a = quad[i];
                const TVectorPoint& b = quad[(i + 1) % 4];
                if (yc < std::min(a.Y, b.Y) || yc > std::max(a.Y, b.Y))
                    continue;
                // An edge lying exactly on the row centre counts with both its ends, since the
                // division below would fail for it.
                if (a.Y == b.Y) {
                    lo = std::min({lo, a.X, b.X});
                    hi = std::max({hi, a.X, b.X});
                } else {
                    const double x = a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        if (hi < lo)
            continue;
        const int32_t xa = static_cast<int32_t>(std::max(std::ceil(lo - 0.5), 0.0));
        const int32_t xb = static_cast<int32_t>(std::min(std::floor(hi - 0.5), double(workW_ - 1)));
        if (xb < xa)
            continue;
        uint8_t* row = work_.data() + static_cast<size_t>(y) * static_cast<size_t>(workW_);
        std::fill(row + xa, row + xb + 1, value);
        Touch(xa, xb, y);
    }
}

// Draws the points as a line in the work raster. Widening lines take two passes: a grey line one
// work pixel wider, then the whole-number width in black on top. The order matters, because the
// grey would otherwise overwrite the black core.
void TShapeRasterizer::Stroke(const TShapeStyle& style, bool constant)
{
    const int32_t count = PointCount();
    if (count < 2)
        return;
    const std::vector<TVectorPoint> pts = WorkPoints();
    const double f = factor_;
    const double cf = WidthClassFactor(style.WidthClass);
    // The clamp keeps far-off coordinates within what a 64-bit integer can hold.
    const auto workPixel = [](const TVectorPoint& p) {
        return std::pair<int64_t, int64_t>{static_cast<int64_t>(std::trunc(std::clamp(p.X, -1e15, 1e15))),
                                           static_cast<int64_t>(std::trunc(std::clamp(p.Y, -1e15, 1e15)))};
    };
    const auto widthAt = [&](int32_t j) {
        // Position of the segment's start, so five points give 0, 0.25, 0.5 and 0.75. A constant
        // stroke keeps the width of position 0 throughout.
        const double t = constant ? 0.0 : double(j - 1) / double(count - 1);
        double w = style.WidthScale / 1000.0 * f * cf * RiverWidthAt(t, style.Start, style.Growth, style.Span);
        if (style.HalfWidth)
            w /= 2;
        return w;
    };
    for (int32_t pass = 1; pass <= 2; ++pass) {
        if (pass == 1 && (!style.Widening || constant))
            continue;
        size_t prev = 0;
        for (int32_t j = 1; j < count; ++j) {
            // Points in the same work pixel as the last one used are passed over, and the next
            // segment starts from that earlier point, so no gap opens.
            if (workPixel(pts[static_cast<size_t>(j)]) == workPixel(pts[prev]))
                continue;
            double width;
            uint8_t value = 0;
            if (style.Widening) {
                const double w = widthAt(j);
                if (pass == 1) {
                    width = std::trunc(w) + 1;
                    // The grey stands for the fraction of the width. At 3.25 the first pass draws
                    // width 4 with value 191, and the second draws width 3 with 0.
                    value = static_cast<uint8_t>(checked::Round((1 - (w - std::trunc(w))) * 255));
                } else {
                    width = std::trunc(w);
                }
            } else {
                // A positive fixed width is in layer pixels and replaces the class; otherwise the
                // class alone sets the width. HalfWidth has no effect here.
                const double w = style.FixedWidth > 0 ? style.FixedWidth * f : f * cf;
                width = std::nearbyint(w);
            }
            const TVectorPoint& a = pts[prev];
            const TVectorPoint& b = pts[static_cast<size_t>(j)];
            StrokeSegment(a.X, a.Y, b.X, b.Y, width, value);
            prev = static_cast<size_t>(j);
        }
    }
}

// Fills the current points as an area, or takes them out again as a hole. Lists of four points or
// fewer are ignored.
void TShapeRasterizer::FillMask(const TShapeStyle& style, bool hole)
{
    const int32_t count = PointCount();
    if (count <= 4)
        return;
    // A hole writes the empty value over what was filled, so it has to come after the area it
    // cuts.
    const uint8_t value = hole ? 255 : 0;
    const double f = factor_;
    const double cf = WidthClassFactor(style.WidthClass);
    int32_t pen = 1;
    if (style.Start != 0 || style.Growth != 0) {
        // At width scale 1000, factor 8, class 2 and a river width of 2.25, the pen is 1 x 8 x 0.8
        // x 2.25 = 14.4, rounded to 14 work pixels.
        pen = style.Widening
                  ? checked::Round(style.WidthScale / 1000.0 * f * cf *
                                   RiverWidthAt(0, style.Start, style.Growth, style.Span))
                  : checked::Round(f * cf);
        if (UseThinPolygonPen(style.Identifier, count) || hole)
            pen = 1;
    }
    const std::vector<TVectorPoint> pts = WorkPoints();
    FillRing(pts, value);
    // A thick pen widens the area by half its width on every side, which joins a
    // lake of a river system to the river lines. A one-pixel pen adds nothing: the
    // fill's samples already give the ring's exact area.
    if (pen > 1)
        for (size_t i = 0; i < pts.size(); ++i) {
            const TVectorPoint& a = pts[i];
            const TVectorPoint& b = pts[(i + 1) % pts.size()];
            StrokeSegment(a.X, a.Y, b.X, b.Y, pen, value);
        }
}

// Averages each touched block into one value and lists them in rows, each covering its touched
// span. Factor 8 uses the weighted table; other factors take the plain mean.
void TShapeRasterizer::Reduce()
{
    const int32_t f = factor_;
    const int64_t cells = static_cast<int64_t>(f) * f;
    const TPyramidTable* pyramid = f == 8 ? &Pyramid() : nullptr;
    // The value of a block that is black, respectively white, throughout: most blocks
    // of a filled shape are, and they are told apart by eight words.
    const auto uniform = [&](uint8_t v) {
        int64_t sum = 0;
        for (int32_t k = 0; k < f * f; ++k)
            sum += pyramid ? pyramid->Rounded[static_cast<size_t>(k)][v] : v;
        return static_cast<uint8_t>(sum / cells);
    };
    const uint8_t black = uniform(0), white = uniform(255);
    shape_.Rows.clear();
    shape_.Values.clear();
    // A shape whose factor fell to 1 for its size counts as unsmoothed too, and is blended by
    // those rules.
    shape_.Smoothed = f != 1;
    for (int32_t by = dirtyY0_; by <= dirtyY1_; ++by) {
        const int32_t lo = spanMin_[static_cast<size_t>(by)], hi = spanMax_[static_cast<size_t>(by)];
        if (hi < lo)
            continue;
        const uint8_t* flags = drawn_.data() + static_cast<size_t>(by) * static_cast<size_t>(boxW_);
        shape_.Rows.push_back({yMin_ + by, xMin_ + lo, hi - lo + 1, shape_.Values.size()});
        shape_.Values.resize(shape_.Values.size() + static_cast<size_t>(hi - lo + 1), 255);
        // Shifted back by lo so that bx can index it directly. It is taken after the resize, which
        // may have moved the values.
        uint8_t* out = shape_.Values.data() + shape_.Rows.back().Offset - static_cast<size_t>(lo);
        const uint8_t* rows = work_.data() + static_cast<size_t>(by) * f * static_cast<size_t>(workW_);
        for (int32_t bx = lo; bx <= hi; ++bx) {
            if (!flags[bx])
                continue;
            const uint8_t* block = rows + static_cast<size_t>(bx) * f;
            if (pyramid) {
                // A bit set in any means some pixel is not 0; a bit set in all means some pixel is
                // not 255. Zero in either therefore proves the whole block uniform.
                uint64_t all = 0, any = 0;
                for (int32_t i = 0; i < 8; ++i) {
                    uint64_t word;
                    std::memcpy(&word, block + static_cast<size_t>(i) * static_cast<size_t>(workW_), 8);
                    all |= ~word;
                    any |= word;
                }
                if (any == 0) {
                    out[bx] = black;
                    continue;
                }
                if (all == 0) {
                    out[bx] = white;
                    continue;
                }
            }
            int64_t sum = 0;
            for (int32_t i = 0; i < f; ++i) {
                const uint8_t* src = block + static_cast<size_t>(i) * static_cast<size_t>(workW_);
                if (pyramid)
                    for (int32_t j = 0; j < 8; ++j)
                        sum += pyramid->Rounded[static_cast<size_t>(i * 8 + j)][src[j]];
                else
                    for (int32_t j = 0; j < f; ++j)
                        sum += src[j];
            }
            // The division drops the fraction: at factor 4, a block with half its pixels drawn
            // gives 8 x 255 / 16 = 127.
            out[bx] = static_cast<uint8_t>(sum / cells);
        }
    }
}

// Completes the coverage with its colours and rasters, then applies it or, with a sink set, passes
// it on and leaves the layer untouched. The mask and the sea raster travel as pointers, so they
// must outlive a coverage kept in the sink.
void TShapeRasterizer::Blend(TRG& layer, const TRG* mask, TShapeBlendMode mode, const TRGBRec& a, const TRGBRec& b,
                             uint8_t projection)
{
    shape_.Mask = mask;
    shape_.Mode = mode;
    shape_.A = a;
    shape_.B = b;
    shape_.Projection = projection;
    shape_.SeaBelow = seaBelow_;
    shape_.SeaReference = seaReference_;
    if (sink_) {
        if (!shape_.Rows.empty())
            sink_->push_back(std::move(shape_));
        // The old object may have been moved from, so the next shape starts with a fresh one.
        shape_ = TShapeCoverage{};
        return;
    }
    BlendShapeCoverage(layer, shape_);
}

// Writes one shape into the layer: coverage goes into alpha, while the colour of a touched pixel
// is replaced, not mixed.
void BlendShapeCoverage(TRG& layer, const TShapeCoverage& shape)
{
    if (shape.Rows.empty())
        return;
    layer.RequireKind(rgkRGB, "shape blending");
    // A mask that is not 8-bit grey is treated as none, which makes each pixel count as full land.
    const TRG* mask = shape.Mask && shape.Mask->Kind() == rgkGrey8 ? shape.Mask : nullptr;
    const TShapeBlendMode mode = shape.Mode;
    const bool curved = CurvedOutline(shape.Projection);
    const TRG* seaBelow = shape.SeaBelow && shape.SeaBelow->Kind() == rgkRGB ? shape.SeaBelow : nullptr;
    // The colour by land fraction: A throughout, or A on land fading to B on sea.
    std::array<uint32_t, 256> colourByMask{};
    for (int32_t m = 0; m < 256; ++m) {
        TRGBRec c = shape.A;
        if (mode == TShapeBlendMode::SeaFade)
            MixRGBRec(shape.A, shape.B, c, m / 255.0);
        colourByMask[static_cast<size_t>(m)] = Packed(c);
    }
    for (const TShapeCoverage::TRow& row : shape.Rows) {
        const int32_t Y = row.Y;
        const uint8_t* cov = shape.Values.data() + row.Offset;
        uint32_t* rgb = layer.RGBRow(Y);
        uint8_t* alpha = layer.AlphaRow(Y);
        const uint8_t* maskRow = mask && Y < mask->Height() ? mask->Row8(Y) : nullptr;
        const uint32_t* below = seaBelow && Y < seaBelow->Height() ? seaBelow->RGBRow(Y) : nullptr;
        for (int32_t i = 0; i < row.Count; ++i) {
            const uint8_t c = cov[i];
            if (c == 255)
                continue;
            const int32_t X = row.X0 + i;
            // Pixels beyond a mask's edge count as sea (0), unlike those of a shape drawn with no
            // mask (255).
            const int32_t m = mask ? (maskRow && X < mask->Width() ? maskRow[X] : 0) : 255;
            const double edge = curved ? EdgeCoverageAt(X, Y) : 1.0;
            int32_t value;
            if (shape.Smoothed) {
                // The coverage is always the shape's own: on the outline it is scaled
                // by the share of the pixel that lies on the world.
                value = edge < 1.0 ? checked::Round(edge * (255 - c)) : 255 - c;
                // A coverage value of 55 gives 200; a pixel half on the world makes that 100, and
                // a land share of 51 leaves 51 x 100 / 255 = 20.
                if (mode == TShapeBlendMode::LandOnly)
                    value = checked::Round(m * value / 255.0);
                if (value == 0)
                    continue;
                // Smoothed shapes add up, so two that each cover half a pixel close it; the sum
                // stops at 255.
                alpha[X] = static_cast<uint8_t>(std::min(255, alpha[X] + value));
                // Where the picture below is within 30 of the sea colour, the pixel takes that
                // colour instead of the shape's, though its alpha has already been raised.
                if (below && X < seaBelow->Width() && RGBRecWithin(Unpacked(below[X]), shape.SeaReference, 30)) {
                    rgb[X] = below[X];
                    continue;
                }
            } else {
                value = mode == TShapeBlendMode::LandOnly ? m : 255;
                // Off the world's outline an unsmoothed shape gets the pixel's share
                // too, and its own colour, never a white speck of full alpha.
                if (edge < 1.0)
                    value = checked::Round(edge * value);
                if (value == 0)
                    continue;
                // The larger value wins here, so drawing the same unsmoothed shape twice changes
                // nothing.
                alpha[X] = static_cast<uint8_t>(std::max<int32_t>(alpha[X], value));
            }
            rgb[X] = colourByMask[static_cast<size_t>(m)];
        }
    }
}

void TShapeRasterizer::Finish()
{
    // The work pixels stay as they are; the next Prepare cleans them.
    active_ = false;
}

// Draws the points as a line from start to end. The factor is not grown for small lines, and a
// line wholly outside the layer ends at Prepare.
void TShapeRasterizer::DrawPolylineSmooth(TRG& layer, const TRG* mask, TShapeBlendMode mode,
                                          const TRGBRec& colourA, const TRGBRec& colourB, uint8_t projection,
                                          const TShapeStyle& style)
{
    const TBox box = PointsBox(style.WidthScale, style.FixedWidth);
    if (!Prepare(layer, box, false, style.Preview, style.Smoothing))
        return;
    Stroke(style, false);
    Reduce();
    Blend(layer, mask, mode, colourA, colourB, projection);
    Finish();
}

// Fills the area and leaves it in the work raster for holes to follow. Small river areas may be
// refined further, lakes may not.
void TShapeRasterizer::BeginPolygon(TRG& layer, const TShapeStyle& style, bool riverArea)
{
    const TBox box = PointsBox(style.WidthScale, 1);
    if (!Prepare(layer, box, riverArea, style.Preview, style.Smoothing))
        return;
    const bool withRiverWidth = style.Start != 0 || style.Growth != 0;
    const bool outline = riverArea ? UseThinPolygonPen(style.Identifier, PointCount())
                                   : withRiverWidth && IsOutlinedLake(style.Identifier);
    if (outline) {
        // Works on a copy without the half width and the fixed width, so the outline takes its
        // width from the river values or the class.
        TShapeStyle line = style;
        line.HalfWidth = false;
        line.FixedWidth = -1;
        Stroke(line, true);
    }
    FillMask(style, false);
}

void TShapeRasterizer::BeginLakePolygon(TRG& layer, const TShapeStyle& style) { BeginPolygon(layer, style, false); }

void TShapeRasterizer::BeginRiverAreaPolygon(TRG& layer, const TShapeStyle& style)
{
    BeginPolygon(layer, style, true);
}

void TShapeRasterizer::AddPolygonHole()
{
    // If the area missed the layer, there is nothing to cut from, and the work sizes may belong to
    // an earlier shape.
    if (!active_)
        return;
    TShapeStyle hole;
    FillMask(hole, true);
}

// Sends the area, less its holes, to the layer in one colour; without a mask the land share plays
// no part. It does nothing after a begin call that found the shape off the layer.
void TShapeRasterizer::EndPolygon(TRG& layer, const TRGBRec& colour, uint8_t projection)
{
    if (!active_)
        return;
    Reduce();
    Blend(layer, nullptr, TShapeBlendMode::Plain, colour, TRGBRec{}, projection);
    Finish();
}
