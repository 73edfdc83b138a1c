#pragma once
// What the studio's main window calls on its three panes. Each pane is a
// TBaseFrame (caption bar with Maximize and Restore) that also implements one
// of these interfaces; the main window installs it in its place
// (TOrmelindStudioForm::InstallSelectionPane and its siblings) and from then
// on hands it the open document and passes on the workflow's refreshes.
// Every call defaults to doing nothing, so a pane implements what it has.
class TAnimation;
class TObjectList;

class TStudioPane {
public:
    virtual ~TStudioPane() = default;
    // The open document (not owned), after every New, Open and Convert;
    // nullptr while none is open.
    virtual void SetAnimation(TAnimation* animation) { (void)animation; }
    // Enables the pane's controls from the workflow state.
    virtual void UpdateControls() {}
    // The buttons' pictures, once at start-up.
    virtual void LoadGlyphs() {}
    virtual void ShowCaptionBar(bool visible) { (void)visible; }
    virtual void ShowToolBar(bool visible) { (void)visible; }
};

// The map with its objects, where the user picks what to animate.
class TSelectionPane : public TStudioPane {
public:
    // Adds clones of the picked objects to the target.
    virtual void CollectSelection(TObjectList& target) { (void)target; }
    // Zoom back to 100 %.
    virtual void ResetZoom() {}
};

// The film frame at the document's position, with playback.
class TPreviewPane : public TStudioPane {
public:
    virtual void ShowNavigationBar(bool visible) { (void)visible; }
    // Renders the frame at the position anew.
    virtual void Refresh() {}
    virtual void ResetZoom() {}
    // One step of playback (the main window's timer calls it while playing).
    virtual void PlaybackStep() {}
};

// Property, curve type and timeline of the picked objects.
class TPropertiesPane : public TStudioPane {
public:
    // The picked objects (the pane keeps its own copies).
    virtual void ShowObjects(const TObjectList& objects) { (void)objects; }
    // Re-lays the timeline at its zoom, keeping the position visible.
    virtual void TimelineZoomChanged() {}
    // Moves the position marker.
    virtual void PlaybackPositionChanged() {}
};
