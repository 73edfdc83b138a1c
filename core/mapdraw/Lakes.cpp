/*
 * Fills the top-level lakes that suit the scale and view, and cuts their nested records out as
 * holes. TLakeChildren first indexes the loaded tables by id and parent, then DrawLakes selects
 * the records and DrawLake reads and projects each outline for its map copies. AddNestedHoles
 * works on the polygon DrawLake has open, walking down the nesting through the same index. The
 * index holds table positions, so it has to be rebuilt when the tables change.
 */
#include "core/mapdraw/Lakes.h"

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/NumericHelpers.h"

bool LakeVisibleAtScale(const TGeoBoundsRec& b, bool, int32_t density, double size)
{
    // The preview flag has no influence. Spans of 10 and 6 degrees give 16 * 0.08 = 1.28, so with
    // a detail factor of 1 a lake needs a size above 1.28.
    return size > ((b.LonMax - b.LonMin) + (b.LatMax - b.LatMin)) * 0.08 * DensityDetailFactor(density);
}

void TLakeChildren::Build()
{
    children_.clear();
    lakes_.clear();
    rivers_.clear();
    // The tables are 1-based, and records without a positive id are left out of the index.
    for (int32_t i = 1; i <= kLakeRecords; ++i) {
        const TLakeIndexRec& l = LakeTable[i];
        if (l.Id <= 0)
            continue;
        // One id may belong to several records, so positions are collected in a list, in table
        // order.
        lakes_[l.Id].push_back(i);
        if (l.ParentId != 0)
            children_[l.ParentId].push_back(i);
    }
    for (int32_t i = 1; i <= kRiverRecords; ++i)
        if (RiverTable[i].Id > 0)
            rivers_[RiverTable[i].Id].push_back(i);
}

const std::vector<int32_t>& TLakeChildren::Find(const std::unordered_map<int32_t, std::vector<int32_t>>& map,
                                                int32_t key)
{
    // A shared empty list lets an unknown key return a reference too, so callers can loop without
    // a test.
    static const std::vector<int32_t> none;
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

const std::vector<int32_t>& TLakeChildren::Of(int32_t parentId) const { return Find(children_, parentId); }
const std::vector<int32_t>& TLakeChildren::LakesWithId(int32_t id) const { return Find(lakes_, id); }
const std::vector<int32_t>& TLakeChildren::RiversWithId(int32_t id) const { return Find(rivers_, id); }

void AddNestedHoles(const TVectorDrawContext& c, const TLakeChildren& children, int32_t parentKey, int32_t density,
                    double shift)
{
    std::vector<TAscPoint> points;
    for (int32_t i : children.Of(parentKey)) {
        const TLakeIndexRec& r = LakeTable[i];
        // A record skipped here, or one whose shape can't be read, takes the records nested in it
        // along, since the descent happens at the end of the loop body.
        if (!LakeVisibleAtScale(c.Visible, c.Preview, density, r.NestedSize) || !BoxInView(c, r.Box))
            continue;
        if (!ReadRelativeShape(c, LakeFileName(r.Id), points))
            continue;
        ProjectShape(c, points, shift);
        c.Rasterizer.AddPolygonHole();
        // Deeper levels join the same polygon at the same shift. The nesting in the table must not
        // form a circle, because the descent stops only where no further nested record qualifies.
        if (r.HasNested)
            AddNestedHoles(c, children, r.Id, density, shift);
    }
}

void DrawLake(const TVectorDrawContext& c, const TLakeChildren& children, int32_t index, int32_t density,
              const TRGBRec& colour, TShapeStyle style)
{
    const TLakeIndexRec& lake = LakeTable[index];
    std::vector<TAscPoint> points;
    if (!ReadRelativeShape(c, LakeFileName(lake.Id), points))
        return;
    // The style is a by-value copy, so the id and preview flag set here don't reach the caller's
    // style or the next lake.
    style.Identifier = lake.Id;
    style.Preview = c.Preview;
    // The shape is read once and projected again for each shift, so every copy gets its own
    // polygon and holes. The holes have to be added between the begin and end calls.
    for (double shift : ShapeCopies(c, points, lake.Box)) {
        ProjectShape(c, points, shift);
        c.Rasterizer.BeginLakePolygon(c.Layer, style);
        if (lake.HasNested)
            AddNestedHoles(c, children, lake.Id, density, shift);
        c.Rasterizer.EndPolygon(c.Layer, colour, c.Settings.Projection);
    }
}

void DrawLakes(const TVectorDrawContext& c, const TLakeChildren& children)
{
    const TMapSettingsRec& s = c.Settings;
    ReportSection("steLakes", 0);
    // The selection is made first because the section needs the number of items up front. Nested
    // records are left out: they appear as holes of their parent.
    std::vector<int32_t> visible;
    for (int32_t i = 1; i <= kLakeRecords; ++i) {
        const TLakeIndexRec& l = LakeTable[i];
        if (l.Id > 0 && l.ParentId == 0 && LakeVisibleAtScale(c.Visible, c.Preview, s.LakesDensity, l.Size) &&
            BoxInView(c, l.Box))
            visible.push_back(i);
    }
    TShapeStyle style;
    style.Smoothing = s.LakesSmooth != 0;
    // A lake drawn as a member of a river system counts in the progress, but is not drawn again.
    DrawSectionItems(c, "steLakes", static_cast<int32_t>(visible.size()), [&](const TVectorDrawContext& own, int32_t k) {
        // Drawing goes through the context passed to the callback, not the outer one. Drawn is
        // merely read, so river systems must have set it before this point.
        const int32_t i = visible[static_cast<size_t>(k)];
        if (!LakeTable[i].Drawn)
            DrawLake(own, children, i, s.LakesDensity, s.LakesColor, style);
    });
}
