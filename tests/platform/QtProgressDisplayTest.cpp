#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/app/ProgressWindow.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "platform/QtProgressDisplay.h"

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
