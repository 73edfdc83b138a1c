#include "core/mapdraw/Rivers.h"

#include <vector>

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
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
    style.Span = s.DrawSpanSum;
    style.WidthScale = s.DrawRasterSize;
    return style;
}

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
            ProjectShape(c, ring, shift);
            c.Rasterizer.AddPolygonHole();
            if (island.HasNested)
                AddNestedHoles(c, index, island.Id, s.LakesDensity, shift);
        }
        c.Rasterizer.EndPolygon(c.Layer, s.RiversColor, s.Projection);
    }
}

bool SystemVisible(const TVectorDrawContext& c, const TRiverSystemRec& sys)
{
    return sys.Members[0] != -1 &&
           RiverVisibleAtScale(c.Visible, c.Preview, c.Settings.RiversDensity, sys.Size + sys.InflowSize,
                               sys.ParentSystem) &&
           BoxInView(c, sys.Box);
}

} // namespace

bool RiverVisibleAtScale(const TGeoBoundsRec& b, bool preview, int32_t density, double size, int32_t systemIndex)
{
    // An index outside the table (a damaged file) counts as none.
    if (systemIndex >= 1 && systemIndex <= kRiverSystemRecords) {
        const TRiverSystemRec& sys = RiverSystemTable[systemIndex];
        return RiverVisibleAtScale(b, preview, density, sys.Size + sys.InflowSize, 0);
    }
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
    int32_t n = 0;
    for (int32_t i = 1; i <= kRiverSystemRecords; ++i) {
        const TRiverSystemRec& sys = RiverSystemTable[i];
        if (SystemVisible(c, sys))
            for (int32_t m : sys.Members)
                n += m != 0 ? 1 : 0;
    }
    int32_t k = 0;
    for (int32_t i = 1; i <= kRiverSystemRecords; ++i) {
        const TRiverSystemRec& sys = RiverSystemTable[i];
        if (!SystemVisible(c, sys))
            continue;
        double acc = sys.InflowSize;
        for (int32_t m : sys.Members) {
            if (m == 0)
                continue;
            ReportSection("steLargeRivers", k * 100.0 / n);
            if (DrawingCancelled())
                return;
            if (m > 0) {
                for (int32_t r : index.RiversWithId(m)) {
                    TRiverIndexRec& river = RiverTable[r];
                    // A river listed in two systems is drawn once, by the first; its
                    // width still counts along the second.
                    if (!river.Drawn) {
                        TShapeStyle style = RiverStyle(s, acc, river.Size);
                        style.HalfWidth = river.HalfWidth != 0;
                        DrawRiver(c, index, r, style);
                    }
                    acc += river.Size;
                    river.Drawn = 1;
                }
            } else {
                for (int32_t l : index.LakesWithId(-m)) {
                    TLakeIndexRec& lake = LakeTable[l];
                    if (!lake.Drawn) {
                        TShapeStyle style = RiverStyle(s, acc, lake.NestedSize);
                        style.Smoothing = s.LakesSmooth != 0;
                        DrawLake(c, index, l, s.LakesDensity, s.LakesColor, style);
                    }
                    lake.Drawn = 1;
                }
            }
            ++k;
        }
    }
}

void DrawSmallRivers(const TVectorDrawContext& c, const TLakeChildren& index)
{
    const TMapSettingsRec& s = c.Settings;
    ReportSection("steSmallRivers", 0);
    const auto visible = [&](const TRiverIndexRec& r) {
        return r.Id > 0 && RiverVisibleAtScale(c.Visible, c.Preview, s.RiversDensity, r.Size, 0) &&
               BoxInView(c, r.Box);
    };
    int32_t n = 0;
    for (int32_t i = 1; i <= kRiverRecords; ++i)
        n += visible(RiverTable[i]) ? 1 : 0;
    int32_t k = 0;
    for (int32_t i = 1; i <= kRiverRecords; ++i) {
        const TRiverIndexRec& r = RiverTable[i];
        if (!visible(r))
            continue;
        ReportSection("steSmallRivers", k * 100.0 / n);
        if (DrawingCancelled())
            return;
        if (!r.Drawn)
            DrawRiver(c, index, i, RiverStyle(s, 0, r.Size));
        ++k;
    }
}
