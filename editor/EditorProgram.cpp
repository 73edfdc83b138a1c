/*
 * Starts the editor in a fixed order and takes it apart again. The constructor brings up the core
 * state, then the main window, then the services and prompts that are given that window, and at
 * last hands StartProgram a set of hooks for the editor's own steps. Much of what is made later
 * holds a pointer to the main window, so the window comes early and goes late. A failed start and
 * the destructor both end in Stop, which therefore has to cope with a program that is only half
 * built.
 */
#include "editor/EditorProgram.h"

#include "core/services/AppServices.h"
#include "ui/ExtractTemplatesForm.h"
#include "core/app/CoreState.h"
#include "core/services/GeoDataDialogs.h"
#include "core/services/Help.h"
#include "ui/HelpKey.h"
#include "core/services/HelpTopics.h"
#include "core/settings/HostedInStudio.h"
#include "ui/ImportObjectsForm.h"
#include "ui/LoadMapWindow.h"
#include "core/app/ProgramStart.h"
#include "ui/ObjectStyleDialogs.h"
#include "ui/LocalizeForm.h"
#include "editor/EditorIni.h"
#include "editor/FileCommands.h"
#include "editor/MainForm.h"
#include "editor/MapBorderForm.h"
#include "editor/MapEdgeButtons.h"
#include "editor/MapProjectionForm.h"
#include "editor/MapSizeForm.h"
#include "editor/MapTypeForm.h"
#include "editor/NewMapForm.h"
#include "editor/ProgrammInfo.h"
#include "editor/SplashScreen.h"
#include "editor/WindowManagement.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/CheckBoxPrompts.h"
#include "platform/widgets/QtCheckBoxPrompts.h"
#include "platform/widgets/DialogPlace.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "platform/widgets/QtHelpViewer.h"
#include "platform/widgets/QtProgressDisplay.h"
#include "platform/widgets/QtStatusBarProgress.h"
#include "core/services/ProgressWindow.h"
#include "editor/MainFormStatusBar.h"
#include "platform/QtTranslations.h"

TEditorProgram::TEditorProgram(const std::string& programFile, const std::vector<std::string>& commandLine,
                               std::unique_ptr<TMessageBoxes> messageBoxes)
{
    // The process state exists before the first window; the main window comes
    // first of the windows, so it is the application's main window.
    StartCoreState(programFile);
    // The destructor does not run for an object whose constructor throws, so a start that fails
    // part way has to be undone here before the error goes on to the caller.
    try {
        InstallQtTranslations(Language);
        mainForm_ = std::make_unique<TOrmelindMainForm>();
        platform::SetProgramMainWindow(mainForm_.get());
        // The progress window is centred on the main window and stays above it; it
        // goes with the services, before the main window.
        if (!messageBoxes)
            messageBoxes = std::make_unique<TQtMessageBoxes>();
        StartAppServices(std::move(messageBoxes), std::make_unique<TQtProgressDisplay>(mainForm_.get()),
                         std::make_unique<TQtHelpViewer>());
        // Every progress report of a drawing moves the status bar's bar too.
        statusBarProgress_ = std::make_unique<TQtStatusBarProgress>(mainForm_->StatusFrame->ProgressBar);
        // The drawing window gets a plain pointer while statusBarProgress_ keeps the ownership.
        // Stop has to take the pointer away again before the object is freed.
        KartenZeichnenInfoFenster->SetStatusBarProgress(statusBarProgress_.get());
        InstallGeoDataPrompts(std::make_unique<TQtCheckBoxPrompts>(mainForm_.get()));
        // The progress windows of File > Import and Export and of map documents.
        CreateObjectFileForms(mainForm_.get());
        CreateDateiLadenFenster(mainForm_.get());

        HostedInStudio = false;
        TProgramStartHooks hooks;
        hooks.PrepareEditorWindows = [this] {
            ShowSplashScreen(mainForm_.get());
            AppServices().Help().SetHelpBook(EditorHelpBook(), HelpFolder);
            SetHelpContents(mainForm_.get());
            LoadToolButtonGlyphs(mainForm_.get());
        };
        hooks.LocaliseEditorForms = [this] {
            LocalizeForm(mainForm_.get());
            SetEdgeButtonHints();
            LocalizeForm(&ProgrammInfoForm());
            LocalizeForm(&MemoForm());
            LocalizeForm(&MapProjectionForm());
            LocalizeForm(&ImportObjectsForm());
            LocalizeForm(&ExportObjectsForm());
            LocalizeForm(DateiLadenFenster());
        };
        // The map dialogs of the main window's commands, made and localised on first use.
        mainForm_->NewMapDialog = [](TMapSettingsHolder& settings) {
            LocalizeForm(&NewMapForm());
            return NewMapForm().Execute(settings);
        };
        mainForm_->MapSizeDialog = [](TMapSettingsHolder& settings) {
            LocalizeForm(&MapSizeForm());
            return MapSizeForm().Execute(settings);
        };
        mainForm_->ExtractBorderDialog = [](TMapSettingsHolder& settings) {
            LocalizeForm(&MapBorderForm());
            return MapBorderForm().Execute(settings);
        };
        // The lambda keeps the plain pointer. Stop has no call to free this form, because its Qt
        // parent deletes it.
        auto* templates = new TKartenausschnittForm(mainForm_.get());   // goes with the main window
        mainForm_->ExtractTemplateDialog = [templates](TMapSettingsHolder& settings) {
            LocalizeForm(templates);
            return templates->Choose(settings);
        };
        mainForm_->MapTypeDialog = [] {
            LocalizeForm(&KartentypFenster());
            return KartentypFenster().Execute();
        };
        // commandLine is captured by reference, so this hook may only run while the constructor is
        // running. The settings are read before a map is opened, so the map is drawn in a window
        // that already has its place.
        hooks.FinishEditorStart = [this, &commandLine] {
            mainForm_->UpdateMainCaption();
            ReadIniSettings(*mainForm_);
            LoadRecentFiles(*mainForm_);
            // Only the first argument counts: with a.olr and b.olr, b.olr is ignored. The result
            // is not looked at, so a map that does not open leaves the editor running without it.
            if (!commandLine.empty())
                OpenCommandLineMap(*mainForm_, commandLine.front());
            CloseSplashScreen();
        };
        hooks.InstallWindows = [] { InstallObjectStyleDialogs(); };
        StartProgram(hooks);
        // Listening begins after StartProgram has returned, so a request to raise the window meets
        // a finished one.
        ListenForStudio();
    } catch (...) {
        Stop();
        throw;
    }
}

TEditorProgram::~TEditorProgram()
{
    Stop();
}

void TEditorProgram::ListenForStudio()
{
    // A second editor of the same user finds the name taken and goes without.
    channel_ = std::make_unique<platform::TChannelServer>();
    // Frames with any other message are dropped. The callback uses mainForm_, which is why Stop
    // closes the channel before anything else.
    channel_->OnFrame = [this](const platform::TChannelFrame& frame) {
        if (frame.Message == platform::RaiseMessage)
            platform::RaiseMainWindow(mainForm_.get());
    };
    if (!channel_->Listen(platform::TProgramId::Editor))
        channel_.reset();
}

// Runs once for an object, either from the failed constructor or from the destructor. It does not
// record how far the start came and goes through all the steps each time.
void TEditorProgram::Stop()
{
    channel_.reset();
    CloseSplashScreen();
    FreeInfoWindows();
    FreeMapProjectionForm();
    FreeNewMapForm();
    FreeMapSizeForm();
    FreeMapBorderForm();
    FreeKartentypFenster();
    FreeDateiLadenFenster();
    FreeObjectFileForms();
    InstallGeoDataPrompts(nullptr);
    // The pointer can be null when the start failed before the services were there.
    if (KartenZeichnenInfoFenster)
        KartenZeichnenInfoFenster->SetStatusBarProgress(nullptr);
    StopAppServices();
    // This object was given the progress bar in the main window's status bar, so it goes before
    // the window does.
    statusBarProgress_.reset();
    mainForm_.reset();
    StopCoreState();
}
