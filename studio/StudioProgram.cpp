#include "studio/StudioProgram.h"

#include "core/app/AppServices.h"
#include "core/app/CoreState.h"
#include "core/app/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/settings/LocalizeForm.h"
#include "platform/MessageBoxes.h"
#include "platform/QtProgressDisplay.h"
#include "studio/StudioForm.h"

TStudioProgram::TStudioProgram(const std::string& programFile)
{
    // Inside the studio the map core's own windows exist before the studio's.
    StartCoreState(programFile);
    try {
        StartAppServices(std::make_unique<TQtMessageBoxes>(), std::make_unique<TQtProgressDisplay>());
        mainForm_ = std::make_unique<TOrmelindStudioForm>();
        mainForm_->UpdateCaption();
        // HostedInStudio stays set: the core's start-up runs without the editor's steps.
        StartProgram();
        LocalizeForm(mainForm_.get());
        mainForm_->showMaximized();
    } catch (...) {
        Stop();
        throw;
    }
}

TStudioProgram::~TStudioProgram()
{
    Stop();
}

void TStudioProgram::Stop()
{
    mainForm_.reset();
    StopAppServices();
    StopCoreState();
}
