#include "core/app/ProgramStart.h"

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "core/settings/HostedInStudio.h"
#include "core/services/ProgressWindow.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/ResourceManager.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"

namespace {
void Run(const std::function<void()>& step)
{
    if (!HostedInStudio && step)
        step();
}
} // namespace

void InitProgramBasics()
{
    // The tools' cursors 1..13 (they need the GUI application, which exists by now).
    LoadCursors();
    MakeFoldersAbsolute();
    LoadLocaleTable();
}

void LocaliseAllForms(const TProgramStartHooks& hooks)
{
    Run(hooks.LocaliseEditorForms);
    KartenZeichnenInfoFenster->Localise();
    AppServices().Help().Localise();
}

// No step is guarded: a file error while loading the folders, the localisation
// table or the geodata ends the program before its message loop runs.
void StartProgram(const TProgramStartHooks& hooks)
{
    InitProgramBasics();
    if (hooks.InstallWindows)
        hooks.InstallWindows();
    Run(hooks.PrepareEditorWindows);
    LocaliseAllForms(hooks);
    LoadGlobalGeoData();
    ResetMapSettings(CurrentMapSettings());
    ClearObjectList();
    ResetMapSizeToView();
    Run(hooks.FinishEditorStart);
    ProcessManager->StartupDone = 1;
}
