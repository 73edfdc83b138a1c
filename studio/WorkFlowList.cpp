/*
 * Stores changes as entries in order of age, with Index marking the last one still in effect. Push
 * cuts what was undone, appends and trims the front, while undo and redo only copy an entry's
 * state out; moving Index afterwards is left to the caller.
 */
#include "studio/WorkFlowList.h"

#include "base/RangeError.h"

TWorkFlowListALChanged::TWorkFlowListALChanged(const TAnimationList& beforeList,
                                               const TAnimationList& afterList,
                                               const TAnimationSettings& beforeSettings,
                                               const TAnimationSettings& afterSettings)
{
    BeforeList.Assign(beforeList);
    AfterList.Assign(afterList);
    BeforeSettings.Assign(beforeSettings);
    AfterSettings.Assign(afterSettings);
}

void TWorkFlowListALChanged::Undo(TAnimationList& targetList, TAnimationSettings& targetSettings)
{
    targetList.Assign(BeforeList);
    targetSettings.Assign(BeforeSettings);
}

void TWorkFlowListALChanged::Redo(TAnimationList& targetList, TAnimationSettings& targetSettings)
{
    targetList.Assign(AfterList);
    targetSettings.Assign(AfterSettings);
}

TWorkFlowListAction& TWorkFlowList::Get(int32_t i)
{
    if (i < 0 || i >= Count())
        throw RangeError("undo entry " + std::to_string(i) + " outside the history");
    return *entries_[size_t(i)];
}

void TWorkFlowList::Delete(int32_t i)
{
    // Called for its range check alone; Index is not adjusted here.
    Get(i);
    entries_.erase(entries_.begin() + i);
}

void TWorkFlowList::ClearAll()
{
    FreeAll();
    Index = -1;
}

void TWorkFlowList::CutRedoTail()
{
    // Going from the back keeps the positions still to be deleted valid.
    for (int32_t i = Count() - 1; i > Index && i >= 0; --i)
        Delete(i);
    // One past the last entry for now, which is where Push appends: of three entries with Index 0
    // one stays, and Index becomes 1.
    Index = Count();
}

void TWorkFlowList::DropOldest()
{
    if (Count() > MaxEntries) {
        Delete(0);
        // The entries move down one place: 100 entries with Index 99 become 99 with Index 98.
        --Index;
    }
}

void TWorkFlowList::Push(const TAnimationList& beforeList, const TAnimationList& afterList,
                         const TAnimationSettings& beforeSettings,
                         const TAnimationSettings& afterSettings)
{
    CutRedoTail();
    entries_.push_back(
        std::make_unique<TWorkFlowListALChanged>(beforeList, afterList, beforeSettings, afterSettings));
    DropOldest();
}

void TWorkFlowList::UndoAt(TAnimationList& targetList, TAnimationSettings& targetSettings, int32_t i)
{
    Get(i).Undo(targetList, targetSettings);
}

void TWorkFlowList::RedoAt(TAnimationList& targetList, TAnimationSettings& targetSettings, int32_t i)
{
    Get(i).Redo(targetList, targetSettings);
}
