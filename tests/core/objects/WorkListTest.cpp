// The undo history: 100 mixed steps undone and redone back to identical
// documents, trimming by count and by memory, linked pairs, merges and the
// view's stacking-order steps.
#include <gtest/gtest.h>

#include <vector>

#include "core/settings/HostedInStudio.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "platform/BinaryStream.h"
#include "core/settings/MapSettings.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/CoreFixture.h"

namespace {

// Performs edits in two stages: a helper changes MapObjects or the current settings, then reports
// the change to ProcessManager, which records it in WorkList. Step goes the other way and replays
// a recorded change. All of this works on globals, so they are reset both before and after each
// test.
class WorkListTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ResetMapSettings(CurrentMapSettings());
        // An empty source brings back the machine's real memory size. A tiny budget left by
        // another test would trim the history here.
        TMemoryManager::SetPhysicalMemorySource({});
    }
    void TearDown() override
    {
        TMemoryManager::SetPhysicalMemorySource({});
        // The view is a member and is destroyed after TearDown, so the global pointer to it has to
        // go first.
        SetMainMapImage(nullptr);
        ResetMapSettings(CurrentMapSettings());
        CoreFixture::TearDown();
    }

    // The document as bytes: settings record, edit list, objects.
    static QByteArray State()
    {
        BinaryStream s;
        s.WriteRecord(StoredMapSettingsRec(CurrentMapSettings()));
        CurrentGenEditList().Save(s);
        // The resets below run on a copy, because the live objects still need their view indexes
        // to stay tied to the view.
        TObjectList copy;
        copy.CopyFrom(*MapObjects);
        // What the view and the display make of the objects is not the document.
        copy.ResetDisplayStates();
        copy.ClearViewIndexes();
        copy.SaveToStream(s);
        return s.Data();
    }

    // Applies one undo or redo as the main window does.
    bool Step(bool undo)
    {
        // Undo and Redo hand object changes back in these lists, and the caller has to apply them.
        // When there is no step to run they return false, and the position stays where it is.
        TObjectList changes;
        TWorkListResultRec result;
        const bool ran = undo ? ProcessManager->Undo(CurrentMapSettings(), changes, result)
                              : ProcessManager->Redo(CurrentMapSettings(), changes, result);
        if (!ran)
            return false;
        if (result.ObjectsChanged)
            MapObjects->ApplyChanges(view, changes, result.ObjectChangeKind);
        // The position moves after the change has been applied, since Undo and Redo pick their
        // step by it.
        if (undo)
            ProcessManager->StepBack();
        else
            ProcessManager->StepForward();
        return true;
    }

    void Insert(const char* text)
    {
        TObjectList added;
        added.AddCopy(*samples::Text(text));
        MapObjects->ApplyChanges(view, added, ChangeInsert);
        // An insert leaves the edit list alone, so the same list serves as the state before and
        // after.
        ProcessManager->ObjectsInserted(added, CurrentGenEditList(), CurrentGenEditList());
    }

    // Needs at least one object. The two lists hold separate copies and just the second gets the
    // new opacity, so the step knows both states.
    void ChangeLast(int32_t opacity)
    {
        TObjectList before, after;
        TVectorObject& o = MapObjects->GetObject(MapObjects->Count() - 1);
        before.AddCopy(o);
        after.AddCopy(o).SetOpacity(opacity);
        MapObjects->ApplyChanges(view, after, ChangeUpdate);
        ProcessManager->ObjectsChanged(before, after, CurrentGenEditList());
    }

    void DeleteLast()
    {
        TObjectList gone;
        gone.AddCopy(MapObjects->GetObject(MapObjects->Count() - 1));
        // The list has to be copied before the entry is added, or the step would hold the same
        // list twice. The added entry makes undo restore the edit list as well as the object,
        // which State checks.
        const TObjectListGenEdit before = CurrentGenEditList();
        CurrentGenEditList().Add("DSS" + std::to_string(gone.GetObject(0).GetId()));
        MapObjects->ApplyChanges(view, gone, ChangeDelete);
        ProcessManager->ObjectsDeleted(gone, before, CurrentGenEditList());
    }

    void ChangeSettings(int32_t width)
    {
        // The holder takes the old settings before the width is overwritten, as the step needs
        // both. InitMapSettings and DoneMapSettings must be paired around its use.
        TMapSettingsHolder before;
        InitMapSettings(before);
        AssignMapSettings(before, CurrentMapSettings());
        CurrentMapSettings().Rec.MapWidth = width;
        ProcessManager->MapSizeChanged(before, CurrentMapSettings());
        DoneMapSettings(before);
    }

    TRGImage view;
};

TEST_F(WorkListTest, HundredMixedStepsUndoAndRedoToIdenticalDocuments)
{
    view.ShowRG(*samples::Raster(200, 100, 0x808080));
    // states[k] is the document after k steps, with the untouched one at 0.
    std::vector<QByteArray> states{State()};
    for (int i = 0; i < 100; ++i) {
        // Each round of five inserts two objects and deletes one, so ChangeLast and DeleteLast
        // find an object to work on, and 20 objects remain at the end.
        switch (i % 5) {
        case 0: case 1: Insert(("T" + std::to_string(i)).c_str()); break;
        case 2: ChangeLast(i); break;
        case 3: ChangeSettings(100 + i); break;
        case 4: DeleteLast(); break;
        }
        states.push_back(State());
    }
    ASSERT_EQ(WorkList->Count(), 99);           // the 100th step dropped the oldest
    EXPECT_EQ(WorkList->Position(), 98);
    // Undoing step i + 1 must lead back to states[i]. The 99 steps left reach down to states[1];
    // states[0] is out of reach because step 1 was dropped.
    for (int i = 99; i >= 1; --i) {
        ASSERT_TRUE(Step(true)) << i;
        ASSERT_EQ(State(), states[size_t(i)]) << "after undoing step " << i + 1;
    }
    EXPECT_FALSE(Step(true));                   // the first step is gone
    // The first redo leads from states[1] to states[2].
    for (int i = 2; i <= 100; ++i) {
        ASSERT_TRUE(Step(false)) << i;
        ASSERT_EQ(State(), states[size_t(i)]) << "after redoing step " << i;
    }
    EXPECT_FALSE(Step(false));
}

TEST_F(WorkListTest, UndoneStepsGiveWayToANewOne)
{
    Insert("a");
    Insert("b");
    Insert("c");
    ASSERT_TRUE(Step(true));
    ASSERT_TRUE(Step(true));
    // After two undos the position is 0, at "a". The new step cuts off "b" and "c", which leaves
    // "a" and "d" and nothing to redo.
    Insert("d");
    EXPECT_EQ(WorkList->Count(), 2);
    EXPECT_EQ(WorkList->Position(), 1);
    EXPECT_FALSE(Step(false));
}

TEST_F(WorkListTest, UndoOfAnInsertDeletesAndOfADeleteInserts)
{
    Insert("a");
    DeleteLast();
    TObjectList changes;
    TWorkListResultRec r;
    // Steps are addressed by index here: 0 is the insert and 1 the delete. The results are
    // inspected and not applied to the document.
    WorkList->UndoAt(CurrentMapSettings(), changes, r, 1);
    EXPECT_EQ(r.ObjectChangeKind, ChangeInsert);
    WorkList->UndoAt(CurrentMapSettings(), changes, r, 0);
    EXPECT_EQ(r.ObjectChangeKind, ChangeDelete);
    EXPECT_EQ(r.ObjectsChanged, 1);
    WorkList->RedoAt(CurrentMapSettings(), changes, r, 0);
    EXPECT_EQ(r.ObjectChangeKind, ChangeInsert);
    // The same list went through three calls. A count of 1 shows that each call replaces its
    // contents instead of adding to them.
    EXPECT_EQ(changes.Count(), 1);
}

TEST_F(WorkListTest, LinkedStepsLeaveAndUndoTogether)
{
    TObjectList one;
    one.AddCopy(*samples::Text("p"));
    const TObjectListGenEdit& g = CurrentGenEditList();
    // A linked pair first, then 98 more: the 100th entry pushes the pair out at once.
    WorkList->AddObjectChange(one, one, ChangeDelete, g, g, false, true);
    // The last two arguments link a step to the one before it for undo and to the one after it for
    // redo. Linked tells the caller to carry on with that neighbour: it is set after undoing step
    // 1 or redoing step 0, and clear once the pair's other end has been reached.
    WorkList->AddObjectChange(one, one, ChangeUpdate, g, g, true, false);
    TObjectList changes;
    TWorkListResultRec r;
    WorkList->UndoAt(CurrentMapSettings(), changes, r, 1);
    EXPECT_EQ(r.Linked, 1);
    WorkList->UndoAt(CurrentMapSettings(), changes, r, 0);
    EXPECT_EQ(r.Linked, 0);
    WorkList->RedoAt(CurrentMapSettings(), changes, r, 0);
    EXPECT_EQ(r.Linked, 1);
    // 2 + 97 = 99 entries just fit.
    for (int i = 0; i < 97; ++i)
        WorkList->AddObjectChange(one, one, ChangeUpdate, g, g, false, false);
    EXPECT_EQ(WorkList->Count(), 99);
    WorkList->AddObjectChange(one, one, ChangeUpdate, g, g, false, false);
    // One entry too many removes two: 100 - 2 = 98. Dropping the first of the pair alone would
    // leave a step at the front that is linked to one no longer there.
    EXPECT_EQ(WorkList->Count(), 98);
    EXPECT_EQ(WorkList->Position(), 97);
    EXPECT_FALSE(WorkList->GetAction(0).UndoLinked);
}

TEST_F(WorkListTest, MemoryBudgetTrimsTheOldest)
{
    TObjectList one;
    one.AddCopy(*samples::Text("m"));
    const TObjectListGenEdit& g = CurrentGenEditList();
    // The budget is in bytes: 8,000,000 KB of memory would give 800,000,000 + 50,000,000 =
    // 850,000,000.
    EXPECT_EQ(TMemoryManager::GetUndoMemoryBudget(), TMemoryManager::PhysicalMemoryKB() * 100 + 50000000);
    EXPECT_GT(TMemoryManager::PhysicalMemoryKB(), 0);
    // No memory at all: the budget is 50,000,000 bytes; each object step costs
    // 20,000 + both lists' sizes.
    TMemoryManager::SetPhysicalMemorySource([] { return int64_t(0); });
    for (int i = 0; i < 60; ++i)
        WorkList->AddObjectChange(one, one, ChangeUpdate, g, g, false, false);
    // The same list is passed as before and after, so its size counts twice.
    EXPECT_EQ(WorkList->GetAction(0).Cost, 20000 + 2 * one.MemorySize());
    EXPECT_EQ(WorkList->Count(), 60);
    // View steps cost 1,000,000 each: 50 of them fill the budget alone.
    for (int i = 0; i < 50; ++i)
        WorkList->AddImageChange();
    // The 50 view steps cost exactly 50,000,000, which still fits, since trimming starts above the
    // budget. The 60 older object steps had to go to make room.
    EXPECT_EQ(WorkList->Count(), 50);
    EXPECT_LE(WorkList->TotalCost(), 50000000);
    EXPECT_EQ(WorkList->Position(), 49);
    // A step larger than the whole budget leaves an empty history.
    WorkList->Clear();
    // -500,001 * 100 + 50,000,000 = -100, so even a total cost of 0 is above the budget. Trimming
    // has to stop at the empty list, with the position at -1.
    TMemoryManager::SetPhysicalMemorySource([] { return int64_t(-500001); });   // budget below 0
    WorkList->AddObjectChange(one, one, ChangeUpdate, g, g, false, false);
    EXPECT_EQ(WorkList->Count(), 0);
    EXPECT_EQ(WorkList->Position(), -1);
}

TEST_F(WorkListTest, SettingsStepsHoldTownSymbolsOnlyWhenChanged)
{
    TMapSettingsHolder a, b;
    InitMapSettings(a);
    InitMapSettings(b);
    b.Rec.MapWidth = 77;
    // Just the map width differs, so the step leaves the town symbols out and its cost stays at
    // the base amount.
    WorkList->AddMapSettingsChange(a, b, a.GenEditList, b.GenEditList);
    EXPECT_EQ(WorkList->GetAction(0).Cost, 13728);
    // One changed symbol is enough for the next step to hold the town symbols, which raises its
    // cost.
    b.TownSymbol(1).Rec.Size = 99;
    b.TownSymbol(1).Rec.HasRaster = 1;
    b.TownSymbol(1).Pictures.Raster = samples::Raster(10, 10, 0x123456);
    WorkList->AddMapSettingsChange(a, b, a.GenEditList, b.GenEditList);
    EXPECT_GT(WorkList->GetAction(1).Cost, 13728);
    EXPECT_TRUE(static_cast<TWorkListMSChanged&>(WorkList->GetAction(1)).HoldsTownSymbols);
    DoneMapSettings(a);
    DoneMapSettings(b);
}

// A merge after an undo must not edit the undone step: it becomes a new step.
TEST_F(WorkListTest, MergeAfterUndoRecordsANewStep)
{
    view.ShowRG(*samples::Raster(200, 100, 0x808080));
    Insert("x");
    ChangeLast(10);
    const QByteArray changed = State();
    // The insert is now the current step, and the opacity change waits behind it for a redo.
    ASSERT_TRUE(Step(true));
    TObjectList before, after;
    before.AddCopy(MapObjects->GetObject(0));
    after.AddCopy(MapObjects->GetObject(0)).SetOpacity(20);
    ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    EXPECT_EQ(WorkList->Count(), 2);   // the redo tail was cut, the change recorded anew
    EXPECT_EQ(WorkList->Position(), 1);
    EXPECT_EQ(static_cast<TWorkListOLChanged&>(WorkList->GetAction(1)).ObjectsAfter.GetObject(0).GetOpacity(), 20);
    // Right after a step, a merge folds into it.
    after.GetObject(0).SetOpacity(30);
    // The count stays at 2 and the step now shows 30 instead of 20, so a run of merges ends up as
    // one step.
    ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    EXPECT_EQ(WorkList->Count(), 2);
    EXPECT_EQ(static_cast<TWorkListOLChanged&>(WorkList->GetAction(1)).ObjectsAfter.GetObject(0).GetOpacity(), 30);
    (void)changed;
}

TEST_F(WorkListTest, ViewStepsRestoreTheStackingOrderWhileTheStoreHoldsThem)
{
    view.ShowRG(*samples::Raster(200, 100, 0x808080));
    // The snapshot calls below take no view, so they need this global to find the one being
    // arranged.
    SetMainMapImage(&view);
    Insert("back");
    Insert("front");
    const int32_t backId = MapObjects->GetObject(0).GetId();
    // The arranging calls act on the selection, so the back object is selected first, by its view
    // index and not by its place in the list.
    view.SelectObject(MapObjects->GetObject(0).GetViewIndex());
    // The snapshot has to be taken before the order changes and ViewArranged called after it, so
    // that the step can restore both sides.
    ProcessManager->SaveViewSnapshot();
    view.BringSelectedToFront();
    ProcessManager->ViewArranged();
    EXPECT_EQ(MapObjects->GetObject(1).GetId(), backId);
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(MapObjects->GetObject(0).GetId(), backId);   // z order read back from the view
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(MapObjects->GetObject(1).GetId(), backId);
    // More than 50 later snapshots: the step's own have left the store.
    ASSERT_TRUE(Step(true));
    ASSERT_TRUE(Step(false));
    // Two snapshots a round make 52, more than the store keeps.
    for (int i = 0; i < 26; ++i) {
        ProcessManager->SaveViewSnapshot();
        view.SendSelectedToBack();
        ProcessManager->ViewArranged();
    }
    // Undoes the 26 later steps, so that the first arranging step is the next one to undo.
    for (int i = 0; i < 26; ++i)
        ASSERT_TRUE(Step(true));
    const int32_t frontNow = MapObjects->GetObject(1).GetId();
    // The step still succeeds and moves the position, although it can't restore the order any
    // more.
    ASSERT_TRUE(Step(true));   // its snapshots are gone: nothing visible happens
    EXPECT_EQ(MapObjects->GetObject(1).GetId(), frontNow);
}

TEST_F(WorkListTest, AvailabilityFollowsThePositionAndSelection)
{
    HostedInStudio = false;
    view.ShowRG(*samples::Raster(200, 100, 0x808080));
    SetMainMapImage(&view);
    ProcessManager->UpdateActions();
    EXPECT_EQ(ProcessManager->UndoAvailable, 0);
    EXPECT_EQ(ProcessManager->RedoAvailable, 0);
    Insert("a");
    EXPECT_EQ(ProcessManager->UndoAvailable, 1);
    EXPECT_EQ(ProcessManager->Modified, 1);
    ProcessManager->DocumentSaved();
    EXPECT_EQ(ProcessManager->Modified, 0);
    EXPECT_EQ(WorkList->Count(), 1);   // saving keeps the history
    // Undoing past the save makes the document differ from the saved one, so it counts as modified
    // again.
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(ProcessManager->Modified, 1);
    EXPECT_EQ(ProcessManager->UndoAvailable, 0);
    EXPECT_EQ(ProcessManager->RedoAvailable, 1);
    ASSERT_TRUE(Step(false));
    view.SelectObject(MapObjects->GetObject(0).GetViewIndex());
    ProcessManager->SelectionChanged();
    EXPECT_EQ(ProcessManager->SelectionPresent, 1);
    EXPECT_EQ(ProcessManager->CutCopyAvailable, 1);
    // Path editing turns off cut, copy and arrange even though the selection itself stays.
    ProcessManager->SetModePathEdit();
    EXPECT_EQ(ProcessManager->CutCopyAvailable, 0);
    EXPECT_EQ(ProcessManager->ArrangeAvailable, 0);
    EXPECT_EQ(ProcessManager->SelectionPresent, 1);
    // The recorded steps belong to the previous document, so loading empties the history, unlike
    // saving.
    ProcessManager->DocumentLoaded();
    EXPECT_EQ(WorkList->Count(), 0);
    EXPECT_EQ(ProcessManager->UndoAvailable, 0);
}

} // namespace
