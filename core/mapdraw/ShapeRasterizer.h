#pragma once
// The rasteriser of lakes, rivers and borders. A reader puts the points of one
// detail file, already in pixels of the layer raster (fractional, pixel i covers
// i..i+1), into the point buffer and asks for a shape: a polyline in one call, a
// polygon as its outer ring (begin), any number of holes, and an end with its
// colour. The shape is drawn black on a white work raster that covers only the
// shape's pixel box, enlarged by the supersampling factor (8, 4 in previews, 1
// without smoothing), reduced to coverage of the box's size (an 8 x 8 block by
// the pyramid weights), and blended onto the layer raster: colour and alpha.
//
// Our own deterministic scanline filler (odd-even rule, samples at work-pixel
// centres) and a round-cap wide-line stroker draw on the work raster, so the
// picture does not depend on a platform's drawing library.
//
// One rasteriser draws one shape at a time; separate rasterisers may work on
// separate threads.
#include <cstdint>
#include <vector>

#include "core/graphics/ColorHelpers.h"

class TRG;

// How a shape's coverage becomes alpha and colour on the layer raster.
enum class TShapeBlendMode : int32_t {
    Plain = 0,     // colour A, the coverage as alpha
    LandOnly = 1,  // colour A, the alpha times the land mask (borders off the sea)
    SeaFade = 2,   // colour A on land, colour B on sea, mixed by the land mask (rivers)
};

// A shape's coverage after the reduction, with what its blending needs: per layer
// row the span of pixels it drew on (255 where it covers nothing). A rasteriser
// with a sink hands it over instead of blending it, so that shapes rasterised on
// other threads are blended in their order on the drawing's thread.
struct TShapeCoverage {
    struct TRow {
        int32_t Y;
        int32_t X0;
        int32_t Count;
        size_t Offset;   // into Values
    };
    std::vector<TRow> Rows;
    std::vector<uint8_t> Values;
    bool Smoothed = true;
    const TRG* Mask = nullptr;   // kind 1, or null
    TShapeBlendMode Mode = TShapeBlendMode::Plain;
    TRGBRec A{};
    TRGBRec B{};
    uint8_t Projection = 0;
    // Set for the rivers of the studio's maps: where the map below the layer
    // (of the layer's size) lies within 30 of SeaReference (|dR| + |dG| + |dB|),
    // a smoothed shape keeps the map's colour there with its own alpha, so a
    // river never paints over the sea.
    const TRG* SeaBelow = nullptr;
    TRGBRec SeaReference{};
};

// Blends a shape's coverage onto the layer raster (colour and alpha).
void BlendShapeCoverage(TRG& layer, const TShapeCoverage& shape);

struct TVectorPoint {
    double X;
    double Y;
};

// The width parameters of a shape, as the readers pass them.
struct TShapeStyle {
    uint8_t WidthClass = 2;     // 0..4, see WidthClassFactor
    bool Widening = false;      // width grows along the line (rivers)
    double Start = 0;           // width accumulated along a river system
    double Growth = 0;          // the river's size
    double Span = 0;            // the drawing's span sum
    bool HalfWidth = false;     // a river-system member drawn at half width
    int32_t WidthScale = 0;     // map width + height; widths scale by it / 1000 when widening
    int32_t FixedWidth = -1;    // > 0: a polyline exactly this many pixels wide (borders)
    int32_t Identifier = 0;     // the record's id, for the special cases
    bool Preview = false;
    bool Smoothing = true;
};

// 0.25, 0.45, 0.8, 1.3, 2.0 for classes 0..4, 1.0 for any other value.
double WidthClassFactor(int32_t widthClass);
// sqrt((growth x t + start) x 3 / span) + 0.25, at most 10; t from 0 (first point)
// to 1 (last). A span of 0 counts as the smallest positive value.
double RiverWidthAt(double t, double start, double growth, double span);
// Polygons that get a one-pixel pen (and river areas an outline stroke) although they
// are drawn with a river's width: two fixed records and every ring of more than 3000 points.
bool UseThinPolygonPen(int32_t identifier, int32_t count);
// Lakes whose outline is stroked when they are drawn as river-system members.
bool IsOutlinedLake(int32_t identifier);

class TShapeRasterizer {
public:
    static constexpr int32_t kMaxPoints = 100001;

    TShapeRasterizer();

    // The point buffer, refilled by the reader for every ring. AddPoint raises
    // RangeError past kMaxPoints points (a detail file too long ends the drawing).
    void ClearPoints() { points_.clear(); }
    void AddPoint(double x, double y);
    const std::vector<TVectorPoint>& Points() const { return points_; }
    int32_t PointCount() const { return static_cast<int32_t>(points_.size()); }

    // Polyline of the buffer's points, complete: box, stroke, reduce, blend.
    // mask: the land fraction per pixel (kind 1, the layer's size); may be null for
    // mode Plain. Colour B only matters in mode SeaFade.
    void DrawPolylineSmooth(TRG& layer, const TRG* mask, TShapeBlendMode mode, const TRGBRec& colourA,
                            const TRGBRec& colourB, uint8_t projection, const TShapeStyle& style);
    // The outer ring of a lake, respectively of a river area (whose factor may grow
    // for a small box); then AddPolygonHole for every nested ring, then EndPolygon.
    void BeginLakePolygon(TRG& layer, const TShapeStyle& style);
    void BeginRiverAreaPolygon(TRG& layer, const TShapeStyle& style);
    void AddPolygonHole();
    // Reduces and blends the polygon in mode Plain, then ends the shape.
    void EndPolygon(TRG& layer, const TRGBRec& colour, uint8_t projection);

    // With a sink, finished shapes are appended to it instead of being blended; null
    // (the start) blends them at once.
    void SetSink(std::vector<TShapeCoverage>* sink) { sink_ = sink; }
    // The shapes that follow keep the sea of the map below (see TShapeCoverage);
    // null ends it.
    void KeepSea(const TRG* mapBelow, const TRGBRec& reference)
    {
        seaBelow_ = mapBelow;
        seaReference_ = reference;
    }
    // The same sea kept as by another rasteriser (one of a worker thread, as the
    // drawing's own).
    void KeepSeaAs(const TShapeRasterizer& other) { KeepSea(other.seaBelow_, other.seaReference_); }

    // The current shape's box overlaps the layer and its work raster exists.
    bool ShapeActive() const { return active_; }
    // The factor of the current (or last) shape: 1, 2, 4, 8, 16, ...
    int32_t SupersamplingFactor() const { return factor_; }

    // Work-raster primitives in work pixels (fractional), for the shape being drawn:
    // value 0 black, 255 white, between grey. Exposed for tests.
    void FillRing(const std::vector<TVectorPoint>& workPoints, uint8_t value);
    void StrokeSegment(double x0, double y0, double x1, double y1, double width, uint8_t value);

    // The shape's box (x min, x max, y min, y max) in layer pixels, after the clip.
    int32_t BoxXMin() const { return xMin_; }
    int32_t BoxYMin() const { return yMin_; }
    int32_t BoxWidth() const { return boxW_; }
    int32_t BoxHeight() const { return boxH_; }
    // The factor for a box of w x h pixels: base, doubled while small (growth
    // allowed) and halved while the work raster would pass 10 million pixels.
    static int32_t FactorForBox(int32_t w, int32_t h, int32_t base, bool growthAllowed);

private:
    struct TBox {
        int32_t XMin, XMax, YMin, YMax;
    };
    TBox PointsBox(int32_t widthScale, int32_t extra) const;
    bool Prepare(const TRG& layer, const TBox& box, bool growthAllowed, bool preview, bool smoothing);
    void BeginPolygon(TRG& layer, const TShapeStyle& style, bool riverArea);
    void Stroke(const TShapeStyle& style, bool constant);
    void FillMask(const TShapeStyle& style, bool hole);
    std::vector<TVectorPoint> WorkPoints() const;
    void Reduce();
    void Blend(TRG& layer, const TRG* mask, TShapeBlendMode mode, const TRGBRec& a, const TRGBRec& b,
               uint8_t projection);
    void Finish();
    void Touch(int32_t x0, int32_t x1, int32_t y);
    // Makes the pixels the last shape drew white again.
    void CleanWork();

    std::vector<TVectorPoint> points_;
    // workW_ x workH_, 255 white. Kept between shapes, and white wherever the last
    // shape has not drawn: only the blocks (f x f work pixels, one layer pixel) that
    // were drawn on are cleaned, reduced and blended, so a long thin line costs its
    // length, not its box.
    std::vector<uint8_t> work_;
    TShapeCoverage shape_;            // the reduced coverage of the current shape
    std::vector<TShapeCoverage>* sink_ = nullptr;
    const TRG* seaBelow_ = nullptr;
    TRGBRec seaReference_{};
    std::vector<uint8_t> drawn_;      // boxW_ x boxH_, 1 for a block drawn on
    std::vector<int32_t> spanMin_, spanMax_;    // drawn blocks of each block row
    std::vector<double> crossings_;
    int32_t factor_ = 1;
    bool active_ = false;
    int32_t xMin_ = 0, yMin_ = 0, boxW_ = 0, boxH_ = 0;
    int32_t workW_ = 0, workH_ = 0;
    // Block rows drawn on since the shape began (none while y0 > y1).
    int32_t dirtyY0_ = 0, dirtyY1_ = -1;
};
