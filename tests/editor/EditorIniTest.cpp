/*
 * Checks how settings pass between Ormelind.INI in a temporary program folder and the running
 * editor. A test prepares the file or leaves it out, builds a TEditorProgram on the folder, and
 * looks at the form and at the process-wide folders and dialog flags. ShutDownProgram then writes
 * the state at exit, which is read back through a fresh IniFile. The order matters: the file has
 * to be in place before the program is built, and is read again only after the shutdown. One test
 * stands apart and follows the window bounds on a bare form without a program.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>

#include <filesystem>
#include <fstream>

#include "core/settings/HostedInStudio.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "editor/EditorIni.h"
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "editor/ObjectProperties.h"
#include <QAction>
#include "platform/IniFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {
class EditorIniTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These are process-wide, so a value left here would reach the next test in the same run.
        HostedInStudio = true;
        LocaleTable.clear();
        Language = 0;
    }

    // Replaces the whole file, so a key left out of the text is truly absent. Binary mode keeps
    // the CR LF pairs as written, and the temporary stream closes the file at the end of the
    // statement, before a program can read it.
    void WriteIni(const std::string& text)
    {
        std::ofstream(folder.Root() + "/Ormelind.INI", std::ios::binary) << text;
    }

    // Each test gets its own folder; it outlives the programs, which are locals of the test
    // bodies.
    TTempProgramFolder folder;
};
} // namespace

TEST_F(EditorIniTest, AFirstStartWithoutTheFileUsesTheDefaults)
{
    TEditorProgram program(folder.ProgramFile());
    EXPECT_TRUE(program.MainForm().isMaximized());
    EXPECT_EQ(MapsFolder, folder.Root() + "/Maps/");
    EXPECT_EQ(ExportFolder, folder.Root() + "/Import/");
    EXPECT_EQ(MapTypeTemplatesFolder, folder.Root() + "/Templates/Map Type/");
    EXPECT_EQ(ProcessManager->ShowGeoDataDialog, 1);
    EXPECT_EQ(ProcessManager->ShowNoGeoDataDialog, 1);
}

TEST_F(EditorIniTest, StoredValuesAreReadAndAMissingMapsFolderFallsBack)
{
    // This folder exists and the stored Maps folder does not, so the two stored paths show both
    // outcomes: one is taken, the other replaced by the default.
    std::filesystem::create_directories(folder.Root() + "/Mine");
    const std::string mine = folder.Root() + "/Mine/";
    // NoGeoData is left out on purpose: it must stay at 1 while GeoData is read as 0.
    WriteIni("[MainWindow]\r\nLeft=40\r\nTop=50\r\nWidth=600\r\nHeight=400\r\nMaximized=0\r\n"
             "[Path]\r\nMaps=" + folder.Root() + "/Gone/\r\nText=" + mine + "\r\n"
             "[Dialogs]\r\nGeoData=0\r\n");
    TEditorProgram program(folder.ProgramFile());
    TOrmelindMainForm& form = program.MainForm();
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.geometry(), QRect(40, 50, 600, 400));
    EXPECT_EQ(MapsFolder, folder.Root() + "/Maps/");  // the stored one no longer exists
    EXPECT_EQ(TextTemplatesFolder, mine);
    EXPECT_EQ(ProcessManager->ShowGeoDataDialog, 0);
    EXPECT_EQ(ProcessManager->ShowNoGeoDataDialog, 1);
}

TEST_F(EditorIniTest, ExitFromAMaximisedWindowWritesItsLastNormalBounds)
{
    WriteIni("[MainWindow]\r\nLeft=40\r\nTop=50\r\nWidth=600\r\nHeight=400\r\nMaximized=0\r\n");
    {
        TEditorProgram program(folder.ProgramFile());
        TOrmelindMainForm& form = program.MainForm();
        form.showMaximized();
        // Lets the change to the maximised state arrive before the shutdown reads the window.
        QApplication::processEvents();
        ProcessManager->ShowNoGeoDataDialog = 0;
        ASSERT_EQ(ProcessManager->StartupDone, 1);
        ShutDownProgram(form);
        EXPECT_EQ(ProcessManager->StartupDone, 0);
    }
    const platform::IniFile ini(folder.Root() + "/Ormelind.INI");
    EXPECT_EQ(ini.ReadString("MainWindow", "Maximized", ""), "1");
    // The bounds are those from before maximising, 40, 50, 600 and 400, not the size of the
    // screen.
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", 0), 40);
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Top", 0), 50);
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Width", 0), 600);
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Height", 0), 400);
    // The prepared file had no Path section, so the exit writes the default folder that was in
    // use.
    EXPECT_EQ(ini.ReadString("Path", "Export", ""), folder.Root() + "/Import/");
    EXPECT_EQ(ini.ReadString("Dialogs", "GeoData", ""), "1");
    EXPECT_EQ(ini.ReadString("Dialogs", "NoGeoData", ""), "0");
}

TEST_F(EditorIniTest, TheViewChecksAndThePropertyWindowsPlaceComeBack)
{
    WriteIni("[Preferences]\r\nToolbar=0\r\nObjectProperties=0\r\nObjectPropertiesX=300\r\n"
             "ObjectPropertiesY=200\r\nPanControls=0\r\n");
    {
        TEditorProgram program(folder.ProgramFile());
        TOrmelindMainForm& form = program.MainForm();
        EXPECT_TRUE(form.StandardBarVisible());
        EXPECT_FALSE(form.ToolBarVisible());
        EXPECT_TRUE(form.StatusBarVisible());
        EXPECT_FALSE(form.ObjectPropertiesVisible());
        EXPECT_FALSE(form.FineAdjustmentVisible());
        EXPECT_EQ(form.ObjectPropertyForm->StoredLeft, 300);
        EXPECT_EQ(form.ObjectPropertyForm->StoredTop, 200);
        form.Action("ViewToolAction")->setChecked(true);
        // The same number that a start without a stored place writes, as the last test shows. It
        // must pass through unchanged, while the Y value of 200 is kept independently.
        form.ObjectPropertyForm->StoredLeft = -123456;
        ShutDownProgram(form);
    }
    const platform::IniFile ini(folder.Root() + "/Ormelind.INI");
    EXPECT_EQ(ini.ReadString("Preferences", "Toolbar", ""), "1");
    EXPECT_EQ(ini.ReadString("Preferences", "ObjectProperties", ""), "0");
    EXPECT_EQ(ini.ReadInteger("Preferences", "ObjectPropertiesX", 0), -123456);
    EXPECT_EQ(ini.ReadInteger("Preferences", "ObjectPropertiesY", 0), 200);
    EXPECT_EQ(ini.ReadString("Preferences", "PanControls", ""), "0");
}

TEST(NormalBounds, AMaximisedWindowDoesNotChangeThem)
{
    TOrmelindMainForm form;
    form.setGeometry(10, 20, 300, 200);
    form.show();
    QApplication::processEvents();
    // Called while the window is normal, this records 300 by 200 at 10, 20. The second call, made
    // while maximised, has to leave that record alone.
    form.TrackNormalBounds();
    EXPECT_EQ(NormalBounds.Width, 300);
    form.showMaximized();
    QApplication::processEvents();
    form.TrackNormalBounds();
    EXPECT_EQ(NormalBounds.Width, 300);
    EXPECT_EQ(NormalBounds.Left, 10);
}

TEST_F(EditorIniTest, TheExitWritesExactlyTheKeysOfTheFileAndTheNextStartRestoresThem)
{
    {
        TEditorProgram program(folder.ProgramFile());
        TOrmelindMainForm& form = program.MainForm();
        form.Action("ViewToolAction")->setChecked(false);
        form.Action("ViewFineAdjustmentAction")->setChecked(false);
        ShutDownProgram(form);
    }
    const platform::IniFile ini(folder.Root() + "/Ormelind.INI");
    const std::vector<std::string> sections{"MainWindow", "Path", "Preferences", "Dialogs"};
    EXPECT_EQ(ini.ReadSections(), sections);
    // The lists are compared as vectors, so a missing key, an extra key or a changed order fails.
    EXPECT_EQ(ini.ReadSection("MainWindow"), (std::vector<std::string>{"Maximized", "Left", "Top", "Width", "Height"}));
    EXPECT_EQ(ini.ReadSection("Path"), (std::vector<std::string>{"Maps", "PicturesSymbol", "PicturesPhoto", "Settings",
                                                                 "Text", "Symbols", "Import", "Export"}));
    EXPECT_EQ(ini.ReadSection("Preferences"),
              (std::vector<std::string>{"Standardbar", "Toolbar", "Statusbar", "ObjectProperties", "ObjectPropertiesX",
                                        "ObjectPropertiesY", "PanControls"}));
    EXPECT_EQ(ini.ReadSection("Dialogs"), (std::vector<std::string>{"GeoData", "NoGeoData"}));
    EXPECT_EQ(ini.ReadString("Preferences", "Toolbar", ""), "0");
    EXPECT_EQ(ini.ReadString("Preferences", "Standardbar", ""), "1");
    EXPECT_EQ(ini.ReadString("Preferences", "ObjectPropertiesX", ""), "-123456");
    EXPECT_EQ(ini.ReadString("Preferences", "PanControls", ""), "0");

    // A second program in the same process starts from the file the first one wrote, so the two
    // unchecked views must come back hidden.
    TEditorProgram again(folder.ProgramFile());
    EXPECT_FALSE(again.MainForm().ToolBarVisible());
    EXPECT_FALSE(again.MainForm().FineAdjustmentVisible());
    EXPECT_TRUE(again.MainForm().StandardBarVisible());
    EXPECT_TRUE(again.MainForm().isMaximized());
}
