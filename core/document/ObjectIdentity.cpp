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
    for (int32_t i = 0; i < list.Count(); ++i) {
        TVectorObject& o = list.GetObject(i);
        if (o.PartnerId >= 0)
            o.PartnerId = mapped(o.PartnerId);
        if (o.GetKind() == KindPathPoint) {
            auto& point = static_cast<TPathPointObject&>(o);
            point.SetPathId(mapped(point.GetPathId()));
        }
        if (o.GetKind() != KindPath)
            continue;
        auto& path = static_cast<TPathObject&>(o);
        for (int32_t k = 0; k < path.Points.Count(); ++k) {
            int32_t id;
            TObjectPositionRec pos;
            path.Points.GetItem(k, id, pos);
            const auto it = moved.find(id);
            if (it != moved.end())
                id = it->second;
            else if (!present.count(id))
                id = NewObjectId();   // its point object stayed behind: a point of its own
            path.Points.SetItem(k, id, pos);
        }
    }
}

void RenewAllObjectIds(TObjectList& list)
{
    RenewObjectIds(list, [](TVectorObject& o) { o.RenewId(); });
}
