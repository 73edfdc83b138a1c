/*
 * Keeps the undo history as a vector of steps with one current position, and applies single steps
 * backwards or forwards to the settings and objects the caller passes in. Each new step goes
 * through Append, which cuts the undone steps after the position, puts the new one at the end and
 * trims the oldest by count and memory cost. UndoAt and RedoAt run just the step at an index and
 * fill the result record; moving the position and following the link flag is left to the caller.
 * Image steps hold a number instead of data and share the list's view step counter by reference.
 */
#include "core/objects/WorkList.h"

#include <unistd.h>

#include "core/graphics/MapView.h"
#include "core/objects/PathObject.h"
#include "base/RangeError.h"

namespace {

// A function-local static is built on the first call, so the source can be used even while other
// statics are still being initialised.
std::function<int64_t()>& PhysicalMemorySource()
{
    static std::function<int64_t()> source;
    return source;
}

// Undo entries keep objects small: no display state, no rendered path pictures.
void Slim(TObjectList& list)
{
    list.ResetDisplayStates();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (auto* path = dynamic_cast<TPathObject*>(&list.GetObject(i)))
            path->ClearRendered();
}

} // namespace

int64_t TMemoryManager::PhysicalMemoryKB()
{
    if (PhysicalMemorySource())
        return PhysicalMemorySource()();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A failed query gives -1 and ends as 0 here, which leaves the undo budget at its fixed
    // 50,000,000.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Dividing the page size first keeps the product small: 2,000,000 pages of 4096 bytes give
    // 2,000,000 * 4 = 8,000,000 KB.
    return static_cast<int64_t>(pages) * (static_cast<int64_t>(pageSize) / 1024);
}

// Trim compares this with the summed Cost values; 8,000,000 KB give 850,000,000.
int64_t TMemoryManager::GetUndoMemoryBudget() { return PhysicalMemoryKB() * 100 + 50000000; }

void TMemoryManager::SetPhysicalMemorySource(std::function<int64_t()> kilobytes)
{
    PhysicalMemorySource() = std::move(kilobytes);
}

// Derived steps call this first and raise their own flag afterwards, because it clears all three.
// ObjectChangeKind stays as it came in, so it has a meaning only when ObjectsChanged is 1.
void TWorkListAction::Undo(TMapSettingsHolder&, TObjectList&, TWorkListResultRec& result)
{
    result.SettingsChanged = 0;
    result.ObjectsChanged = 0;
    result.ViewImageChanged = 0;
    result.Linked = UndoLinked ? 1 : 0;
}

void TWorkListAction::Redo(TMapSettingsHolder&, TObjectList&, TWorkListResultRec& result)
{
    result.SettingsChanged = 0;
    result.ObjectsChanged = 0;
    result.ViewImageChanged = 0;
    result.Linked = RedoLinked ? 1 : 0;
}

TWorkListMSChanged::TWorkListMSChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after,
                                       const TObjectListGenEdit& genEditBefore,
                                       const TObjectListGenEdit& genEditAfter)
{
    InitMapSettings(SettingsBefore);
    InitMapSettings(SettingsAfter);
    GenEditBefore = std::make_unique<TObjectListGenEdit>(genEditBefore);
    GenEditAfter = std::make_unique<TObjectListGenEdit>(genEditAfter);
    // Decided once for the life of the step: Apply picks its assign function by the same flag, so
    // copies made without town symbols are not written back by the full assignment.
    HoldsTownSymbols = !SameTownSymbols(before, after);
    if (HoldsTownSymbols) {
        AssignMapSettings(SettingsBefore, before);
        AssignMapSettings(SettingsAfter, after);
        Cost = MapSettingsMemorySize(before, true) + MapSettingsMemorySize(after, true);
    } else {
        AssignMapSettingsNoTownSymbols(SettingsBefore, before);
        AssignMapSettingsNoTownSymbols(SettingsAfter, after);
        Cost = 2 * static_cast<int64_t>(sizeof(TMapSettingsRec));
    }
}

TWorkListMSChanged::~TWorkListMSChanged()
{
    DoneMapSettings(SettingsBefore);
    DoneMapSettings(SettingsAfter);
}

// When the step holds no town symbols, the target keeps the ones it has now. GenEditList comes
// from the step's own separate copy in both cases.
void TWorkListMSChanged::Apply(const TMapSettingsHolder& from, const TObjectListGenEdit& genEdit,
                               TMapSettingsHolder& settings) const
{
    if (HoldsTownSymbols)
        AssignMapSettings(settings, from);
    else
        AssignMapSettingsNoTownSymbols(settings, from);
    settings.GenEditList.Assign(genEdit);
}

void TWorkListMSChanged::Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Undo(settings, objects, result);
    result.SettingsChanged = 1;
    Apply(SettingsBefore, *GenEditBefore, settings);
}

void TWorkListMSChanged::Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Redo(settings, objects, result);
    result.SettingsChanged = 1;
    Apply(SettingsAfter, *GenEditAfter, settings);
}

TWorkListOLChanged::TWorkListOLChanged(const TObjectList& before, const TObjectList& after, uint8_t changeKind,
                                       const TObjectListGenEdit& genEditBefore,
                                       const TObjectListGenEdit& genEditAfter)
    : ChangeKind(changeKind)
{
    GenEditBefore = std::make_unique<TObjectListGenEdit>(genEditBefore);
    GenEditAfter = std::make_unique<TObjectListGenEdit>(genEditAfter);
    // Measured on the lists passed in, before the copies are slimmed, and not worked out again by
    // ReplaceAfter.
    Cost = 20000 + before.MemorySize() + after.MemorySize();
    ObjectsBefore.CopyFrom(before);
    ObjectsAfter.CopyFrom(after);
    Slim(ObjectsBefore);
    Slim(ObjectsAfter);
}

void TWorkListOLChanged::Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Undo(settings, objects, result);
    result.ObjectsChanged = 1;
    // Taking back an insertion is a deletion for whoever applies the result, and the reverse: 0
    // becomes 2, 2 becomes 0, and other values are reported as 1.
    result.ObjectChangeKind = ChangeKind == ChangeInsert   ? ChangeDelete
                              : ChangeKind == ChangeDelete ? ChangeInsert
                                                           : ChangeUpdate;
    objects.CopyFrom(ObjectsBefore);
    settings.GenEditList.Assign(*GenEditBefore);
}

void TWorkListOLChanged::Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Redo(settings, objects, result);
    result.ObjectsChanged = 1;
    result.ObjectChangeKind = ChangeKind;
    objects.CopyFrom(ObjectsAfter);
    settings.GenEditList.Assign(*GenEditAfter);
}

void TWorkListOLChanged::ReplaceAfter(const TObjectList& after) { ObjectsAfter.CopyFrom(after); }

// viewStepCounter_ refers to the counter inside the list, so later increases reach older steps
// too. The step must not outlive that list.
TWorkListImageChanged::TWorkListImageChanged(int32_t stepNumber, const int32_t& viewStepCounter)
    : StepNumber(stepNumber), viewStepCounter_(viewStepCounter)
{
    Cost = 1000000;
}

// Without a view, or with a negative distance, nothing is restored, though the callers have
// already set ViewImageChanged. The stacking order goes to MapObjects, not to the list handed to
// Undo or Redo.
void TWorkListImageChanged::Restore(int32_t stepsFromNewest) const
{
    TRGImage* view = MainMapImage();
    if (!view || stepsFromNewest < 0)
        return;
    if (view->RestoreUndoSnapshot(stepsFromNewest) && MapObjects)
        // The objects take the stacking order the view now shows.
        MapObjects->ReadZOrderFromView(*view);
}

void TWorkListImageChanged::Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Undo(settings, objects, result);
    result.ViewImageChanged = 1;
    // The counter grows by 2 per image step, so each step spans two snapshot places: the state
    // after it at counter - StepNumber, the state before it one older. With two steps the counter
    // is 4: undoing the first (number 2) asks for 4 - 2 + 1 = 3 and redoing it for 2; undoing the
    // second asks for 1 and redoing it for 0.
    Restore(viewStepCounter_ - StepNumber + 1);
}

void TWorkListImageChanged::Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    TWorkListAction::Redo(settings, objects, result);
    result.ViewImageChanged = 1;
    Restore(viewStepCounter_ - StepNumber);
}

TWorkListAction& TWorkList::GetAction(int32_t index) const
{
    // In an empty list the range is 0 to -1, so no index fits.
    checked::InRange(index, 0, Count() - 1, "undo step");
    return *actions_[static_cast<size_t>(index)];
}

// Leaves position_ alone, as FreeActions does; Clear is the one that resets it.
void TWorkList::DeleteAction(int32_t index)
{
    checked::InRange(index, 0, Count() - 1, "undo step");
    actions_.erase(actions_.begin() + index);
}

void TWorkList::FreeActions() { actions_.clear(); }

void TWorkList::Clear()
{
    actions_.clear();
    position_ = -1;
    viewStepCounter_ = 0;
    if (TRGImage* view = MainMapImage())
        view->ClearUndo();
}

int64_t TWorkList::TotalCost() const
{
    int64_t total = 0;
    for (const auto& a : actions_)
        total += a->Cost;
    return total;
}

// Five entries with position 2 become three entries with position 3, one past the last. Append
// then moves the position back onto the entry it adds. Position -1 removes every entry.
void TWorkList::CutRedoTail()
{
    while (Count() > position_ + 1)
        actions_.pop_back();
    position_ = Count();
}

// Needs a non-empty list. A link flag on the oldest entry takes the next one along, so that no
// half of a linked action stays behind. The position falls by one per removed entry and so stays
// on the same step.
void TWorkList::DropOldest()
{
    const TWorkListAction& oldest = *actions_.front();
    if ((oldest.UndoLinked || oldest.RedoLinked) && Count() > 1) {
        actions_.erase(actions_.begin());
        --position_;
    }
    actions_.erase(actions_.begin());
    --position_;
}

void TWorkList::Trim()
{
    // One drop is enough, since Append trims after every single entry: the 100th brings the count
    // back to 99, or to 98 when a linked pair leaves.
    if (Count() > MaxEntries)
        DropOldest();
    // The newest step is not spared: if it alone costs more than the budget, the list ends empty
    // with position -1.
    while (!actions_.empty() && TotalCost() > TMemoryManager::GetUndoMemoryBudget())
        DropOldest();
}

void TWorkList::Append(std::unique_ptr<TWorkListAction> action)
{
    CutRedoTail();
    actions_.push_back(std::move(action));
    position_ = Count() - 1;
    Trim();
}

void TWorkList::AddMapSettingsChange(const TMapSettingsHolder& before, const TMapSettingsHolder& after,
                                     const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter)
{
    Append(std::make_unique<TWorkListMSChanged>(before, after, genEditBefore, genEditAfter));
}

void TWorkList::AddObjectChange(const TObjectList& before, const TObjectList& after, uint8_t changeKind,
                                const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter,
                                bool undoLinked, bool redoLinked)
{
    auto action = std::make_unique<TWorkListOLChanged>(before, after, changeKind, genEditBefore, genEditAfter);
    action->UndoLinked = undoLinked;
    action->RedoLinked = redoLinked;
    Append(std::move(action));
}

void TWorkList::AddImageChange()
{
    CutRedoTail();
    // Raised before the step is built, so that its number equals the new counter. The first
    // argument is copied, the second is bound as a reference. Append cuts again but finds nothing
    // left to remove.
    viewStepCounter_ += 2;
    Append(std::make_unique<TWorkListImageChanged>(viewStepCounter_, viewStepCounter_));
}

void TWorkList::ReplaceLastAfterList(const TObjectList& after)
{
    if (actions_.empty())
        return;
    if (auto* last = dynamic_cast<TWorkListOLChanged*>(actions_.back().get()))
        last->ReplaceAfter(after);
}

bool TWorkList::CanMergeIntoLast() const
{
    // An empty list also has position -1 equal to Count() - 1, so emptiness must be tested before
    // back() is reached.
    return !actions_.empty() && position_ == Count() - 1 &&
           dynamic_cast<const TWorkListOLChanged*>(actions_.back().get()) != nullptr;
}

void TWorkList::UndoAt(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result, int32_t index)
{
    GetAction(index).Undo(settings, objects, result);
}

void TWorkList::RedoAt(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result, int32_t index)
{
    GetAction(index).Redo(settings, objects, result);
}
