/*
 * Loads the table of interface texts and looks keys up in it. LoadLocaleTable makes two passes
 * over the file, one to count lines and one to parse them, then swaps the new table in and
 * refreshes the compass words. The line functions share a single open file, so OpenLocaleFile has
 * to come before them. Lookups depend on both the table and Language at the time of the call.
 */
#include "core/settings/Localization.h"

#include "core/settings/Folders.h"
#include "core/settings/TextFormatting.h"
#include "base/Win1252.h"

#include <filesystem>
#include <fstream>
#include <memory>

uint8_t Language = 0;
TLocaleTable LocaleTable;

const std::array<const char*, 8> CompassKeys = {
    "steNorth", "steSouth", "steWest", "steEast",
    "steNorthShort", "steSouthShort", "steWestShort", "steEastShort"};
std::array<std::string, 8> CompassWords;

uint8_t GetLanguage() { return Language; }

void Translate(std::string_view key, std::string& text)
{
    // The key goes in first, so each early way out below leaves it as the result.
    text.assign(key);
    if (key.substr(0, 3) != "ste")
        return;
    for (const TLocale& entry : LocaleTable) {
        if (entry.Key == key) {
            const std::string& t = Language == 1 ? entry.German : entry.English;
            // The first entry with the key decides; even when its text is empty, later duplicates
            // are not looked at.
            if (!t.empty())
                text = t;
            return;
        }
    }
}

std::string Translate(std::string_view key)
{
    std::string text;
    Translate(key, text);
    return text;
}

namespace {

struct LocaleFile {
    std::string name;
    std::ifstream stream;
};
// Null while no file is open; CurrentFile turns that into a LocaleFileError.
std::unique_ptr<LocaleFile> openFile;

std::string LocaleFileName() { return LocaleFolder + "Locale.CSV"; }

LocaleFile& CurrentFile()
{
    if (!openFile)
        throw LocaleFileError(LocaleFileName(), "The localisation table is not open");
    return *openFile;
}

} // namespace

void OpenLocaleFile()
{
    // Closing first means that a failed open leaves no file open, not the previous one.
    CloseLocaleFile();
    auto file = std::make_unique<LocaleFile>();
    file->name = LocaleFileName();
    // With the error code, a failing file system query gives false instead of its own exception,
    // so the caller still gets a LocaleFileError.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(file->name), ec))
        throw LocaleFileError(file->name, "The localisation table is missing");
    // Binary mode keeps CR and LF as they are in the file; ReadLocaleLine handles them itself.
    file->stream.open(file->name, std::ios::binary);
    if (!file->stream)
        throw LocaleFileError(file->name, "The localisation table cannot be opened");
    openFile = std::move(file);
}

void CloseLocaleFile() { openFile.reset(); }

// Looks ahead without consuming. A final line without a break is therefore still read, and a break
// at the very end adds no empty line.
bool LocaleFileAtEnd()
{
    LocaleFile& file = CurrentFile();
    return file.stream.peek() == std::ifstream::traits_type::eof();
}

void ReadLocaleLine(std::string& line)
{
    LocaleFile& file = CurrentFile();
    std::string bytes;
    std::streambuf* buf = file.stream.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        if (c == '\n')
            break;
        // The LF of a CR LF pair is taken along, or the next call would return an empty line.
        if (c == '\r') {
            if (buf->sgetc() == '\n')
                buf->sbumpc();
            break;
        }
        bytes += static_cast<char>(c);
    }
    if (file.stream.bad())
        throw LocaleFileError(file.name, "The localisation table cannot be read");
    line = win1252::ToUtf8(bytes);
}

// Opens and closes the shared file itself, so a file opened before is closed afterwards and
// reading has to start again with OpenLocaleFile.
int32_t CountLocaleLines()
{
    OpenLocaleFile();
    int32_t count = 0;
    std::string line;
    while (!LocaleFileAtEnd()) {
        ReadLocaleLine(line);
        ++count;
    }
    CloseLocaleFile();
    return count;
}

void ParseLocaleLine(const std::string& line, TLocale& entry)
{
    // The rest passes from one call to the next, so the order of the calls fixes the order of the
    // columns.
    std::string rest = line;
    SplitAtTab(rest, entry.Key);
    SplitAtTab(rest, entry.German);
    SplitAtTab(rest, entry.English);
}

void LoadLocaleTable()
{
    // The table is read into a fresh copy, so a failure leaves the loaded one in place;
    // the count only sizes the copy, a file that changed in between still loads whole.
    TLocaleTable table;
    table.reserve(static_cast<size_t>(CountLocaleLines()));
    OpenLocaleFile();
    try {
        std::string line;
        while (!LocaleFileAtEnd()) {
            ReadLocaleLine(line);
            TLocale entry;
            ParseLocaleLine(line, entry);
            table.push_back(std::move(entry));
        }
    } catch (...) {
        // The file is shared state that no destructor here releases, so it is closed before the
        // error goes on.
        CloseLocaleFile();
        throw;
    }
    CloseLocaleFile();
    // The table must be in place before SetCompassWords, which looks its keys up in LocaleTable.
    LocaleTable = std::move(table);
    SetCompassWords();
}

// Stores copies of the texts, so a later change of Language or the table shows only after another
// call.
void SetCompassWords()
{
    for (size_t i = 0; i < CompassKeys.size(); ++i)
        Translate(CompassKeys[i], CompassWords[i]);
}

void GetLanguageCode(std::string& code) { code = Language == 1 ? "de" : "en"; }

void GetTemplateGroupName(int32_t group, std::string& name)
{
    static const char* const english[] = {
        "World maps", "Continental maps", "National maps", "Pole maps", "Marine charts"};
    static const char* const german[] = {
        "Weltkarten", "Kontinentalkarten", "L\u00e4nderkarten", "Polkarten", "Seekarten"};
    // Groups count from 1 and the arrays from 0: group 3 reads index 2, "National maps".
    if (group < 1 || group > 5)
        return;
    name = Language == 1 ? german[group - 1] : english[group - 1];
}
