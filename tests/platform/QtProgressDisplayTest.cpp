#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/app/ProgressWindow.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/app/HostedInStudio.h"
#include "platform/QtProgressDisplay.h"
#include "platform/QtStatusBarProgress.h"

namespace {
class QtProgressDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { StartObjectModule(); }
    void TearDown() override { StopObjectModule(); }

    QLabel* Label(const char* name) { return display.findChild<QLabel*>(name); }

    TQtProgressDisplay display;
    TKartenZeichnenInfoFenster window{display};
};
} // namespace

TEST_F(QtProgressDisplayTest, TheWindowShowsTheDrawingAndItsCancelButtonWorks)
{
    window.Oeffnen(true, false);
    EXPECT_TRUE(display.isVisible());
    EXPECT_EQ(display.windowTitle(), "steGenerateMap");
    ASSERT_NE(Label("FortschrittLabel"), nullptr);
    window.FortschrittsAnzeige("(Terrain)", 12.5);
    EXPECT_TRUE(Label("FortschrittLabel")->text().endsWith("12.5%"));
    EXPECT_EQ(Label("FortschrittTextLabel")->text(), "(Terrain)");

    window.FortschrittsAnzeigeDownload(40);
    EXPECT_TRUE(display.findChild<QProgressBar*>("DownloadBar")->isVisible());
    EXPECT_EQ(display.findChild<QProgressBar*>("DownloadBar")->value(), 40);

    display.CancelButton()->click();
    EXPECT_EQ(ProcessManager->Cancelled, 1);
    window.Schliessen();
    EXPECT_FALSE(display.isVisible());
}

TEST_F(QtProgressDisplayTest, WithoutCancelTheButtonIsCutOff)
{
    window.Oeffnen(false, false);
    QApplication::processEvents();
    EXPECT_FALSE(display.CancelButton()->isVisible());
    EXPECT_FALSE(display.CancelButton()->isEnabled());
    const int withoutButton = display.height();
    window.Schliessen();
    window.Oeffnen(true, false);
    QApplication::processEvents();
    EXPECT_TRUE(display.CancelButton()->isVisible());
    EXPECT_GT(display.height(), withoutButton);
    window.Schliessen();
}

TEST_F(QtProgressDisplayTest, TheStatusBarFollowsEveryReportAndEndsAtZero)
{
    QProgressBar bar;
    TQtStatusBarProgress mirror(&bar);
    window.SetStatusBarProgress(&mirror);
    const bool hosted = HostedInStudio;
    HostedInStudio = false;
    ProcessManager->ShowProgress = 0;  // no window, the status bar still follows
    window.Oeffnen(true, false);
    window.FortschrittsAnzeige("(Terrain)", 42.4);
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(bar.value(), 42);
    window.FortschrittsAnzeige("(Terrain)", 150);
    EXPECT_EQ(bar.value(), 100);
    window.Schliessen();
    EXPECT_EQ(bar.value(), 0);
    HostedInStudio = hosted;
    ProcessManager->ShowProgress = 1;
    window.SetStatusBarProgress(nullptr);
}
