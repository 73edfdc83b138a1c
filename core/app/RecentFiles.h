#pragma once
// The File menu's recent-files list: at most four documents, newest first,
// kept in the program's INI file under its section (the editor's
// "HauptFenster.MRUList", the studio's "OrmelindStudioForm.MRUList") as keys
// "H0" to "H3". The section is written whenever the list changes.
#include <string>
#include <utility>
#include <vector>

class TRecentFiles {
public:
    static constexpr size_t MaxEntries = 4;
    static constexpr const char* EditorSection = "HauptFenster.MRUList";
    static constexpr const char* StudioSection = "OrmelindStudioForm.MRUList";

    explicit TRecentFiles(std::string section = EditorSection) : section_(std::move(section)) {}

    // Reads the list from the INI file (and writes there from now on); a
    // missing file or section gives an empty list, empty keys are skipped.
    void Load(const std::string& iniFile);
    // Puts the path first; an entry already in the list moves up, the oldest
    // drops out beyond four. Writes the section when an INI file is known;
    // false when that write failed (the list in memory still changed).
    bool Add(const std::string& path);
    void Clear() { entries_.clear(); }
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    bool Store() const;
    std::string section_;
    std::string iniFile_;
    std::vector<std::string> entries_;
};

// The list of the running editor.
TRecentFiles& RecentFiles();
// The list of the running studio.
TRecentFiles& StudioRecentFiles();
