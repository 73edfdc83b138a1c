// The main window's commands: start-up and shutdown with the INI file, the
// file, film, undo, refresh and convert commands, the recent files, file drop,
// the editor's save notification and the hand-off to the editor.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QMenu>

#include <array>
#include <utility>

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "core/services/Messages.h"
#include "core/app/RecentFiles.h"
#include "core/objects/ObjectList.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "studio/Animation.h"
#include "studio/AnimationFilmTarget.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/FilmTarget.h"
#include "studio/MakeFilm.h"
#include "studio/MakeFilmProgress.h"
#include "studio/NewAnimation.h"
#include "studio/ProgramInfo.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioFiles.h"
#include "studio/StudioForm.h"
#include "studio/StudioPanes.h"

namespace {

constexpr const char* DocumentExtension = ".OLA";
constexpr const char* MessageCaption = "Ormelind";

// The seven bar switches of section "Preferences", each with its action.
constexpr std::array<std::pair<const char*, const char*>, 7> BarSwitches{{
    {"StandardBar", "ViewStandardAction"},
    {"SelectionCaptionBar", "ViewSelectionCaptionAction"},
    {"SelectionToolsBar", "ViewSelectionToolsAction"},
    {"PropCaptionBar", "ViewPropCaptionAction"},
    {"PreviewCaptionBar", "ViewPreviewCaptionAction"},
    {"PreviewToolsBar", "ViewPreviewToolsAction"},
    {"PreviewNavigationBar", "ViewPreviewNavigationAction"},
}};

// Makes the path absolute and returns its folder with a closing slash, so that a file name can be
// appended directly: "/films/Tour.OLA" gives "/films/". The root folder already ends in a slash
// and gets no second one.
std::string FolderOf(const std::string& path)
{
    const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    return (folder.endsWith('/') ? folder : folder + '/').toStdString();
}

void ReportError(const std::string& text)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, MessageCaption, text);
}

} // namespace

// ---------------------------------------------------------------- start-up

void TOrmelindStudioForm::StartUp(const QStringList& arguments)
{
    UpdateCaption();
    // The folders are read before a document opens, because OpenAnimation sets AnimationsFolder
    // from the document's path and a later read would put the stored folder back.
    ReadPaths();
    LocalizeForms();
    ReadPreferences();
    StudioRecentFiles().Load(IniFileName);
    RebuildRecentMenu();
    if (!arguments.isEmpty()) {
        // An absolute path keeps the recent entry from depending on the folder the program was
        // started in. Only the first argument is used.
        const std::string file = QFileInfo(arguments.front()).absoluteFilePath().toStdString();
        OpenAnimation(file, true);
    }
    const platform::IniFile ini(IniFileName);
    // The defaults match the place and size set in the constructor. moveLeft and moveTop shift the
    // rectangle and keep its size, whereas setLeft would change the width. The bounds are set
    // before showMaximized, so that they are what the window returns to.
    QRect bounds(56, 190, 849, 493);
    bounds.moveLeft(ini.ReadInteger("MainForm", "Left", bounds.left()));
    bounds.moveTop(ini.ReadInteger("MainForm", "Top", bounds.top()));
    bounds.setWidth(ini.ReadInteger("MainForm", "Width", bounds.width()));
    bounds.setHeight(ini.ReadInteger("MainForm", "Height", bounds.height()));
    setGeometry(bounds);
    // -1 means that the user has not set a division; FirstShowLayout then works out its own.
    SelectionWidth = ini.ReadInteger("MainForm", "SelectionWidth", -1);
    PropertiesHeight = ini.ReadInteger("MainForm", "PropertiesHeight", -1);
    if (ini.ReadBool("MainForm", "Maximized", true))
        showMaximized();
    else
        showNormal();
}

void TOrmelindStudioForm::ShutDown()
{
    platform::IniFile ini(IniFileName);
    for (const auto& [key, action] : BarSwitches)
        ini.WriteBool("Preferences", key, Action(action)->isChecked());
    ini.WriteString("Path", "Maps", MapsFolder);
    ini.WriteString("Path", "Animations", AnimationsFolder);
    ini.WriteString("Path", "Films", FilmsFolder);
    // A maximised window reports the screen's bounds as its geometry. The normal bounds are stored
    // instead, so that the next run can go back to them from the maximised state.
    const QRect normal = normalGeometry();
    ini.WriteBool("MainForm", "Maximized", isMaximized());
    ini.WriteInteger("MainForm", "Left", normal.left());
    ini.WriteInteger("MainForm", "Top", normal.top());
    ini.WriteInteger("MainForm", "Width", normal.width());
    ini.WriteInteger("MainForm", "Height", normal.height());
    // The two sizes are stored as a pair or not at all. The splitter handlers in CreatePanes fill
    // in both at the first drag.
    if (SelectionWidth > 0 && PropertiesHeight > 0) {
        ini.WriteInteger("MainForm", "SelectionWidth", SelectionWidth);
        ini.WriteInteger("MainForm", "PropertiesHeight", PropertiesHeight);
    }
    try {
        ini.UpdateFile();
    } catch (const platform::IniFileError& e) {
        ReportError(SettingsNotSavedText(e.FileName()));
    }
}

void TOrmelindStudioForm::ReadPaths()
{
    const platform::IniFile ini(IniFileName);
    // The current value serves as the default, so a missing key leaves the folder as it is. Each
    // Ensure call follows its own read, because it checks the folder that was just read.
    MapsFolder = ini.ReadString("Path", "Maps", MapsFolder);
    AnimationsFolder = ini.ReadString("Path", "Animations", AnimationsFolder);
    studio::EnsureAnimationsFolder();
    FilmsFolder = ini.ReadString("Path", "Films", FilmsFolder);
    studio::EnsureFilmsFolder();
}

void TOrmelindStudioForm::ReadPreferences()
{
    const platform::IniFile ini(IniFileName);
    // setChecked reaches the bar through the toggled signal, which comes only when the mark
    // changes. With a stored true and a mark already set, the bar is told off and then on; the
    // last call carries the stored value.
    for (const auto& [key, action] : BarSwitches) {
        QAction* a = Action(action);
        const bool on = ini.ReadBool("Preferences", key, true);
        // Toggling twice shows the bar's state to it even when the mark stays.
        a->setChecked(!on);
        a->setChecked(on);
    }
    for (TStudioPane* pane : std::initializer_list<TStudioPane*>{SelectionPane, PropertiesPane, PreviewPane})
        pane->LoadGlyphs();
}

void TOrmelindStudioForm::LocalizeForms()
{
    // The film's progress window is a window of its own, not a child of the film
    // dialog, so the dialog's walk does not reach it.
    for (QWidget* form : std::initializer_list<QWidget*>{this, NewAnimationForm, SettingsForm, MakeFilmForm,
                                                         MakeFilmForm->Progress})
        LocalizeForm(form);
    // The panes compose some of their texts themselves: anew in the interface language.
    for (TStudioPane* pane : std::initializer_list<TStudioPane*>{SelectionPane, PreviewPane, PropertiesPane})
        pane->SetAnimation(animation_.get());
    UpdateCaption();
}

// ---------------------------------------------------------------- documents

void TOrmelindStudioForm::SetDocumentFile(const std::string& fileName)
{
    AnimationsFolder = FolderOf(fileName);
    const std::string name = studio::ExtractNameWithoutExt(fileName, DocumentExtension);
    documentFile_ = fileName;
    if (animation_) {
        animation_->Name = name;
        if (!animation_->Settings.Path.empty())
            FilmsFolder = FolderOf(animation_->Settings.Path);
    }
    UpdateCaption();
}

bool TOrmelindStudioForm::MapFileChanged() const
{
    return animation_ && animation_->Map.MapFileChanged();
}

// Returns true only when the new document is in place. A failed load shows its error and returns
// before the document's path, the recent files and the workflow are told, so callers need no
// message of their own. While a film renders, the call is refused without a message.
bool TOrmelindStudioForm::OpenAnimation(const std::string& fileName, bool addToRecent)
{
    if (workFlow_->Rendering)
        return false;
    std::string error;
    if (!NewAnimationForm->OpenAnimation(*this, fileName, error)) {
        ReportError(error);
        return false;
    }
    SetDocumentFile(fileName);
    if (addToRecent && !fileName.empty()) {
        StudioRecentFiles().Add(fileName);
        RebuildRecentMenu();
    }
    workFlow_->DocumentOpened();
    workFlow_->SetMapChanged(MapFileChanged());
    return true;
}

// True means that the caller may replace or close the document: nothing was modified, the user
// gave the changes up, or they were saved. Cancel, and a save that failed or was cancelled, give
// false, and the caller has to stop.
bool TOrmelindStudioForm::AskSaveChanges()
{
    if (!workFlow_->Modified)
        return true;
    switch (AppServices().MessageBoxes().Ask(TMessageKind::Question, MessageCaption,
                                             Translate("steDoYouWishtoSaveTheCurrentAnimation"),
                                             TMessageButtons::YesNoCancel)) {
    case TMessageAnswer::No:
        return true;
    case TMessageAnswer::Yes:
        // Only a document that was saved whole lets the command go on.
        return documentFile_.empty() ? FileSaveAsActionExecute() : FileSaveActionExecute();
    default:
        return false;
    }
}

void TOrmelindStudioForm::RestoreState(const TAnimationList& list, const TAnimationSettings& settings)
{
    if (!animation_)
        return;
    // The contents are assigned into the present animation instead of replacing it, so the
    // pointers given to the panes stay valid.
    animation_->List.Assign(list);
    animation_->Settings.Assign(settings);
    // The position has a frame rate of its own, which has to follow the restored duration.
    animation_->Position.FrameRate = settings.Duration.FrameRate;
}

void TOrmelindStudioForm::FileNewActionExecute()
{
    if (!AskSaveChanges())
        return;
    // True has to mean that the dialog gave this form a new animation, because animation_ is used
    // below without a test.
    if (!NewAnimationForm->NewAnimation(*this))
        return;
    // Without a path, the next save derives the file from the animation's name, and AskSaveChanges
    // goes to the Save As command.
    documentFile_.clear();
    // A kind whose films this program does not make has no settings to offer.
    if (animation_->Output)
        SettingsForm->Execute(FilmTarget(), /*withoutAsking=*/true, /*newDocument=*/true);
    UpdateCaption();
    workFlow_->DocumentCreated();
    workFlow_->SetMapChanged(MapFileChanged());
}

void TOrmelindStudioForm::FileOpenActionExecute()
{
    std::string file;
    if (AskSaveChanges() && FileChoices->ChooseAnimationFile(file))
        OpenAnimation(file, true);
}

bool TOrmelindStudioForm::FileSaveActionExecute()
{
    if (!animation_)
        return false;
    // A copy is used so that a refused overwrite or a failed save leaves documentFile_ as it was,
    // and a new document still counts as having no file.
    std::string file = documentFile_;
    if (file.empty()) {
        // A new document goes into the animations folder under its name; an
        // existing file of that name is replaced only when the user agrees.
        studio::EnsureAnimationsFolder();
        QDir().mkpath(QString::fromStdString(AnimationsFolder));
        file = AnimationsFolder + animation_->Name + DocumentExtension;
        if (!studio::ConfirmOverwriteExt(file, DocumentExtension))
            return false;
    }
    if (!animation_->SaveToFile(file)) {
        ReportError(animation_->LastError);
        return false;
    }
    documentFile_ = file;
    StudioRecentFiles().Add(file);
    RebuildRecentMenu();
    workFlow_->DocumentSaved();
    return true;
}

bool TOrmelindStudioForm::FileSaveAsActionExecute()
{
    if (!animation_)
        return false;
    std::string name = animation_->Name;
    // The dialog's name may lack the extension; ConfirmOverwriteExt appends it and asks about the
    // full name, which then becomes the document's.
    if (!FileChoices->ChooseSaveFile(name) || !studio::ConfirmOverwriteExt(name, DocumentExtension))
        return false;
    // Sets AnimationsFolder and the animation's name, from which the film path below is put
    // together: "/films/Tour.OLA" gives "/films/Tour". It also stores the file, so
    // FileSaveActionExecute does not ask about overwriting again.
    SetDocumentFile(name);
    // The film goes beside the document under its new name.
    animation_->Settings.Path = AnimationsFolder + animation_->Name;
    FilmsFolder = AnimationsFolder;
    return FileSaveActionExecute();
}

void TOrmelindStudioForm::FileExitActionExecute() { close(); }

// ---------------------------------------------------------------- film

TFilmTarget TOrmelindStudioForm::FilmTarget()
{
    return animation_ ? FilmTargetOf(*animation_) : TFilmTarget();
}

void TOrmelindStudioForm::RunFilmDialog(const std::function<bool(const TFilmTarget&)>& dialog)
{
    if (!animation_ || !animation_->Output)
        return;
    // The dialogs change the animation itself through their target, so its list and settings are
    // copied beforehand for the undo record.
    TAnimationList beforeList;
    beforeList.Assign(animation_->List);
    const TAnimationSettings beforeSettings = animation_->Settings;
    // The keyboard returns to this window when the dialog and its progress
    // window have closed, however the dialog ends: the window manager may leave
    // no window active after the stay-on-top progress window was hidden.
    QPointer<QWidget> focused = focusWidget();
    // The work is done in the destructor, so it runs on every way out, also on an exception.
    // focusBack is declared after focused and is destroyed before it, which keeps the reference
    // valid. The QPointer turns null if the widget was deleted meanwhile, and then the form takes
    // the focus.
    struct TFocusBack {
        TOrmelindStudioForm& form;
        QPointer<QWidget>& focused;
        ~TFocusBack()
        {
            form.raise();
            form.activateWindow();
            if (focused && focused->isVisible() && focused->isEnabled())
                focused->setFocus(Qt::ActiveWindowFocusReason);
            else
                form.setFocus(Qt::ActiveWindowFocusReason);
        }
    } focusBack{*this, focused};
    if (dialog(FilmTarget())) {
        if (!animation_->Settings.Path.empty())
            FilmsFolder = FolderOf(animation_->Settings.Path);
        workFlow_->RecordChange(beforeSettings, animation_->Settings, beforeList, animation_->List);
    }
}

void TOrmelindStudioForm::FilmMakeActionExecute()
{
    RunFilmDialog([this](const TFilmTarget& target) { return MakeFilmForm->Execute(target); });
}

void TOrmelindStudioForm::FilmSettingsActionExecute()
{
    RunFilmDialog([this](const TFilmTarget& target) { return SettingsForm->Execute(target, false, false); });
}

void TOrmelindStudioForm::FilmConvertActionExecute()
{
    if (animation_ && animation_->CanConvert() && NewAnimationForm->ConvertAnimation(*this))
        workFlow_->DocumentConverted();
}

// ---------------------------------------------------------------- edit

void TOrmelindStudioForm::EditUndoActionExecute()
{
    TAnimationList list;
    TAnimationSettings settings;
    // The workflow hands out the state to return to; it is applied to the animation first and only
    // then confirmed with Undone. False leaves the animation alone. Redo works the same way.
    if (workFlow_->Undo(list, settings)) {
        RestoreState(list, settings);
        workFlow_->Undone();
    }
}

void TOrmelindStudioForm::EditRedoActionExecute()
{
    TAnimationList list;
    TAnimationSettings settings;
    if (workFlow_->Redo(list, settings)) {
        RestoreState(list, settings);
        workFlow_->Redone();
    }
}

void TOrmelindStudioForm::EditRefreshActionExecute()
{
    if (!animation_)
        return;
    // A map that cannot be read or drawn has shown why; the document stays as it was.
    bool objectsChanged = false;
    if (animation_->ReloadMap(objectsChanged)) {
        // The selection pane's items show the objects of the map before.
        SelectionPane->SetAnimation(animation_.get());
        workFlow_->MapReloaded(objectsChanged);
    }
}

void TOrmelindStudioForm::LoadTestAnimation(int32_t n) { OpenAnimation(QSTestAnimationPath(n), true); }

void TOrmelindStudioForm::MakeFilmSilently()
{
    if (animation_ && !workFlow_->Rendering)
        MakeFilmForm->Progress->Run(FilmTarget());
}

void TOrmelindStudioForm::RefreshFromTest() { EditRefreshActionExecute(); }

void TOrmelindStudioForm::MapSaveNotification()
{
    if (animation_)
        workFlow_->SetMapChanged(MapFileChanged());
}

void TOrmelindStudioForm::ApplicationEventsRestore()
{
    // Reached from changeEvent when the window leaves its minimised state; the map file may have
    // been saved by the editor meanwhile.
    if (animation_)
        workFlow_->SetMapChanged(MapFileChanged());
}

// ---------------------------------------------------------------- files

void TOrmelindStudioForm::DropFiles(const QStringList& files)
{
    // The first file that opens ends the loop: of "a.txt", "b.ola" and "c.ola" the first is
    // skipped, b is opened and c is not looked at. If b fails to open, c is tried after
    // AskSaveChanges has run again. A cancel there ends the whole drop.
    for (const QString& file : files) {
        if (!file.endsWith(DocumentExtension, Qt::CaseInsensitive))
            continue;
        if (!AskSaveChanges())
            return;
        try {
            if (OpenAnimation(file.toStdString(), true))
                return;
        } catch (...) {
            // The next dropped file is tried.
        }
    }
}

void TOrmelindStudioForm::RecentFileClick(const std::string& fileName)
{
    if (AskSaveChanges())
        OpenAnimation(fileName, false);
}

void TOrmelindStudioForm::RebuildRecentMenu()
{
    // actions() returns a list by value, so deleting while walking it is allowed; a deleted action
    // leaves the menu by itself.
    for (QAction* a : FileMenu->actions())
        if (a->objectName().startsWith("RecentFile"))
            delete a;
    const auto& entries = StudioRecentFiles().Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(entries[i])), FileMenu);
        a->setObjectName(QString("RecentFile%1").arg(i));
        // The handler keeps its own copy, because entries refers to the list that changes with the
        // next added file.
        const std::string file = entries[i];
        connect(a, &QAction::triggered, this, [this, file] { RecentFileClick(file); });
        FileMenu->insertAction(RecentSeparator, a);
    }
}

// ---------------------------------------------------------------- extras, help

void TOrmelindStudioForm::ExtrasOrmelindActionExecute()
{
    platform::RaiseOrStart(platform::ProgramLink(), platform::TProgramId::Editor);
}

void TOrmelindStudioForm::HelpIndexActionExecute() { ShowHelpContents(); }

void TOrmelindStudioForm::HelpInfoActionExecute() { ShowInfo(true); }
