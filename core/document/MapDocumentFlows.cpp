/*
 * Carries out the save, open and naming steps around a map document and the picture stored beside
 * it. SaveMapAs and SaveMap settle name and folder and end in SaveMapAndImage; OpenMap and
 * OpenMapFile end in LoadMapDocumentFile. Dialogs, the view and the save commands are reached
 * through MapFileHooks, questions and messages through the message box service. The globals for
 * name, extension, filter and folders are shared by all these steps, and PreviousMapsFolder must
 * be set before a save, because a failed one puts MapsFolder back to it.
 */
#include "core/document/MapDocumentFlows.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <exception>

#include "core/services/AppServices.h"
#include "core/services/Messages.h"
#include "core/document/MapDocument.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PictureFiles.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "platform/FileWrite.h"
#include "platform/SaveTarget.h"

std::string MapFileName;
std::string MapImageExt = ".TIF";
int32_t MapImageFilterIndex = 1;
std::string PreviousMapsFolder;
int32_t NewMapCounter = 1;

namespace {

// The position plus one is the filter index, so ".gif" is filter 4; a change of order also changes
// the meaning of the SaveFilterIndex stored in documents.
constexpr std::array<const char*, MapImageFormatCount> FilterExts = {".tif", ".bmp", ".jpg", ".gif", ".pcx",
                                                                    ".png", ".tga", ".jp2", ".j2k"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The result ends in a slash, because callers append the file name directly: "coast.tif" gives
// "./" and a root folder stays "/".
std::string FolderOf(const std::string& path)
{
    std::string folder = QFileInfo(Q(path)).path().toStdString();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string BaseNameOf(const std::string& path) { return QFileInfo(Q(path)).completeBaseName().toStdString(); }

// Returns the last suffix with its dot, or an empty string instead of a lone dot when there is
// none.
std::string ExtOf(const std::string& path)
{
    const QString suffix = QFileInfo(Q(path)).suffix();
    return suffix.isEmpty() ? std::string() : "." + suffix.toStdString();
}

bool Exists(const std::string& path) { return QFileInfo::exists(Q(path)); }

// A hook that is set decides alone; with neither hook nor process manager the map counts as
// unmodified.
bool DocumentModified()
{
    if (MapFileHooks().IsModified)
        return MapFileHooks().IsModified();
    return ProcessManager && ProcessManager->ModifiedForAsking != 0;
}

// Besides the message it undoes the folder change of the attempt and empties the path, so the
// caller does not go on with a document that was not saved.
void SaveFailed(const char* key, const std::string& detail, std::string& documentPath)
{
    if (detail.empty())
        ShowErrorMessage(key);
    else
        ShowErrorMessage(key, detail);
    MapsFolder = PreviousMapsFolder;
    documentPath.clear();
}

// Writes the document and the picture beside it so that a failure leaves
// both old files: both targets are checked and both new files written out
// completely before either replaces its old file.
void SaveBothFiles(const QString& documentPath, const QByteArray& document, const QString& picturePath,
                   const QByteArray& picture)
{
    for (const QString& path : {documentPath, picturePath})
        if (const std::string refused = platform::RefusedSaveReason(path); !refused.empty())
            throw std::runtime_error("cannot create \"" + path.toStdString() + "\": " + refused);
    // QSaveFile writes to a temporary file and drops it if it is destroyed without a commit, so a
    // throw in the loop leaves both targets alone.
    QSaveFile documentFile(documentPath), pictureFile(picturePath);
    for (auto [file, bytes] : {std::pair{&documentFile, &document}, std::pair{&pictureFile, &picture}}) {
        if (!file->open(platform::WriteMode))
            throw std::runtime_error("cannot create \"" + file->fileName().toStdString() +
                                     "\": " + file->errorString().toStdString());
        if (std::string reason; !platform::WriteAndFlush(*file, *bytes, reason))
            throw std::runtime_error("cannot write \"" + file->fileName().toStdString() + "\": " + reason);
    }
    // The picture first: a document always has its picture.
    if (!pictureFile.commit())
        throw std::runtime_error("cannot write \"" + picturePath.toStdString() + "\": " +
                                 platform::WriteFailureReason(pictureFile));
    if (!documentFile.commit())
        throw std::runtime_error("cannot write \"" + documentPath.toStdString() + "\": " +
                                 platform::WriteFailureReason(documentFile));
}

} // namespace

std::string MapImageExtOfFilter(int32_t filterIndex)
{
    // Filter indices count from 1: 3 gives ".jpg", while 0 or 10 falls back to ".tif".
    if (filterIndex < 1 || filterIndex > MapImageFormatCount)
        return FilterExts[0];
    return FilterExts[static_cast<size_t>(filterIndex - 1)];
}

// The inverse of MapImageExtOfFilter. ".TIF" gives 1; 0 means an unknown extension, such as
// ".jpeg", and callers test for it.
int32_t MapImageFilterOfExt(const std::string& ext)
{
    for (size_t i = 0; i < FilterExts.size(); ++i)
        if (Q(ext).compare(QLatin1String(FilterExts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i + 1);
    return 0;
}

TMapFileHooks& MapFileHooks()
{
    // Hooks may be unset, so each has to be tested before it is called.
    static TMapFileHooks hooks;
    return hooks;
}

bool SaveMapAndImage(const std::string& folder, const std::string& name, const std::string& pictureExt,
                     std::string& documentPath)
{
    BeginBusy();
    documentPath = folder + name + MapDocumentExt;
    TMapSettingsHolder& settings = CurrentMapSettings();
    // Extension and filter go into the record before it is written below; LoadMapDocumentFile
    // takes them from there when the map is opened again.
    settings.Rec.PictureExt.set(MapImageExt.substr(0, 7));
    settings.Rec.SaveFilterIndex = MapImageFilterIndex;
    bool ok = false;
    if (!QDir(Q(FolderOf(documentPath))).exists()) {
        SaveFailed("steErrorDirectoryDoesNotExist", {}, documentPath);
    } else {
        const std::string picturePath = folder + name + pictureExt;
        try {
            // Both files are made in memory first: a fault in either writes neither.
            BinaryStream document({}, Q(documentPath));
            WriteMapDocument(settings, document, true, *MapObjects);
            const TRGImage* view = MapFileHooks().MapCopyView ? MapFileHooks().MapCopyView() : nullptr;
            // A missing hook and a missing view end alike: the throw goes to the handler below
            // before a file is touched.
            if (!view)
                throw std::runtime_error("there is no map picture to save");
            const TPictureFormat format = PictureFormatOfFile(Q(picturePath));
            const QByteArray picture = EncodePicture(view->Bitmap(), format, view->SaveParams);
            SaveBothFiles(Q(documentPath), document.Data(), Q(picturePath), picture);
            // Reported only after both files are in place, so a failed save does not count as
            // saved.
            if (ProcessManager)
                ProcessManager->DocumentSaved();
            ok = true;
        } catch (const std::exception& e) {
            SaveFailed("steErrorDuringFileSaving", e.what(), documentPath);
        }
    }
    EndBusy();
    return ok;
}

bool SaveMapAs(std::string& documentPath)
{
    documentPath.clear();
    TMapFileHooks& hooks = MapFileHooks();
    if (!hooks.ChooseSavePicture)
        return false;
    // The dialog works on a copy of the filter index, so cancelling leaves the remembered one
    // unchanged.
    int32_t filterIndex = MapImageFilterIndex;
    std::string chosen;
    if (!hooks.ChooseSavePicture(Translate("steSaveMap"), MapsFolder + MapFileName, MapsFolder, filterIndex, chosen))
        return false;
    MapFileName = BaseNameOf(chosen);
    MapImageExt = ExtOf(chosen);
    MapImageFilterIndex = filterIndex;
    RememberMapsFolder(chosen);
    // A name the dialog gave without a known picture extension takes that of its filter.
    if (MapImageFilterOfExt(MapImageExt) == 0)
        MapImageExt = MapImageExtOfFilter(MapImageFilterIndex);
    // One question covers both files, since a save replaces the picture and the document together;
    // either of them existing is enough to ask.
    if ((!Exists(MapsFolder + MapFileName + MapImageExt) && !Exists(MapsFolder + MapFileName + MapDocumentExt)) || AskReplaceFile(MapFileName))
        return SaveMapAndImage(MapsFolder, MapFileName, MapImageExt, documentPath);
    return false;
}

bool SaveMap(std::string& documentPath)
{
    documentPath.clear();
    CheckMapsFolder();
    // The maps folder of a fresh program folder is made by the first save.
    QDir().mkpath(Q(MapsFolder));
    // Set to the current folder, so that the reset after a failed save changes nothing.
    PreviousMapsFolder = MapsFolder;
    return SaveMapAndImage(MapsFolder, MapFileName, MapImageExt, documentPath);
}

bool OpenMap(std::string& path)
{
    // Asked before the dialog opens; cancelling, or a save that fails, keeps the open map.
    if (!AskSaveCurrentMap())
        return false;
    TMapFileHooks& hooks = MapFileHooks();
    std::string chosen;
    if (!hooks.ChooseOpenPicture || !hooks.ChooseOpenPicture(Translate("steOpenMap"), MapsFolder, chosen))
        return false;
    path = chosen;
    return LoadMapDocumentFile(path);
}

bool LoadMapDocumentFile(std::string& path)
{
    // The open map keeps its name and folders until the new one is in: a
    // failed open must not make the next Save write it under the broken name.
    const std::string keptFolder = MapsFolder, keptPrevious = PreviousMapsFolder;
    const std::string name = BaseNameOf(path);
    // The picture may be given instead of the document: "maps/coast.tif" opens "maps/coast.OLR".
    // The caller's path is changed to match.
    path = FolderOf(path) + name + MapDocumentExt;
    const auto failed = [&] {
        MapsFolder = keptFolder;
        PreviousMapsFolder = keptPrevious;
        return false;
    };
    if (!Exists(path)) {
        ShowFileNotFound(path);
        return failed();
    }
    if (!LoadMapDocumentAuto(path, true, true)) {
        ShowErrorMessage("steErrorDuringFileLoading", LastMapDocumentError());
        return failed();
    }
    // Set only after a successful load. RememberMapsFolder moves the folder of the earlier map to
    // PreviousMapsFolder.
    MapFileName = name;
    RememberMapsFolder(path);
    // The next save writes the picture in the format it was stored in; a
    // document that names no known format gets TIFF.
    const TMapSettingsRec& rec = CurrentMapSettings().Rec;
    const std::string ext = rec.PictureExt.str();
    MapImageExt = MapImageFilterOfExt(ext) != 0 ? ext : ".TIF";
    const int32_t index = rec.SaveFilterIndex;
    // The index comes from the file and may hold any value; one outside 1 to 9 becomes 1.
    MapImageFilterIndex = index >= 1 && index <= MapImageFormatCount ? index : 1;
    return true;
}

bool OpenMapFile(const std::string& path)
{
    // Made absolute because MapsFolder is taken from it and must not depend on the working
    // directory.
    std::string absolute = QFileInfo(Q(path)).absoluteFilePath().toStdString();
    return LoadMapDocumentFile(absolute);
}

// True means the caller may discard the open map: it is unmodified, was saved, or the user
// declined to save it.
bool AskSaveCurrentMap()
{
    if (!DocumentModified())
        return true;
    switch (AppServices().MessageBoxes().Ask(TMessageKind::Question, MessageBoxCaption,
                                             Translate("steDoYouWishtoSaveTheCurrentMap"),
                                             TMessageButtons::YesNoCancel)) {
    case TMessageAnswer::Yes: {
        // The work is given up only once it is saved.
        TMapFileHooks& hooks = MapFileHooks();
        // A map without a name needs Save As. With no command set the answer is false, so unsaved
        // work is kept.
        const auto& command = MapFileName.empty() ? hooks.SaveAsCommand : hooks.SaveCommand;
        return command && command();
    }
    case TMessageAnswer::No:
        return true;
    // Cancel and every other answer stop the caller's action.
    default:
        return false;
    }
}

void MakeNewMapName(std::string& name)
{
    // The number rises with each call, whether or not the name is used, so names do not repeat
    // until ResetMapFileState sets it back to 1.
    name = Translate("steNewMapName") + std::to_string(NewMapCounter);
    ++NewMapCounter;
}

void ClearMapFileName() { MapFileName.clear(); }

void RememberMapsFolder(const std::string& path)
{
    // The old folder must be kept before MapsFolder is overwritten; two calls in a row lose the
    // folder before the first.
    PreviousMapsFolder = MapsFolder;
    MapsFolder = FolderOf(path);
}

// A path that does not exist yet is confirmed without a question.
bool ConfirmOverwrite(const std::string& path) { return !Exists(path) || AskReplaceFile(path); }

bool AskReplaceFile(const std::string& name)
{
    // Only Yes allows the replacement; closing the box counts as a refusal.
    return AppServices().MessageBoxes().Ask(TMessageKind::Warning, MessageBoxCaption,
                                            name + Translate("steFileAlreadyExistsReplace"),
                                            TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

void ShowFileNotFound(const std::string& path)
{
    AppServices().MessageBoxes().Show(TMessageKind::Warning, MessageBoxCaption, TranslateWithDetail("steFileNotFound", path));
}

// Clears the hooks too, so they must be set again before dialogs or commands work; MapsFolder is
// left as it is.
void ResetMapFileState()
{
    MapFileName.clear();
    MapImageExt = ".TIF";
    MapImageFilterIndex = 1;
    PreviousMapsFolder.clear();
    NewMapCounter = 1;
    MapFileHooks() = {};
}
