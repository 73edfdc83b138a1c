#pragma once
// The program folder and every folder name below it, the interface language chosen
// from the folders present, the INI file name, and the nested busy cursor.
//
// Folder names use "/" and end in "/". Until MakeFoldersAbsolute runs they are
// relative ("/Data/"); afterwards each is ProgramRoot followed by its relative value.
#include <cstdint>
#include <string>

extern std::string ProgramFolder;  // folder of the program file, with a trailing "/"
extern std::string ProgramRoot;    // ProgramFolder without its trailing "/"
extern std::string IniFileName;    // set by MakeFoldersAbsolute

extern std::string DataFolder;
extern std::string ResourcePicturesFolder;
extern std::string ResourceIconsFolder;
extern std::string ResourceMovieFolder;
extern std::string LocaleFolder;
extern std::string MapsFolder;
extern std::string AnimationsFolder;
extern std::string FilmsFolder;
extern std::string SymbolPicturesFolder;
extern std::string PicturesFolder;
extern std::string ImportFolder;
extern std::string ExportFolder;
extern std::string ExtractTemplatesFolder;
extern std::string MapTypeTemplatesFolder;
extern std::string TextTemplatesFolder;
extern std::string SymbolTemplatesFolder;
extern std::string HelpFolder;

extern int32_t BusyCount;
extern uint8_t BusyCursorEnabled;

// Start-up before any window exists: seeds the random generator, takes the folder of
// the running program file and sets the language and every folder to its relative
// value. The overload takes the program file's path instead (tests build their own
// program folders with it).
void InitSystemData();
void InitSystemData(const std::string& programFile);

// Makes every folder name absolute, sets IniFileName and removes a stale file "Temp"
// of the animations folder. The folders of shipped files get ProgramRoot in front;
// the user's folders and the INI file get the roots of the program's places
// (platform/Places.h): ProgramRoot too when the program folder can be written,
// the user's own folders otherwise. Installs the standard places when none are.
void MakeFoldersAbsolute();

// The folder of the shipped templates that belongs to a user template folder
// (the same folder while the program folder can be written); template lists
// read both.
std::string ShippedTemplatesFolder(const std::string& userFolder);

// The temporary folder of this process, with a trailing "/": layer caches and
// probe files go there, so two running programs never share one.
std::string ProcessTempFolder();

// The settings folder of the places (ProgramFolder before any are installed) + the
// program file's name without its extension + ".INI".
void GetIniFileName(std::string& name);
std::string GetIniFileName();

// The relative default of the interface language.
void SetDefaultMapsFolder();
void SetDefaultAnimationFolder();
void SetDefaultFilmFolder();

// A maps folder that is not an existing directory falls back to the language's
// default below the program folder (which need not exist).
void CheckMapsFolder();

// Nested busy cursor: BeginBusy shows the hourglass, the EndBusy that brings the count
// to 0 or below shows the default cursor. While disabled both do nothing.
void BeginBusy();
void EndBusy();
// BeginBusy for the scope's life (when on).
class TBusyScope {
public:
    explicit TBusyScope(bool on = true) : on_(on)
    {
        if (on_)
            BeginBusy();
    }
    ~TBusyScope()
    {
        if (on_)
            EndBusy();
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool on_;
};
void DisableBusyCursor();
void EnableBusyCursor();

// Releases the folder names at program end.
void FinalizeSystemData();
