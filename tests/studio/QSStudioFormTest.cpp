// The studio's developer test window: the hidden shortcut shows it, the timer
// repeats the chosen operation on the main window with the two test documents
// in turn, nothing runs while a render does, and Stop needs a chosen test.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "studio/QSStudioForm.h"
#include "studio/WorkFlow.h"

namespace {

class TRecordingHost : public TQSStudioHost {
public:
    void LoadTestAnimation(int32_t n) override { Calls.push_back(QSTestAnimationPath(n)); }
    void MakeFilmSilently() override { Calls.push_back("film"); }
    void RefreshFromTest() override { Calls.push_back("refresh"); }
    std::vector<std::string> Calls;
};

struct QSStudioFormTest : ::testing::Test {
    TRecordingHost host;
    TWorkFlowList history;
    TWorkFlowManager flow{history};
    QMainWindow window;
    TQSStudioForm form{host, flow, &window};
};

TEST_F(QSStudioFormTest, LoadAlternatesTheTwoTestDocumentsAndSkipsWhileRendering)
{
    EXPECT_EQ(form.windowTitle(), "QS");
    EXPECT_EQ(form.TestBox->currentIndex(), -1);
    // Nothing chosen: Start does nothing.
    QTest::mouseClick(form.StartButton, Qt::LeftButton);
    EXPECT_FALSE(form.Timer->isActive());

    form.TestBox->setCurrentIndex(0);
    QTest::mouseClick(form.StartButton, Qt::LeftButton);
    ASSERT_TRUE(form.Timer->isActive());
    EXPECT_EQ(form.Timer->interval(), 10000);
    form.TimerTimer();
    form.TimerTimer();
    flow.Rendering = true;
    form.TimerTimer();  // counted, but no document is swapped under the film
    flow.Rendering = false;
    form.TimerTimer();
    const std::string temp = QDir::tempPath().toStdString() + "/";
    EXPECT_EQ(host.Calls, (std::vector<std::string>{temp + "Animation1.OLA", temp + "Animation0.OLA",
                                                    temp + "Animation0.OLA"}));
    EXPECT_EQ(form.CounterLabel->text(), "4");
    EXPECT_EQ(form.Skipped, 1);

    // A new start counts from 0; a film repeats every 20 s.
    form.TestBox->setCurrentIndex(1);
    QTest::mouseClick(form.StartButton, Qt::LeftButton);
    EXPECT_EQ(form.CounterLabel->text(), "0");
    EXPECT_EQ(form.Timer->interval(), 20000);
    form.TimerTimer();
    form.TestBox->setCurrentIndex(2);
    form.TimerTimer();
    EXPECT_EQ(host.Calls.back(), "refresh");
    EXPECT_EQ(host.Calls[host.Calls.size() - 2], "film");

    // Stop without a chosen test leaves the timer running; with one it stops.
    form.TestBox->setCurrentIndex(-1);
    QTest::mouseClick(form.StopButton, Qt::LeftButton);
    EXPECT_TRUE(form.Timer->isActive());
    form.TestBox->setCurrentIndex(2);
    QTest::mouseClick(form.StopButton, Qt::LeftButton);
    EXPECT_FALSE(form.Timer->isActive());
}

TEST_F(QSStudioFormTest, OnlyTheHiddenShortcutShowsTheWindow)
{
    QAction* action = AddQSShortcut(window, form);
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+Alt+Shift+Q"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(form.isVisible());
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
