/*
 * Keeps vector objects in a vector of unique pointers and does the list work behind redraw, undo
 * and path editing. Objects enter as clones, built from a style or read from a stream; a pointer
 * from a lookup lasts until its object is removed or the list is replaced. Growth and sorting move
 * the pointers, not the objects. A path keeps its own list of point IDs and places beside the
 * point objects here, and SyncPathPoints copies the objects' places into it. View items are
 * separate too: methods that take no view change the list alone.
 */
#include "core/objects/ObjectList.h"

#include <algorithm>
#include <string>

#include "core/graphics/MapView.h"
#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/SymbolRender.h"
#include "core/graphics/TextArtRender.h"
#include "core/objects/ObjectStream.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/PictureObject.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "platform/BinaryStream.h"
#include "core/objects/WorkListResult.h"
#include "base/RangeError.h"

// Const for the list alone: a unique pointer does not pass constness on, so callers may change the
// object they get.
TVectorObject& TObjectList::GetObject(int32_t i) const
{
    if (i < 0 || i >= Count())
        throw RangeError("list index out of bounds (" + std::to_string(i) + ")");
    return *objects_[static_cast<size_t>(i)];
}

void TObjectList::Clear()
{
    objects_.clear();
}

// Later entries move down by one, so a loop that deletes as it goes must run from the end, as
// RemoveGeneratedTwins does.
void TObjectList::DeleteAt(int32_t i)
{
    if (i >= 0 && i < Count())
        objects_.erase(objects_.begin() + i);
}

void TObjectList::Reverse()
{
    std::reverse(objects_.begin(), objects_.end());
}

void TObjectList::CopyFrom(const TObjectList& list)
{
    // Copying a list onto itself must not empty it first.
    if (&list == this)
        return;
    Clear();
    AddCopies(list);
}

void TObjectList::AddCopies(const TObjectList& list)
{
    // Counted once, so that adding a list to itself doubles it and ends.
    const size_t n = list.objects_.size();
    objects_.reserve(objects_.size() + n);
    // The source is indexed anew on each turn instead of through an iterator, which keeps the loop
    // valid when the list is its own source and grows.
    for (size_t i = 0; i < n; ++i)
        AddCopy(*list.objects_[i]);
}

TVectorObject& TObjectList::AddCopy(const TVectorObject& object)
{
    objects_.push_back(object.Clone());
    return *objects_.back();
}

bool TObjectList::FindByViewIndex(TVectorObject*& object, int32_t viewIndex) const
{
    for (const auto& o : objects_) {
        if (o->GetViewIndex() == viewIndex) {
            object = o.get();
            return true;
        }
    }
    // A miss overwrites the caller's pointer with null, so no earlier result survives a failed
    // lookup.
    object = nullptr;
    return false;
}

bool TObjectList::FindById(TVectorObject*& object, int32_t id) const
{
    object = FindObject(id);
    return object != nullptr;
}

bool TObjectList::FindByHeader(TVectorObject*& object, const TObjectHeaderRec& header) const
{
    // The ID is tried over the whole list first, so an object with the ID wins over an earlier one
    // with the key. The key is the fallback for a generated object whose ID differs from the
    // header's.
    if (FindById(object, header.Id))
        return true;
    for (const auto& o : objects_) {
        if (o->IsGenerated() && o->Header.GenKey == header.GenKey) {
            object = o.get();
            return true;
        }
    }
    object = nullptr;
    return false;
}

TVectorObject* TObjectList::FindObject(int32_t id) const
{
    for (const auto& o : objects_)
        if (o->GetId() == id)
            return o.get();
    return nullptr;
}

bool TObjectList::HasGenerated(uint8_t genKind, std::string_view genKey) const
{
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const auto& o) { return o->HasGenerator(genKind, genKey); });
}

bool TObjectList::HasSameGenerator(const TVectorObject& object) const
{
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const auto& o) { return o->SameGenerator(object); });
}

void TObjectList::DeleteByHeader(const TObjectHeaderRec& header)
{
    TVectorObject* found = nullptr;
    if (!FindByHeader(found, header))
        return;
    // The partner's ID is read from the object, so the anchor is released before the erase frees
    // it.
    if (found->GetFollowsPartner())
        ReleaseAnchor(found->GetPartnerId());
    // The search by address turns the pointer into the iterator that erase needs. It finds the
    // object, since FindByHeader took the pointer from this same vector.
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& o) { return o.get() == found; });
    objects_.erase(it);
}

void TObjectList::ReleaseAnchor(int32_t id)
{
    if (TVectorObject* anchor = FindObject(id))
        anchor->ReleaseFollower();
}

void TObjectList::SortByZOrder()
{
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
        return a->GetZOrder() < b->GetZOrder();
    });
}

void TObjectList::ResetDisplayStates()
{
    for (auto& o : objects_)
        o->ResetDisplayState();
}

bool TObjectList::Contains(const TVectorObject* object) const
{
    // Addresses are compared, not contents, so a clone of a listed object is not contained; null
    // gives false.
    return object && std::any_of(objects_.begin(), objects_.end(),
                                 [&](const auto& o) { return o.get() == object; });
}

void TObjectList::RelocateHiddenGenerated()
{
    for (auto& o : objects_) {
        if (!o->IsGenerated() || o->GetVisible())
            continue;
        // Visibility is asked again because the new position may have brought the object back; one
        // that is still hidden does not accept the position.
        o->UpdatePixelPosition();
        if (o->GetVisible())
            o->AcceptPosition();
    }
}

// Two passes, because a follower takes its place from its anchor: with a label before its symbol
// in the list, a single pass would put it beside the symbol's old place.
void TObjectList::RelocateObjects()
{
    for (auto& o : objects_)
        if (!o->IsGenerated() && !o->GetFollowsPartner())
            o->UpdatePixelPosition();
    for (auto& o : objects_) {
        if (o->IsGenerated() || !o->GetFollowsPartner())
            continue;
        // A follower whose anchor is no longer in the list is placed like a free object.
        if (const TVectorObject* anchor = FindObject(o->GetPartnerId()))
            o->FollowAnchor(*anchor);
        else
            o->UpdatePixelPosition();
    }
}

void TObjectList::ScaleUserObjects(double factor)
{
    for (auto& o : objects_)
        if (!o->IsGenerated())
            o->SetScale(factor);
}

void TObjectList::UpdateAfterMapChange(double factor)
{
    RelocateObjects();
    ScaleUserObjects(factor);
}

// The result is built from clones in a new vector that replaces the old one at the end, so
// pointers to the earlier objects are invalid afterwards. Example: earlier A, user object U,
// earlier B, with fresh C and a twin of B. B merges its twin, A is dropped if unchanged, and the
// list becomes U, B, C.
void TObjectList::MergeGenerated(TObjectList& regenerated)
{
    // Walked from the last to the first, so the first of two earlier objects
    // with one generator is the one the regenerated twin is left for.
    std::vector<std::unique_ptr<TVectorObject>> kept;
    std::vector<std::unique_ptr<TVectorObject>>& fresh = regenerated.objects_;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        TVectorObject& earlier = **it;
        if (earlier.IsGenerated()) {
            const auto twin = std::find_if(fresh.begin(), fresh.end(),
                                           [&](const auto& n) { return earlier.SameGenerator(*n); });
            if (twin != fresh.end()) {
                earlier.MergeFrom(**twin);
                // Taken out of the regenerated list, so that a twin serves one earlier object and
                // is not appended again as a new one below.
                fresh.erase(twin);
            } else if (earlier.IsUnchanged()) {
                continue;  // its generator no longer makes it and the user never touched it
            } else {
                earlier.SetVisible(false);  // it may come back when the map shows its place again
            }
        }
        kept.push_back(earlier.Clone());
    }
    // The kept objects were collected from the end; turning them round restores their order before
    // the new ones go on top.
    std::reverse(kept.begin(), kept.end());
    for (const auto& n : fresh)
        kept.push_back(n->Clone());
    objects_ = std::move(kept);
}

void TObjectList::PrepareForFlatten()
{
    for (auto& o : objects_)
        o->PrepareForFlatten();
}

void TObjectList::AddAllToView(TRGImage& view)
{
    // The old items go first, or they would remain beside the new ones. Adding in list order puts
    // later objects above earlier ones.
    view.RemoveAllObjects();
    for (auto& o : objects_)
        o->AddToViewIfVisible(view);
}

void TObjectList::ReplaceByHeader(const TVectorObject& object)
{
    TVectorObject* found = nullptr;
    if (FindByHeader(found, object.Header))
        found->AssignKeepViewIndex(object);
}

void TObjectList::ApplyChange(TRGImage& view, const TVectorObject& object, uint8_t changeKind)
{
    TVectorObject* found = nullptr;
    switch (changeKind) {
    case ChangeInsert:
        // An insert makes no lookup: the copy goes to the end of the list, and applying the same
        // insert twice gives two objects.
        AddCopy(object).AddToViewIfVisible(view);
        break;
    case ChangeUpdate:
        ReplaceByHeader(object);
        // Looked up again because ReplaceByHeader does not report what it changed. When nothing
        // matches, list and view stay as they are.
        if (FindByHeader(found, object.Header))
            found->RefreshInView(view);
        break;
    case ChangeDelete:
        if (FindByHeader(found, object.Header)) {
            // The view item is removed while the object still exists, since the object itself does
            // the removing.
            found->RemoveFromView(view);
            // A copy, because DeleteByHeader takes the header by reference and frees the object
            // that holds it.
            const TObjectHeaderRec header = found->Header;
            DeleteByHeader(header);
        }
        break;
    default:
        throw RangeError("range check error: object change kind " + std::to_string(changeKind));
    }
}

void TObjectList::ApplyChanges(TRGImage& view, const TObjectList& changes, uint8_t changeKind)
{
    // The changes must be in another list: inserts and deletes alter this vector while the loop
    // walks that one.
    for (const auto& o : changes.objects_)
        ApplyChange(view, *o, changeKind);
}

void AttachTextToSymbol(TObjectList& list, TVectorObject* symbol, TVectorObject* text, int32_t dx,
                        int32_t dy)
{
    // Contains is false for null, so this test also guards the two dereferences below.
    if (!list.Contains(symbol) || !list.Contains(text))
        return;
    // Both ends are linked: the text's partner ID lets RelocateObjects find the symbol, and the
    // symbol's side is what ReleaseAnchor undoes when the text is deleted by its header.
    symbol->SetFollower(*text);
    text->FollowPartner(*symbol, dx, dy);
}

TVectorObject& TObjectList::AddText(const TTextArtRec& style, const TObjectInitRec& init)
{
    TRG raster;
    RenderTextArt(raster, style);
    objects_.push_back(std::make_unique<TTextObject>(raster, init, style, style));
    return *objects_.back();
}

TVectorObject& TObjectList::AddSymbol(const TSymbolArt& style, const TObjectInitRec& init)
{
    TRG raster;
    RenderSymbolArt(raster, style);
    objects_.push_back(std::make_unique<TSymbolObject>(raster, init, style, style));
    return *objects_.back();
}

TVectorObject& TObjectList::AddPicture(const TBild& style, const TObjectInitRec& init)
{
    TRG raster;
    RenderBild(raster, style);
    objects_.push_back(std::make_unique<TPictureObject>(raster, init, style));
    return *objects_.back();
}

TVectorObject& TObjectList::AddPath(const TPath& style, const TObjectInitRec& init)
{
    objects_.push_back(std::make_unique<TPathObject>(PathPlaceholderGlyph(), init, style));
    return *objects_.back();
}

// Appends the point object alone. The path's own point list gets its entry through
// InsertPathPoint, and the path ID is not checked against the list here.
TVectorObject& TObjectList::AddPathPoint(int32_t pathId, const TObjectInitRec& init)
{
    objects_.push_back(std::make_unique<TPathPointObject>(PathPointGlyph(), init, pathId));
    return *objects_.back();
}

std::string TObjectList::GetGeneratedText(std::string_view genKey) const
{
    std::string text;
    // Each match overwrites the one before, so the last stays. An object of another class with the
    // same key fails the cast and is passed over.
    for (const auto& o : objects_)
        if (const auto* t = dynamic_cast<const TTextObject*>(o.get());
            t && t->HasGenerator(GenKindTown, genKey))
            text = t->CurrentStyle.Text.str();
    return text;
}

bool TObjectList::HasMixedKinds() const
{
    // Comparing with the first object is enough to find a second kind. front() is reached only
    // inside the predicate, which does not run for an empty list.
    return std::any_of(objects_.begin(), objects_.end(),
                       [this](const auto& o) { return o->GetKind() != objects_.front()->GetKind(); });
}

int32_t TObjectList::CountPaths() const
{
    return static_cast<int32_t>(std::count_if(objects_.begin(), objects_.end(),
                                              [](const auto& o) { return o->GetKind() == KindPath; }));
}

bool TObjectList::PathTooShort(int32_t pathId) const
{
    int32_t points = 0;
    // The counter is raised only after kind and path ID have matched, and the walk ends at the
    // second such point.
    for (const auto& o : objects_)
        if (o->GetKind() == KindPathPoint && GetPathIdOfPoint(o.get(), -1) == pathId && ++points >= 2)
            return false;
    return true;
}

void TObjectList::SyncPathPoints(TPathObject& path) const
{
    TKooList& points = path.GetPoints();
    // The index advances only past a kept entry, since DeleteAt brings the next one to the same
    // index. With point IDs 4, 9, 6 and no object 9, entry 4 is updated, 9 is removed, and 6 is
    // then handled at index 1.
    for (int32_t i = 0; i < points.Count();) {
        int32_t id = 0;
        TObjectPositionRec position{};
        points.GetItem(i, id, position);
        if (const TVectorObject* point = FindObject(id)) {
            points.SetItem(i, id, point->GetPosition());
            ++i;
        } else {
            points.DeleteAt(i);
        }
    }
}

void TObjectList::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(Count());
    for (const auto& o : objects_)
        o->SaveToStream(stream);
}

void TObjectList::SaveUserObjectsToStream(BinaryStream& stream) const
{
    // The number precedes the objects in the stream, so they are counted first. This filter and
    // the one in the loop must agree, or a reader would expect a different number of objects than
    // it gets.
    const auto users = std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->IsGenerated(); });
    stream.WriteInt32(static_cast<int32_t>(users));
    for (const auto& o : objects_)
        if (!o->IsGenerated())
            o->SaveToStream(stream);
}

namespace {
// The smallest object stream: type code, a path point's ID, an empty raster's
// header, the identity, both positions and the two flag blocks.
constexpr int64_t MinObjectStreamSize = 4 + 4 + 12 + 32 + 24 + 24 + 12 + 16;
} // namespace

void TObjectList::LoadFromStream(BinaryStream& stream)
{
    // The minimum adds up to 128 bytes an object, so 1280 remaining bytes admit a count of at most
    // 10. This refuses an absurd count before anything is read for it.
    const int32_t count = stream.ReadCount(MinObjectStreamSize, "object count");
    std::vector<std::unique_ptr<TVectorObject>> fresh;
    for (int32_t i = 0; i < count && !stream.AtEnd(); ++i)
        fresh.push_back(ReadObject(stream));
    // The previous objects are freed here, so pointers taken from the list before a load are
    // invalid after it.
    objects_ = std::move(fresh);
}

namespace {
template <typename Pred>
bool AnyObject(const std::vector<std::unique_ptr<TVectorObject>>& objects, Pred pred)
{
    return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return pred(*o); });
}
} // namespace

bool TObjectList::HasPathsOrPoints() const
{
    return AnyObject(objects_, [](const TVectorObject& o) { return o.GetKind() == KindPath || o.GetKind() == KindPathPoint; });
}

bool TObjectList::HasPathPoints() const
{
    return AnyObject(objects_, [](const TVectorObject& o) { return o.GetKind() == KindPathPoint; });
}

bool TObjectList::HasSelectedPath() const
{
    // Display state 2 is the selected state; HasSelectedPathPoint tests points for the same value.
    return AnyObject(objects_, [](const TVectorObject& o) { return o.GetKind() == KindPath && o.DisplayState == 2; });
}

bool TObjectList::HasSelectedPathPoint() const
{
    return AnyObject(objects_, [](const TVectorObject& o) { return o.GetKind() == KindPathPoint && o.DisplayState == 2; });
}

namespace {
// Calls f on each object of class T in list order, without an early end, so a search through it
// keeps its last hit. The callback may change an object, but must not add or remove any, as that
// would invalidate the loop.
template <class T, class F>
void ForEachOf(const std::vector<std::unique_ptr<TVectorObject>>& objects, F f)
{
    for (const auto& o : objects)
        if (auto* t = dynamic_cast<T*>(o.get()))
            f(*t);
}
} // namespace

void TObjectList::RebuildPaths(TRGImage& view)
{
    ForEachOf<TPathObject>(objects_, [&](TPathObject& path) {
        // The point places are copied in before Redraw, so that the path is drawn through the
        // current ones.
        SyncPathPoints(path);
        path.SetVisible(true);
        path.Redraw(view);
    });
}

void TObjectList::SyncPathFromPoints(TRGImage& /*view*/, int32_t pathId)
{
    TPathObject* path = nullptr;
    if (FindPath(pathId, path))
        SyncPathPoints(*path);
}

void TObjectList::RefreshPath(TRGImage& view, int32_t pathId)
{
    TPathObject* path = nullptr;
    if (FindPath(pathId, path))
        path->RefreshInView(view);
}

void TObjectList::SyncPathAndRefresh(TRGImage& view, int32_t pathId)
{
    // The order matters: refreshing first would update the view item from the path's old point
    // places.
    SyncPathFromPoints(view, pathId);
    RefreshPath(view, pathId);
}

bool TObjectList::FindPath(int32_t id, TPathObject*& path) const
{
    path = nullptr;
    // The walk goes on after a hit, so among equal IDs the last path is kept, whereas FindObject
    // returns the first object.
    ForEachOf<TPathObject>(objects_, [&](TPathObject& p) {
        if (p.GetId() == id)
            path = &p;
    });
    return path != nullptr;
}

int32_t TObjectList::CheckPathId(int32_t id) const
{
    TPathObject* path = nullptr;
    return FindPath(id, path) ? id : FirstPathId();
}

int32_t TObjectList::FirstPathId() const
{
    for (const auto& o : objects_)
        if (o->GetKind() == KindPath)
            return o->GetId();
    return -1;
}

int32_t TObjectList::NextPathId(int32_t id) const
{
    const int32_t first = FirstPathId();
    if (first == -1)
        return id;
    // For paths 5, 8 and 9, the ID 5 gives 8. The ID 9 is found but has no successor, and 7 is not
    // found, so both end at the return of the first path, 5.
    bool found = false;
    for (const auto& o : objects_) {
        if (o->GetKind() != KindPath)
            continue;
        if (found)
            return o->GetId();
        if (o->GetId() == id)
            found = true;
    }
    return first;
}

// The point object must be in this list by the next SyncPathPoints, which removes entries whose ID
// it cannot find. An unknown path ID changes nothing.
void TObjectList::InsertPathPoint(int32_t pathId, const TVectorObject& point, int32_t index)
{
    TPathObject* path = nullptr;
    if (FindPath(pathId, path))
        path->InsertPoint(point.GetId(), point.CurrentPos, index);
}

// Sets the one entry and leaves the others alone, unlike SyncPathPoints, which goes through the
// whole point list.
void TObjectList::UpdatePathPoint(int32_t pathId, const TVectorObject& point)
{
    TPathObject* path = nullptr;
    if (FindPath(pathId, path))
        path->SetPointPosition(point.GetId(), point.CurrentPos);
}

bool TObjectList::MovePathPointBy(const TVectorObject& point, int32_t dx, int32_t dy)
{
    const auto* marker = dynamic_cast<const TPathPointObject*>(&point);
    TPathObject* path = nullptr;
    if (marker == nullptr || !FindPath(marker->PathId, path))
        return false;
    // Moves the path's entry only. The point object is const here and keeps its own position,
    // which the next SyncPathPoints copies back over the entry unless the caller moves the object
    // too.
    path->MovePointBy(point.GetId(), dx, dy);
    return true;
}

void TObjectList::ShowPathsAsPolylines(TRGImage& view, bool on)
{
    ForEachOf<TPathObject>(objects_, [&](TPathObject& path) { path.SetPolylineDisplay(view, on); });
    ForEachOf<TPathPointObject>(objects_, [&](TPathPointObject& point) { point.SetVisibleInView(view, on); });
}

void TObjectList::ClearPathRenders()
{
    ForEachOf<TPathObject>(objects_, [](TPathObject& path) { path.ClearRendered(); });
}

TPathPointObject* TObjectList::NearestPathPoint(const TRGImage& view, int32_t x, int32_t y) const
{
    TPathPointObject* nearest = nullptr;
    double best = 1000000000.0;
    ForEachOf<TPathPointObject>(objects_, [&](TPathPointObject& point) {
        double distance = 0;
        int32_t dx = 0;
        int32_t dy = 0;
        // The strict comparison keeps the earlier marker in the list when two are equally near.
        if (point.HitMarker(view, x, y, distance, dx, dy) && distance < best) {
            best = distance;
            nearest = &point;
        }
    });
    return nearest;
}

bool TObjectList::HighlightPathPointAt(TRGImage& view, int32_t x, int32_t y)
{
    TPathPointObject* target = NearestPathPoint(view, x, y);
    // Each marker is called, not just the target, so that one highlighted before can give it up.
    // Without a hit the target is null for them all.
    ForEachOf<TPathPointObject>(objects_, [&](TPathPointObject& point) { point.Highlight(view, target); });
    return target != nullptr;
}

bool TObjectList::SelectPathPointAt(TRGImage& view, int32_t x, int32_t y, TPathPointObject*& point)
{
    point = NearestPathPoint(view, x, y);
    TPathPointObject* target = point;
    // As with highlighting, each marker learns the target, so a click that hits none passes null
    // and is not ignored by markers selected earlier.
    ForEachOf<TPathPointObject>(objects_, [&](TPathPointObject& p) { p.Select(view, target); });
    return point != nullptr;
}

bool TObjectList::FindPathAt(const TRGImage& view, int32_t x, int32_t y, TPathObject*& path) const
{
    path = nullptr;
    // Later paths lie above earlier ones, so overwriting the result at each hit leaves the
    // topmost.
    ForEachOf<TPathObject>(objects_, [&](TPathObject& p) {
        if (p.HitTest(view, x, y))
            path = &p;
    });
    return path != nullptr;
}

void TObjectList::DeselectPathPoints(int32_t pathId, TRGImage& view)
{
    ForEachOf<TPathPointObject>(objects_, [&](TPathPointObject& point) {
        // Both conditions are needed: points of other paths keep their selection, and unselected
        // points are not redrawn.
        if (point.PathId == pathId && point.IsSelected()) {
            point.ClearState();
            point.ShowUnselected(view);
        }
    });
}

void TObjectList::LeavePathEditMode(TRGImage& view)
{
    ForEachOf<TPathObject>(objects_, [&](TPathObject& path) { path.EndEdit(&view); });
}

void TObjectList::DeselectAll(TRGImage& view)
{
    view.DeselectAll();
    LeavePathEditMode(view);
}

void TObjectList::SelectObjectsInView(TRGImage& view, const TObjectList& list)
{
    for (const auto& o : list.objects_) {
        TVectorObject* mine = nullptr;
        // An object with no counterpart here is skipped. The key fallback of FindByHeader lets a
        // generated object be selected even when its ID has changed.
        if (FindByHeader(mine, o->GetHeader()))
            mine->SelectInView(view);
    }
}

void TObjectList::ReadViewIndexes(const TRGImage& view)
{
    for (const auto& o : objects_)
        o->FindViewIndex(view);
}

void TObjectList::ReadZOrderFromView(const TRGImage& view)
{
    for (const auto& o : objects_)
        o->ReadZOrder(view);
    // Sorted only after each object has taken its new z order, since a comparison of old with new
    // values would give a wrong order. Afterwards list order and stacking agree again.
    SortByZOrder();
}

void TObjectList::RemoveGeneratedTwins(const TObjectList& list)
{
    // From the end, so that a deletion does not shift entries still to be checked.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (list.HasSameGenerator(*objects_[size_t(i)]))
            DeleteAt(i);
}

void TObjectList::UpdatePixelPositions()
{
    for (const auto& o : objects_)
        o->UpdatePixelPosition();
}

// The object is changed for the length of the clone and is therefore not const. Its own raster is
// moved aside, not copied, so the large one is never duplicated.
TVectorObject& TObjectList::AddCopyWithBitmap(TVectorObject& object, const TRG& raster)
{
    std::unique_ptr<TRG> own = std::move(object.Bitmap);
    object.Bitmap = CloneRG(raster);
    std::unique_ptr<TVectorObject> copy;
    // Clone may throw while the object holds the other raster; its own goes back before the
    // exception passes on.
    try {
        copy = object.Clone();
    } catch (...) {
        object.Bitmap = std::move(own);
        throw;
    }
    // Put back before the list grows, so a failing push_back finds the object already restored.
    object.Bitmap = std::move(own);
    objects_.push_back(std::move(copy));
    return *objects_.back();
}

int64_t TObjectList::MemorySize() const
{
    // The sum is 64 bits wide, and an empty list still counts as 10000.
    int64_t total = 10000;
    for (const auto& o : objects_)
        total += o->MemorySize();
    return total;
}

void TObjectList::DrawOnBitmap(TRG& raster, int32_t marginWidth, int32_t marginHeight, int32_t left,
                               int32_t top) const
{
    // The order matters: where objects overlap, a later one is drawn over an earlier one.
    for (const auto& o : objects_)
        o->DrawOnBitmap(raster, marginWidth, marginHeight, left, top);
}

void TObjectList::ClearViewIndexes()
{
    for (const auto& o : objects_)
        o->ClearViewIndex();
}
