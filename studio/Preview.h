#pragma once
// The preview pane: the film frame at the document's position, rendered by the
// document's own frame renderer (what the film will show), the navigation
// (start, end, one frame back and forward, the time bar, the time edit) and
// real-time playback, which drops frames rather than slowing the film.
//
// Playback is driven from outside: the main window's timer calls PlaybackStep
// while WorkFlow.Playing; each step jumps to the frame the elapsed time on the
// clock gives.
#include <cstdint>
#include <memory>
#include <string>

#include "studio/MainFrame.h"
#include "studio/StudioPanes.h"

class TAnimation;
class TPaneMapView;
class TPlaybackClock;
class TPreviewActionFrame;
class TPreviewToolBarFrame;
class TRGImage;
class TWorkFlowManager;

class TPreviewFrame : public TBaseVertFrame, public TPreviewPane {
    Q_OBJECT
public:
    explicit TPreviewFrame(TWorkFlowManager& workFlow, QWidget* parent = nullptr);
    ~TPreviewFrame() override;

    // The open document (not owned); nullptr when none is open.
    void SetAnimation(TAnimation* animation) override;
    TAnimation* Animation() const { return animation_; }
    // The clock playback reads (not owned); nullptr for the steady clock.
    void SetClock(TPlaybackClock* clock);

    void ShowCaptionBar(bool visible) override;
    void ShowToolBar(bool visible) override;
    void ShowNavigationBar(bool visible) override;

    void UpdateControls() override;
    void UpdateZoomControls();
    void UpdatePlayControls();
    void SetPositionFraction(double x);
    void StepFrames(int32_t n);
    void ShowTime();
    void ShowTimeBar();
    void ShowPosition();
    void RenderPreview(bool busyCursor);
    void Refresh() override;
    void AfterNavigate();
    void ResetZoom() override;
    void StartPlayback();
    void StopPlayback();
    void PlaybackStep() override;
    // The progress label: "steProgress" + text + ": " + the rounded percent + "%".
    void ShowProgress(const std::string& text, double percent);

    // The handlers of the bars' controls.
    void ZoomOut();
    void ZoomIn();
    void OneToOne();
    void FitIn();
    void ActiveBoxClick();
    void SkipBackward();
    void SkipForward();
    void OneReverse();
    void OneForward();
    void PlayClick();
    void TimeBarEndOfDrag();
    void TimeEditChanged();

    TPreviewToolBarFrame* PreviewToolBarFrame;
    TPreviewActionFrame* ActionFrame;
    TRGImage& MapImage();
    TPaneMapView& MapView() { return *mapView_; }

    // Playback.
    int64_t CounterFrequency = 0;
    int64_t StartCounter = 0;
    int64_t NowCounter = 0;
    double StartSeconds = 0;
    double PlaySeconds = 0;
    int32_t StartFrame = 0;

    // Frames rendered since the pane was made (what the skipping saves).
    int32_t RenderCount = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool DocumentShown() const;
    TWorkFlowManager& workFlow_;
    TAnimation* animation_ = nullptr;
    TPlaybackClock* clock_;
    std::unique_ptr<TPaneMapView> mapView_;
    bool showingTimeBar_ = false;
};
