// The preview pane: navigation with its buttons and time bar, renders skipped
// while nothing changed, zoom steps, and real-time playback on a fake clock that
// drops frames and releases Play at the last frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <vector>

#include "core/graphics/MapView.h"
#include "platform/widgets/MapViewWidget.h"
#include "studio/Animation.h"
#include "studio/PaneMapView.h"
#include "studio/PaneToolBars.h"
#include "studio/PlaybackClock.h"
#include "studio/Preview.h"
#include "studio/VideoTimeEdit.h"
#include "studio/WorkFlow.h"
#include "tests/studio/AnimationFixtures.h"
#include "tests/support/CoreFixture.h"

namespace {

class TFakeClock : public TPlaybackClock {
public:
    int64_t Frequency() const override { return 1000; }
    int64_t Counter() const override { return Now; }
    int64_t Now = 5000;
};

// A map film whose renderer reports progress the way a drawing map does.
class TReportingAnimation : public TAnimationMapVideo {
public:
    void RenderFrame(TRG& frame, bool forFilm, double x) override
    {
        if (KartenZeichnenInfoFenster && KartenZeichnenInfoFenster->ProgressListener())
            KartenZeichnenInfoFenster->ProgressListener()("Layers", 42.6);
        LabelDuringRender = Label ? Label->text().toStdString() : "";
        TAnimationMapVideo::RenderFrame(frame, forFilm, x);
    }
    QLabel* Label = nullptr;
    std::string LabelDuringRender;
};

class PreviewPaneTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        TMapSettingsRec& rec = doc.Map.Setting.Rec;
        rec.MapWidth = 40;
        rec.MapHeight = 30;
        rec.MarginX = rec.MarginY = 0;
        doc.Map.Raster.Allocate(40, 30, rgkRGB);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                doc.Map.Raster.SetPixelColor(x, y, TColor(0x806040));
        anim::AddPath(doc.Map.Objects, {{2, 15}, {38, 15}});
        doc.List.BuildFromObjects(doc.Map.Objects);
        doc.Action.WorkObjects.CopyFrom(doc.Map.Objects);
        doc.Settings.Width = 40;
        doc.Settings.Height = 30;
        doc.Settings.Duration.FrameRate = 25;
        doc.Settings.Duration.Seconds = 1;  // 25 frames
        doc.Position.FrameRate = 25;
        flow.DocumentOpen = true;
        pane = std::make_unique<TPreviewFrame>(flow);
        pane->resize(400, 300);
        pane->show();
        doc.Label = pane->PreviewToolBarFrame->ProgressLabel;
        pane->SetAnimation(&doc);
        pane->SetClock(&clock);
        pane->Refresh();
    }
    void TearDown() override
    {
        pane.reset();
        CoreFixture::TearDown();
    }

    TPreviewActionPanelFrame& Buttons() { return *pane->ActionFrame->PanelFrame; }
    void Click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    int32_t Frame() const { return doc.Position.GetTotalFrames(); }

    TReportingAnimation doc;
    TWorkFlowList history;
    TWorkFlowManager flow{history};
    TFakeClock clock;
    std::unique_ptr<TPreviewFrame> pane;
};

TEST_F(PreviewPaneTest, NavigationButtonsFollowThePositionAndRenderOnlyChanges)
{
    EXPECT_EQ(pane->RenderCount, 1);
    EXPECT_EQ(pane->MapImage().BitmapWidth(), 40);
    EXPECT_EQ(pane->MapImage().BitmapHeight(), 30);
    EXPECT_TRUE(pane->MapView().Widget()->isEnabled());
    // At the first frame there is nothing behind.
    EXPECT_FALSE(Buttons().SkipBackwardButton->isEnabled());
    EXPECT_FALSE(Buttons().ReverseButton->isEnabled());
    EXPECT_TRUE(Buttons().ForwardButton->isEnabled());
    EXPECT_TRUE(Buttons().PlayButton->isEnabled());
    EXPECT_FALSE(Buttons().StopButton->isEnabled());

    // The same position again: nothing visible changed, no render.
    pane->Refresh();
    EXPECT_EQ(pane->RenderCount, 1);

    Click(Buttons().ForwardButton);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(pane->RenderCount, 2);
    EXPECT_TRUE(Buttons().ReverseButton->isEnabled());
    EXPECT_EQ(pane->ActionFrame->ScrollFrame->TimeBar->value(), 1);
    EXPECT_EQ(pane->ActionFrame->ScrollFrame->TimeBar->maximum(), 25);
    EXPECT_EQ(pane->ActionFrame->TimeFrame->Time.Frames, 1);

    Click(Buttons().SkipForwardButton);
    EXPECT_EQ(Frame(), 25);
    EXPECT_DOUBLE_EQ(doc.PositionFraction(), 1.0);
    EXPECT_FALSE(Buttons().PlayButton->isEnabled());
    EXPECT_FALSE(Buttons().SkipForwardButton->isEnabled());
    EXPECT_FALSE(Buttons().ForwardButton->isEnabled());
    EXPECT_TRUE(Buttons().SkipBackwardButton->isEnabled());
    // One frame forward at the last frame keeps the last frame.
    pane->OneForward();
    EXPECT_EQ(Frame(), 25);

    Click(Buttons().ReverseButton);
    EXPECT_EQ(Frame(), 24);
    Click(Buttons().SkipBackwardButton);
    EXPECT_EQ(Frame(), 0);

    // Unticking clears the view; ticking again renders though nothing changed.
    const int32_t renders = pane->RenderCount;
    QTest::mouseClick(pane->PreviewToolBarFrame->ActiveBox, Qt::LeftButton);
    EXPECT_FALSE(pane->PreviewToolBarFrame->ActiveBox->isChecked());
    EXPECT_EQ(pane->MapImage().BitmapWidth(), 10);
    EXPECT_FALSE(pane->PreviewToolBarFrame->ZoomFrame->ZoomInButton->isEnabled());
    QTest::mouseClick(pane->PreviewToolBarFrame->ActiveBox, Qt::LeftButton);
    EXPECT_EQ(pane->RenderCount, renders + 1);
    EXPECT_EQ(pane->MapImage().BitmapWidth(), 40);
}

TEST_F(PreviewPaneTest, TimeBarMovesThePreviewOnlyAtTheEndOfADrag)
{
    QSlider* bar = pane->ActionFrame->ScrollFrame->TimeBar;
    bar->setSliderDown(true);
    bar->setValue(10);
    bar->setValue(20);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(pane->RenderCount, 1);
    bar->setSliderDown(false);  // the release ends the drag
    EXPECT_EQ(Frame(), 20);
    EXPECT_EQ(pane->RenderCount, 2);
    // A page step is a drag of its own.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Frame(), 20 - bar->pageStep());

    // A typed time moves the position.
    TVideoTimeFrame* edit = pane->ActionFrame->TimeFrame;
    edit->Time.Seconds = 0;
    edit->Time.Frames = 7;
    edit->Redisplay();
    emit edit->TimeChanged();
    EXPECT_EQ(Frame(), 7);
    EXPECT_EQ(bar->value(), 7);
    // The spin button steps the frames under the caret.
    edit->Spin(1);
    EXPECT_EQ(Frame(), 8);
    EXPECT_EQ(bar->value(), 8);
}

TEST_F(PreviewPaneTest, ZoomStepsBySquareRootOfTwoAndFits)
{
    TMapZoomFrame& zoom = *pane->PreviewToolBarFrame->ZoomFrame;
    EXPECT_FALSE(zoom.OneToOneButton->isEnabled());
    Click(zoom.ZoomInButton);
    Click(zoom.ZoomInButton);
    EXPECT_NEAR(pane->MapView().Zoom(), 200.0, 1e-9);
    EXPECT_TRUE(zoom.OneToOneButton->isEnabled());
    Click(zoom.OneToOneButton);
    EXPECT_DOUBLE_EQ(pane->MapView().Zoom(), 100.0);
    Click(zoom.ZoomOutButton);
    EXPECT_NEAR(pane->MapView().Zoom(), 70.71, 0.01);
    // 40 x 30 in a view some hundred pixels wide: fit enlarges, then is done.
    ASSERT_TRUE(zoom.FitInButton->isEnabled());
    Click(zoom.FitInButton);
    EXPECT_GT(pane->MapView().Zoom(), 300.0);
    EXPECT_NEAR(pane->MapView().Zoom(), pane->MapView().FitZoom(), 1e-9);
    EXPECT_FALSE(zoom.FitInButton->isEnabled());
    pane->ResetZoom();
    EXPECT_DOUBLE_EQ(pane->MapView().Zoom(), 100.0);
}

TEST_F(PreviewPaneTest, ProgressListenerIsInstalledOnlyAroundARender)
{
    std::vector<double> before;
    KartenZeichnenInfoFenster->SetProgressListener([&](const std::string&, double p) { before.push_back(p); });
    pane->OneForward();
    EXPECT_EQ(doc.LabelDuringRender, Translate("steProgress") + " Layers: 43%");
    EXPECT_TRUE(before.empty());
    EXPECT_FALSE(pane->PreviewToolBarFrame->ProgressLabel->isVisible());
    KartenZeichnenInfoFenster->ProgressListener()("after", 1);
    EXPECT_EQ(before, std::vector<double>{1});
    // The position was kept through the render.
    EXPECT_EQ(Frame(), 1);
}

TEST_F(PreviewPaneTest, PlaybackDropsFramesOnASlowClockAndReleasesPlayAtTheEnd)
{
    Click(Buttons().PlayButton);
    ASSERT_TRUE(flow.Playing);
    EXPECT_TRUE(Buttons().PlayButton->isChecked());
    EXPECT_TRUE(Buttons().StopButton->isEnabled());
    EXPECT_FALSE(Buttons().ForwardButton->isEnabled());
    EXPECT_FALSE(pane->ActionFrame->ScrollFrame->TimeBar->isEnabled());

    // A tick with no time gone moves nothing.
    pane->PlaybackStep();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(pane->RenderCount, 1);

    // Each step takes 120 ms on the clock (a slow render): the film keeps real
    // time by jumping 3 frames of 40 ms, and stops at the last frame.
    std::vector<int32_t> frames;
    for (int i = 0; i < 20 && flow.Playing; ++i) {
        clock.Now += 120;
        pane->PlaybackStep();
        frames.push_back(Frame());
    }
    const std::vector<int32_t> expected{3, 6, 9, 12, 15, 18, 21, 24, 25};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(pane->RenderCount, 1 + int32_t(expected.size()));
    EXPECT_FALSE(flow.Playing);
    EXPECT_FALSE(Buttons().PlayButton->isChecked());
    EXPECT_FALSE(Buttons().PlayButton->isEnabled());
    EXPECT_TRUE(Buttons().SkipBackwardButton->isEnabled());
    EXPECT_TRUE(pane->ActionFrame->ScrollFrame->TimeBar->isEnabled());
    EXPECT_EQ(pane->ActionFrame->ScrollFrame->TimeBar->value(), 25);

    // From the middle, stopped by the Stop button; a busy preview skips the tick.
    Click(Buttons().SkipBackwardButton);
    Click(Buttons().PlayButton);
    clock.Now += 200;
    flow.PreviewBusy = true;
    pane->PlaybackStep();
    EXPECT_EQ(Frame(), 0);
    flow.PreviewBusy = false;
    pane->PlaybackStep();
    EXPECT_EQ(Frame(), 5);
    Click(Buttons().StopButton);
    EXPECT_FALSE(flow.Playing);
    EXPECT_FALSE(Buttons().PlayButton->isChecked());
    clock.Now += 200;
    pane->PlaybackStep();
    EXPECT_EQ(Frame(), 5);
}

} // namespace
