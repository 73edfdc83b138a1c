#pragma once
// The undo history: a list of steps with a current position. A step holds what
// is needed to go back and forth over one user action: the map settings before
// and after, the objects before and after, or the number of a snapshot in the
// map view's own undo store (stacking order). At most 99 steps are kept, and
// beyond that only as many as the memory budget (from the machine's physical
// memory) allows; linked steps (two entries of one action) leave together.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/objects/ObjectList.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/MapSettings.h"

class TRGImage;

class TMemoryManager {
public:
    // The machine's physical memory in kilobytes x 100 + 50,000,000 (64-bit).
    static int64_t GetUndoMemoryBudget();
    // Total physical memory in kilobytes, from the system.
    static int64_t PhysicalMemoryKB();
    // Tests stand in for the system's figure (an empty function goes back to it).
    static void SetPhysicalMemorySource(std::function<int64_t()> kilobytes);
};

class TWorkListAction {
public:
    virtual ~TWorkListAction() = default;
    // The base sets the result's three change flags false and its linked flag
    // from the undo-linked, respectively redo-linked flag.
    virtual void Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result);
    virtual void Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result);

    std::unique_ptr<TObjectListGenEdit> GenEditBefore;   // absent in view-image steps
    std::unique_ptr<TObjectListGenEdit> GenEditAfter;
    bool UndoLinked = false;   // after undoing this one, undo the one before too
    bool RedoLinked = false;   // after redoing this one, redo the one after too
    int64_t Cost = 0;
};

class TWorkListMSChanged : public TWorkListAction {
public:
    TWorkListMSChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after,
                       const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter);
    ~TWorkListMSChanged() override;
    void Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;
    void Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;

    TMapSettingsHolder SettingsBefore;
    TMapSettingsHolder SettingsAfter;
    // False when the step left the six town symbols alone: then neither copy holds them.
    bool HoldsTownSymbols = false;

private:
    void Apply(const TMapSettingsHolder& from, const TObjectListGenEdit& genEdit, TMapSettingsHolder& settings) const;
};

class TWorkListOLChanged : public TWorkListAction {
public:
    TWorkListOLChanged(const TObjectList& before, const TObjectList& after, uint8_t changeKind,
                       const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter);
    void Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;
    void Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;
    // The after objects become clones of the given ones (cost and caches as they were).
    void ReplaceAfter(const TObjectList& after);

    TObjectList ObjectsBefore;
    TObjectList ObjectsAfter;
    uint8_t ChangeKind = ChangeUpdate;   // 0 inserted, 1 changed, 2 deleted
};

class TWorkListImageChanged : public TWorkListAction {
public:
    TWorkListImageChanged(int32_t stepNumber, const int32_t& viewStepCounter);
    void Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;
    void Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result) override;

    int32_t StepNumber;

private:
    void Restore(int32_t stepsFromNewest) const;
    const int32_t& viewStepCounter_;
};

class TWorkList {
public:
    static constexpr int32_t MaxEntries = 99;

    TWorkList() = default;
    TWorkList(const TWorkList&) = delete;
    TWorkList& operator=(const TWorkList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(actions_.size()); }
    // The entry the next undo takes back; -1 when none.
    int32_t Position() const { return position_; }
    void SetPosition(int32_t position) { position_ = position; }
    int32_t ViewStepCounter() const { return viewStepCounter_; }

    TWorkListAction& GetAction(int32_t index) const;
    void DeleteAction(int32_t index);
    void FreeActions();
    // Empty, position -1, view step counter 0, the map view's undo store emptied.
    void Clear();
    int64_t TotalCost() const;
    // Frees the entries after the position; position := entry count.
    void CutRedoTail();
    void Trim();

    void AddMapSettingsChange(const TMapSettingsHolder& before, const TMapSettingsHolder& after,
                              const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter);
    void AddObjectChange(const TObjectList& before, const TObjectList& after, uint8_t changeKind,
                         const TObjectListGenEdit& genEditBefore, const TObjectListGenEdit& genEditAfter,
                         bool undoLinked, bool redoLinked);
    void AddImageChange();
    // The last entry (not the one at the position), when it is an object change,
    // takes clones of the objects as its after objects.
    void ReplaceLastAfterList(const TObjectList& after);
    // Whether the last entry is an object change and the position is on it, so
    // that a merge edits the step the user just made.
    bool CanMergeIntoLast() const;

    void UndoAt(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result, int32_t index);
    void RedoAt(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result, int32_t index);

private:
    void Append(std::unique_ptr<TWorkListAction> action);
    void DropOldest();

    std::vector<std::unique_ptr<TWorkListAction>> actions_;
    int32_t position_ = -1;
    int32_t viewStepCounter_ = 0;
};
