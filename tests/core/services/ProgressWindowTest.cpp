/*
 * Checks how the progress window passes reports on to its display, the editor's status bar and the
 * studio host. Oeffnen starts a run, FortschrittsAnzeige reports text and percent, and Schliessen
 * ends it. HostedInStudio, the process manager's ShowProgress and the second argument of Oeffnen
 * decide who hears of a report, so the tests set the globals before opening. The headless display
 * and status bar keep what they were told, and the checks read it back.
 */
#include <gtest/gtest.h>

#include "platform/HeadlessProgressDisplay.h"
#include "tests/support/CoreFixture.h"

namespace {
class ProgressWindowTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: the window is picked up from a global afterwards. The status
        // bar is a member of the fixture, so it still exists while the base tears down.
        CoreFixture::SetUp();
        window = KartenZeichnenInfoFenster;
        window->SetStatusBarProgress(&statusBar);
    }
    TKartenZeichnenInfoFenster* window = nullptr;
    THeadlessStatusBarProgress statusBar;
};
} // namespace

TEST_F(ProgressWindowTest, ShowsKeysUntilLocalisedThenTheTranslatedTexts)
{
    EXPECT_EQ(progress->Caption, "steGenerateMap");
    EXPECT_EQ(progress->SegmentLabel, "ste(Segment)");
    LocaleTable = {{"steGenerateMap", "Karte wird erstellt", "Creating the map"},
                   {"ste&Cancel", "&Abbrechen", "&Cancel"},
                   {"ste(Segment)", "(Abschnitt)", "(Segment)"}};
    // Language 1 picks the middle column of the table. The tests that leave Language alone expect
    // the last one.
    Language = 1;
    window->Localise();
    EXPECT_EQ(progress->Caption, "Karte wird erstellt");
    EXPECT_EQ(progress->CancelText, "&Abbrechen");
    EXPECT_EQ(progress->SegmentLabel, "(Abschnitt)");
    EXPECT_EQ(progress->DownloadLabel, "steDownload_dp");  // no entry: the key stays
}

TEST_F(ProgressWindowTest, OpenWithCancelShowsTheWindowAtZeroPercent)
{
    LocaleTable = {{"steProgress_dp", "Fortschritt:", "Progress:"}};
    window->Oeffnen(true, false);
    EXPECT_TRUE(progress->Visible);
    EXPECT_TRUE(progress->CancelEnabled);
    EXPECT_TRUE(progress->CancelShown);
    EXPECT_EQ(progress->PercentLabel, "Progress: 0.0%");
}

TEST_F(ProgressWindowTest, OpenWithoutCancelCutsTheButtonOff)
{
    window->Oeffnen(false, false);
    EXPECT_FALSE(progress->CancelEnabled);
    EXPECT_FALSE(progress->CancelShown);
    // Pressing the button that was cut off must not reach the process manager.
    progress->PressCancel();
    EXPECT_EQ(ProcessManager->Cancelled, 0);
}

TEST_F(ProgressWindowTest, ReportsAboveHundredShowHundred)
{
    LocaleTable = {{"steProgress_dp", "Fortschritt:", "Progress:"}};
    window->Oeffnen(true, false);
    window->FortschrittsAnzeige("(Terrain)", 42.25);
    // One decimal is shown and the half goes up: 42.25 becomes 42.3, where rounding to even would
    // give 42.2.
    EXPECT_EQ(progress->PercentLabel, "Progress: 42.3%");
    EXPECT_EQ(progress->SegmentLabel, "(Terrain)");
    window->FortschrittsAnzeige("(Terrain)", 150);
    EXPECT_EQ(progress->PercentLabel, "Progress: 100.0%");
}

TEST_F(ProgressWindowTest, MinusOneUpdatesTheTextOnly)
{
    window->Oeffnen(true, false);
    // The label is kept for comparison, as -1 is no percentage but the sign to leave the number
    // alone.
    const std::string before = progress->PercentLabel;
    window->FortschrittsAnzeige("(Rivers)", -1);
    EXPECT_EQ(progress->PercentLabel, before);
    EXPECT_EQ(progress->SegmentLabel, "(Rivers)");
}

TEST_F(ProgressWindowTest, EditorStatusBarFollowsAndReturnsToZeroAfterClosing)
{
    HostedInStudio = false;
    window->Oeffnen(true, false);
    window->FortschrittsAnzeige("", 30.4);
    window->FortschrittsAnzeige("", 30.2);  // same rounded position: not written again
    window->FortschrittsAnzeige("", -1);
    EXPECT_EQ(statusBar.History, (std::vector<int>{30}));
    window->Schliessen();
    EXPECT_FALSE(progress->Visible);
    EXPECT_EQ(statusBar.Position(), 0);
    // Closing first fills the bar and then empties it, hence 100 and 0 after the 30. The -1 report
    // left no entry.
    EXPECT_EQ(statusBar.History, (std::vector<int>{30, 100, 0}));
}

TEST_F(ProgressWindowTest, WithoutProgressDisplayTheWindowStaysHiddenButTheStatusBarFollows)
{
    HostedInStudio = false;
    ProcessManager->ShowProgress = 0;
    window->Oeffnen(true, false);
    window->FortschrittsAnzeige("(Terrain)", 55);
    // Opening did not show the window, and the segment text "(Terrain)" did not reach it either;
    // the status bar got its 55 all the same.
    EXPECT_EQ(progress->ShowCount, 0);
    EXPECT_EQ(statusBar.Position(), 55);
    EXPECT_TRUE(progress->SegmentHistory.size() == 1);  // only the initial segment text
}

TEST_F(ProgressWindowTest, InsideTheStudioReportsGoToTheHostNotToAStatusBar)
{
    HostedInStudio = true;
    ProcessManager->ShowProgress = 0;
    std::vector<std::pair<std::string, double>> host;
    window->SetProgressListener([&](const std::string& t, double p) { host.emplace_back(t, p); });
    window->Oeffnen(false, true);
    window->FortschrittsAnzeige("(Terrain)", 120);
    window->Schliessen();
    EXPECT_TRUE(statusBar.History.empty());
    EXPECT_EQ(progress->ShowCount, 0);
    // Opening sends 0, the report of 120 arrives cut to 100, and closing sends 100 and then 0,
    // both with an empty text.
    const std::vector<std::pair<std::string, double>> expected = {
        {"", 0}, {"(Terrain)", 100}, {"", 100}, {"", 0}};
    EXPECT_EQ(host, expected);
}

TEST_F(ProgressWindowTest, WithoutForwardingTheHostHearsNothing)
{
    int calls = 0;
    window->SetProgressListener([&](const std::string&, double) { ++calls; });
    // The second argument is false, so the listener stays silent although it is set.
    window->Oeffnen(true, false);
    window->FortschrittsAnzeige("x", 10);
    EXPECT_EQ(calls, 0);
}

TEST_F(ProgressWindowTest, DownloadBarShowsTheRoundedPercentUntilTheNextReport)
{
    window->Oeffnen(true, false);
    window->FortschrittsAnzeigeDownload(62.5);
    EXPECT_TRUE(progress->DownloadVisible);
    EXPECT_EQ(progress->DownloadPosition, 62);  // halves to even
    // The second value tells the rounding rules apart: cutting off would give 63 here, and
    // rounding halves up would have given 63 for 62.5.
    window->FortschrittsAnzeigeDownload(63.5);
    EXPECT_EQ(progress->DownloadPosition, 64);
    window->FortschrittsAnzeige("(Terrain)", 10);
    EXPECT_FALSE(progress->DownloadVisible);
}

TEST_F(ProgressWindowTest, CancelStopsTheDownloadAndSetsCancelled)
{
    int downloadsCancelled = 0;
    // The counter shows that one press calls the canceller exactly once, besides setting
    // Cancelled.
    window->SetDownloadCanceller([&] { ++downloadsCancelled; });
    window->Oeffnen(true, false);
    progress->PressCancel();
    EXPECT_EQ(ProcessManager->Cancelled, 1);
    EXPECT_EQ(downloadsCancelled, 1);
}
