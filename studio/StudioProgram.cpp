#include "studio/StudioProgram.h"

#include "core/app/AppServices.h"
#include "core/app/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/objects/ObjectModule.h"
#include "platform/MessageBoxes.h"
#include "platform/QtProgressDisplay.h"
#include "studio/StudioForm.h"

TStudioProgram::TStudioProgram()
{
    // The map core's own windows exist before the studio's windows.
    StartObjectModule();
    StartAppServices(std::make_unique<TQtMessageBoxes>(), std::make_unique<TQtProgressDisplay>());
    mainForm_ = std::make_unique<TOrmelindStudioForm>();

    mainForm_->UpdateCaption();
    // The studio leaves HostedInStudio set: the core runs without the editor's steps.
    StartProgram();
    mainForm_->showMaximized();
}

TStudioProgram::~TStudioProgram()
{
    mainForm_.reset();
    StopAppServices();
    StopObjectModule();
}
