/*
 * Sorts pairs of object ID and pointer once, then answers each lookup by binary search.
 */
#include "studio/ObjectIdIndex.h"

#include "core/objects/ObjectList.h"

#include <algorithm>

TObjectIdIndex::TObjectIdIndex(const TObjectList& objects)
{
    byId_.reserve(size_t(objects.Count()));
    for (int32_t i = 0; i < objects.Count(); ++i) {
        TVectorObject& o = objects.GetObject(i);
        byId_.emplace_back(o.GetId(), &o);
    }
    // Stability keeps list order within one ID, so lower_bound lands on the first: IDs 7, 3, 7
    // become 3, 7, 7.
    std::stable_sort(byId_.begin(), byId_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

TVectorObject* TObjectIdIndex::Find(int32_t id) const
{
    const auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                                     [](const auto& entry, int32_t key) { return entry.first < key; });
    return it != byId_.end() && it->first == id ? it->second : nullptr;
}
