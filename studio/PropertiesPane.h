#pragma once
// The property pane, the lower pane of the studio: for the objects picked in
// the selection pane, which property is shown, which timing curve it follows,
// and the timeline of its value over the film. The user changes the curve
// type, drags the start and end of the animated range, adds, drags and deletes
// the points of a free curve, moves the film position and zooms the timeline.
// Every change of the animation is one step in the studio's undo history;
// choosing the property shown is a view choice and records none.
//
// The first picked object leads: its entry in the animation list is shown, and
// its edited property is copied onto the others'. All picked objects are
// edited at the property shown in the property box (only the opacity when they
// are of different kinds).
#include <cstdint>

#include "core/objects/ObjectList.h"
#include "studio/AnimationLists.h"
#include "studio/MainFrame.h"
#include "studio/StudioPanes.h"

class TAnimation;
class TAnimationObject;
class TPropertiesPanelFrame;
class TTimelineFrame;
class TVideoTime;
class TWorkFlowManager;

class TPropertiesFrame : public TBaseFrame, public TPropertiesPane {
    Q_OBJECT
public:
    explicit TPropertiesFrame(QWidget* parent = nullptr);
    ~TPropertiesFrame() override;

    // The document the pane works on (null: none; the picked objects are
    // dropped) and the manager that records its changes (the studio's own
    // unless set).
    void SetAnimation(TAnimation* document) override;
    TAnimation* Document() const { return document_; }
    void SetWorkFlow(TWorkFlowManager& manager) { workflow_ = &manager; }
    // A document is shown: set and opened in the manager.
    bool DocumentOpen() const;

    TPropertiesPanelFrame* PanelFrame;
    TTimelineFrame* TimelineFrame;

    // Clones of the picked objects; the first leads.
    TObjectList Objects;
    TAnimationList UndoSnapshot;
    bool SnapshotTaken = false;
    bool UpdatingRange = false;
    bool DraggingPoint = false;
    int32_t DragX = 0, DragY = 0;
    int32_t DragIndex = -1;
    double ScrollFrom = 0, ScrollTo = 1;

    // The picked objects (copied) are shown.
    void ShowObjects(const TObjectList& objects) override;
    void UpdateControls() override;
    void LoadGlyphs() override;
    void ShowCaptionBar(bool visible) override;
    void ShowCaption();
    void FillBoxes();
    void ShowTimeline();
    void ShowRange();
    void SaveScrollWindow();
    void LayoutTimeline();
    void ScrollToPosition();
    void ShowPositionMarker();
    // The zoom bar moved: re-lay the timeline, keeping the position in view.
    void TimelineZoomChanged() override;
    // A playback step: the marker moves to the position.
    void PlaybackPositionChanged() override { ShowPositionMarker(); }

    // The property index shown (the property box's).
    int32_t ShownProperty() const;
    // The curve type the curve box shows (-1 without a choice).
    int32_t ShownChronoType() const;

    void PanelFramePropertyBoxSelect(int index);
    void PanelFrameChronoBoxSelect(int index);
    void TimelineFrameTimePositionMarkerPositionChanged(double seconds);
    void TimelineFrameTimelineGraphMouseDown(Qt::MouseButton button, QPoint pos);
    void TimelineFrameTimelineGraphMouseMove(QPoint pos);
    void TimelineFrameTimelineGraphMouseUp(Qt::MouseButton button, QPoint pos);
    void TimelineFrameRangeSliderMinPosChange(int32_t position);
    void TimelineFrameRangeSliderMaxPosChange(int32_t position);
    void TimelineFrameRangeSliderChange();
    void FrameResize();

    // The pane's height when the window is laid out: 200 pixels.
    QSize sizeHint() const override;

private:
    const TVideoTime& Duration() const;
    // The document's entry of the first picked object, or null.
    TAnimationObject* FirstEntry() const;
    bool FreeCurveShown() const;
    bool SameKinds() const;
    void ShowObjectCurve();
    void MovePositionToPixel(int x);
    void RangeMoved(int32_t position, bool start);
    void BeginCurveEdit();
    void CommitCurveEdit();
    void DragPoint(int x, int y);

    TAnimation* document_ = nullptr;
    TWorkFlowManager* workflow_;
    TAnimationList editSnapshot_;
};
