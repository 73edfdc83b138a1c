#pragma once
// The studio's undo history. Every entry holds whole copies of the animation
// list and the film settings as they were before and after one change; undo
// copies the before state back into the document, redo the after state. The
// history keeps at most 99 entries, dropping the oldest; there is no memory
// budget.
#include <cstdint>
#include <memory>
#include <vector>

#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"

class TWorkFlowListAction {
public:
    virtual ~TWorkFlowListAction() = default;
    virtual void Undo(TAnimationList& /*targetList*/, TAnimationSettings& /*targetSettings*/) {}
    virtual void Redo(TAnimationList& /*targetList*/, TAnimationSettings& /*targetSettings*/) {}
};

// The one kind of entry: the four copies are owned by the entry.
class TWorkFlowListALChanged : public TWorkFlowListAction {
public:
    TWorkFlowListALChanged(const TAnimationList& beforeList, const TAnimationList& afterList,
                           const TAnimationSettings& beforeSettings,
                           const TAnimationSettings& afterSettings);
    void Undo(TAnimationList& targetList, TAnimationSettings& targetSettings) override;
    void Redo(TAnimationList& targetList, TAnimationSettings& targetSettings) override;

    TAnimationList BeforeList;
    TAnimationList AfterList;
    TAnimationSettings BeforeSettings;
    TAnimationSettings AfterSettings;
};

class TWorkFlowList {
public:
    // The most entries the history keeps.
    static constexpr int32_t MaxEntries = 99;

    int32_t Count() const { return int32_t(entries_.size()); }
    // The entry at i (RangeError outside the list).
    TWorkFlowListAction& Get(int32_t i);
    void Delete(int32_t i);
    void FreeAll() { entries_.clear(); }
    void ClearAll();
    // Deletes the entries after Index (the redo tail); Index becomes the count.
    void CutRedoTail();
    // With 100 or more entries: the first goes and Index moves down by one.
    void DropOldest();
    // Cuts the redo tail, appends the change and drops the oldest; afterwards
    // Index designates the new entry.
    void Push(const TAnimationList& beforeList, const TAnimationList& afterList,
              const TAnimationSettings& beforeSettings, const TAnimationSettings& afterSettings);
    void UndoAt(TAnimationList& targetList, TAnimationSettings& targetSettings, int32_t i);
    void RedoAt(TAnimationList& targetList, TAnimationSettings& targetSettings, int32_t i);

    // The entry the next Undo reverts; -1 when there is none.
    int32_t Index = -1;

private:
    std::vector<std::unique_ptr<TWorkFlowListAction>> entries_;
};
