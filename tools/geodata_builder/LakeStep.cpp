// Lakes from the shoreline rings: lakes are top-level records, islands in lakes
// name their lake as parent and ponds on those islands name their island, so the
// drawing cuts every nested ring out of its lake.
#include "BuildSteps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

bool InsideRing(const TShoreRing& ring, double lon, double lat)
{
    // The ring may lie a turn away in longitude from the point.
    for (double shift : {0.0, 360.0, -360.0}) {
        const double x = lon + shift;
        if (x < ring.West - 1e-9 || x > ring.East + 1e-9)
            continue;
        bool inside = false;
        const auto& p = ring.Points;
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i].second > lat) != (p[j].second > lat) &&
                x < (p[j].first - p[i].first) * (lat - p[i].second) / (p[j].second - p[i].second) + p[i].first)
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

// The ring's own extent from its points (the header's may be a turn away).
void FitExtent(TShoreRing& r)
{
    r.West = r.East = r.Points[0].first;
    r.South = r.North = r.Points[0].second;
    for (const auto& [x, y] : r.Points) {
        r.West = std::min(r.West, x);
        r.East = std::max(r.East, x);
        r.South = std::min(r.South, y);
        r.North = std::max(r.North, y);
    }
}

} // namespace

void BuildLakes(TGeoDataSet& data, const std::vector<TShoreRing>& rings)
{
    std::vector<TShoreRing> lakes;
    for (const TShoreRing& r : rings)
        if (r.Level >= 2 && r.Level <= 4 && r.Points.size() >= 4)
            lakes.push_back(r);
    for (TShoreRing& r : lakes) {
        // First point within -180..180, the rest continuous from it.
        const double shift = std::floor((r.Points[0].first + 180) / 360) * 360;
        for (auto& p : r.Points)
            p.first -= shift;
        FitExtent(r);
    }
    // Parents before their children, larger first: ids are stable for the same source.
    std::stable_sort(lakes.begin(), lakes.end(), [](const TShoreRing& a, const TShoreRing& b) {
        if (a.Level != b.Level)
            return a.Level < b.Level;
        if (a.Area != b.Area)
            return a.Area > b.Area;
        if (a.West != b.West)
            return a.West < b.West;
        return a.South < b.South;
    });
    if (lakes.size() > size_t(kLakeRecords))
        lakes.resize(size_t(kLakeRecords));

    data.Lakes.clear();
    std::vector<int32_t> idOf(lakes.size(), 0);  // data set id of each ring kept
    for (size_t i = 0; i < lakes.size(); ++i) {
        const TShoreRing& r = lakes[i];
        TBuiltLake lake;
        for (const auto& [x, y] : r.Points)
            lake.Points.push_back({x, -y});
        if (lake.Points.front() != lake.Points.back())
            lake.Points.push_back(lake.Points.front());
        lake.Rec.Box = {r.West, r.East, -r.North, -r.South};
        // The scale tests compare with the view's longitude span plus latitude span.
        lake.Rec.Size = (r.East - r.West) + (r.North - r.South);
        lake.Rec.NestedSize = lake.Rec.Size;
        if (r.Level > 2) {
            // The smallest enclosing ring one level up (they come before this one).
            int32_t parent = 0;
            double parentArea = 0;
            for (size_t k = 0; k < i; ++k) {
                const TShoreRing& q = lakes[k];
                if (q.Level != r.Level - 1 || q.West > r.West || q.East < r.East || q.South > r.South ||
                    q.North < r.North)
                    continue;
                if (idOf[k] != 0 && (parent == 0 || q.Area < parentArea) && InsideRing(q, r.Points[0].first, r.Points[0].second)) {
                    parent = idOf[k];
                    parentArea = q.Area;
                }
            }
            if (parent == 0)
                continue;  // an island whose lake was not kept: nothing to cut it out of
            lake.Rec.ParentId = parent;
            data.Lakes[size_t(parent - 1)].Rec.HasNested = 1;
        }
        data.Lakes.push_back(std::move(lake));
        idOf[i] = static_cast<int32_t>(data.Lakes.size());
    }
}
