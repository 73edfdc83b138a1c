/*
 * Shows the document's frame at its current position and moves that position by buttons, time bar,
 * time edit or clock. The navigation handlers write animation_->Position and end in AfterNavigate,
 * which renders, refreshes the controls and then tells the workflow. Playback writes the same
 * Position: StartPlayback records the starting point, PlaybackStep derives the position from the
 * time elapsed since then, and StopPlayback ends the run. The workflow's PreviewValid flag and the
 * document's saved state let RenderPreview skip a frame that would look the same.
 */
#include "studio/Preview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/services/Messages.h"
#include "core/services/ProgressWindow.h"
#include "core/graphics/MapView.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/MessagePump.h"
#include "platform/widgets/SpinButton.h"
#include "studio/Animation.h"
#include "studio/Captions.h"
#include "studio/PaneMapView.h"
#include "studio/PaneToolBars.h"
#include "studio/PlaybackClock.h"
#include "studio/VideoTimeEdit.h"
#include "studio/WorkFlow.h"

namespace {

// The map-drawing progress window forwards to the preview for the scope's life;
// the listener before it is put back afterwards, also when the render fails.
class TProgressListenerScope {
public:
    explicit TProgressListenerScope(TKartenZeichnenInfoFenster::TProgressListener listener)
    {
        // With no progress window there is nothing to listen to; installed_ stays false and the
        // destructor leaves everything alone.
        if (!KartenZeichnenInfoFenster)
            return;
        saved_ = KartenZeichnenInfoFenster->ProgressListener();
        KartenZeichnenInfoFenster->SetProgressListener(std::move(listener));
        installed_ = true;
    }
    ~TProgressListenerScope()
    {
        // The window is looked up again, since it may have gone during the scope's life.
        if (installed_ && KartenZeichnenInfoFenster)
            KartenZeichnenInfoFenster->SetProgressListener(std::move(saved_));
    }
    TProgressListenerScope(const TProgressListenerScope&) = delete;
    TProgressListenerScope& operator=(const TProgressListenerScope&) = delete;

private:
    TKartenZeichnenInfoFenster::TProgressListener saved_;
    bool installed_ = false;
};

} // namespace

TPreviewFrame::TPreviewFrame(TWorkFlowManager& workFlow, QWidget* parent)
    : TBaseVertFrame(parent), workFlow_(workFlow), clock_(&SteadyPlaybackClock())
{
    setObjectName("PreviewFrame");
    CaptionFrame->GradientLabel->setText("ste___Preview");
    auto* column = new QVBoxLayout(Client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PreviewToolBarFrame = new TPreviewToolBarFrame(Client);
    PreviewToolBarFrame->setFixedHeight(24);
    mapView_ = std::make_unique<TPaneMapView>(Client);
    ActionFrame = new TPreviewActionFrame(Client);
    ActionFrame->setFixedHeight(24);
    column->addWidget(PreviewToolBarFrame);
    column->addWidget(mapView_->Widget(), 1);
    column->addWidget(ActionFrame);

    TPreviewZoomFrame* zoom = PreviewToolBarFrame->ZoomFrame;
    connect(zoom->ZoomOutButton, &QToolButton::clicked, this, &TPreviewFrame::ZoomOut);
    connect(zoom->ZoomInButton, &QToolButton::clicked, this, &TPreviewFrame::ZoomIn);
    connect(zoom->OneToOneButton, &QToolButton::clicked, this, &TPreviewFrame::OneToOne);
    connect(zoom->FitInButton, &QToolButton::clicked, this, &TPreviewFrame::FitIn);
    connect(PreviewToolBarFrame->ActiveBox, &QCheckBox::clicked, this, &TPreviewFrame::ActiveBoxClick);
    TPreviewActionPanelFrame* panel = ActionFrame->PanelFrame;
    connect(panel->SkipBackwardButton, &QToolButton::clicked, this, &TPreviewFrame::SkipBackward);
    connect(panel->SkipForwardButton, &QToolButton::clicked, this, &TPreviewFrame::SkipForward);
    connect(panel->ReverseButton, &QToolButton::clicked, this, &TPreviewFrame::OneReverse);
    connect(panel->ForwardButton, &QToolButton::clicked, this, &TPreviewFrame::OneForward);
    connect(panel->PlayButton, &QToolButton::clicked, this, &TPreviewFrame::PlayClick);
    connect(panel->StopButton, &QToolButton::clicked, this, &TPreviewFrame::StopPlayback);
    QSlider* bar = ActionFrame->ScrollFrame->TimeBar;
    connect(bar, &QSlider::sliderReleased, this, &TPreviewFrame::TimeBarEndOfDrag);
    // Keys and page clicks move the bar in one go: each is its own end of scroll.
    connect(bar, &QSlider::valueChanged, this, [this, bar] {
        // ShowTimeBar moves the bar too, and without the flag that would count as user input,
        // setting the position and rendering again. While the slider is held down, changes are
        // left to sliderReleased, so a drag renders once, at its end.
        if (!showingTimeBar_ && !bar->isSliderDown())
            TimeBarEndOfDrag();
    });
    connect(ActionFrame->TimeFrame, &TVideoTimeFrame::TimeChanged, this, &TPreviewFrame::TimeEditChanged);
}

// Defined here because the unique_ptr member needs the complete TPaneMapView to delete it, and the
// header has just a forward declaration.
TPreviewFrame::~TPreviewFrame() = default;

TRGImage& TPreviewFrame::MapImage() { return mapView_->Image(); }

void TPreviewFrame::SetAnimation(TAnimation* animation)
{
    animation_ = animation;
    // The picture on view belongs to the former document, so the next RenderPreview must not skip.
    // Nothing is drawn here; that is left to a later Refresh.
    workFlow_.PreviewValid = false;
    if (!animation_)
        MapImage().Clear();
}

void TPreviewFrame::SetClock(TPlaybackClock* clock) { clock_ = clock ? clock : &SteadyPlaybackClock(); }

bool TPreviewFrame::DocumentShown() const { return animation_ && workFlow_.DocumentOpen; }

void TPreviewFrame::ShowCaptionBar(bool visible) { CaptionFrame->setVisible(visible); }

void TPreviewFrame::ShowToolBar(bool visible) { PreviewToolBarFrame->setVisible(visible); }

void TPreviewFrame::ShowNavigationBar(bool visible) { ActionFrame->setVisible(visible); }

void TPreviewFrame::UpdateControls()
{
    mapView_->Widget()->setEnabled(DocumentShown());
    UpdateZoomControls();
    UpdatePlayControls();
}

void TPreviewFrame::UpdateZoomControls()
{
    if (!DocumentShown())
        return;
    // With the preview box off the view is empty, so the zoom buttons go off with it.
    mapView_->UpdateZoomButtons(*PreviewToolBarFrame->ZoomFrame, PreviewToolBarFrame->ActiveBox->isChecked());
    PreviewToolBarFrame->ActiveBox->setEnabled(true);
}

void TPreviewFrame::UpdatePlayControls()
{
    if (!DocumentShown())
        return;
    const bool p = workFlow_.Playing;
    const double f = animation_->PositionFraction();
    TPreviewActionPanelFrame* panel = ActionFrame->PanelFrame;
    // Play stays enabled during playback because a second click on it stops the film. At the end
    // there is nothing left to play.
    panel->PlayButton->setEnabled(f != 1.0);
    panel->StopButton->setEnabled(p);
    panel->SkipBackwardButton->setEnabled(!p && f != 0.0);
    panel->ReverseButton->setEnabled(!p && f != 0.0);
    panel->SkipForwardButton->setEnabled(!p && f != 1.0);
    panel->ForwardButton->setEnabled(!p && f != 1.0);
    // Playback overwrites the position at each step, so manual input is locked until it stops.
    ActionFrame->ScrollFrame->TimeBar->setEnabled(!p);
    ActionFrame->TimeFrame->Edit->setEnabled(!p);
    ActionFrame->TimeFrame->SpinButton->setEnabled(!p);
}

void TPreviewFrame::SetPositionFraction(double x)
{
    if (!animation_)
        return;
    animation_->Position.SetSeconds(animation_->Settings.Duration.GetSeconds() * x);
}

void TPreviewFrame::StepFrames(int32_t n)
{
    if (!animation_)
        return;
    const TVideoTime& duration = animation_->Settings.Duration;
    // The sum is formed in 64 bits so that a large n cannot overflow before the clamp. At frame 0
    // a step of -1 gives -1, which the clamp turns back into 0.
    const int64_t f = std::clamp<int64_t>(int64_t(animation_->Position.GetTotalFrames()) + n, 0,
                                          duration.GetTotalFrames());
    SetPositionFraction(double(f) / double(duration.GetFrameCount()));
}

void TPreviewFrame::ShowTime()
{
    if (animation_)
        ActionFrame->TimeFrame->SetTime(animation_->Position, animation_->Settings.Duration);
}

void TPreviewFrame::ShowTimeBar()
{
    if (!animation_)
        return;
    QSlider* bar = ActionFrame->ScrollFrame->TimeBar;
    const int maximum = animation_->Settings.Duration.GetFrameCount();
    const int position = animation_->Position.GetTotalFrames();
    showingTimeBar_ = true;
    // QSlider cuts its value to the range, so the order matters. When the maximum grows from 100
    // to 250 and the position is 180, setting the value first would leave it at 100. When the
    // maximum shrinks, the value goes first, so that lowering the maximum does not push the old
    // value to an intermediate place.
    if (maximum < bar->maximum()) {
        bar->setValue(position);
        bar->setMaximum(maximum);
    } else {
        bar->setMaximum(maximum);
        bar->setValue(position);
    }
    // Ten steps over the film: 250 frames give 25. Under ten frames the division yields 0, which
    // is raised to 1.
    bar->setTickInterval(std::max(1, maximum / 10));
    bar->setPageStep(std::max(1, maximum / 10));
    showingTimeBar_ = false;
}

void TPreviewFrame::ShowPosition()
{
    ShowTime();
    ShowTimeBar();
}

void TPreviewFrame::RenderPreview(bool busyCursor)
{
    if (!animation_)
        return;
    // Held until the method returns; a call that cannot enter the scope draws nothing.
    const TPreviewBusyScope busy(workFlow_);
    if (!busy.Entered())
        return;
    if (!PreviewToolBarFrame->ActiveBox->isChecked()) {
        MapImage().Clear();
        return;
    }
    TAnimation& doc = *animation_;
    try {
        const double x = doc.PositionFraction();
        doc.List.ApplyAt(doc.Map.Objects, doc.Action.WorkObjects, x);
        doc.List.StoreLastValues(doc.Action.WorkObjects);
        doc.UpdateCamera(x);
        // Asked after objects and camera have been brought to x; asked earlier, it would judge the
        // state of the previous position. PreviewValid covers what the document cannot know, such
        // as a cleared view.
        if (workFlow_.PreviewValid && doc.IsUnchanged())
            return;
        const TBusyScope cursor(busyCursor);
        // Paired with RestorePosition below and in the handler, so the position survives whatever
        // the rendering does to it.
        doc.Position.StorePosition();
        {
            const TProgressListenerScope listener(
                [this](const std::string& text, double percent) { ShowProgress(text, percent); });
            QLabel* label = PreviewToolBarFrame->ProgressLabel;
            label->clear();
            label->show();
            // A local guard, so the label is hidden also when RenderFrame throws.
            struct THideLabel {
                QLabel* label;
                ~THideLabel() { label->hide(); }
            } hideLabel{label};
            TRG frame;
            doc.RenderFrame(frame, false, x);
            MapImage().ShowRG(frame);
        }
        // Saved after the frame is on view: a failed render leaves no state that would pass for a
        // drawn one.
        doc.SaveState();
        doc.Position.RestorePosition();
        workFlow_.PreviewValid = true;
        ++RenderCount;
    } catch (const std::exception& e) {
        // The error ends here in a message, and the cleared flag makes the next call render again.
        workFlow_.PreviewValid = false;
        doc.Position.RestorePosition();
        ShowErrorMessage("steErrorPreview", e.what());
    }
}

void TPreviewFrame::Refresh()
{
    RenderPreview(true);
    // Controls and time displays follow the rendering because they read the document's position,
    // which is final by then.
    UpdateControls();
    ShowPosition();
}

void TPreviewFrame::AfterNavigate()
{
    Refresh();
    workFlow_.PlaybackPositionChanged();
}

// Unlike OneToOne, this sends no PreviewViewChanged to the workflow.
void TPreviewFrame::ResetZoom() { mapView_->SetZoom(100.0); }

void TPreviewFrame::StartPlayback()
{
    if (!animation_)
        return;
    // The steps measure from these values, so they are all set before the workflow is told that
    // playback has started.
    StartSeconds = animation_->Position.GetSeconds();
    StartFrame = animation_->Position.GetTotalFrames();
    CounterFrequency = clock_->Frequency();
    StartCounter = clock_->Counter();
    workFlow_.PlaybackStarted();
    UpdateControls();
}

void TPreviewFrame::PlaybackStep()
{
    // A step that arrives during a render is dropped. Nothing is lost, because the next one
    // measures from the start again instead of adding up intervals.
    if (workFlow_.PreviewBusy || !animation_ || !workFlow_.Playing)
        return;
    const TVideoTime& duration = animation_->Settings.Duration;
    NowCounter = clock_->Counter();
    // With 1000000000 ticks per second, 1500000000 ticks since the start and StartSeconds 2, this
    // gives 3.5 seconds. The lower bound of 1 prevents a division by zero.
    PlaySeconds = double(NowCounter - StartCounter) / double(std::max<int64_t>(CounterFrequency, 1)) + StartSeconds;
    animation_->Position.SetSeconds(std::min(PlaySeconds, duration.GetSeconds()));
    // Nothing is drawn while the position is still in the start frame; after that, RenderPreview
    // itself skips unchanged pictures.
    if (animation_->Position.GetTotalFrames() != StartFrame) {
        RenderPreview(false);
        ShowPosition();
        workFlow_.PlaybackPositionChanged();
    }
    // The time was capped at the duration above, so playback that runs past the end lands on the
    // last frame and stops here.
    if (animation_->Position.GetTotalFrames() == duration.GetTotalFrames())
        StopPlayback();
}

void TPreviewFrame::StopPlayback()
{
    // Waiting messages are handled first, before the button and the workflow leave the playing
    // state.
    ProcessPendingMessages();
    // Needed when the film ends or Stop is clicked, as Play is still down then. setChecked does
    // not emit clicked, so PlayClick is not called again.
    ActionFrame->PanelFrame->PlayButton->setChecked(false);
    workFlow_.PlaybackStopped();
    UpdateControls();
}

void TPreviewFrame::ShowProgress(const std::string& text, double percent)
{
    // The percentage is rounded to a whole number: 41.6 is shown as 42%.
    PreviewToolBarFrame->ProgressLabel->setText(QString::fromStdString(
        Translate("steProgress") + " " + text + ": " + std::to_string(std::lrint(percent)) + "%"));
}

void TPreviewFrame::ZoomOut()
{
    mapView_->ZoomOut();
    workFlow_.PreviewViewChanged();
    // Comes after the zoom change, since the original size and fit buttons depend on the new
    // value; the other zoom handlers keep this order.
    UpdateZoomControls();
}

void TPreviewFrame::ZoomIn()
{
    mapView_->ZoomIn();
    workFlow_.PreviewViewChanged();
    UpdateZoomControls();
}

void TPreviewFrame::OneToOne()
{
    mapView_->OneToOne();
    workFlow_.PreviewViewChanged();
    UpdateZoomControls();
}

void TPreviewFrame::FitIn()
{
    mapView_->FitIn();
    workFlow_.PreviewViewChanged();
    UpdateZoomControls();
}

void TPreviewFrame::ActiveBoxClick()
{
    // Switching the box off clears the view without touching the flag. Without this line,
    // switching it on again could skip the render and leave the view empty.
    workFlow_.PreviewValid = false;
    Refresh();
}

void TPreviewFrame::SkipBackward()
{
    SetPositionFraction(0);
    AfterNavigate();
}

void TPreviewFrame::SkipForward()
{
    SetPositionFraction(1);
    AfterNavigate();
}

void TPreviewFrame::OneReverse()
{
    StepFrames(-1);
    AfterNavigate();
}

void TPreviewFrame::OneForward()
{
    StepFrames(+1);
    AfterNavigate();
}

void TPreviewFrame::PlayClick()
{
    // Qt has already toggled the button when clicked arrives, so this is the new state.
    if (ActionFrame->PanelFrame->PlayButton->isChecked())
        StartPlayback();
    else
        StopPlayback();
}

void TPreviewFrame::TimeBarEndOfDrag()
{
    QSlider* bar = ActionFrame->ScrollFrame->TimeBar;
    // Value 50 of a maximum of 200 gives 0.25. A maximum of 0 is raised to 1 for the division.
    SetPositionFraction(double(bar->value()) / double(std::max(bar->maximum(), 1)));
    AfterNavigate();
}

void TPreviewFrame::TimeEditChanged()
{
    if (!animation_)
        return;
    const TVideoTime& t = ActionFrame->TimeFrame->GetTime();
    // Just these two fields are taken over; whatever else Position holds stays as it is.
    animation_->Position.Seconds = t.Seconds;
    animation_->Position.Frames = t.Frames;
    AfterNavigate();
}

void TPreviewFrame::resizeEvent(QResizeEvent* event)
{
    TBaseVertFrame::resizeEvent(event);
    // A new size changes the fit zoom, and with it whether the fit button is enabled.
    UpdateControls();
}
