/*
 * Turns a list of geographic points into view pixels in one pass, adding cut points where a
 * segment crosses the edge of the map. BuildPathPolyline compares each point with the one before
 * it and lets PolylineBuilder probe the segment between them. The builder remembers the pixel of
 * its last successful conversion, so a walk must follow at least one hit.
 */
#include "core/objects/PathPolyline.h"

namespace {

class PolylineBuilder {
public:
    PolylineBuilder(int32_t marginWidth, int32_t marginHeight, const TGeoToMapPixel& convert)
        : dx_(marginWidth / 2), dy_(marginHeight / 2), convert_(convert)
    {
    }

    bool OnMap(double lon, double lat)
    {
        int32_t x = 0;
        int32_t y = 0;
        if (!convert_(lon, lat, x, y))
            return false;
        // Set only on success: a failed conversion leaves the earlier pixel in place for Walk to
        // fall back on.
        lastX_ = x;
        lastY_ = y;
        return true;
    }

    void Append(int32_t x, int32_t y, int32_t index)
    {
        line_.Points.push_back(TPolyLinePoint{x + dx_, y + dy_});
        line_.PointIndex.push_back(index);
    }

    // The first position of 1000 steps from a toward b that lies on the map;
    // failing that, the pixel of the last position that did.
    void Walk(const TObjectPositionRec& a, const TObjectPositionRec& b, int32_t index)
    {
        // Interpolates linearly: from longitude 10 to 12, k = 250 gives 10.5. The end b itself is
        // not tried.
        for (int k = 0; k < 1000; ++k)
            if (OnMap(a.Lon + k * (b.Lon - a.Lon) / 1000, a.Lat + k * (b.Lat - a.Lat) / 1000))
                break;
        Append(lastX_, lastY_, index);
    }

    bool SegmentTouchesMap(const TObjectPositionRec& a, const TObjectPositionRec& b)
    {
        for (int k = 0; k < 25; ++k)
            if (OnMap(a.Lon + k * (b.Lon - a.Lon) / 25, a.Lat + k * (b.Lat - a.Lat) / 25))
                return true;
        return false;
    }

    TPathPolyline Take() { return std::move(line_); }

private:
    int32_t dx_;
    int32_t dy_;
    const TGeoToMapPixel& convert_;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    TPathPolyline line_;
};

} // namespace

TPathPolyline BuildPathPolyline(const TKooList& points, int32_t marginWidth, int32_t marginHeight,
                                const TGeoToMapPixel& geoToMapPixel)
{
    PolylineBuilder b(marginWidth, marginHeight, geoToMapPixel);
    TObjectPositionRec previous{};
    // Starts as true so that a first point off the map, having no predecessor, is neither walked
    // nor probed.
    bool previousOnMap = true;
    for (int32_t i = 0; i < points.Count(); ++i) {
        int32_t id = 0;
        TObjectPositionRec p{};
        points.GetItem(i, id, p);
        const bool onMap = b.OnMap(p.Lon, p.Lat);
        if (onMap) {
            // A cut point takes the index of the off-map end its walk starts from: on, off, on
            // gives the indices 0, 1, 1, 2.
            if (!previousOnMap)
                b.Walk(previous, p, i - 1);   // where the path enters the map
            b.Append(p.X, p.Y, i);
        } else if (previousOnMap) {
            if (i > 0)
                b.Walk(p, previous, i);       // where it leaves the map
        } else if (b.SegmentTouchesMap(previous, p)) {
            b.Walk(previous, p, i - 1);
            b.Walk(p, previous, i);
        }
        previous = p;
        previousOnMap = onMap;
    }
    return b.Take();
}
