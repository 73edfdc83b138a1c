#include "editor/EditorProgram.h"

#include "core/app/AppServices.h"
#include "core/app/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/objects/ObjectModule.h"
#include "editor/MainForm.h"
#include "platform/MessageBoxes.h"
#include "platform/QtProgressDisplay.h"

TEditorProgram::TEditorProgram()
{
    // The process state exists before the first window.
    StartObjectModule();
    mainForm_ = std::make_unique<TOrmelindMainForm>();
    StartAppServices(std::make_unique<TQtMessageBoxes>(), std::make_unique<TQtProgressDisplay>());

    HostedInStudio = false;
    TProgramStartHooks hooks;
    hooks.FinishEditorStart = [this] {
        mainForm_->UpdateMainCaption();
        mainForm_->show();
    };
    StartProgram(hooks);
}

TEditorProgram::~TEditorProgram()
{
    StopAppServices();
    mainForm_.reset();
    StopObjectModule();
}
