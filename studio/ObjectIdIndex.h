#pragma once
// Objects of a list found by ID in logarithmic time: built once for a pass over
// many entries (a film frame, a camera table), so that no pass searches the
// list once per entry. With repeated IDs the first object in list order is
// found, as TObjectList::FindObject finds it. The index holds pointers into
// the list: it is valid while the list is not changed.
#include <cstdint>
#include <utility>
#include <vector>

class TObjectList;
class TVectorObject;

class TObjectIdIndex {
public:
    explicit TObjectIdIndex(const TObjectList& objects);
    // The object with the ID, or nullptr.
    TVectorObject* Find(int32_t id) const;

private:
    std::vector<std::pair<int32_t, TVectorObject*>> byId_;  // sorted by ID, list order within one ID
};
