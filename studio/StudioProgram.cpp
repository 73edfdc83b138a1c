/*
 * Brings the studio up in layers and takes it down again: core state, services, main window, the
 * core's program start, the window's own start, and last the channel to the editor. The
 * constructor and the destructor share Stop for the way down, and started_ tells it whether the
 * main window got far enough to have settings worth writing.
 */
#include "studio/StudioProgram.h"

#include "core/services/AppServices.h"
#include "core/app/CoreState.h"
#include "core/services/GeoDataDialogs.h"
#include "core/services/Help.h"
#include "ui/HelpKey.h"
#include "core/services/HelpTopics.h"
#include "core/settings/HostedInStudio.h"
#include "ui/LoadMapWindow.h"
#include "core/app/ProgramStart.h"
#include "ui/ObjectStyleDialogs.h"
#include "core/mapdraw/Rivers.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/CheckBoxPrompts.h"
#include "platform/widgets/QtCheckBoxPrompts.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "platform/widgets/QtHelpViewer.h"
#include "platform/widgets/QtProgressDisplay.h"
#include "platform/QtTranslations.h"
#include "platform/widgets/DialogPlace.h"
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
        // Comes before the load window and the prompts, which are both given this window.
        mainForm_ = std::make_unique<TOrmelindStudioForm>();
        platform::SetProgramMainWindow(mainForm_.get());
        CreateDateiLadenFenster(mainForm_.get());
        InstallGeoDataPrompts(std::make_unique<TQtCheckBoxPrompts>(mainForm_.get()));
        mainForm_->UpdateCaption();
        ShowSplash();
        // HostedInStudio stays set: the core's start-up runs without the editor's steps.
        TProgramStartHooks hooks;
        hooks.InstallWindows = [] { InstallObjectStyleDialogs(); };
        StartProgram(hooks);
        AppServices().Help().SetHelpBook(StudioHelpBook(), HelpFolder);
        SetHelpContents(mainForm_.get());
        mainForm_->StartUp(arguments);
        LocalizeForm(DateiLadenFenster());
        // Set only once StartUp has returned: after an earlier error Stop skips ShutDown, so
        // half-read settings are not written.
        started_ = true;
        HideSplash();
        ListenForEditor();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the cleanup is
        // called here before the error goes on to the caller.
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
    // The handler is in place before Listen, so no frame can arrive without one.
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
    // The channel goes first because its handler uses mainForm_, which is freed below.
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
