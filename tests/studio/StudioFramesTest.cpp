// The studio's frames: the film-time edit spun with real clicks on its
// buttons, typed and left, and a pane maximised and restored from its caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/SpinButton.h"
#include "studio/Captions.h"
#include "studio/MainFrame.h"
#include "studio/PaneToolBars.h"
#include "studio/StandardBar.h"
#include "studio/VideoTimeEdit.h"

namespace {

// Seconds is the whole time in seconds, minutes included, so At(65, 7) is shown as 01:05.07. At
// the default rate of 25 the frames run from 0 to 24.
TVideoTime At(int seconds, int frames, double rate = 25)
{
    TVideoTime t;
    t.Seconds = seconds;
    t.Frames = frames;
    t.FrameRate = rate;
    return t;
}

// The window is declared first because the other two members are created as its children, and it
// deletes them. The second edit exists to take the focus away from the time edit.
struct TimeEditTest : ::testing::Test {
    QWidget window;
    TVideoTimeFrame* frame = new TVideoTimeFrame(&window);
    QLineEdit* other = new QLineEdit(&window);

    void SetUp() override
    {
        frame->move(0, 0);
        other->move(0, 40);
        window.resize(200, 80);
        window.show();
        // Real clicks and focus changes need a window on screen; a failed assertion here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Puts the caret into the edit at a position of "mm:ss.ff".
    void CaretAt(int position)
    {
        // The caret's place chooses the field that a spin changes: 1 lies in the minutes, 4 in the
        // seconds, 6 and 7 in the frames.
        frame->Edit->setFocus();
        frame->Edit->setCursorPosition(position);
    }
    void Up() { QTest::mouseClick(frame->SpinButton->UpButton, Qt::LeftButton); }
    void Down() { QTest::mouseClick(frame->SpinButton->DownButton, Qt::LeftButton); }
    QString Shown() const { return frame->Edit->displayText(); }
};

TEST_F(TimeEditTest, ShowsMinutesSecondsFramesAndStartsOnTheFrames)
{
    frame->SetTimeUnlimited(At(65, 7));
    EXPECT_EQ(Shown(), "01:05.07");
    EXPECT_EQ(frame->Edit->cursorPosition(), 6);
    EXPECT_TRUE(frame->CaretSet);
    frame->Edit->setCursorPosition(3);
    frame->SetTimeUnlimited(At(1, 2));
    EXPECT_EQ(frame->Edit->cursorPosition(), 3);  // later calls keep the caret
    // 59 minutes 59 seconds and 24 frames is the largest time that mm:ss.ff can hold at 25 frames
    // per second.
    EXPECT_EQ(frame->Limit.Seconds, 3599);
    EXPECT_EQ(frame->Limit.Frames, 24);
}

TEST_F(TimeEditTest, SpinningTheFramesCarriesIntoTheSeconds)
{
    frame->SetTimeUnlimited(At(5, 24));
    CaretAt(7);
    Up();
    EXPECT_EQ(Shown(), "00:06.00");
    EXPECT_EQ(frame->GetTime().Seconds, 6);
    EXPECT_EQ(frame->Edit->cursorPosition(), 7);  // the caret stays in the frames
    Down();
    EXPECT_EQ(Shown(), "00:05.24");

    // At zero there is no second to borrow from, so a step down leaves the time as it is.
    frame->SetTimeUnlimited(At(0, 0));
    CaretAt(6);
    Down();
    EXPECT_EQ(Shown(), "00:00.00");
}

TEST_F(TimeEditTest, SpinningTheMinutesBelowZeroGivesZero)
{
    // One minute less than 00:30.10 would be negative, so the whole time becomes zero. The 30
    // seconds and 10 frames are lost, which is why the next step up gives 01:00.00 and not
    // 01:30.10.
    frame->SetTimeUnlimited(At(30, 10));
    CaretAt(1);
    Down();
    EXPECT_EQ(Shown(), "00:00.00");
    Up();
    EXPECT_EQ(Shown(), "01:00.00");
}

TEST_F(TimeEditTest, SpinningTheSecondsStopsAtTheLimit)
{
    frame->SetTime(At(8, 0), At(10, 0));
    CaretAt(4);
    // Two clicks reach the limit of 10 seconds and the other three change nothing. They are not
    // stored up either: a single Down then gives 9.
    for (int i = 0; i < 5; ++i)
        Up();
    EXPECT_EQ(Shown(), "00:10.00");
    EXPECT_EQ(frame->GetTime().Seconds, 10);
    Down();
    EXPECT_EQ(Shown(), "00:09.00");
}

TEST_F(TimeEditTest, TypedValuesAreClampedWhenTheEditIsLeft)
{
    frame->SetTime(At(0, 0), At(120, 0));
    frame->Edit->setFocus();
    frame->Edit->selectAll();
    // Only digits are typed; they fill the fields in order as 01, 99 and 30. Each field is cut to
    // its own range, giving 60 + 59 = 119 seconds.
    QTest::keyClicks(frame->Edit, "019930");
    other->setFocus();
    QApplication::processEvents();
    // Seconds 99 become 59, frames 30 stay below 25 per second.
    EXPECT_EQ(Shown(), "01:59.24");
    EXPECT_EQ(frame->GetTime().Seconds, 119);

    frame->Edit->setFocus();
    frame->Edit->selectAll();
    // 05:00.00 is valid field by field, so here the whole time is compared with the limit of 120
    // seconds.
    QTest::keyClicks(frame->Edit, "050000");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown(), "02:00.00");  // past the limit of 2 minutes
}

TEST_F(TimeEditTest, AFrameRateChangeKeepsTheFramesBelowTheRate)
{
    // Frame 40 exists at 50 frames per second but not at 25. It is cut to 24 and not carried over,
    // so the seconds stay at 3.
    frame->SetTimeUnlimited(At(3, 40, 50));
    frame->SetFrameRate(25);
    EXPECT_EQ(frame->Time.Frames, 24);
    frame->Redisplay();
    EXPECT_EQ(Shown(), "00:03.24");
    EXPECT_EQ(frame->Limit.Frames, 24);
}

TEST(StudioPanes, DoubleClickingTheCaptionMaximisesAndRestores)
{
    QWidget window;
    auto* pane = new TBaseVertFrame(&window);
    auto* other = new QWidget(&window);
    pane->setGeometry(0, 0, 200, 150);
    other->setGeometry(200, 0, 100, 150);
    // These are the widgets that maximising the pane hides and restoring shows again.
    pane->SetOtherControls({other});
    window.resize(300, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(pane->CaptionFrame->RestoreButton->isEnabled());

    QTest::mouseDClick(pane->CaptionFrame->GradientLabel, Qt::LeftButton);
    EXPECT_TRUE(pane->IsMaximized());
    EXPECT_TRUE(other->isHidden());
    EXPECT_FALSE(pane->CaptionFrame->MaximizeButton->isEnabled());
    EXPECT_TRUE(pane->CaptionFrame->RestoreButton->isEnabled());
    // The width from before maximising is kept, and restoring has to bring the pane back to it.
    EXPECT_EQ(pane->SavedWidth, 200);

    QTest::mouseDClick(pane->CaptionFrame->GradientLabel, Qt::LeftButton);
    EXPECT_FALSE(pane->IsMaximized());
    EXPECT_FALSE(other->isHidden());
    EXPECT_EQ(pane->width(), 200);

    QTest::mouseClick(pane->CaptionFrame->MaximizeButton, Qt::LeftButton);
    EXPECT_TRUE(pane->IsMaximized());
    QTest::mouseClick(pane->CaptionFrame->RestoreButton, Qt::LeftButton);
    EXPECT_FALSE(pane->IsMaximized());
}

TEST(StudioPanes, CaptionButtonsSitAtTheRightEnd)
{
    TCaptionFrame caption;
    caption.resize(300, 26);
    caption.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caption));
    const QRect max = caption.MaximizeButton->geometry();
    // QRect::right() is the last pixel inside the rectangle, so the free space to its right is 300
    // - right - 1.
    EXPECT_EQ(300 - max.right() - 1, max.top());  // the same margin right as above
    // Restore ends exactly where Maximize begins, with no gap between them.
    EXPECT_EQ(caption.RestoreButton->geometry().right() + 1, max.left());
}

TEST(StudioPanes, BarsStartWithTheirControlsDisabled)
{
    TPreviewActionFrame action;
    TPreviewToolBarFrame preview;
    TStandardBarFrame bar;
    for (QToolButton* b : {action.PanelFrame->PlayButton, action.PanelFrame->ForwardButton,
                           preview.ZoomFrame->FitInButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(action.PanelFrame->PlayButton->isCheckable());
    EXPECT_FALSE(action.TimeFrame->Edit->isEnabled());
    EXPECT_TRUE(preview.ActiveBox->isChecked());
    EXPECT_TRUE(preview.ProgressLabel->isHidden());
    // Nothing has localised the bar here, so the tooltip still holds its text key.
    EXPECT_EQ(bar.FilmButton->toolTip(), "steFilmBuild");
    EXPECT_EQ(bar.NewButton->size(), QSize(38, 38));
    EXPECT_EQ(bar.UndoButton->size(), QSize(36, 38));
}

} // namespace
