/*
 * Restores the window placement, folders, view options and dialog flags from the ini file at
 * start, and writes them back when the program ends. Two tables pair ini keys with folder
 * variables and menu actions, and both directions loop over them, so a new entry is read and saved
 * alike. ReadIniSettings needs ProcessManager to exist, and ShutDownProgram finishes by asking the
 * application to quit.
 */
#include "editor/EditorIni.h"

#include <QAction>
#include <QApplication>

#include <array>
#include <utility>

#include "core/services/AppServices.h"
#include "core/services/Messages.h"
#include "core/services/Web.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "editor/MainForm.h"
#include "editor/ObjectProperties.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxes.h"

namespace {

// The user folders of section "Path", in the order they are read and written.
std::array<std::pair<const char*, std::string*>, 8> PathFolders()
{
    // The entries point at the global folder strings themselves, so reading assigns straight into
    // them and writing takes their current values.
    return {{{"Maps", &MapsFolder},
             {"PicturesSymbol", &SymbolPicturesFolder},
             {"PicturesPhoto", &PicturesFolder},
             {"Settings", &MapTypeTemplatesFolder},
             {"Text", &TextTemplatesFolder},
             {"Symbols", &SymbolTemplatesFolder},
             {"Import", &ImportFolder},
             {"Export", &ExportFolder}}};
}

// The View menu's check items kept in section "Preferences".
std::array<std::pair<const char*, const char*>, 4> ViewChecks()
{
    // The first name is the ini key, the second the one the main form looks the action up by.
    return {{{"Standardbar", "ViewStandardAction"},
             {"Toolbar", "ViewToolAction"},
             {"Statusbar", "ViewStatusAction"},
             {"ObjectProperties", "ViewObjectPropertiesAction"}}};
}

} // namespace

void ReadIniSettings(TOrmelindMainForm& mainForm)
{
    const platform::IniFile ini(IniFileName);

    // Placement is that of the window's client area, read and written the same way,
    // so a stored placement comes back exactly.
    QRect bounds(20, 30, 750, 515);
    // Each default is the value already in the rectangle. moveLeft keeps the width, where setLeft
    // would change it: a file holding only Left = 100 gives a window at 100, still 750 wide.
    bounds.moveLeft(ini.ReadInteger("MainWindow", "Left", bounds.left()));
    bounds.moveTop(ini.ReadInteger("MainWindow", "Top", bounds.top()));
    bounds.setWidth(ini.ReadInteger("MainWindow", "Width", bounds.width()));
    bounds.setHeight(ini.ReadInteger("MainWindow", "Height", bounds.height()));
    mainForm.setGeometry(bounds);
    // Runs while the window has its stored bounds, before it may be maximized.
    mainForm.TrackNormalBounds();
    // Without a stored value the window starts maximized.
    if (ini.ReadBool("MainWindow", "Maximized", true))
        mainForm.showMaximized();
    else
        mainForm.showNormal();

    // A missing key leaves the folder as it was, since its current value is the default. The maps
    // folder is checked as soon as it is read, before the later entries.
    for (const auto& [key, folder] : PathFolders()) {
        *folder = ini.ReadString("Path", key, *folder);
        if (folder == &MapsFolder)
            CheckMapsFolder();
    }

    for (const auto& [key, action] : ViewChecks())
        if (QAction* a = mainForm.Action(action))
            a->setChecked(ini.ReadBool("Preferences", key, true));
    if (TObjectPropertyForm* props = mainForm.ObjectPropertyForm) {
        // -123456 stands for no stored position. If either coordinate still has that value after
        // clamping, the window is not moved.
        props->StoredLeft = ini.ReadInteger("Preferences", "ObjectPropertiesX", -123456);
        props->StoredTop = ini.ReadInteger("Preferences", "ObjectPropertiesY", -123456);
        props->ClampPosition();
        if (props->StoredLeft != -123456 && props->StoredTop != -123456)
            props->move(props->StoredLeft, props->StoredTop);
    }
    if (mainForm.FineAdjustmentAction)
        mainForm.FineAdjustmentAction->setChecked(ini.ReadBool("Preferences", "PanControls", true));
    // Comes after the check states above are restored, so the layout runs with them in place.
    mainForm.LayoutWindow();

    ProcessManager->ShowGeoDataDialog = ini.ReadBool("Dialogs", "GeoData", true) ? 1 : 0;
    ProcessManager->ShowNoGeoDataDialog = ini.ReadBool("Dialogs", "NoGeoData", true) ? 1 : 0;
    ReadWebSettings(ini, Web().Settings);
}

void ShutDownProgram(TOrmelindMainForm& mainForm)
{
    platform::IniFile ini(IniFileName);
    ini.WriteBool("MainWindow", "Maximized", mainForm.isMaximized());
    // The tracked normal bounds are saved, not the current geometry, which for a maximized window
    // would be the maximized size.
    ini.WriteInteger("MainWindow", "Left", NormalBounds.Left);
    ini.WriteInteger("MainWindow", "Top", NormalBounds.Top);
    ini.WriteInteger("MainWindow", "Width", NormalBounds.Width);
    ini.WriteInteger("MainWindow", "Height", NormalBounds.Height);
    for (const auto& [key, folder] : PathFolders())
        ini.WriteString("Path", key, *folder);
    for (const auto& [key, action] : ViewChecks())
        if (QAction* a = mainForm.Action(action))
            ini.WriteBool("Preferences", key, a->isChecked());
    if (TObjectPropertyForm* props = mainForm.ObjectPropertyForm) {
        // A position still at -123456 is written as it is and reads back just like a missing key.
        ini.WriteInteger("Preferences", "ObjectPropertiesX", props->StoredLeft);
        ini.WriteInteger("Preferences", "ObjectPropertiesY", props->StoredTop);
    }
    ini.WriteBool("Preferences", "PanControls", mainForm.FineAdjustmentVisible());
    ini.WriteBool("Dialogs", "GeoData", ProcessManager->ShowGeoDataDialog != 0);
    ini.WriteBool("Dialogs", "NoGeoData", ProcessManager->ShowNoGeoDataDialog != 0);
    // Only IniFileError is caught here; any other exception would leave the function before quit
    // is reached.
    try {
        ini.UpdateFile();
    } catch (const platform::IniFileError& e) {
        // The settings are lost for the next start, but the program still ends.
        AppServices().MessageBoxes().Show(TMessageKind::Error, MessageBoxCaption, SettingsNotSavedText(e.FileName()));
    }
    // Cleared before quit, which only asks the event loop to end and then returns, so code that
    // still runs afterwards sees the flag at 0.
    ProcessManager->StartupDone = 0;
    QApplication::quit();
}
