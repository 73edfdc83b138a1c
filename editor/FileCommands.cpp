/*
 * Carries out opening, saving, importing, exporting, printing and exiting for the main window, and
 * keeps the recent-files entries of its File menu. Every way of opening a map takes the same path:
 * save the settings as a restore copy, keep the old objects and names aside, load, draw, and put
 * the old state back when the drawing fails. Saving and printing share another path, which
 * flattens the map into a hidden copy, uses it and clears it. The save and open flows reach their
 * dialogs through hooks that refer to the window, so these are installed with the window and
 * removed before it goes.
 */
#include "editor/FileCommands.h"
#include "platform/FileFilters.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include "ui/ImportObjectsForm.h"
#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/FlattenMapImage.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "editor/EditingSeam.h"
#include "editor/EditorIni.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"
#include "editor/PrintMap.h"
#include "core/app/RecentFiles.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/widgets/ProgramChannel.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Name|*.a|Other|*.b" as the file dialog's "Name (*.a);;Other (*.b)".
QStringList DialogFilters(const char* filter)
{
    return platform::FileDialogFilters(QString::fromLatin1(filter));
}

// filterIndex counts from 1 both on the way in and on the way out. An index of 3 preselects
// filters[2], and if the user keeps that filter, position 2 plus 1 gives 3 again. An index of 0 is
// raised to 1, the first filter.
bool ChooseSavePictureDialog(QWidget* parent, const std::string& title, const std::string& fileName,
                             const std::string& folder, int32_t& filterIndex, std::string& chosen)
{
    PrepareMapsFolder(folder);
    const QStringList filters = DialogFilters(MapImageFilter);
    QString selected = filters.value(std::clamp(filterIndex, 1, static_cast<int32_t>(filters.size())) - 1);
    // The start folder comes from fileName, which Qt also uses to preselect a name; folder is only
    // created beforehand. The dialog does not ask about an existing file, so the chosen name goes
    // back unconfirmed.
    const QString name = QFileDialog::getSaveFileName(parent, Q(title), Q(fileName), filters.join(";;"), &selected,
                                                      QFileDialog::DontConfirmOverwrite);
    // Cancel leaves filterIndex and chosen as the caller passed them.
    if (name.isEmpty())
        return false;
    filterIndex = static_cast<int32_t>(filters.indexOf(selected)) + 1;
    // A filter text that is not in the list gives position -1 and so index 0, which becomes the
    // first filter.
    if (filterIndex < 1)
        filterIndex = 1;
    chosen = name.toStdString();
    return true;
}

bool ChooseOpenPictureDialog(QWidget* parent, const std::string& title, const std::string& folder,
                             std::string& chosen)
{
    const QString name = QFileDialog::getOpenFileName(
        parent, Q(title), Q(folder),
        "Maps (*.tif *.tiff *.bmp *.jpg *.jpeg *.gif *.pcx *.png *.tga *.jp2 *.j2k *.olr *.OLR);;All files (*)");
    if (name.isEmpty())
        return false;
    chosen = name.toStdString();
    return true;
}

// Takes the files dropped on the map view.
class TMapDropTarget : public QObject {
public:
    // The window is the parent, so Qt deletes this object with it and the reference cannot outlive
    // the form.
    explicit TMapDropTarget(TOrmelindMainForm& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths;
            // Only local files are kept. A dropped web link leaves the list empty, and DropFiles
            // then does nothing.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths.push_back(url.toLocalFile().toStdString());
            drop->acceptProposedAction();
            DropFiles(form_, paths);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TOrmelindMainForm& form_;
};

// Marks the menu items that UpdateRecentFilesMenu has made, so that the next rebuild removes those
// and no others.
constexpr const char* RecentEntryProperty = "ormelindRecentEntry";

// A name without an action is passed over silently. The form is the context of the connection, so
// the effect cannot run after the form is gone.
void Connect(TOrmelindMainForm& form, const char* name, std::function<void()> effect)
{
    if (QAction* action = form.Action(name))
        QObject::connect(action, &QAction::triggered, &form, std::move(effect));
}

// Finds the menu by its Print item and not by a title. Null when no menu of the menu bar holds
// that item.
QMenu* FileMenu(TOrmelindMainForm& form)
{
    QAction* print = form.Action("FilePrintAction");
    for (QMenu* menu : form.menuBar()->findChildren<QMenu*>())
        if (menu->actions().contains(print))
            return menu;
    return nullptr;
}

bool MapWasDrawn() { return ProcessManager && ProcessManager->MapWasDrawn; }

} // namespace

bool PrepareMapsFolder(const std::string& folder)
{
    // mkpath also makes missing parent folders and succeeds when the folder is already there. An
    // empty name counts as a failure without touching the disk.
    return !folder.empty() && QDir().mkpath(Q(folder));
}

void InstallFileCommands(TOrmelindMainForm& form)
{
    TMapFileHooks& hooks = MapFileHooks();
    hooks.ChooseSavePicture = [&form](const std::string& title, const std::string& fileName,
                                      const std::string& folder, int32_t& filterIndex, std::string& chosen) {
        return ChooseSavePictureDialog(&form, title, fileName, folder, filterIndex, chosen);
    };
    hooks.ChooseOpenPicture = [&form](const std::string& title, const std::string& folder, std::string& chosen) {
        return ChooseOpenPictureDialog(&form, title, folder, chosen);
    };
    // Hands out the hidden copy itself, which holds a picture only between RenderMapCopy and
    // ClearMapCopy.
    hooks.MapCopyView = [&form]() -> const TRGImage* { return &form.MapImageCopy(); };
    hooks.SaveCommand = [&form] { return SaveMapCommand(form); };
    hooks.SaveAsCommand = [&form] { return SaveMapAsCommand(form); };

    Connect(form, "FileOpenAction", [&form] { OpenMapCommand(form); });
    Connect(form, "FileSaveAction", [&form] { SaveMapCommand(form); });
    Connect(form, "FileSaveAsAction", [&form] { SaveMapAsCommand(form); });
    Connect(form, "FileImportObjectsAction", [&form] { ImportObjectsCommand(form); });
    Connect(form, "FileExportObjectsAction", [&form] { ExportObjectsCommand(form); });
    Connect(form, "FilePrintAction", [&form] { PrintMapCommand(form); });

    auto* drop = new TMapDropTarget(form);
    form.MapImageWidget()->setAcceptDrops(true);
    form.MapImageWidget()->viewport()->setAcceptDrops(true);
    // In a scrolling view the viewport receives the drag and drop events, so the filter sits there
    // and not on the widget around it.
    form.MapImageWidget()->viewport()->installEventFilter(drop);

    UpdateRecentFilesMenu(form);
}

void LoadRecentFiles(TOrmelindMainForm& form)
{
    RecentFiles().Load(IniFileName);
    UpdateRecentFilesMenu(form);
}

// Assigning an empty set drops all hooks at once, so no lambda keeps a reference to a window that
// is going away.
void RemoveFileCommands() { MapFileHooks() = {}; }

void UpdateRecentFilesMenu(TOrmelindMainForm& form)
{
    QMenu* menu = FileMenu(form);
    if (!menu)
        return;
    // actions() returns a copy of the list, so items can be removed from the menu inside the loop.
    // The separator made below carries the property too and goes with the entries.
    for (QAction* action : menu->actions())
        if (action->property(RecentEntryProperty).isValid()) {
            menu->removeAction(action);
            // Deletion waits for the event loop because a rebuild can happen while the clicked
            // entry is still emitting its signal, as when the open map is saved first.
            action->deleteLater();
        }
    // The entries follow the Print item (and its separator, when there is one).
    const QList<QAction*> actions = menu->actions();
    // Example: in Open, Save, Print, separator, Exit, Print is at 2, so at is 3. That is a
    // separator, so the entries go before item 4, Exit. When nothing follows Print, before is null
    // and insertAction appends at the end.
    qsizetype at = actions.indexOf(form.Action("FilePrintAction")) + 1;
    QAction* before = at < actions.size() ? actions[at] : nullptr;
    if (before && before->isSeparator())
        before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    const auto& entries = RecentFiles().Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The lambda needs its own copy of the path, since the list changes when files are added
        // later.
        const std::string path = entries[i];
        // The path is filled in last, so a percent sign with a digit in a file name is not taken
        // for a place marker.
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(Q(path)), menu);
        action->setProperty(RecentEntryProperty, static_cast<int>(i));
        QObject::connect(action, &QAction::triggered, &form, [&form, path] { RecentFileClick(form, path); });
        menu->insertAction(before, action);
    }
    // Sets the entries off from the item after them. No line is added when there are no entries,
    // when nothing follows, or when a separator is already there.
    if (!entries.empty() && before && !before->isSeparator()) {
        QAction* separator = menu->insertSeparator(before);
        separator->setProperty(RecentEntryProperty, -1);
    }
}

void RenderMapCopy(TOrmelindMainForm& form)
{
    BeginBusy();
    TRGImage& view = form.MapImage();
    // Rendered paths, not the edit mode's polylines, go into the picture.
    MapObjects->ShowPathsAsPolylines(view, false);
    // The stacking order on screen is read back into the object list first, because the flattening
    // below works from that list.
    MapObjects->ReadZOrderFromView(view);
    FlattenMapImage(view, form.MapImageCopy(), *MapObjects, CurrentMapSettings().Rec);
    // Only the path edit mode shows paths as polylines, so the view gets them back in that mode
    // alone.
    if (form.ToolMode() == ToolPathEdit)
        MapObjects->ShowPathsAsPolylines(view, true);
    EndBusy();
}

// The save and print commands call this after using the picture, so the hidden copy stays empty
// between them.
void ClearMapCopy(TOrmelindMainForm& form)
{
    form.MapImageCopy().RemoveAllObjects();
    form.MapImageCopy().Clear();
}

namespace {

// A loaded document that was drawn: shown at 100 percent, named in the
// caption, its history and modified flags cleared.
void LoadedMapDrawn(TOrmelindMainForm& form, const std::string& fileName, bool addToRecent)
{
    form.ZoomSet(100);
    form.UpdateMainCaption();
    if (addToRecent) {
        RecentFiles().Add(fileName);
        UpdateRecentFilesMenu(form);
    }
    if (ProcessManager)
        ProcessManager->DocumentLoaded();
    // Undo steps of the previous map refer to objects that the load has replaced.
    editing::ResetHistory();
}

} // namespace

namespace {

// What a document loaded over the open map replaces before it is drawn: put back
// when the drawing fails, so that the map on screen keeps its own objects, name
// and picture format (the settings come back through the restore copy).
class TOpenMapKept {
public:
    // Has to be constructed before the load, which overwrites these globals and the object list.
    // The objects are copied, so later changes to the list do not reach the kept ones.
    explicit TOpenMapKept(TOrmelindMainForm& form)
        : form_(form), name_(MapFileName), ext_(MapImageExt), filterIndex_(MapImageFilterIndex),
          folder_(MapsFolder), previousFolder_(PreviousMapsFolder)
    {
        objects_.CopyFrom(*MapObjects);
    }
    // The name goes back before the caption is updated, because the caption is built from
    // MapFileName.
    void PutBack()
    {
        MapFileName = name_;
        MapImageExt = ext_;
        MapImageFilterIndex = filterIndex_;
        MapsFolder = folder_;
        PreviousMapsFolder = previousFolder_;
        form_.PutBackPreviousObjects(objects_, true);
        form_.UpdateMainCaption();
    }

private:
    TOrmelindMainForm& form_;
    TObjectList objects_;
    std::string name_, ext_;
    int32_t filterIndex_;
    std::string folder_, previousFolder_;
};

// Loads the document and shows it; a failed drawing leaves the previous map.
bool LoadAndShowMap(TOrmelindMainForm& form, std::string& document, bool addToRecent)
{
    if (!form.SaveMapSetting())
        return false;
    TOpenMapKept kept(form);
    // A document that cannot be loaded ends here without PutBack, which is for a failed drawing
    // only.
    if (!LoadMapDocumentFile(document))
        return false;
    if (ShowLoadedMap(form, document, addToRecent))
        return true;
    kept.PutBack();
    return false;
}

} // namespace

// On failure neither zoom, caption, recent files nor history has been touched. The caller then has
// to put back what the load replaced.
bool ShowLoadedMap(TOrmelindMainForm& form, const std::string& fileName, bool addToRecent)
{
    // The loaded document's layer rasters serve the drawing as its caches.
    if (!form.DrawMapOrRestore(false, false))
        return false;
    LoadedMapDrawn(form, fileName, addToRecent);
    return true;
}

void OpenMapCommand(TOrmelindMainForm& form)
{
    if (!form.SaveMapSetting())
        return;
    TOpenMapKept kept(form);
    std::string path;
    // PutBack runs only when OpenMap succeeded and the drawing after it failed. If OpenMap returns
    // false, kept is simply dropped.
    if (OpenMap(path) && !ShowLoadedMap(form, path, true))
        kept.PutBack();
}

bool OpenCommandLineMap(TOrmelindMainForm& form, const std::string& path)
{
    // The argument may be relative to the folder the program was started from. The absolute path
    // still fits when it is picked from the recent files in a later session.
    std::string document = QFileInfo(Q(path)).absoluteFilePath().toStdString();
    // The restore copy is taken before the load, so that a failed drawing
    // returns to the map before it and not to the loaded settings.
    if (!form.SaveMapSetting())
        return false;
    TOpenMapKept kept(form);
    if (!LoadMapDocumentFile(document))
        return false;
    if (!form.DrawMap(false)) {
        kept.PutBack();
        return false;
    }
    LoadedMapDrawn(form, document, true);
    return true;
}

namespace {

// An empty documentPath leaves caption and recent files alone, while the message, the clearing of
// the copy and the update of the actions happen in any case.
void AfterSave(TOrmelindMainForm& form, const std::string& documentPath, bool updateCaption)
{
    platform::SendSaveMessage(platform::ProgramLink());
    if (!documentPath.empty()) {
        if (updateCaption)
            form.UpdateMainCaption();
        RecentFiles().Add(documentPath);
        UpdateRecentFilesMenu(form);
    }
    ClearMapCopy(form);
    form.UpdatePFActions();
}

} // namespace

bool SaveMapCommand(TOrmelindMainForm& form)
{
    // A map without a name is handed on before anything is rendered, since SaveMapAsCommand
    // renders the copy itself.
    if (MapFileName.empty())
        return SaveMapAsCommand(form);
    // The copy must be filled before SaveMap runs, because the save flow fetches the picture
    // through the MapCopyView hook.
    RenderMapCopy(form);
    std::string documentPath;
    const bool saved = SaveMap(documentPath);
    AfterSave(form, documentPath, false);
    return saved;
}

bool SaveMapAsCommand(TOrmelindMainForm& form)
{
    RenderMapCopy(form);
    std::string documentPath;
    const bool saved = SaveMapAs(documentPath);
    AfterSave(form, documentPath, true);
    return saved;
}

void RecentFileClick(TOrmelindMainForm& form, const std::string& path)
{
    if (!AskSaveCurrentMap())
        return;
    // LoadAndShowMap takes the name by a reference it may change, so it gets a local copy. The
    // final false keeps the entry from being added to the list a second time.
    std::string document = path;
    LoadAndShowMap(form, document, false);
}

void DropFiles(TOrmelindMainForm& form, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // Cancel skips just this file, and the question comes again for the next one.
        if (!AskSaveCurrentMap())
            continue;
        std::string document = path;
        if (!form.SaveMapSetting())
            return;
        TOpenMapKept kept(form);
        // Example with a and b dropped: if a does not load, b is tried. If a loads but its drawing
        // fails, the old map is put back and b is not tried.
        if (LoadMapDocumentFile(document)) {
            if (!ShowLoadedMap(form, document, true))
                kept.PutBack();
            return;
        }
    }
}

void ImportObjectsCommand(TOrmelindMainForm& form)
{
    if (!MapWasDrawn())
        return;
    ImportObjectsForm().ImportObjects(form.MapImage());
    // The imported objects can change which actions apply, so their state is worked out again.
    form.UpdatePFActions();
}

void ExportObjectsCommand(TOrmelindMainForm& form)
{
    if (!MapWasDrawn())
        return;
    ExportObjectsForm().ExportObjects();
}

void PrintMapCommand(TOrmelindMainForm& form)
{
    if (!MapWasDrawn())
        return;
    RenderMapCopy(form);
    PrintMap(form.MapImageCopy(), &form);
    ClearMapCopy(form);
}

bool ConfirmExit() { return AskSaveCurrentMap(); }

void ExitCommand(TOrmelindMainForm& form)
{
    if (ConfirmExit())
        ShutDownProgram(form);
}
