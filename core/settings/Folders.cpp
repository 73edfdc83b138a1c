/*
 * Works out where the program's files and the user's files live, in two steps that must run in
 * order. InitSystemData splits the program path, detects the language and sets folder names that
 * start at a root, such as "/Data/"; MakeFoldersAbsolute then puts the proper root in front of
 * each. The results are global strings that stay in use until FinalizeSystemData empties them. A
 * nesting counter for the busy cursor is kept here as well.
 */
#include "core/settings/Folders.h"

#include "core/settings/Localization.h"
#include "core/settings/ProgramRandom.h"
#include "platform/BusyCursor.h"
#include "platform/Places.h"
#include "platform/ProgramPath.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

// Ends with a slash, while ProgramRoot has none, because the folder names appended to the root
// bring their own leading slash.
std::string ProgramFolder;
std::string ProgramRoot;
// Empty until MakeFoldersAbsolute, since the folder it belongs in depends on the installed places.
std::string IniFileName;
std::string DataFolder;
std::string ResourcePicturesFolder;
std::string ResourceIconsFolder;
std::string ResourceMovieFolder;
std::string LocaleFolder;
std::string MapsFolder;
std::string AnimationsFolder;
std::string FilmsFolder;
std::string SymbolPicturesFolder;
std::string PicturesFolder;
std::string ImportFolder;
std::string ExportFolder;
std::string ExtractTemplatesFolder;
std::string MapTypeTemplatesFolder;
std::string TextTemplatesFolder;
std::string SymbolTemplatesFolder;
std::string HelpFolder;

// Depth of nested BeginBusy calls; the default cursor returns once it is back to zero.
int32_t BusyCount = 0;
uint8_t BusyCursorEnabled = 1;

namespace {

// Name of the program file without its folder, kept for the INI file name.
std::string programFileName;
// Whether MakeFoldersAbsolute installed the places itself (and so removes them).
bool ownPlaces = false;

// Reads Language at the moment of the call, so names chosen earlier do not follow a later change
// of language.
const char* ByLanguage(const char* english, const char* german)
{
    return Language == 1 ? german : english;
}

bool IsDirectory(const std::string& path)
{
    // The error code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code ec;
    return fs::is_directory(fs::path(path), ec);
}

} // namespace

void InitSystemData() { InitSystemData(platform::ProgramFilePath()); }

void InitSystemData(const std::string& programFile)
{
    SeedProgramRandomFromClock();
    // Data files are opened read-only by their readers; there is no process-wide file
    // mode to set.

    std::error_code ec;
    fs::path file = fs::absolute(fs::path(programFile), ec);
    // If the path cannot be made absolute, it is used as given.
    if (ec)
        file = fs::path(programFile);
    programFileName = file.filename().generic_string();
    ProgramFolder = file.parent_path().generic_string();
    // "/opt/app/map.exe" gives the folder "/opt/app/" and the root "/opt/app". A program directly
    // in "/" gets an empty root, so that appending "/Data/" still yields one slash.
    if (ProgramFolder.empty() || ProgramFolder.back() != '/')
        ProgramFolder += '/';
    ProgramRoot = ProgramFolder;
    if (!ProgramRoot.empty() && ProgramRoot.back() == '/')
        ProgramRoot.pop_back();
    IniFileName.clear();

    DataFolder = "/Data/";
    ImportFolder = "/Import/";
    ExportFolder = "/Import/";
    ResourcePicturesFolder = DataFolder + "Ressource/Pictures/";
    ResourceIconsFolder = DataFolder + "Ressource/Icons/";
    ResourceMovieFolder = DataFolder + "Ressource/Movie/";
    LocaleFolder = DataFolder + "Locale/";

    // Must be settled before the ByLanguage calls below. Either German folder next to the program
    // selects German; with neither, English stays.
    Language = 0;
    if (IsDirectory(ProgramRoot + "/Vorlagen"))
        Language = 1;
    else if (IsDirectory(ProgramRoot + "/Hilfe"))
        Language = 1;

    SetDefaultMapsFolder();
    SetDefaultAnimationFolder();
    SetDefaultFilmFolder();

    SymbolPicturesFolder = ByLanguage("/Pictures/Symbols/", "/Bilder/Symbole/");
    PicturesFolder = ByLanguage("/Pictures/", "/Bilder/");
    ExtractTemplatesFolder = ByLanguage("/Templates/Map Extract/", "/Vorlagen/Kartenausschnitt/");
    MapTypeTemplatesFolder = ByLanguage("/Templates/Map Type/", "/Vorlagen/Kartentyp/");
    TextTemplatesFolder = ByLanguage("/Templates/Text/", "/Vorlagen/Text/");
    SymbolTemplatesFolder = ByLanguage("/Templates/Symbols/", "/Vorlagen/Symbole/");
    HelpFolder = ByLanguage("/Help/", "/Hilfe/");
}

// Call once after each InitSystemData: the roots are inserted in front of the present text, so a
// second call would prefix them twice.
void MakeFoldersAbsolute()
{
    // Places installed beforehand are kept; ownPlaces remembers the other case so that
    // FinalizeSystemData removes only what was installed here.
    if (!platform::PlacesInstalled()) {
        platform::InstallPlaces(std::make_unique<platform::TStandardPlaces>(ProgramRoot));
        ownPlaces = true;
    }
    const platform::TPlaces& places = platform::Places();
    // Has to follow the installation of the places, or the name would point into the program
    // folder instead of the settings root.
    IniFileName = GetIniFileName();
    // Shipped files stay in the program folder; the user's own files go where the
    // places put them (the program folder too, when it can be written).
    for (std::string* folder : {&DataFolder, &ResourceIconsFolder, &ResourcePicturesFolder,
                                &ResourceMovieFolder, &HelpFolder, &LocaleFolder})
        folder->insert(0, ProgramRoot);
    const std::string documents = places.DocumentsRoot();
    for (std::string* folder : {&MapsFolder, &AnimationsFolder, &FilmsFolder, &SymbolPicturesFolder,
                                &PicturesFolder, &ImportFolder, &ExportFolder})
        folder->insert(0, documents);
    const std::string userData = places.UserDataRoot();
    for (std::string* folder : {&ExtractTemplatesFolder, &MapTypeTemplatesFolder, &SymbolTemplatesFolder,
                                &TextTemplatesFolder})
        folder->insert(0, userData);
    // Outside the program folder the user's folders are ours to make.
    std::error_code ec;
    // Failures are left in ec and ignored, so a folder may still be missing afterwards;
    // CheckMapsFolder can later replace a missing maps folder.
    if (!places.ProgramFolderWritable())
        for (const std::string* folder : {&MapsFolder, &AnimationsFolder, &FilmsFolder})
            fs::create_directories(fs::path(*folder), ec);

    // A film run leaves this scratch file behind when it was interrupted; a failing
    // removal is of no consequence.
    const fs::path temp(AnimationsFolder + "Temp");
    if (fs::is_regular_file(temp, ec))
        fs::remove(temp, ec);
}

// Finds the program folder's counterpart of a user template folder by exchanging the root: with
// user data in "/home/u/app", "/home/u/app/Templates/Text/" becomes ProgramRoot +
// "/Templates/Text/". A folder outside the user data root is returned unchanged.
std::string ShippedTemplatesFolder(const std::string& userFolder)
{
    if (!platform::PlacesInstalled())
        return userFolder;
    const std::string userData = platform::Places().UserDataRoot();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (userFolder.rfind(userData, 0) != 0)
        return userFolder;
    return ProgramRoot + userFolder.substr(userData.size());
}

// Asks the installed places, so it belongs after MakeFoldersAbsolute.
std::string ProcessTempFolder() { return platform::Places().TempRoot() + "/"; }

void GetIniFileName(std::string& name)
{
    // ProgramFolder already ends with a slash; the settings root needs one added. The stem drops
    // the extension, so "map.exe" leads to "map.INI".
    const std::string folder =
        platform::PlacesInstalled() ? platform::Places().SettingsRoot() + "/" : ProgramFolder;
    name = folder + fs::path(programFileName).stem().generic_string() + ".INI";
}

std::string GetIniFileName()
{
    std::string name;
    GetIniFileName(name);
    return name;
}

// Sets the name without its root, as InitSystemData needs it; a caller after MakeFoldersAbsolute
// has to add the root, as CheckMapsFolder does.
void SetDefaultMapsFolder() { MapsFolder = ByLanguage("/Maps/", "/Karten/"); }
void SetDefaultAnimationFolder() { AnimationsFolder = ByLanguage("/Animations/", "/Animationen/"); }
void SetDefaultFilmFolder() { FilmsFolder = ByLanguage("/Animations/", "/Animationen/"); }

// Replaces a maps folder that no longer exists with the default one under the root in use. The
// default is neither created nor checked.
void CheckMapsFolder()
{
    if (IsDirectory(MapsFolder))
        return;
    SetDefaultMapsFolder();
    MapsFolder.insert(0, platform::PlacesInstalled() ? platform::Places().DocumentsRoot() : ProgramRoot);
}

// Pairs with EndBusy and may be nested. Disabled calls leave the count alone, so both calls of a
// pair must run under the same BusyCursorEnabled setting.
void BeginBusy()
{
    if (!BusyCursorEnabled)
        return;
    platform::ShowBusyCursor();
    ++BusyCount;
}

void EndBusy()
{
    if (!BusyCursorEnabled)
        return;
    --BusyCount;
    // After two begins and one end the count is 1 and the busy cursor stays.
    if (BusyCount <= 0)
        platform::ShowDefaultCursor();
}

void DisableBusyCursor() { BusyCursorEnabled = 0; }
void EnableBusyCursor() { BusyCursorEnabled = 1; }

// Empties every path, which also allows InitSystemData and MakeFoldersAbsolute to run again
// without doubled roots.
void FinalizeSystemData()
{
    for (std::string* name :
         {&ProgramFolder, &ProgramRoot, &IniFileName, &DataFolder, &ResourcePicturesFolder,
          &ResourceIconsFolder, &ResourceMovieFolder, &LocaleFolder, &MapsFolder,
          &AnimationsFolder, &FilmsFolder, &SymbolPicturesFolder, &PicturesFolder, &ImportFolder,
          &ExportFolder, &ExtractTemplatesFolder, &MapTypeTemplatesFolder, &TextTemplatesFolder,
          &SymbolTemplatesFolder, &HelpFolder, &programFileName})
        name->clear();
    if (ownPlaces) {
        platform::InstallPlaces(nullptr);
        ownPlaces = false;
    }
}
