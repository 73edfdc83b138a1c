/*
 * Keeps the recent documents in memory and mirrors them to one INI section. Load sets the file
 * that later writes go to; until then Add changes just the memory and reports success.
 */
#include "core/app/RecentFiles.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace {
std::string KeyOf(size_t index) { return "H" + std::to_string(index); }
} // namespace

void TRecentFiles::Load(const std::string& iniFile)
{
    iniFile_ = iniFile;
    entries_.clear();
    const platform::IniFile ini(iniFile_);
    for (size_t i = 0; i < MaxEntries; ++i) {
        std::string path = ini.ReadString(section_, KeyOf(i), "");
        // A path stored twice keeps its first, newer place.
        if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end())
            entries_.push_back(std::move(path));
    }
}

bool TRecentFiles::Add(const std::string& path)
{
    if (path.empty())
        return true;
    // Removing before inserting keeps paths unique: with A B C D, adding C gives C A B D, and
    // adding E gives E A B C.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > MaxEntries)
        entries_.resize(MaxEntries);
    return Store();
}

bool TRecentFiles::Store() const
{
    if (iniFile_.empty())
        return true;
    try {
        // Read afresh, so the other sections stay as the file holds them.
        platform::IniFile ini(iniFile_);
        // Clears old keys first, so a shorter list leaves no stale ones behind.
        ini.EraseSection(section_);
        for (size_t i = 0; i < entries_.size(); ++i)
            ini.WriteString(section_, KeyOf(i), entries_[i]);
        ini.UpdateFile();
        return true;
    } catch (const platform::IniFileError&) {
        return false;
    }
}

TRecentFiles& RecentFiles()
{
    static TRecentFiles list;
    return list;
}

TRecentFiles& StudioRecentFiles()
{
    static TRecentFiles list(TRecentFiles::StudioSection);
    return list;
}
