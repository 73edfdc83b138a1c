#pragma once
// Runs a program in this process on a program folder of its own: started, its
// message loop entered and left by a timer, and ended; afterwards nothing of
// the core is left running, so a later start builds a fresh one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "tests/support/TempProgramFolder.h"
#include "ui/ObjectStyleDialogs.h"

template <typename TProgram>
void RunProgramOnce(const char* programName, const char* caption, bool hosted)
{
    HostedInStudio = true;
    TTempProgramFolder folder;
    {
        TProgram program(folder.ProgramFile(programName));
        EXPECT_EQ(HostedInStudio, hosted);
        EXPECT_EQ(ProcessManager->StartupDone, 1);
        EXPECT_EQ(program.MainForm().windowTitle().toStdString(), caption);
        EXPECT_TRUE(program.MainForm().isVisible());
        EXPECT_FALSE(LocaleTable.empty());
        // Objects open the program's real style dialogs.
        EXPECT_NE(dynamic_cast<TObjectStyleDialogs*>(ObjectStyleEditor()), nullptr);

        bool loopRan = false;
        QTimer::singleShot(0, [&] {
            loopRan = true;
            QApplication::quit();
        });
        QApplication::exec();
        EXPECT_TRUE(loopRan);
    }
    EXPECT_FALSE(AppServicesStarted());
    EXPECT_FALSE(ObjectModuleStarted());
    EXPECT_FALSE(MapDrawModuleStarted());
    HostedInStudio = true;
    LocaleTable.clear();
}
