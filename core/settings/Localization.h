#pragma once
// Interface language and the localisation table "Locale.CSV": every text shown to
// the user is a key beginning with "ste" that Translate turns into German or English.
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
