/*
 * Chooses a place for a label beside its symbol and turns the choice into a text object.
 * FindLabelPosition tries eight anchors, builds a box for each, tests it against the map edges and
 * counts the occupied label pixels under it. AddPlacedLabel then rebuilds the box from the anchor
 * and alignment chosen, so both calls need the same text size and map size.
 */
#include "core/mapdraw/LabelPlacement.h"

#include <algorithm>
#include <cmath>

#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/settings/CoordinateConversion.h"
#include "base/RangeError.h"

int32_t CountOccupiedPixels(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // The raster takes left, top, right, bottom, an order different from this function's
    // parameters.
    const TLabelRaster* r = LabelRaster();
    // Pixels beyond the raster count as free.
    return r ? r->CountOccupied(left, top, right, bottom) : 0;
}

TLabelBox LabelBoxAt(int32_t x, int32_t y, int32_t alignment, int32_t tw, int32_t th)
{
    // With x = 100 and tw = 40 the box spans 100 to 140 by default, 60 to 100 for LabelTextLeft
    // and 80 to 120 when centred.
    int32_t left = x;
    if (alignment == LabelTextLeft)
        left = x - tw;
    else if (alignment == LabelTextCentred)
        left = checked::Round(x - tw / 2.0);
    return {left, y, left + tw, y + th};
}

bool LabelBoxFits(const TLabelBox& b, int32_t width, int32_t height)
{
    return b.Left >= 0 && b.Right <= width && b.Top >= 0 && b.Bottom <= height;
}

int32_t FindLabelPosition(TTownPlacementRec& p, int32_t& alignment, int32_t tw, int32_t th, int32_t width,
                          int32_t height, int32_t& count)
{
    struct TTrial {
        int32_t Priority, X, Y, Alignment;
    };
    const int32_t L = p.Left, T = p.Top, R = p.Right, B = p.Bottom, h = th;
    // Centres the text on the symbol's height: T = 100, B = 110 and h = 14 give 105 - 7 = 98, a
    // box from 98 to 112.
    const int32_t midY = checked::Round((T + B) / 2.0 - h / 2.0);
    const int32_t midX = checked::Round((L + R) / 2.0);
    // The order of the rows has no effect on the result, because the priorities differ and decide
    // between equal counts.
    const TTrial trials[] = {
        {17, R - 2, B - 2, LabelTextRight},     {18, R + 2, midY, LabelTextRight},
        {16, R - 2, T - h + 2, LabelTextRight}, {15, midX, B + 1, LabelTextCentred},
        {14, midX, T - h - 1, LabelTextCentred}, {12, L + 2, B - 2, LabelTextLeft},
        {13, L + 2, midY, LabelTextLeft},       {11, L + 2, T - h + 2, LabelTextLeft},
    };
    int32_t best = NoLabelPlace, bestCount = NoPlaceCount;
    // The fallback anchor when no place fits; the return value is then NoLabelPlace and the count
    // stays at NoPlaceCount.
    p.LabelX = R;
    p.LabelY = B;
    alignment = LabelTextRight;
    for (const TTrial& t : trials) {
        const TLabelBox box = LabelBoxAt(t.X, t.Y, t.Alignment, tw, th);
        const int32_t priority = LabelBoxFits(box, width, height) ? t.Priority : NoLabelPlace;
        const int32_t n = CountOccupiedPixels(box.Left, box.Right, box.Top, box.Bottom);
        // A place off the map has priority -1 and fails both halves. Among the others, 17 with 3
        // occupied pixels loses to 18 with 3, and 16 with none then beats both; 15 with none no
        // longer replaces it.
        if ((n < bestCount && priority != NoLabelPlace) || (n <= bestCount && priority > best)) {
            p.LabelX = t.X;
            p.LabelY = t.Y;
            alignment = t.Alignment;
            best = priority;
            bestCount = n;
        }
    }
    count = bestCount;
    return best;
}

void AddPlacedLabel(const TTextArtRec& style, int32_t tw, int32_t th, int32_t width, int32_t height,
                    TObjectList& objects, const TTownPlacementRec& p, int32_t alignment, uint8_t genKind,
                    const std::string& key, TLabelBox& box)
{
    box = LabelBoxAt(p.LabelX, p.LabelY, alignment, tw, th);
    if (!LabelBoxFits(box, width, height))
        return;
    // The object sits at the label's centre, and AddText also gets that centre's offset from the
    // symbol's centre: a symbol from 100 to 110 and a 40 wide label starting at 112 give 132 and
    // an offset of 27.
    const int32_t cx = box.Left + tw / 2, cy = box.Top + th / 2;
    double lon = 0, lat = 0;
    RasterPixelToGeo(width, height, cx, cy, lon, lat);
    GeneratedObjectFactory().AddText(objects, style, MakeObjectInitRec(cx, cy, genKind, lon, lat, key, true, false),
                   cx - (p.Left + (p.Right - p.Left) / 2), cy - (p.Top + (p.Bottom - p.Top) / 2));
}
