#include "editor/EditorProgram.h"

#include "core/app/AppServices.h"
#include "core/app/CoreState.h"
#include "core/app/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/settings/LocalizeForm.h"
#include "editor/EditorIni.h"
#include "editor/MainForm.h"
#include "platform/MessageBoxes.h"
#include "platform/QtProgressDisplay.h"

TEditorProgram::TEditorProgram(const std::string& programFile)
{
    // The process state exists before the first window; the main window comes
    // first of the windows, so it is the application's main window.
    StartCoreState(programFile);
    try {
        mainForm_ = std::make_unique<TOrmelindMainForm>();
        StartAppServices(std::make_unique<TQtMessageBoxes>(), std::make_unique<TQtProgressDisplay>());

        HostedInStudio = false;
        TProgramStartHooks hooks;
        hooks.LocaliseEditorForms = [this] { LocalizeForm(mainForm_.get()); };
        hooks.FinishEditorStart = [this] {
            mainForm_->UpdateMainCaption();
            ReadIniSettings(*mainForm_);
        };
        StartProgram(hooks);
    } catch (...) {
        Stop();
        throw;
    }
}

TEditorProgram::~TEditorProgram()
{
    Stop();
}

void TEditorProgram::Stop()
{
    StopAppServices();
    mainForm_.reset();
    StopCoreState();
}
