// Rivers from the Natural Earth centre lines. Every line part becomes a river
// record; the parts that share a river number form a river system. Within a
// system the mouth is the loose end at the coast (or else the lowest loose end),
// every part is turned to flow towards it along the network, and the members are
// listed from the farthest upstream to the mouth. Parts off that network run
// from their higher end, by the height source, to their lower one.
//
// Where the source runs a river through a lake (its lake centre lines), the lake
// follows that part in the system, so that it is drawn as a member of the river.
//
// The source numbers some rivers in sections: a system whose mouth is the source
// of another continues in it. The downstream system then starts with the width
// of all its upstream sections (its inflow), and the upstream sections are
// tested for scale as the whole river (their parent system is the last section).
#include "BuildSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "base/RangeError.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180;

using Point = std::pair<double, double>;  // lon, lat (north positive)
using Key = std::pair<int64_t, int64_t>;

Key KeyOf(const Point& p) { return {std::llround(p.first * 1e6), std::llround(p.second * 1e6)}; }

// Length in degrees of arc: the unit of the views' span that the scale test compares with.
double LineLength(const std::vector<Point>& pts)
{
    double len = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double dlon = (pts[i].first - pts[i - 1].first) * std::cos((pts[i].second + pts[i - 1].second) / 2 * kDegToRad);
        const double dlat = pts[i].second - pts[i - 1].second;
        len += std::sqrt(dlon * dlon + dlat * dlat);
    }
    return len;
}

struct Part {
    std::vector<Point> Points;
    int32_t System = 0;
    bool ThroughLake = false;
    int32_t Lake = 0;  // the top-level lake a lake centre line runs through
    double Length = 0;
    double Downstream = -1;  // network distance of its lower end from the mouth; -1 off the network
    double EndHeight = 0;
};

TGeoBoundsRec Union(const TGeoBoundsRec& a, const TGeoBoundsRec& b)
{
    return {std::min(a.LonMin, b.LonMin), std::max(a.LonMax, b.LonMax), std::min(a.LatMin, b.LatMin),
            std::max(a.LatMax, b.LatMax)};
}

class Terrain {
public:
    Terrain(const TEtopoGrid& etopo, const TTopoGrid& topo) : etopo_(etopo), topo_(topo) {}
    double Height(const Point& p) const { return etopo_.At(p.first, p.second); }
    // Sea within `cells` cells of the point, by the finished height grid.
    bool AtCoast(const Point& p, int32_t cells = 2) const
    {
        const int32_t r0 = int32_t(std::floor((90 - p.second) * 7.5)) + 1;
        const int32_t c0 = int32_t(std::floor((p.first + 180) * 7.5)) + 1;
        for (int32_t r = r0 - cells; r <= r0 + cells; ++r)
            for (int32_t c = c0 - cells; c <= c0 + cells; ++c) {
                const int32_t rr = std::clamp(r, 1, 1350), cc = ((c - 1) % 2700 + 2700) % 2700 + 1;
                const int16_t h = topo_(rr, cc).Height;
                if (h < 0 && h >= -15000)
                    return true;
            }
        return false;
    }

private:
    const TEtopoGrid& etopo_;
    const TTopoGrid& topo_;
};

// How far above the mouth another loose end at the coast may lie and still be a
// mouth of the same delta; a source near the coast lies higher.
constexpr double kDeltaRise = 20;
// Arms of a wide delta may end a few cells short of the grid's sea.
constexpr int32_t kDeltaCells = 4;
constexpr double kDeltaInland = 0.1;  // degrees of river length

// Orients the parts of one system towards its mouth and measures how far
// upstream each part lies.
// `endsInAll` counts the parts of every system that end at a point: a point that
// joins two systems (sections of one river) is no mouth of either.
void OrientSystem(std::vector<Part*>& parts, const Terrain& terrain, const std::map<Key, int>& endsInAll)
{
    std::map<Key, std::vector<size_t>> at;  // end point -> parts touching it
    for (size_t i = 0; i < parts.size(); ++i) {
        at[KeyOf(parts[i]->Points.front())].push_back(i);
        at[KeyOf(parts[i]->Points.back())].push_back(i);
    }
    // The mouth: a loose end, at the coast if any, else the lowest.
    const Point* mouth = nullptr;
    bool mouthAtCoast = false;
    double mouthHeight = 0;
    for (const Part* p : parts)
        for (const Point* e : {&p->Points.front(), &p->Points.back()}) {
            if (at[KeyOf(*e)].size() != 1)
                continue;
            const bool coast = terrain.AtCoast(*e);
            const double h = terrain.Height(*e);
            if (!mouth || (coast && !mouthAtCoast) || (coast == mouthAtCoast && h < mouthHeight)) {
                mouth = e;
                mouthAtCoast = coast;
                mouthHeight = h;
            }
        }
    if (mouth) {
        // Walk the network upstream from the mouth (shortest distance first). In a
        // delta every arm reaches the sea: its low loose ends at the coast are mouths
        // too, or a walk from one of them would turn the other arms to flow inland.
        std::map<Key, double> dist;
        std::multimap<double, Key> queue;
        for (const Part* p : parts)
            for (const Point* e : {&p->Points.front(), &p->Points.back()}) {
                const Key k = KeyOf(*e);
                if (e == mouth || (mouthAtCoast && at[k].size() == 1 && endsInAll.at(k) == 1 && !dist.count(k) &&
                                   terrain.AtCoast(*e, kDeltaCells) &&
                                   terrain.Height(*e) <= mouthHeight + kDeltaRise)) {
                    // An arm that joins a mouth at the coast to one short of it flows to the coast.
                    const double d0 = e == mouth || terrain.AtCoast(*e) ? 0 : kDeltaInland;
                    dist[k] = d0;
                    queue.emplace(d0, k);
                }
            }
        std::vector<bool> done(parts.size(), false);
        while (!queue.empty()) {
            const auto [d, node] = *queue.begin();
            queue.erase(queue.begin());
            if (d > dist[node])
                continue;
            for (size_t i : at[node]) {
                if (done[i])
                    continue;
                Part& p = *parts[i];
                done[i] = true;
                if (KeyOf(p.Points.front()) == node)
                    std::reverse(p.Points.begin(), p.Points.end());  // it must end where the walk came from
                p.Downstream = d;
                const Key up = KeyOf(p.Points.front());
                const double du = d + p.Length;
                if (!dist.count(up) || du < dist[up]) {
                    dist[up] = du;
                    queue.emplace(du, up);
                }
            }
        }
    }
    for (Part* p : parts)
        if (p->Downstream < 0 && terrain.Height(p->Points.back()) > terrain.Height(p->Points.front()))
            std::reverse(p->Points.begin(), p->Points.end());
    for (Part* p : parts)
        p->EndHeight = terrain.Height(p->Points.back());
}

// The largest top-level lake whose ring holds the point (latitude positive to the south).
int32_t TopLevelLakeAt(const std::vector<TBuiltLake>& lakes, double x, double y)
{
    int32_t best = 0;
    for (size_t i = 0; i < lakes.size(); ++i) {
        const TBuiltLake& l = lakes[i];
        const TGeoBoundsRec& b = l.Rec.Box;
        if (l.Rec.ParentId != 0 || x < b.LonMin || x > b.LonMax || y < b.LatMin || y > b.LatMax)
            continue;
        bool inside = false;
        const auto& p = l.Points;
        for (size_t a = 0, c = p.size() - 1; a < p.size(); c = a++)
            if ((p[a].Y > y) != (p[c].Y > y) && x < (p[c].X - p[a].X) * (y - p[a].Y) / (p[c].Y - p[a].Y) + p[a].X)
                inside = !inside;
        if (inside && (best == 0 || l.Rec.Size > lakes[size_t(best - 1)].Rec.Size))
            best = static_cast<int32_t>(i + 1);
    }
    return best;
}

const TAscPoint& SourceOf(const TRiverSystemRec& s, const std::vector<TBuiltRiver>& rivers)
{
    return rivers[size_t(s.Members[0] - 1)].Points.front();
}

const TAscPoint& MouthOf(const TRiverSystemRec& s, const std::vector<TBuiltRiver>& rivers)
{
    int32_t last = s.Members[0];
    for (int32_t m : s.Members)
        if (m > 0)
            last = m;
    return rivers[size_t(last - 1)].Points.back();
}

} // namespace

void LinkContinuedSystems(std::vector<TRiverSystemRec>& systems, const std::vector<TBuiltRiver>& rivers)
{
    const size_t n = systems.size();
    std::map<Key, size_t> bySource;
    for (size_t i = 0; i < n; ++i) {
        const TAscPoint& p = SourceOf(systems[i], rivers);
        bySource.emplace(KeyOf({p.X, p.Y}), i);  // the first (largest) system wins a shared source
    }
    std::vector<long> next(n, -1);  // the system each one continues in
    for (size_t i = 0; i < n; ++i) {
        const TAscPoint& m = MouthOf(systems[i], rivers);
        if (auto it = bySource.find(KeyOf({m.X, m.Y})); it != bySource.end() && it->second != i)
            next[i] = static_cast<long>(it->second);
    }
    // Follow the chains; a chain that loops back is cut where it closes.
    std::vector<int> state(n, 0);  // 0 new, 1 on the current path, 2 done
    std::vector<double> total(n, 0);  // Size + InflowSize
    std::vector<size_t> last(n);
    for (size_t i = 0; i < n; ++i) {
        last[i] = i;
        total[i] = systems[i].Size;
    }
    // Inflow: sums over upstream sections, upstream first.
    std::vector<size_t> order;
    std::function<void(size_t)> visit = [&](size_t i) {
        state[i] = 1;
        if (next[i] >= 0) {
            const size_t j = size_t(next[i]);
            if (state[j] == 1)
                next[i] = -1;  // a loop: the source data joined a river to itself
            else if (state[j] == 0)
                visit(j);
        }
        state[i] = 2;
        order.push_back(i);
    };
    for (size_t i = 0; i < n; ++i)
        if (state[i] == 0)
            visit(i);
    // `order` has downstream systems before their upstream ones; walk it backwards.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (next[*it] >= 0) {
            systems[size_t(next[*it])].InflowSize += total[*it];
            total[size_t(next[*it])] += total[*it];
        }
    for (auto it = order.begin(); it != order.end(); ++it)
        if (next[*it] >= 0)
            last[*it] = last[size_t(next[*it])];
    for (size_t i = 0; i < n; ++i)
        systems[i].ParentSystem = last[i] == i ? 0 : static_cast<int32_t>(last[i] + 1);
}

void BuildRivers(TGeoDataSet& data, const std::vector<TShapeLine>& lines, const TEtopoGrid& etopo)
{
    const Terrain terrain(etopo, *data.Topo);
    std::vector<Part> parts;
    for (const TShapeLine& line : lines)
        for (const auto& pts : line.Parts) {
            Part p;
            p.Points = pts;
            const auto number = line.Numbers.find("rivernum");
            const auto kind = line.Attributes.find("featurecla");
            p.System = number != line.Numbers.end() ? checked::Trunc(number->second) : 0;
            p.Length = LineLength(p.Points);
            p.ThroughLake = kind != line.Attributes.end() && kind->second == "Lake Centerline";
            if (p.ThroughLake) {
                const Point& mid = p.Points[p.Points.size() / 2];
                p.Lake = TopLevelLakeAt(data.Lakes, mid.first, -mid.second);
            }
            parts.push_back(std::move(p));
        }
    std::map<int32_t, std::vector<Part*>> bySystem;
    for (Part& p : parts)
        bySystem[p.System].push_back(&p);
    std::map<Key, int> endsInAll;
    for (const Part& p : parts) {
        ++endsInAll[KeyOf(p.Points.front())];
        ++endsInAll[KeyOf(p.Points.back())];
    }
    for (auto& [number, members] : bySystem)
        OrientSystem(members, terrain, endsInAll);

    // Systems by number; within one, parts off the network first (highest end
    // first), then upstream to the mouth.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
        if (a.System != b.System)
            return a.System < b.System;
        if ((a.Downstream < 0) != (b.Downstream < 0))
            return a.Downstream < 0;
        if (a.Downstream != b.Downstream)
            return a.Downstream > b.Downstream;
        return a.EndHeight > b.EndHeight;
    });
    if (parts.size() > size_t(kRiverRecords))
        parts.resize(size_t(kRiverRecords));

    data.Rivers.clear();
    std::map<int32_t, std::vector<int32_t>> members;
    for (const Part& p : parts) {
        TBuiltRiver river;
        for (const auto& [x, y] : p.Points)
            river.Points.push_back({x, -y});
        river.Rec.Box = BoundsOf(river.Points);
        river.Rec.Size = p.Length;
        data.Rivers.push_back(std::move(river));
        auto& ids = members[p.System];
        ids.push_back(static_cast<int32_t>(data.Rivers.size()));
        if (p.Lake > 0 && std::find(ids.begin(), ids.end(), -p.Lake) == ids.end())
            ids.push_back(-p.Lake);
    }

    std::vector<TRiverSystemRec> systems;
    for (auto& [number, ids] : members) {
        if (ids.size() > size_t(kRiverSystemMembers))
            ids.erase(std::remove_if(ids.begin(), ids.end(), [](int32_t m) { return m < 0; }), ids.end());
        if (ids.size() > size_t(kRiverSystemMembers)) {
            // Keep the longest members, still in flow order.
            std::vector<int32_t> byLength = ids;
            std::stable_sort(byLength.begin(), byLength.end(), [&](int32_t a, int32_t b) {
                return data.Rivers[size_t(a - 1)].Rec.Size > data.Rivers[size_t(b - 1)].Rec.Size;
            });
            byLength.resize(size_t(kRiverSystemMembers));
            std::sort(byLength.begin(), byLength.end());
            ids = byLength;
        }
        TRiverSystemRec sys{};
        sys.Box = data.Rivers[size_t(ids[0] - 1)].Rec.Box;
        for (size_t k = 0; k < ids.size(); ++k) {
            sys.Members[k] = ids[k];
            if (ids[k] < 0) {
                sys.Box = Union(sys.Box, data.Lakes[size_t(-ids[k] - 1)].Rec.Box);
                continue;  // a lake adds no length: the width grows along the rivers
            }
            const TRiverIndexRec& r = data.Rivers[size_t(ids[k] - 1)].Rec;
            sys.Size += r.Size;
            sys.Box = Union(sys.Box, r.Box);
        }
        systems.push_back(sys);
    }
    std::stable_sort(systems.begin(), systems.end(),
                     [](const TRiverSystemRec& a, const TRiverSystemRec& b) { return a.Size > b.Size; });
    if (systems.size() > size_t(kRiverSystemRecords))
        systems.resize(size_t(kRiverSystemRecords));
    LinkContinuedSystems(systems, data.Rivers);
    data.RiverSystems = std::move(systems);
}
