/*
 * Starts the studio program and checks that it comes up and answers messages. Two tests leave the
 * start to shared helpers; the third builds the program in a temporary folder and posts to it
 * through a link opened on that same folder. Messages take effect as the event loop runs, so that
 * test pumps events before it compares anything.
 */
#include <gtest/gtest.h>

#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ProgramRun.h"

TEST(StudioProgram, StartsHostedWithItsMainWindowShown)
{
    RunProgramOnce<TStudioProgram>("OrmelindStudio", "Ormelind 2.0 Studio", /*hosted=*/true);
}

TEST(StudioProgram, TheProgramRunsUntilItIsEndedOrReportsMissingGeodata)
{
    ExpectProgramRunsOrNamesMissingGeodata("OrmelindStudio");
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "platform/HelpViewer.h"
#include "platform/widgets/ProgramChannel.h"
#include "tests/support/TempProgramFolder.h"

TEST(StudioProgram, TheEditorsSaveNotificationAndRaiseReachTheRunningStudio)
{
    TTempProgramFolder folder;
    TStudioProgram program(folder.ProgramFile("OrmelindStudio"));
    ASSERT_NE(program.Channel(), nullptr);
    QSignalSpy saved(&program.MainForm(), &TOrmelindStudioForm::MapSaveNotified);
    platform::TLocalProgramLink link(folder.Root());
    platform::SendSaveMessage(link);
    // Wrong check values are ignored.
    link.Post(platform::TProgramId::Studio, {platform::MapSavedMessage, 1, 2});
    // Minimized before the raise is sent, so that the raise has a visible change to cause.
    program.MainForm().showMinimized();
    platform::RaiseOrStart(link, platform::TProgramId::Studio);
    QElapsedTimer timer;
    timer.start();
    // Waits for both effects together, at most 5 seconds, so a lost message ends in a failed
    // expectation and not a hang.
    while ((saved.count() < 1 || program.MainForm().isMinimized()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass gives a second signal, from the message with 1 and 2, the chance to arrive
    // before the count is compared with exactly 1.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(program.MainForm().isMinimized());
    // The studio's help book: its contents page and its own context numbers.
    EXPECT_EQ(AppServices().Help().ContentsFile(), folder.Root() + "/Help/studio.html");
    EXPECT_EQ(AppServices().Help().PageOfContext(40), folder.Root() + "/Help/make-film.html");
}
