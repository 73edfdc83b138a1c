#pragma once
// Interface language and the localisation table "Locale.CSV": every text shown to
// the user is a key beginning with "ste" that Translate turns into German or English.
#include "platform/FileError.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLocale {
    std::string Key;
    std::string German;   // UTF-8 in memory
    std::string English;
};
using TLocaleTable = std::vector<TLocale>;

// 0 = English, 1 = German; set once at start-up from the folders present.
extern uint8_t Language;
uint8_t GetLanguage();

// The process-wide table, empty until LoadLocaleTable runs.
extern TLocaleTable LocaleTable;

// The text of a "ste" key in the interface language; any other text, a key
// without entry, or an entry whose text is empty gives the key itself.
void Translate(std::string_view key, std::string& text);
std::string Translate(std::string_view key);

// The localisation table could not be opened or read; names the file.
class LocaleFileError : public platform::FileError {
public:
    using FileError::FileError;
};

// Loads LocaleFolder + "Locale.CSV" (Windows-1252, one entry a line) into LocaleTable
// and fills CompassWords. On failure LocaleTable keeps its previous contents and a
// LocaleFileError is thrown.
void LoadLocaleTable();

// Line access to the table file; the line is decoded to UTF-8 without its line end
// (CR LF, LF or CR). All throw LocaleFileError when the file cannot be read.
void OpenLocaleFile();
void CloseLocaleFile();
bool LocaleFileAtEnd();
void ReadLocaleLine(std::string& line);
int32_t CountLocaleLines();

// Key, German and English cut at TAB characters. Fewer fields repeat the last one;
// what follows a third TAB is ignored.
void ParseLocaleLine(const std::string& line, TLocale& entry);

// The hemisphere words of coordinate texts, in the order of CompassKeys.
enum CompassWord : int {
    cwNorth, cwSouth, cwWest, cwEast, cwNorthShort, cwSouthShort, cwWestShort, cwEastShort
};
extern const std::array<const char*, 8> CompassKeys;
extern std::array<std::string, 8> CompassWords;
void SetCompassWords();

// "en" or "de", for web addresses.
void GetLanguageCode(std::string& code);

// The fixed name of template group 1..5 in the interface language; any other group
// leaves name as it is.
void GetTemplateGroupName(int32_t group, std::string& name);
