// The studio's undo history and workflow state: whole-state entries, the cut
// redo tail, the 99-entry bound, and the order each notification refreshes in.
#include <gtest/gtest.h>

#include <string>

#include "AnimationFixtures.h"
#include "studio/WorkFlow.h"

namespace {

// A list of n entries (one per plain object) tells the states apart.
TAnimationList ListOf(int n)
{
    TObjectList objects;
    for (int i = 0; i < n; ++i)
        anim::AddPlain(objects);
    TAnimationList list;
    list.BuildFromObjects(objects);
    return list;
}

// The seconds serve as a marker for the settings, as the entry count does for the list, so a test
// can see whether both came from the same state.
TAnimationSettings SettingsOf(int seconds)
{
    TAnimationSettings s;
    s.Duration.Seconds = seconds;
    return s;
}

// Adds one letter per call, so a single string shows which refreshes ran, how often and in what
// order.
struct TRecordingViews : TWorkFlowViews {
    std::string calls;
    void UpdateControls() override { calls += "U"; }
    void SelectionChanged() override { calls += "S"; }
    void RefreshPreview() override { calls += "P"; }
    void ResetViews() override { calls += "Z"; }
    void StartPlaybackTimer() override { calls += "T"; }
};

// The history is declared before the manager because members are built in that order and the
// manager is constructed from it.
struct WorkFlowTest : ::testing::Test {
    TWorkFlowList history;
    TWorkFlowManager manager{history};
    TRecordingViews views;
    TAnimationList document = ListOf(1);
    TAnimationSettings settings = SettingsOf(10);

    void SetUp() override { manager.SetViews(&views); }

    // One change with undo, as the film dialogs record it.
    void Change(int entries, int seconds)
    {
        // Both old states are copied before the document is overwritten, since RecordChange()
        // needs the state on either side of the change.
        const TAnimationList beforeList = document;
        const TAnimationSettings beforeSettings = settings;
        document = ListOf(entries);
        settings = SettingsOf(seconds);
        manager.RecordChange(beforeSettings, settings, beforeList, document);
    }
    bool UndoCommand()
    {
        // Undo() only fills these two locals. The caller copies them into the document and then
        // reports with Undone(); when there is nothing to undo, the document stays untouched.
        TAnimationList list;
        TAnimationSettings s;
        if (!manager.Undo(list, s))
            return false;
        document.Assign(list);
        settings.Assign(s);
        manager.Undone();
        return true;
    }
    bool RedoCommand()
    {
        TAnimationList list;
        TAnimationSettings s;
        if (!manager.Redo(list, s))
            return false;
        document.Assign(list);
        settings.Assign(s);
        manager.Redone();
        return true;
    }
};

TEST_F(WorkFlowTest, AnEmptyHistoryUndoesAndRedoesNothing)
{
    // CanUndo and CanRedo are stored flags, not computed on reading, so they are brought up to
    // date before the checks.
    manager.UpdateActions();
    EXPECT_FALSE(manager.CanUndo);
    EXPECT_FALSE(manager.CanRedo);
    EXPECT_FALSE(UndoCommand());
    EXPECT_FALSE(RedoCommand());
    EXPECT_EQ(document.Count(), 1);
    EXPECT_EQ(settings.Duration.Seconds, 10);
    EXPECT_FALSE(manager.Modified);
}

TEST_F(WorkFlowTest, UndoAndRedoRestoreListAndSettingsTogether)
{
    // The states run 1 entry/10 s, 2/20, 3/30. Two undos lead back to the first and two redos to
    // the last; one step further in either direction must return false.
    Change(2, 20);
    Change(3, 30);
    EXPECT_TRUE(manager.CanUndo);
    EXPECT_FALSE(manager.CanRedo);

    ASSERT_TRUE(UndoCommand());
    EXPECT_EQ(document.Count(), 2);
    EXPECT_EQ(settings.Duration.Seconds, 20);
    EXPECT_TRUE(manager.CanRedo);
    ASSERT_TRUE(UndoCommand());
    EXPECT_EQ(document.Count(), 1);
    EXPECT_EQ(settings.Duration.Seconds, 10);
    EXPECT_FALSE(manager.CanUndo);
    EXPECT_FALSE(UndoCommand());

    ASSERT_TRUE(RedoCommand());
    ASSERT_TRUE(RedoCommand());
    EXPECT_EQ(document.Count(), 3);
    EXPECT_EQ(settings.Duration.Seconds, 30);
    EXPECT_FALSE(RedoCommand());
}

TEST_F(WorkFlowTest, ANewChangeAfterAnUndoDiscardsTheRedoTail)
{
    Change(2, 20);
    Change(3, 30);
    ASSERT_TRUE(UndoCommand());
    // The undo left one applied change, so this one takes the place of the undone 3/30 entry: two
    // entries, with Index 1 on the newer.
    Change(4, 40);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Index, 1);
    EXPECT_FALSE(manager.CanRedo);
    ASSERT_TRUE(UndoCommand());
    EXPECT_EQ(document.Count(), 2);  // the state before the third change, not the undone one
    EXPECT_EQ(settings.Duration.Seconds, 20);
}

TEST_F(WorkFlowTest, TheHistoryKeepsTheLatest99Changes)
{
    for (int i = 1; i <= 150; ++i)
        Change(1, i);
    EXPECT_EQ(history.Count(), 99);
    EXPECT_EQ(history.Index, 98);
    // Undoing until it fails counts the steps really available, which must agree with Count().
    int undone = 0;
    while (UndoCommand())
        ++undone;
    EXPECT_EQ(undone, 99);
    // The oldest kept change was the 52nd (from 51 s to 52 s).
    EXPECT_EQ(settings.Duration.Seconds, 51);
}

TEST_F(WorkFlowTest, UndoOfAnObjectsChangeKeepsTheFilmSettings)
{
    const TAnimationList before = document;
    document = ListOf(5);
    manager.RecordObjectsChange(before, document, settings);
    // The later 77 s is not in the history. Since s starts out with it, reading 10 afterwards
    // proves that Undo() overwrites the settings even for a change of objects alone.
    settings = SettingsOf(77);  // changed later without undo
    TAnimationList list;
    TAnimationSettings s = settings;
    ASSERT_TRUE(manager.Undo(list, s));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(s.Duration.Seconds, 10);  // the document's settings at the time of the change
}

TEST_F(WorkFlowTest, SavingClearsModifiedAndALaterUndoSetsItAgain)
{
    manager.DocumentOpened();
    EXPECT_FALSE(manager.Modified);
    Change(2, 20);
    EXPECT_TRUE(manager.Modified);
    EXPECT_TRUE(manager.CanSave);
    // Saving clears the flags but keeps the history, so the undo below still works; it moves the
    // document away from the saved state and makes it modified again.
    manager.DocumentSaved();
    EXPECT_FALSE(manager.Modified);
    EXPECT_FALSE(manager.CanSave);
    ASSERT_TRUE(UndoCommand());
    EXPECT_TRUE(manager.Modified);
    EXPECT_TRUE(manager.CanSave);
}

TEST_F(WorkFlowTest, OpeningOrReloadingChangedObjectsEmptiesTheHistory)
{
    Change(2, 20);
    // The argument tells whether the objects changed. With false the recorded states stay usable
    // and the entry is kept; with true the history is emptied and Index returns to -1, its value
    // for no entry.
    manager.MapReloaded(false);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_TRUE(manager.Modified);
    manager.MapReloaded(true);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Index, -1);
    Change(2, 20);
    // A created document drops the history but still counts as modified, unlike an opened one,
    // which starts unmodified.
    manager.DocumentCreated();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_TRUE(manager.Modified);
    Change(2, 20);
    manager.DocumentOpened();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_FALSE(manager.CanUndo);
    EXPECT_TRUE(manager.DocumentOpen);
}

TEST_F(WorkFlowTest, NotificationsRefreshInTheirOrder)
{
    // The lambdas capture nothing, so they convert to plain function pointers. All rows run on the
    // same manager, so state left by one row carries over to the next; the record of calls is
    // cleared in between.
    struct Case {
        const char* name;
        void (*run)(TWorkFlowManager&);
        const char* calls;
    } cases[] = {
        {"created", [](TWorkFlowManager& m) { m.DocumentCreated(); }, "ZSPU"},
        {"opened", [](TWorkFlowManager& m) { m.DocumentOpened(); }, "ZSPU"},
        {"saved", [](TWorkFlowManager& m) { m.DocumentSaved(); }, "U"},
        {"map changed", [](TWorkFlowManager& m) { m.SetMapChanged(true); }, "U"},
        {"reloaded", [](TWorkFlowManager& m) { m.MapReloaded(true); }, "SPU"},
        {"modified", [](TWorkFlowManager& m) { m.MarkModified(); }, "UP"},
        {"converted", [](TWorkFlowManager& m) { m.DocumentConverted(); }, "USP"},
        {"position", [](TWorkFlowManager& m) { m.PositionChanged(); }, "P"},
        {"play", [](TWorkFlowManager& m) { m.PlaybackStarted(); }, "UT"},
    };
    for (const Case& c : cases) {
        views.calls.clear();
        c.run(manager);
        EXPECT_EQ(views.calls, c.calls) << c.name;
    }
}

TEST_F(WorkFlowTest, MapChangesInvalidateThePreview)
{
    manager.PreviewValid = true;
    manager.SetMapChanged(true);
    EXPECT_TRUE(manager.MapChanged);
    EXPECT_FALSE(manager.PreviewValid);
    // Set again because SetMapChanged() has just cleared it; otherwise the check after the reload
    // would pass without the reload doing anything.
    manager.PreviewValid = true;
    manager.MapReloaded(false);
    EXPECT_FALSE(manager.MapChanged);
    EXPECT_FALSE(manager.PreviewValid);
}

TEST_F(WorkFlowTest, ScopeGuardsSetAndClearTheirFlags)
{
    {
        TRenderingScope rendering(manager);
        EXPECT_TRUE(manager.Rendering);
        // Cleared inside the scope, so what is recorded afterwards comes from the end of the scope
        // alone.
        views.calls.clear();
    }
    EXPECT_FALSE(manager.Rendering);
    EXPECT_EQ(views.calls, "U");
    manager.PlaybackStarted();
    // Cleared before the scope this time, so the string covers its start and its end. The single
    // "U" belongs to the start, as playback is still running.
    views.calls.clear();
    { TRenderingScope rendering(manager); }
    EXPECT_EQ(views.calls, "U");  // the end of a render during playback leaves the actions alone

    {
        // The scope that set the flag is the one that clears it. If the inner scope cleared it on
        // leaving, the outer work would go on without its guard, so code must ask Entered() before
        // it proceeds.
        TPreviewBusyScope outer(manager);
        EXPECT_TRUE(outer.Entered());
        {
            TPreviewBusyScope inner(manager);
            EXPECT_FALSE(inner.Entered());
        }
        EXPECT_TRUE(manager.PreviewBusy);  // the inner scope leaves the outer's flag
    }
    EXPECT_FALSE(manager.PreviewBusy);
}

} // namespace
