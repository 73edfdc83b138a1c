#include "core/document/ObjectIdentity.h"

#include <unordered_map>
#include <vector>

#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"

void RenewObjectIds(TObjectList& list, const std::function<void(TVectorObject&)>& renew)
{
    std::unordered_map<int32_t, int32_t> moved;
    std::unordered_map<int32_t, bool> present;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TVectorObject& o = list.GetObject(i);
        const int32_t old = o.GetId();
        renew(o);
        if (o.GetId() != old)
            moved[old] = o.GetId();
        present[o.GetId()] = true;
    }
    const auto mapped = [&](int32_t id) {
        const auto it = moved.find(id);
        return it == moved.end() ? id : it->second;
    };
    // Point objects made below join the end of the list with IDs of their own.
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        TVectorObject& o = list.GetObject(i);
        if (o.PartnerId >= 0)
            o.PartnerId = mapped(o.PartnerId);
        if (o.GetKind() == KindPathPoint) {
            auto& point = static_cast<TPathPointObject&>(o);
            point.SetPathId(mapped(point.GetPathId()));
        }
        if (o.GetKind() != KindPath)
            continue;
        // The list owns its objects through pointers: o stays put as points join.
        auto& path = static_cast<TPathObject&>(o);
        for (int32_t k = 0; k < path.Points.Count(); ++k) {
            int32_t id;
            TObjectPositionRec pos;
            path.Points.GetItem(k, id, pos);
            const auto it = moved.find(id);
            if (it != moved.end()) {
                id = it->second;
            } else if (!present.count(id)) {
                // Its point object stayed behind: a point object of its own, or
                // the next redraw, which rebuilds a path from its point
                // objects, would empty it.
                id = list.AddPathPoint(path.GetId(), MakeObjectInitRec(pos.X, pos.Y, GenKindUser, pos.Lon, pos.Lat, "noID",
                                                                 true, false))
                         .GetId();
            }
            path.Points.SetItem(k, id, pos);
        }
    }
}

void RenewAllObjectIds(TObjectList& list)
{
    RenewObjectIds(list, [](TVectorObject& o) { o.RenewId(); });
}
