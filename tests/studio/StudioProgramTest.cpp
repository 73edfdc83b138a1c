#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <filesystem>

#include "core/app/AppServices.h"
#include "core/app/HostedInStudio.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "tests/support/TempProgramFolder.h"
#include "studio/StudioProgram.h"
#include "studio/StudioForm.h"

TEST(StudioProgram, StartsHostedWithItsMainWindowShown)
{
    HostedInStudio = true;
    TTempProgramFolder folder;
    {
        TStudioProgram program(folder.ProgramFile("OrmelindStudio"));
        EXPECT_TRUE(HostedInStudio);
        EXPECT_EQ(ProcessManager->StartupDone, 1);
        EXPECT_EQ(program.MainForm().windowTitle(), "Ormelind 2.0 Studio");
        EXPECT_TRUE(program.MainForm().isVisible());
        EXPECT_FALSE(LocaleTable.empty());

        bool loopRan = false;
        QTimer::singleShot(0, [&] {
            loopRan = true;
            QApplication::quit();
        });
        QApplication::exec();
        EXPECT_TRUE(loopRan);
    }
    // Everything is freed again, so a later start builds a fresh core.
    EXPECT_FALSE(AppServicesStarted());
    EXPECT_FALSE(ObjectModuleStarted());
    HostedInStudio = true;
    LocaleTable.clear();
}

TEST(StudioProgram, TheProgramRunsUntilItIsEndedOrReportsMissingGeodata)
{
    const bool geodataBuilt =
        std::filesystem::exists(std::string(ORMELIND_PROGRAM_DIR) + "/Data/Topo/TopoArr.bin");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QString(ORMELIND_PROGRAM_DIR) + "/OrmelindStudio", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    if (geodataBuilt) {
        // A start-up failure would end the program at once.
        EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    } else {
        // Without its geodata the program cannot start: it names the missing file.
        // Its error box is modal, so end it once the report is out.
        std::string error;
        for (int i = 0; i < 100 && error.find("geodata file") == std::string::npos; ++i) {
            program.waitForReadyRead(100);
            error += program.readAllStandardError().toStdString();
        }
        EXPECT_NE(error.find("geodata file"), std::string::npos) << error;
    }
    program.kill();
    program.waitForFinished(5000);
}
