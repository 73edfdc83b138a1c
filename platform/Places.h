#pragma once
// Where the programs keep their files. A program folder that can be written keeps
// everything below it, as a copied or unpacked program expects: the INI file beside
// the program, the user's maps, animations and templates in their folders below it,
// tiles in "Data". A program folder that cannot be written (an installed program)
// only gives the files that ship with it; the user's files go to the user's own
// folders (XDG): settings and custom colours to the configuration folder, documents
// to the documents folder, templates the user saves to the data folder, downloaded
// tiles and the mirror list to the cache folder.
//
// Temporary files (layer caches, codec probes) always go to a folder of the running
// process, so that two running programs never delete each other's files.
//
// Every root is an absolute path with "/" separators and no trailing "/".
#include <memory>
#include <optional>
#include <string>

namespace platform {

class TPlaces {
public:
    virtual ~TPlaces() = default;

    virtual bool ProgramFolderWritable() const = 0;
    // The program folder (shipped files: "Data", help, the shipped templates).
    virtual std::string ProgramRoot() const = 0;
    // The INI files and the custom colours.
    virtual std::string SettingsRoot() const = 0;
    // Below it: maps, animations, films, pictures, import and export folders.
    virtual std::string DocumentsRoot() const = 0;
    // Below it: the user's own templates (read together with the shipped ones).
    virtual std::string UserDataRoot() const = 0;
    // Downloaded tiles and the mirror list.
    virtual std::string CacheRoot() const = 0;
    // The folder of this process; created on first use, removed with the object.
    virtual std::string TempRoot() const = 0;
};

class TStandardPlaces : public TPlaces {
public:
    // writable: whether the program folder takes files; found out by writing a
    // probe file when not given. userHome: a folder that stands in for the
    // user's XDG folders (config/, documents/, data/, cache/ below it); empty
    // for the desktop session's own folders.
    explicit TStandardPlaces(std::string programRoot, std::optional<bool> writable = std::nullopt,
                             std::string userHome = {});
    ~TStandardPlaces() override;

    bool ProgramFolderWritable() const override { return writable_; }
    std::string ProgramRoot() const override { return programRoot_; }
    std::string SettingsRoot() const override;
    std::string DocumentsRoot() const override;
    std::string UserDataRoot() const override;
    std::string CacheRoot() const override;
    std::string TempRoot() const override;

private:
    struct TempFolder;
    std::string programRoot_;
    bool writable_;
    std::string settings_, documents_, data_, cache_;
    mutable std::unique_ptr<TempFolder> temp_;
};

// Whether a file can be made in the folder (by making and removing one).
bool FolderTakesFiles(const std::string& folder);

// The places of the running program; InstallPlaces replaces them (nullptr
// removes them). Places() before any were installed raises std::logic_error.
void InstallPlaces(std::unique_ptr<TPlaces> places);
bool PlacesInstalled();
TPlaces& Places();

} // namespace platform
