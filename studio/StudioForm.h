#pragma once
// The studio's main window: the standard bar above three panes (object
// selection left, preview right, the property pane below both), the actions
// and menus, the file, film, undo, refresh and convert commands, the recent
// files, file drop, the playback timer and the studio's INI file. It owns the
// open document; the user-interface state lives in the workflow manager, which
// calls back into this window (TWorkFlowViews) to enable its actions and
// refresh its panes.
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "studio/QSStudioForm.h"
#include "studio/WorkFlow.h"

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class TAnimation;
class TAnimationList;
class TAnimationSettings;
class TAnimationSettingsForm;
class TBaseFrame;
class TMakeFilmForm;
class TNewAnimationForm;
class TPreviewPane;
class TPropertiesPane;
class TSelectionPane;
class TStandardBarFrame;
class TStudioFileChoices;
struct TFilmTarget;

inline constexpr const char* StudioProductTitle = "Ormelind 2.0 Studio";

class TOrmelindStudioForm : public QMainWindow, public TWorkFlowViews, public TQSStudioHost {
    Q_OBJECT
public:
    // workFlow: the manager whose views this window is (the studio's own by default).
    explicit TOrmelindStudioForm(QWidget* parent = nullptr, TWorkFlowManager* workFlow = nullptr);
    ~TOrmelindStudioForm() override;

    // The caption: the product title, then " - " and the animation's name when one is open.
    void UpdateCaption();
    // After the map core has started: folders and bars from the INI file, the
    // windows localised, then the document named first on the command line
    // (made absolute) opened and put on the recent-files list.
    void StartUp(const QStringList& arguments = {});
    // The bars, folders and the window's placement written to the INI file.
    void ShutDown();

    // The open document; null while none is open.
    TAnimation* Animation() const { return animation_.get(); }
    // Replaces the open document (the panes get the new one).
    void SetAnimation(std::unique_ptr<TAnimation> animation);
    TWorkFlowManager& Flow() const { return *workFlow_; }

    // The file the document was opened from or saved to; empty for a new one.
    const std::string& DocumentFile() const { return documentFile_; }
    void SetDocumentFile(const std::string& fileName);
    bool OpenAnimation(const std::string& fileName, bool addToRecent);
    // False when the user cancelled or the save failed (nothing is lost).
    bool AskSaveChanges();
    void RestoreState(const TAnimationList& list, const TAnimationSettings& settings);
    // What the film dialogs edit of the open document.
    TFilmTarget FilmTarget();

    // The commands.
    void FileNewActionExecute();
    void FileOpenActionExecute();
    bool FileSaveActionExecute();
    bool FileSaveAsActionExecute();
    void FileExitActionExecute();
    void FilmMakeActionExecute();
    void FilmSettingsActionExecute();
    void FilmConvertActionExecute();
    void EditUndoActionExecute();
    void EditRedoActionExecute();
    void EditRefreshActionExecute();
    void ExtrasOrmelindActionExecute();
    void HelpIndexActionExecute();
    void HelpInfoActionExecute();
    // The editor saved a map (a frame with both check values).
    void MapSaveNotification();
    // The window came back from the task bar.
    void ApplicationEventsRestore();
    // Files dropped on the selection pane: the first animation document that opens.
    void DropFiles(const QStringList& files);
    void RecentFileClick(const std::string& fileName);

    // The developer test window's operations (TQSStudioHost). Loading refuses
    // while a film frame renders, as opening does.
    void LoadTestAnimation(int32_t n) override;
    void MakeFilmSilently() override;
    void RefreshFromTest() override;

    // TWorkFlowViews.
    void UpdateControls() override;
    void SelectionChanged() override;
    void RefreshPreview() override;
    void ResetViews() override;
    void SelectionPaneUpdateControls() override;
    void PreviewPaneUpdateControls() override;
    void TimelineZoomChanged() override;
    void PlaybackPositionChanged() override;
    void StartPlaybackTimer() override;
    void StopPlaybackTimer();
    void PlaybackTick();

    void ReadPaths();
    void ReadPreferences();
    void LocalizeForms();
    void FitSelectionWidth();
    void FirstShowLayout();

    // The panes. Until a pane's own frame is installed a bare frame with its
    // caption holds its place; installing puts the frame there (the window
    // takes it over) and routes the refreshes to the pane.
    void InstallSelectionPane(TBaseFrame* frame, TSelectionPane* pane);
    void InstallPreviewPane(TBaseFrame* frame, TPreviewPane* pane);
    void InstallPropertiesPane(TBaseFrame* frame, TPropertiesPane* pane);

    QAction* Action(const char* name) const;
    void RebuildRecentMenu();

    TStandardBarFrame* StandardFrame;
    QSplitter* VertSplitter;  // the upper panes over the property pane
    QSplitter* HorzSplitter;  // the selection pane beside the preview
    TBaseFrame* SelectionFrame;
    TBaseFrame* PreviewFrame;
    TBaseFrame* PropertiesFrame;
    TSelectionPane* SelectionPane;
    TPreviewPane* PreviewPane;
    TPropertiesPane* PropertiesPane;

    QMenu* FileMenu;
    QMenu* FilmMenu;
    QMenu* EditMenu;
    QMenu* ViewMenu;
    QMenu* ExtrasMenu;
    QMenu* HelpMenu;
    QAction* FilmSeparator1;
    QAction* FilmConvertMenu;
    QAction* RecentSeparator;

    TNewAnimationForm* NewAnimationForm;
    TQSStudioForm* QSStudioForm;
    TAnimationSettingsForm* SettingsForm;
    TMakeFilmForm* MakeFilmForm;
    // The file choices of Open, Save As and the new document's map (tests put theirs).
    std::unique_ptr<TStudioFileChoices> FileChoices;
    QTimer* PlaybackTimer;
    bool LayoutDone = false;
    // The panes' division the user chose by a splitter (kept in the INI file
    // under "MainForm"); -1 until chosen, and then the window's size decides.
    int SelectionWidth = -1;
    int PropertiesHeight = -1;

signals:
    // The editor's "map saved" frame arrived (the program's channel emits it).
    void MapSaveNotified();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                       std::function<void()> effect, bool enabled = true);
    void CreateActions();
    void CreateMenus();
    void CreatePanes();
    void BindStandardBar();
    void ReplacePane(TBaseFrame*& slot, TBaseFrame* frame);
    void PaneOthers();
    // Runs a film dialog with the undo snapshot around it.
    void RunFilmDialog(const std::function<bool(const TFilmTarget&)>& dialog);
    bool MapFileChanged() const;

    TWorkFlowManager* workFlow_;
    std::unique_ptr<TAnimation> animation_;
    std::string documentFile_;
    std::map<std::string, QAction*> actions_;
    std::unique_ptr<TSelectionPane> ownSelection_;
    std::unique_ptr<TPreviewPane> ownPreview_;
    std::unique_ptr<TPropertiesPane> ownProperties_;
};

// The main window of the running studio; null while none exists.
TOrmelindStudioForm* StudioMainForm();
