// The studio makes the map document window at start-up, localised and hidden,
// and frees it at its end.
#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

#include "ui/LoadMapWindow.h"
#include "core/settings/Localization.h"
#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "tests/support/TempProgramFolder.h"

TEST(StudioLoadMapWindow, IsMadeAndLocalisedAtStartAndFreedAtTheEnd)
{
    TTempProgramFolder folder;
    auto program = std::make_unique<TStudioProgram>(folder.ProgramFile("OrmelindStudio"));
    TDateiLadenFenster* window = DateiLadenFenster();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->MainWindow, &program->MainForm());
    EXPECT_EQ(window->windowTitle().toStdString(), Translate("steLoadMap"));
    EXPECT_NE(window->windowTitle(), "steLoadMap");
    EXPECT_EQ(window->CancelButton->text().toStdString(), Translate("ste&Cancel"));
    program.reset();
    EXPECT_EQ(DateiLadenFenster(), nullptr);
}
