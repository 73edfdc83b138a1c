#pragma once
// The studio's user-interface state and the one place through which its panes
// and commands tell each other what changed. Every notification ends by
// refreshing the main window's actions and, where the content changed, the
// panes (through TWorkFlowViews, which the main window implements).
#include <cstdint>

#include "studio/WorkFlowList.h"

// What the manager calls on the main window and its panes. Every call but
// UpdateControls may do nothing while a pane is missing.
class TWorkFlowViews {
public:
    virtual ~TWorkFlowViews() = default;
    // The main window's actions (enabled, checked) from the manager's flags.
    virtual void UpdateControls() = 0;
    // The selection pane shows the document's objects anew.
    virtual void SelectionChanged() {}
    // The preview shows the current position anew.
    virtual void RefreshPreview() {}
    // Selection and preview pane back to 100 %.
    virtual void ResetViews() {}
    virtual void SelectionPaneUpdateControls() {}
    virtual void PreviewPaneUpdateControls() {}
    // The property pane re-lays its timeline at its zoom, keeping the position visible.
    virtual void TimelineZoomChanged() {}
    // The property pane moves its position marker.
    virtual void PlaybackPositionChanged() {}
    virtual void StartPlaybackTimer() {}
};

class TWorkFlowManager {
public:
    // history: the undo history the manager records into (the studio's own by default).
    explicit TWorkFlowManager(TWorkFlowList& history);

    TWorkFlowList& History() { return history_; }
    // The main window; null while none is shown (notifications then only set flags).
    void SetViews(TWorkFlowViews* views) { views_ = views; }
    TWorkFlowViews* Views() const { return views_; }

    bool Shown = false;          // the main window is on screen
    bool DocumentOpen = false;   // a document is open (stays true)
    bool CanSave = false;        // Save is available
    bool Modified = false;       // closing asks to save
    bool MapChanged = false;     // the map document's file changed: Refresh is available
    bool CanUndo = false;        // derived in UpdateActions
    bool CanRedo = false;        // derived in UpdateActions
    bool Playing = false;        // the preview plays
    bool PreviewValid = false;   // the preview shows the current state
    bool PreviewBusy = false;    // the preview renders (re-entrance guard)
    bool Rendering = false;      // a full map render of a film frame runs

    void UpdateActions();
    void ClearHistory();
    void ResetViews();
    void DocumentCreated();
    void DocumentOpened();
    void DocumentSaved();
    void SetMapChanged(bool changed);
    void MapReloaded(bool objectsChanged);
    void SelectionViewChanged();
    void PreviewViewChanged();
    void NotifySelectionChanged();
    void MarkModified();
    // A change of the animation list alone (the film settings stay as they are).
    void RecordObjectsChange(const TAnimationList& beforeList, const TAnimationList& afterList,
                             const TAnimationSettings& documentSettings);
    void RecordChange(const TAnimationSettings& beforeSettings, const TAnimationSettings& afterSettings,
                      const TAnimationList& beforeList, const TAnimationList& afterList);
    // The entry at the history's Index copies its before state into the
    // targets; false (targets untouched) when there is nothing to undo.
    // The caller puts the targets into the document, then calls Undone.
    bool Undo(TAnimationList& targetList, TAnimationSettings& targetSettings);
    void Undone();
    bool Redo(TAnimationList& targetList, TAnimationSettings& targetSettings);
    void Redone();
    void DocumentConverted();
    void TimelineZoomChanged();
    void PositionChanged();
    void PlaybackPositionChanged();
    void PlaybackStarted();
    void PlaybackStopped();
    void BeginRendering();
    void EndRendering();

private:
    void RefreshViews();  // the selection pane, then the preview
    TWorkFlowList& history_;
    TWorkFlowViews* views_ = nullptr;
};

// The studio's own history and manager.
TWorkFlowList& StudioHistory();
TWorkFlowManager& WorkFlow();

// A film frame's full map render: Rendering is set for the scope's life.
class TRenderingScope {
public:
    explicit TRenderingScope(TWorkFlowManager& manager) : manager_(manager) { manager_.BeginRendering(); }
    ~TRenderingScope() { manager_.EndRendering(); }
    TRenderingScope(const TRenderingScope&) = delete;
    TRenderingScope& operator=(const TRenderingScope&) = delete;

private:
    TWorkFlowManager& manager_;
};

// The preview's render: PreviewBusy is set for the scope's life. Entered()
// is false when a render already runs (the scope then changes nothing).
class TPreviewBusyScope {
public:
    explicit TPreviewBusyScope(TWorkFlowManager& manager)
        : manager_(manager), entered_(!manager.PreviewBusy)
    {
        manager_.PreviewBusy = true;
    }
    ~TPreviewBusyScope()
    {
        if (entered_)
            manager_.PreviewBusy = false;
    }
    bool Entered() const { return entered_; }
    TPreviewBusyScope(const TPreviewBusyScope&) = delete;
    TPreviewBusyScope& operator=(const TPreviewBusyScope&) = delete;

private:
    TWorkFlowManager& manager_;
    bool entered_;
};
