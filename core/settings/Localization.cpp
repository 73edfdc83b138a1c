#include "core/settings/Localization.h"

uint8_t Language = 0;
TLocaleTable LocaleTable;

uint8_t GetLanguage() { return Language; }

void Translate(std::string_view key, std::string& text)
{
    text.assign(key);
    if (key.substr(0, 3) != "ste")
        return;
    for (const TLocale& entry : LocaleTable) {
        if (entry.Key == key) {
            const std::string& t = Language == 1 ? entry.German : entry.English;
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
