/*
 * Turns each notification from a pane or command into flag changes and calls on views_, which may
 * be null. Undo and redo take two calls: the first copies an entry's state into the caller's
 * targets, and once the caller has put them into the document, Undone or Redone moves the
 * history's Index and refreshes. UpdateActions derives CanUndo and CanRedo from Index, so it has
 * to follow a change to the history.
 */
#include "studio/WorkFlow.h"

TWorkFlowManager::TWorkFlowManager(TWorkFlowList& history) : history_(history) {}

TWorkFlowList& StudioHistory()
{
    static TWorkFlowList history;
    return history;
}

TWorkFlowManager& WorkFlow()
{
    // The history is complete before the manager is built, so it is destroyed after it and the
    // reference held stays valid.
    static TWorkFlowManager manager(StudioHistory());
    return manager;
}

void TWorkFlowManager::RefreshViews()
{
    if (!views_)
        return;
    views_->SelectionChanged();
    views_->RefreshPreview();
}

void TWorkFlowManager::UpdateActions()
{
    // With three entries and Index 2 only undo is possible; after one undo Index is 1 and both
    // are. An empty history has Index -1 and count 0, which makes both false.
    CanUndo = history_.Index >= 0;
    CanRedo = history_.Index < history_.Count() - 1;
    if (views_)
        views_->UpdateControls();
}

void TWorkFlowManager::ClearHistory() { history_.ClearAll(); }

void TWorkFlowManager::ResetViews()
{
    if (views_)
        views_->ResetViews();
}

void TWorkFlowManager::DocumentCreated()
{
    DocumentOpen = CanSave = Modified = true;
    ClearHistory();
    ResetViews();
    RefreshViews();
    UpdateActions();
}

void TWorkFlowManager::DocumentOpened()
{
    DocumentOpen = true;
    CanSave = Modified = false;
    ClearHistory();
    ResetViews();
    RefreshViews();
    UpdateActions();
}

void TWorkFlowManager::DocumentSaved()
{
    // The history is kept, so a change can still be undone after saving, which marks the document
    // modified again.
    CanSave = Modified = false;
    UpdateActions();
}

void TWorkFlowManager::SetMapChanged(bool changed)
{
    MapChanged = changed;
    PreviewValid = false;
    UpdateActions();
}

void TWorkFlowManager::MapReloaded(bool objectsChanged)
{
    CanSave = Modified = true;
    MapChanged = PreviewValid = false;
    // The entries hold lists from before the reload, and undoing one would bring those objects
    // back.
    if (objectsChanged)
        ClearHistory();
    RefreshViews();
    UpdateActions();
}

void TWorkFlowManager::SelectionViewChanged()
{
    if (views_)
        views_->SelectionPaneUpdateControls();
}

void TWorkFlowManager::PreviewViewChanged()
{
    if (views_)
        views_->PreviewPaneUpdateControls();
}

void TWorkFlowManager::NotifySelectionChanged()
{
    if (views_)
        views_->SelectionChanged();
}

void TWorkFlowManager::MarkModified()
{
    CanSave = Modified = true;
    UpdateActions();
    if (views_)
        views_->RefreshPreview();
}

void TWorkFlowManager::RecordObjectsChange(const TAnimationList& beforeList,
                                           const TAnimationList& afterList,
                                           const TAnimationSettings& documentSettings)
{
    // The same settings go in as before and after state, so undo and redo write them back along
    // with the list.
    history_.Push(beforeList, afterList, documentSettings, documentSettings);
    MarkModified();
}

void TWorkFlowManager::RecordChange(const TAnimationSettings& beforeSettings,
                                    const TAnimationSettings& afterSettings,
                                    const TAnimationList& beforeList, const TAnimationList& afterList)
{
    history_.Push(beforeList, afterList, beforeSettings, afterSettings);
    CanSave = Modified = true;
    UpdateActions();
    RefreshViews();
}

bool TWorkFlowManager::Undo(TAnimationList& targetList, TAnimationSettings& targetSettings)
{
    if (history_.Index < 0 || history_.Index >= history_.Count())
        return false;
    CanSave = Modified = true;
    // Index stays put here; Undone lowers it, so it must follow each successful call exactly once.
    history_.UndoAt(targetList, targetSettings, history_.Index);
    return true;
}

void TWorkFlowManager::Undone()
{
    --history_.Index;
    RefreshViews();
    UpdateActions();
}

bool TWorkFlowManager::Redo(TAnimationList& targetList, TAnimationSettings& targetSettings)
{
    // The entry to redo lies one above Index: with Index -1 and one entry it is entry 0.
    if (history_.Index + 1 >= history_.Count())
        return false;
    CanSave = Modified = true;
    history_.RedoAt(targetList, targetSettings, history_.Index + 1);
    return true;
}

void TWorkFlowManager::Redone()
{
    ++history_.Index;
    RefreshViews();
    UpdateActions();
}

void TWorkFlowManager::DocumentConverted()
{
    CanSave = Modified = true;
    UpdateActions();
    RefreshViews();
}

void TWorkFlowManager::TimelineZoomChanged()
{
    if (DocumentOpen && views_)
        views_->TimelineZoomChanged();
}

void TWorkFlowManager::PositionChanged()
{
    if (views_)
        views_->RefreshPreview();
}

void TWorkFlowManager::PlaybackPositionChanged()
{
    if (views_)
        views_->PlaybackPositionChanged();
}

void TWorkFlowManager::PlaybackStarted()
{
    Playing = true;
    UpdateActions();
    if (views_)
        views_->StartPlaybackTimer();
}

void TWorkFlowManager::PlaybackStopped()
{
    Playing = false;
    UpdateActions();
}

void TWorkFlowManager::BeginRendering()
{
    Rendering = true;
    UpdateActions();
}

void TWorkFlowManager::EndRendering()
{
    Rendering = false;
    // While the preview plays, the actions are left for a later update, such as the one in
    // PlaybackStopped.
    if (!Playing)
        UpdateActions();
}
