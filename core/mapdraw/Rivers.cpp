/*
 * Picks the rivers that show at the current scale and draws them in two passes linked by the Drawn
 * marks in the global tables. DrawLargeRivers sets the marks while it lists the members of visible
 * systems, and DrawSmallRivers leaves marked rivers out, so it has to run second. Both build their
 * list first and then hand it to DrawSectionItems, whose callback draws one item with the context
 * it is given. The marks are not cleared here, so a mark left from before makes a river disappear
 * from both passes.
 */
#include "core/mapdraw/Rivers.h"

#include <vector>

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/settings/ColorGradients.h"
#include "core/mapdraw/Lakes.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/NumericHelpers.h"

namespace {

// The width parameters of a river of the drawing: start is the width accumulated
// along its system (0 for a single river).
TShapeStyle RiverStyle(const TMapSettingsRec& s, double start, double growth)
{
    TShapeStyle style;
    style.Smoothing = s.RiversSmooth != 0;
    style.WidthClass = s.RiversWidth;
    style.Widening = s.RiversWidening != 0;
    style.Start = start;
    style.Growth = growth;
    // RiverWidthAt divides by this span, so the same river gets thinner as the map covers more.
    style.Span = s.DrawSpanSum;
    style.WidthScale = s.DrawRasterSize;
    return style;
}

// Draws one river table entry, once for each shift at which it is needed. The style comes by value
// because the identifier and preview flag are filled in per river. If the river's file can't be
// read, nothing is drawn.
void DrawRiver(const TVectorDrawContext& c, const TLakeChildren& index, int32_t i, TShapeStyle style)
{
    const TMapSettingsRec& s = c.Settings;
    const TRiverIndexRec& river = RiverTable[i];
    std::vector<TAscPoint> points;
    if (!ReadRelativeShape(c, RiverFileName(river.Id), points))
        return;
    style.Identifier = river.Id;
    style.Preview = c.Preview;
    for (double shift : ShapeCopies(c, points, river.Box)) {
        // The points stay relative and are projected anew for each shift, so one copy does not
        // disturb the next.
        ProjectShape(c, points, shift);
        if (river.IsArea == 0) {
            c.Rasterizer.DrawPolylineSmooth(c.Layer, c.Mask, TShapeBlendMode::SeaFade, s.RiversColor,
                                            SeaSurfaceColor(s), s.Projection, style);
            continue;
        }
        c.Rasterizer.BeginRiverAreaPolygon(c.Layer, style);
        // Islands large enough at the finest density are cut out, with what lies on them.
        for (int32_t k : index.Of(-river.Id)) {
            const TLakeIndexRec& island = LakeTable[k];
            if (!LakeVisibleAtScale(c.Visible, c.Preview, 4, island.NestedSize) || !BoxInView(c, island.Box))
                continue;
            std::vector<TAscPoint> ring;
            if (!ReadRelativeShape(c, LakeFileName(island.Id), ring))
                continue;
            // AddPolygonHole works on the points the rasterizer currently holds, so the ring is
            // projected right before it. The river's own area was already filled by
            // BeginRiverAreaPolygon and no longer needs its points.
            ProjectShape(c, ring, shift);
            c.Rasterizer.AddPolygonHole();
            if (island.HasNested)
                AddNestedHoles(c, index, island.Id, s.LakesDensity, shift);
        }
        // Until this call the area and its holes exist only in the rasterizer; here they reach the
        // layer as one shape.
        c.Rasterizer.EndPolygon(c.Layer, s.RiversColor, s.Projection);
    }
}

bool SystemVisible(const TVectorDrawContext& c, const TRiverSystemRec& sys)
{
    // A first member of -1 marks a system that is not drawn. The size tested includes the inflow,
    // the same sum RiverVisibleAtScale uses for a system index.
    return sys.Members[0] != -1 &&
           RiverVisibleAtScale(c.Visible, c.Preview, c.Settings.RiversDensity, sys.Size + sys.InflowSize,
                               sys.ParentSystem) &&
           BoxInView(c, sys.Box);
}

} // namespace

bool RiversKeepSea = false;

bool GetSeaReferenceColor(const TMapSettingsRec& s, TRGBRec& reference)
{
    reference = s.SeaSource == 1 ? ColorToRGBRec(WaterGradientColor(s, 0)) : s.SeaColor;
    if (s.LandSource == 1) {
        for (const TColorStopRec& stop : s.LandStops)
            if (stop.Enabled && RGBRecWithin(stop.Color, reference, 30))
                return false;
        return true;
    }
    return !RGBRecWithin(s.LandColor, reference, 30);
}

bool RiverVisibleAtScale(const TGeoBoundsRec& b, bool preview, int32_t density, double size, int32_t systemIndex)
{
    // An index outside the table (a damaged file) counts as none.
    if (systemIndex >= 1 && systemIndex <= kRiverSystemRecords) {
        const TRiverSystemRec& sys = RiverSystemTable[systemIndex];
        // Passing 0 as the index ends the recursion after one step, so a parent's own parent is
        // not looked at.
        return RiverVisibleAtScale(b, preview, density, sys.Size + sys.InflowSize, 0);
    }
    // The whole world spans 360 + 180 = 540, which folds to (540 - 270) / 3 + 270 = 360. With a
    // density factor of 1 a river then needs a size above 720.
    double span = (b.LonMax - b.LonMin) + (b.LatMax - b.LatMin);
    if (span > 270)
        span = (span - 270) / 3 + 270;
    if (preview)
        return false;
    return DensityDetailFactor(density) * span * 2 < size;
}

void DrawLargeRivers(const TVectorDrawContext& c, const TLakeChildren& index)
{
    const TMapSettingsRec& s = c.Settings;
    ReportSection("steLargeRivers", 0);
    // One item per member place of the visible systems, in table order, with the width
    // accumulated along its system. A river listed in two systems is drawn once, by the
    // first; its width still counts along the second.
    struct TMember {
        bool Lake;
        int32_t Index;
        TShapeStyle Style;
    };
    std::vector<std::vector<TMember>> items;
    for (int32_t i = 1; i <= kRiverSystemRecords; ++i) {
        const TRiverSystemRec& sys = RiverSystemTable[i];
        if (!SystemVisible(c, sys))
            continue;
        // The width starts from what flows in. With an inflow of 10 and rivers of size 5 and 7,
        // the first starts at 10, the second at 15, and whatever follows at 22.
        double acc = sys.InflowSize;
        for (int32_t m : sys.Members) {
            if (m == 0)
                continue;
            std::vector<TMember>& item = items.emplace_back();
            // A positive member is a river id, a negative one a lake id with its sign turned.
            // Several records may share an id, and all of them go into the same item.
            if (m > 0) {
                for (int32_t r : index.RiversWithId(m)) {
                    TRiverIndexRec& river = RiverTable[r];
                    if (!river.Drawn) {
                        TShapeStyle style = RiverStyle(s, acc, river.Size);
                        style.HalfWidth = river.HalfWidth != 0;
                        item.push_back({false, r, style});
                    }
                    acc += river.Size;
                    // Marked while listing, not while drawing, so that a later system already
                    // finds the mark. Lakes are marked likewise but add nothing to the accumulated
                    // width.
                    river.Drawn = 1;
                }
            } else {
                for (int32_t l : index.LakesWithId(-m)) {
                    TLakeIndexRec& lake = LakeTable[l];
                    if (!lake.Drawn) {
                        TShapeStyle style = RiverStyle(s, acc, lake.NestedSize);
                        style.Smoothing = s.LakesSmooth != 0;
                        item.push_back({true, l, style});
                    }
                    lake.Drawn = 1;
                }
            }
        }
    }
    DrawSectionItems(c, "steLargeRivers", static_cast<int32_t>(items.size()),
                     [&](const TVectorDrawContext& own, int32_t k) {
                         for (const TMember& member : items[static_cast<size_t>(k)]) {
                             if (member.Lake)
                                 DrawLake(own, index, member.Index, s.LakesDensity, s.LakesColor, member.Style);
                             else
                                 DrawRiver(own, index, member.Index, member.Style);
                         }
                     });
}

void DrawSmallRivers(const TVectorDrawContext& c, const TLakeChildren& index)
{
    const TMapSettingsRec& s = c.Settings;
    ReportSection("steSmallRivers", 0);
    std::vector<int32_t> visible;
    for (int32_t i = 1; i <= kRiverRecords; ++i) {
        const TRiverIndexRec& r = RiverTable[i];
        if (r.Id > 0 && RiverVisibleAtScale(c.Visible, c.Preview, s.RiversDensity, r.Size, 0) && BoxInView(c, r.Box))
            visible.push_back(i);
    }
    DrawSectionItems(c, "steSmallRivers", static_cast<int32_t>(visible.size()),
                     [&](const TVectorDrawContext& own, int32_t k) {
                         const int32_t i = visible[static_cast<size_t>(k)];
                         // Tested in the callback, so rivers already drawn as members still count
                         // as items of the section. A river drawn here starts from width 0 because
                         // it belongs to no drawn system.
                         if (!RiverTable[i].Drawn)
                             DrawRiver(own, index, i, RiverStyle(s, 0, RiverTable[i].Size));
                     });
}
