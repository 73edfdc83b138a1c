#include "studio/StudioProgram.h"

#include "core/app/AppServices.h"
#include "core/app/CoreState.h"
#include "core/app/GeoDataDialogs.h"
#include "core/app/Help.h"
#include "core/app/HelpKey.h"
#include "core/app/HelpTopics.h"
#include "core/app/HostedInStudio.h"
#include "core/app/LoadMapWindow.h"
#include "core/app/ProgramStart.h"
#include "core/mapdraw/Rivers.h"
#include "core/settings/LocalizeForm.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/CheckBoxPrompts.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramChannel.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtProgressDisplay.h"
#include "platform/QtTranslations.h"
#include "platform/DialogPlace.h"
#include "studio/ProgramInfo.h"
#include "studio/StudioFiles.h"
#include "studio/StudioForm.h"

TStudioProgram::TStudioProgram(const std::string& programFile, const QStringList& arguments)
{
    // Inside the studio the map core's own windows exist before the studio's.
    StartCoreState(programFile);
    RiversKeepSea = true;
    try {
        InstallQtTranslations(Language);
        StartAppServices(std::make_unique<TQtMessageBoxes>(), std::make_unique<TQtProgressDisplay>(),
                         std::make_unique<TQtHelpViewer>());
        mainForm_ = std::make_unique<TOrmelindStudioForm>();
        platform::SetProgramMainWindow(mainForm_.get());
        CreateDateiLadenFenster(mainForm_.get());
        InstallGeoDataPrompts(std::make_unique<TQtCheckBoxPrompts>(mainForm_.get()));
        mainForm_->UpdateCaption();
        ShowSplash();
        // HostedInStudio stays set: the core's start-up runs without the editor's steps.
        StartProgram();
        AppServices().Help().SetHelpBook(StudioHelpBook(), HelpFolder);
        SetHelpContents(mainForm_.get());
        mainForm_->StartUp(arguments);
        LocalizeForm(DateiLadenFenster());
        started_ = true;
        HideSplash();
        ListenForEditor();
    } catch (...) {
        Stop();
        throw;
    }
}

TStudioProgram::~TStudioProgram()
{
    Stop();
}

void TStudioProgram::ListenForEditor()
{
    channel_ = std::make_unique<platform::TChannelServer>();
    channel_->OnFrame = [this](const platform::TChannelFrame& frame) {
        if (frame.Message == platform::RaiseMessage)
            platform::RaiseMainWindow(mainForm_.get());
        else if (platform::IsMapSavedNotification(frame))
            emit mainForm_->MapSaveNotified();
    };
    if (!channel_->Listen(platform::TProgramId::Studio))
        channel_.reset();
}

void TStudioProgram::Stop()
{
    channel_.reset();
    HideSplash();
    if (mainForm_ && started_)
        mainForm_->ShutDown();
    started_ = false;
    InstallGeoDataPrompts(nullptr);
    FreeDateiLadenFenster();
    mainForm_.reset();
    studio::DeleteLayerTempFiles();
    StopAppServices();
    StopCoreState();
    RiversKeepSea = false;
}
