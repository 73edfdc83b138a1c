/*
 * Holds a timing entry for each animated map object and turns these entries into frames: a
 * property's curve value at x scales the map object's original value into the working copy.
 * Entries name their objects by ID, and an entry whose object is gone is passed over. The list
 * also lays paths end to start in time, fills the camera table and finds the point the camera
 * follows. For a Flash film the order is CreateFlashObjects, AddFlashObjects, DrawFlashFrame for
 * the frames, then FreeFlashObjects.
 */
#include "studio/AnimationLists.h"

#include "core/graphics/FlashObjectTarget.h"
#include "core/graphics/GraphicsFlash.h"
#include "core/graphics/PathStyle.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "base/RangeError.h"
#include "studio/AnimationSettings.h"
#include "studio/Chrono.h"
#include "studio/Camera.h"
#include "studio/ObjectIdIndex.h"
#include "studio/VideoTime.h"
#include "flash/FlashMaker.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {
// Null for an object that is not a path and for a null pointer, so the result of a failed lookup
// can be passed straight in.
const TPathObject* AsPath(const TVectorObject* object) { return dynamic_cast<const TPathObject*>(object); }

// The busy cursor stays as it is while a frame is applied, and is enabled
// again as it was before, also when applying fails.
class TBusyCursorOff {
public:
    TBusyCursorOff() : wasEnabled_(BusyCursorEnabled != 0) { DisableBusyCursor(); }
    ~TBusyCursorOff()
    {
        if (wasEnabled_)
            EnableBusyCursor();
    }
    TBusyCursorOff(const TBusyCursorOff&) = delete;
    TBusyCursorOff& operator=(const TBusyCursorOff&) = delete;

private:
    bool wasEnabled_;
};

// Stands for "no neighbour found" in SequencePaths; a distance this large or larger is not taken
// as the nearest. Its negative is the floor for the head's score.
constexpr double kFarAway = 1e9;
} // namespace

TAnimationObject& TAnimationList::Get(int32_t i)
{
    // In an empty list the range is 0 to -1, which no index meets.
    return entries_[size_t(checked::InRange<int32_t>(i, 0, Count() - 1, "animation entry"))];
}

const TAnimationObject& TAnimationList::Get(int32_t i) const
{
    return entries_[size_t(checked::InRange<int32_t>(i, 0, Count() - 1, "animation entry"))];
}

TAnimationObject* TAnimationList::FindById(int32_t id)
{
    // Searched from the back, so of several entries with one ID the last counts. EntriesById and
    // SyncWithObjects keep to the same rule.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->ObjectID == id)
            return &*it;
    return nullptr;
}

const TAnimationObject* TAnimationList::FindById(int32_t id) const
{
    // The search changes nothing, so the const list can share it, and the result is const again.
    return const_cast<TAnimationList*>(this)->FindById(id);
}

TAnimationObject& TAnimationList::AddCopy(const TAnimationObject& entry)
{
    // The reference returned points into the vector and ends when a later insertion reallocates
    // it.
    entries_.push_back(entry.Clone());
    return entries_.back();
}

void TAnimationList::AddCopies(const TAnimationList& other)
{
    if (&other == this) {
        // A vector must not be given its own range to insert, because growing moves the source;
        // the copy makes doubling the list well defined.
        const std::vector<TAnimationObject> copy = entries_;
        entries_.insert(entries_.end(), copy.begin(), copy.end());
        return;
    }
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
}

void TAnimationList::Assign(const TAnimationList& other)
{
    if (&other != this)
        entries_ = other.entries_;
}

void TAnimationList::BuildFromObjects(const TObjectList& objects)
{
    Clear();
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const TVectorObject& o = objects.GetObject(i);
        if (!o.IsAnimatable())
            continue;
        TAnimationObject entry(o.GetAnimPropertyCount());
        entry.ObjectID = o.GetId();
        entry.PropertyIndex = o.GetDefaultAnimProperty();
        entry.SetChronoType(o.GetDefaultAnimCurve());
        // IsPath is settled here from the object's real type; the camera table and the Flash state
        // later rely on it without looking at the object.
        entry.IsPath = AsPath(&o) != nullptr;
        entries_.push_back(std::move(entry));
    }
}

// Rebuilds the entries in the order of the objects and lays the old timings over them by ID. The
// result tells of added or removed IDs; a mere change of order returns false.
bool TAnimationList::SyncWithObjects(const TObjectList& objects)
{
    TAnimationList fresh;
    fresh.BuildFromObjects(objects);
    // The last entry of an ID holds its animation, as FindById finds it.
    std::unordered_map<int32_t, const TAnimationObject*> old;
    for (const TAnimationObject& e : entries_)
        old[e.ObjectID] = &e;
    bool changed = false;
    std::unordered_set<int32_t> present;
    for (TAnimationObject& e : fresh.entries_) {
        present.insert(e.ObjectID);
        const auto it = old.find(e.ObjectID);
        if (it == old.end()) {
            changed = true;
            continue;
        }
        const bool isPath = e.IsPath;
        e.Assign(*it->second);
        // The object decides its kind and properties, whatever the old entry said.
        e.IsPath = isPath;
        // An index past the last property falls back to the last one: 4 with 3 properties becomes
        // 2.
        e.PropertyIndex = std::clamp(e.PropertyIndex, 0, e.PropertyCount() - 1);
    }
    // Looks for removed objects: IDs of the old list that no fresh entry carries.
    for (const TAnimationObject& e : entries_)
        if (!present.count(e.ObjectID))
            changed = true;
    entries_ = std::move(fresh.entries_);
    return changed;
}

void TAnimationList::StoreLastValues(const TObjectList& objects)
{
    const TObjectIdIndex index(objects);
    for (TAnimationObject& e : entries_) {
        const TVectorObject* o = index.Find(e.ObjectID);
        if (!o)
            continue;
        // The smaller count limits the loop: an entry with 5 properties for an object with 3 gets
        // three values, and its other two keep their LastValue.
        const int32_t n = std::min(e.PropertyCount(), o->GetAnimPropertyCount());
        for (int32_t i = 0; i < n; ++i)
            e.Properties[size_t(i)].LastValue = o->GetAnimPropertyValue(i);
    }
}

bool TAnimationList::SameLastValues(const TAnimationList& other) const
{
    if (Count() != other.Count())
        return false;
    bool same = true;
    // Entries are paired by place, not by ID, so both lists must be in the same order. The call
    // stands before the && and so runs for all entries, even after a difference.
    for (size_t i = 0; i < entries_.size(); ++i)
        same = entries_[i].SameLastValues(other.entries_[i]) && same;
    return same;
}

void TAnimationList::ApplyAt(const TObjectList& mapObjects, TObjectList& workObjects, double x) const
{
    const TBusyCursorOff busyOff;
    const TObjectIdIndex originals(mapObjects);
    const TObjectIdIndex work(workObjects);
    // Goes in list order, so where two entries share an ID, the later one writes last and its
    // values stand.
    for (const TAnimationObject& e : entries_) {
        const TVectorObject* original = originals.Find(e.ObjectID);
        TVectorObject* copy = original ? work.Find(e.ObjectID) : nullptr;
        if (!copy)
            continue;
        // Only the properties the object has: an entry of another kind never
        // writes one property into another.
        const int32_t n = std::min({e.PropertyCount(), copy->GetAnimPropertyCount(),
                                    original->GetAnimPropertyCount()});
        // The scale is applied to the map's original, not to the copy's previous value, so a frame
        // does not depend on the frames applied before it. A curve value of 25 gives a scale of
        // 0.25.
        for (int32_t i = 0; i < n; ++i)
            copy->SetAnimPropertyScaled(i, *original, e.ValueAt(i, x) / 100.0);
    }
}

void TAnimationList::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(Count());
    for (const TAnimationObject& e : entries_)
        e.SaveToStream(stream);
}

bool TAnimationList::LoadFromStream(BinaryStream& stream)
{
    Clear();
    int32_t announced = 0;
    try {
        announced = stream.ReadInt32();
    } catch (const StreamError&) {
        return false;
    }
    // Nothing is reserved from the count: entries are read while bytes remain.
    for (int32_t i = 0; i < announced; ++i) {
        // A count larger than the data ends here: with 5 announced and 3 present, the 3 stay in
        // the list and the result is false.
        if (stream.AtEnd())
            return false;
        TAnimationObject entry;
        try {
            entry.LoadFromStream(stream);
        } catch (const StreamError&) {
            // The entry cut short is dropped; those read whole before it are kept.
            return false;
        }
        entries_.push_back(std::move(entry));
    }
    // A negative count skips the loop and gives an empty list and false; a count of 0 is a valid
    // empty list.
    return announced >= 0;
}

int32_t TAnimationList::GetPropertyIndex(int32_t id) const
{
    const TAnimationObject* e = FindById(id);
    // 0 is returned for an unknown ID as well as for an entry set to its first property, so it
    // does not show that an entry exists.
    return e ? e->PropertyIndex : 0;
}

void TAnimationList::SetPropertyIndex(int32_t id, int32_t index)
{
    // All entries of the ID are changed, so duplicates stay alike, and the index is checked
    // against each one's own property count. An unknown ID changes nothing.
    for (TAnimationObject& e : entries_)
        if (e.ObjectID == id)
            e.PropertyIndex = checked::InRange<int32_t>(index, 0, e.PropertyCount() - 1, "property index");
}

int32_t TAnimationList::GetChronoType(int32_t id) const
{
    const TAnimationObject* e = FindById(id);
    return e ? e->GetChronoType() : 0;
}

void TAnimationList::SetChronoType(int32_t id, int32_t type)
{
    for (TAnimationObject& e : entries_)
        if (e.ObjectID == id)
            e.SetChronoType(type);
}

bool TAnimationList::HasTimings() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const TAnimationObject& e) { return e.HasTimings(); });
}

void TAnimationList::RescaleAbsolute(const TVideoTime& oldDuration, const TVideoTime& newDuration)
{
    for (TAnimationObject& e : entries_)
        e.RescaleAbsolute(oldDuration, newDuration);
}

void TAnimationList::RescaleRelative(const TVideoTime& oldDuration, const TVideoTime& newDuration)
{
    for (TAnimationObject& e : entries_)
        e.RescaleRelative(oldDuration, newDuration);
}

int32_t TAnimationList::PathCount() const
{
    return int32_t(std::count_if(entries_.begin(), entries_.end(), [](const TAnimationObject& e) { return e.IsPath; }));
}

// Orders the paths into one chain and shares out the film among them by length. It finds each
// path's nearest predecessor and successor, picks a head, follows the successors from there, then
// writes Start and End of the progress property. With fewer than two paths the list stays
// untouched, including results of an earlier call.
void TAnimationList::SequencePaths(const TObjectList& objects)
{
    if (objects.CountPaths() < 2)
        return;
    const int32_t pi = TPathObject::ProgressPropertyIndex();
    const TObjectIdIndex index(objects);
    for (TAnimationObject& e : entries_) {
        // Results of an earlier call must go first: ChainOrder 0 later means "not in the chain
        // yet".
        e.ChainOrder = 0;
        e.StartX = e.StartY = e.EndX = e.EndY = 0;
        e.PredIndex = e.SuccIndex = -1;
        e.Length = 0;
        e.PredDistance = e.SuccDistance = kFarAway;
        const TPathObject* path = AsPath(index.Find(e.ObjectID));
        // Such entries keep Length 0. The steps below index Properties[pi] behind HasLength
        // checks, so this test has to come before Length is set.
        if (!path || pi >= e.PropertyCount())
            continue;
        e.Length = path->PathLength();
        path->GetEndPoints(e.StartX, e.StartY, e.EndX, e.EndY);
    }

    const auto distance = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // Converted to double before subtracting, because the difference of two int32 coordinates
        // can overflow int32.
        return std::hypot(double(x2) - x1, double(y2) - y1);
    };
    const int32_t n = Count();
    for (int32_t q = 0; q < n; ++q) {
        TAnimationObject& a = entries_[size_t(q)];
        if (!a.HasLength())
            continue;
        for (int32_t o = 0; o < n; ++o) {
            const TAnimationObject& b = entries_[size_t(o)];
            if (o == q || !b.HasLength())
                continue;
            // The predecessor is the path whose end lies nearest to this start, the successor the
            // one whose start lies nearest to this end. With equal distances the strict comparison
            // keeps the earlier entry.
            const double pred = distance(a.StartX, a.StartY, b.EndX, b.EndY);
            if (pred < a.PredDistance) {
                a.PredDistance = pred;
                a.PredIndex = o;
            }
            const double succ = distance(a.EndX, a.EndY, b.StartX, b.StartY);
            if (succ < a.SuccDistance) {
                a.SuccDistance = succ;
                a.SuccIndex = o;
            }
        }
    }

    // The head: a start far from every other end and an end close to another start.
    int32_t head = -1;
    double best = -kFarAway;
    for (int32_t q = 0; q < n; ++q) {
        const TAnimationObject& a = entries_[size_t(q)];
        if (!a.HasLength())
            continue;
        // With a predecessor 100 away and a successor 10 away the score is 100 * 90 / 10 = 900;
        // the other way round it is 10 * -90 / 100 = -9. The floor of 1 avoids a division by zero
        // where two paths touch.
        const double score = a.PredDistance * (a.PredDistance - a.SuccDistance) / std::max(1.0, a.SuccDistance);
        if (score > best) {
            best = score;
            head = q;
        }
    }
    // Negative scores stay above the floor too, so this happens when no entry has a length.
    if (head < 0)
        return;

    std::vector<int32_t> chain = {head};
    entries_[size_t(head)].ChainOrder = 1;
    double total = entries_[size_t(head)].Length;
    for (int32_t current = head;;) {
        const int32_t next = entries_[size_t(current)].SuccIndex;
        // An order number already given ends the chain; without this test two paths that are each
        // other's nearest successor would loop for ever. Paths not reached keep ChainOrder 0.
        if (next < 0 || next >= n || entries_[size_t(next)].ChainOrder != 0 || !entries_[size_t(next)].HasLength())
            break;
        chain.push_back(next);
        entries_[size_t(next)].ChainOrder = int32_t(chain.size());
        total += entries_[size_t(next)].Length;
        current = next;
    }
    // Protects the divisions below; written as a negation, it also stops at a NaN.
    if (!(total > 0))
        return;
    double acc = 0;
    for (int32_t j : chain) {
        TAnimationProperty& p = entries_[size_t(j)].Properties[size_t(pi)];
        // Lengths 30 and 70 give the first path 0 to 0.3 and the second 0.3 to 1, so one starts
        // where the other ends. The clamp catches sums that rounding carries past 1.
        p.Start = std::clamp(acc / total, 0.0, 1.0);
        acc += entries_[size_t(j)].Length;
        p.End = std::clamp(acc / total, 0.0, 1.0);
    }
    // Paths with a length that the chain did not reach get a constant curve instead of a share of
    // the film; chained paths keep the curve they had.
    for (TAnimationObject& e : entries_)
        if (e.HasLength() && e.ChainOrder == 0)
            e.Properties[size_t(pi)].ChronoType = ChronoAlways100;
}

void TAnimationList::BuildCameraMovements(TCameraMovement& table, const TVideoTime& duration,
                                          const TObjectIdIndex& objects) const
{
    int32_t k = 0;
    for (int32_t j = 0; j < Count(); ++j) {
        const TAnimationObject& e = entries_[size_t(j)];
        if (!e.IsPath)
            continue;
        // Rows count the paths from 1, while j is the place in the whole list: for a path, a
        // picture and a path, rows 1 and 2 carry the entries 0 and 2.
        ++k;
        table.Row(k).ObjectIndex = j;
        e.AddCameraMovement(table, j, k, objects.Find(e.ObjectID), duration);
    }
}

bool TAnimationList::PathTipAt(int32_t& x, int32_t& y, int32_t index, double fraction,
                               const TObjectList& objects) const
{
    // The index may come from the camera table, where no path is possible; x and y are then left
    // as they were.
    if (index < 0 || index >= Count())
        return false;
    const TAnimationObject& e = entries_[size_t(index)];
    const TPathObject* path = AsPath(objects.FindObject(e.ObjectID));
    const int32_t pi = TPathObject::ProgressPropertyIndex();
    if (!path || pi >= e.PropertyCount())
        return false;
    // The share the renderer draws: the sanitised progress of the map's path.
    const double progress = SanePathStyle(path->GetStyle()).Progress;
    // The curve runs over the part of the path the map shows: a value of 50 with a progress of 80
    // puts the tip at 40 percent of the path.
    path->PointAtPercent(x, y, e.ValueAt(pi, fraction) * progress / 100.0);
    return true;
}

// Takes the tip of the path followed in this frame and pulls it toward the tip of the path
// followed before, with a weight that fades over one second, so the camera glides between paths
// instead of jumping.
bool TAnimationList::CameraPointAt(int32_t& x, int32_t& y, double fraction, const TAnimationSettings& settings,
                                   const TObjectList& objects, const TCameraMovement& table) const
{
    const TVideoTime& duration = settings.Duration;
    const int32_t f = duration.FrameAtFraction(fraction);
    const int32_t p = table.CameraPathAtFrame(f);
    if (!PathTipAt(x, y, p, fraction, objects))
        return false;
    const int32_t r = checked::Round(duration.FrameRate);
    int32_t steps = 0, q = -1, x2 = 0, y2 = 0;
    if (table.FindPreviousCameraPath(p, f, r, steps, q) && PathTipAt(x2, y2, q, fraction, objects)) {
        // At 25 frames a second, 6 steps are 0.24 s and give the weight 0.76, so a tip 100 to the
        // right pulls by 76; from 25 steps on the pull is 0. With a rate of 0 the division is
        // avoided: any step gives weight 0, none gives weight 1.
        const double back = r == 0 ? (steps != 0 ? 1e20 : 0.0) : double(steps) / r;
        const double w = std::clamp(1.0 - back, 0.0, 1.0);
        int32_t dx = checked::Round((double(x2) - x) * w);
        int32_t dy = checked::Round((double(y2) - y) * w);
        // The pull is held to a quarter of the film size each way, which keeps the followed tip in
        // view: at a width of 640, dx stays within -160 to 160.
        const int32_t maxX = settings.Width / 4, maxY = settings.Height / 4;
        if (std::abs(dx) > maxX)
            dx = dx < 0 ? -maxX : maxX;
        if (std::abs(dy) > maxY)
            dy = dy < 0 ? -maxY : maxY;
        x += dx;
        y += dy;
    }
    return true;
}

namespace {
// One animated object's placements in the current frame, through its Flash state.
class TFlashPlacement : public TFlashObjectTarget {
public:
    // Holds references alone and is made for a single DrawOnFlash call; the Flash state belongs to
    // the list entry.
    TFlashPlacement(TFlashMaker& maker, TFlashObj& obj) : maker_(maker), obj_(obj) {}
    void PlaceWithOpacity(int32_t x, int32_t y, int32_t opacity) override { maker_.PlaceWithOpacity(obj_, x, y, opacity); }
    void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec& layer) override
    {
        maker_.PlacePathLayer(obj_, twips, layer);
    }

private:
    TFlashMaker& maker_;
    TFlashObj& obj_;
};

// The last entry of each ID, as FindById finds it.
std::unordered_map<int32_t, TAnimationObject*> EntriesById(std::vector<TAnimationObject>& entries)
{
    std::unordered_map<int32_t, TAnimationObject*> byId;
    // These pointers lead into the vector, so the map must not outlive a change in the number of
    // entries; callers build it anew each time.
    for (TAnimationObject& e : entries)
        byId[e.ObjectID] = &e;
    return byId;
}
} // namespace

void TAnimationList::CreateFlashObjects()
{
    for (TAnimationObject& e : entries_) {
        // The kind follows the entry's IsPath, while AddFlashObjects asks the object itself;
        // BuildFromObjects and SyncWithObjects keep the two in step.
        if (e.IsPath)
            e.FlashObject.Object = std::make_unique<TFlashObjPath>();
        else
            e.FlashObject.Object = std::make_unique<TFlashObjRG>();
    }
}

void TAnimationList::FreeFlashObjects()
{
    // From here on AddFlashObjects and DrawFlashFrame skip these entries until the state is
    // created again.
    for (TAnimationObject& e : entries_)
        e.FlashObject.Object.reset();
}

void TAnimationList::AddFlashObjects(TFlashMaker& maker, const TObjectList& objects)
{
    const auto byId = EntriesById(entries_);
    // Goes by the objects' order, not the entries', as DrawFlashFrame does.
    for (int32_t i = 0; i < objects.Count(); ++i) {
        TVectorObject& o = objects.GetObject(i);
        const auto it = byId.find(o.GetId());
        if (it == byId.end() || !it->second->FlashObject.Object)
            continue;
        TFlashObj& flash = *it->second->FlashObject.Object;
        // A path just reserves depths for its layers here, as its lines change with the frames;
        // another object hands over its bitmap.
        if (const TPathObject* path = AsPath(&o))
            maker.ReservePathDepths(flash, path->FlashLayerCount());
        else
            AddAlphaRasterImage(maker, flash, o.GetBitmap());
    }
}

void TAnimationList::DrawFlashFrame(TFlashMaker& maker, const TObjectList& workObjects, int32_t marginWidth,
                                    int32_t marginHeight, int32_t left, int32_t top)
{
    const auto byId = EntriesById(entries_);
    // Expects the working objects as ApplyAt left them for this frame. Objects without an entry or
    // without Flash state are not placed.
    for (int32_t i = 0; i < workObjects.Count(); ++i) {
        TVectorObject& o = workObjects.GetObject(i);
        const auto it = byId.find(o.GetId());
        if (it == byId.end() || !it->second->FlashObject.Object)
            continue;
        TFlashPlacement target(maker, *it->second->FlashObject.Object);
        o.DrawOnFlash(target, marginWidth, marginHeight, left, top);
    }
}
