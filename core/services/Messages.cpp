/*
 * Translates text keys and either shows them in the message boxes of AppServices or returns the
 * finished text. A detail reaches the text in two ways: ShowErrorMessage puts it on a new line,
 * while the functions that return a string place it through WithDetail.
 */
#include "core/services/Messages.h"

#include "core/services/AppServices.h"
#include "core/settings/Localization.h"
#include "platform/MessageBoxes.h"

void ShowErrorMessage(std::string_view key)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, MessageBoxCaption, Translate(key));
}

void ShowErrorMessage(std::string_view key, const std::string& detail)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, MessageBoxCaption, Translate(key) + "\n" + detail);
}

void ShowInfoMessage(std::string_view key)
{
    AppServices().MessageBoxes().Show(TMessageKind::Information, MessageBoxCaption, Translate(key));
}

TMessageAnswer AskQuestion(std::string_view key, TMessageButtons buttons)
{
    return AppServices().MessageBoxes().Ask(TMessageKind::Question, MessageBoxCaption, Translate(key), buttons);
}

namespace {
std::string WithDetail(std::string text, const std::string& detail)
{
    // Only the first "$" is replaced, and a "$" inside the detail stays as it is. "Page $ missing"
    // with "a.html" becomes "Page a.html missing".
    const size_t at = text.find('$');
    if (at == std::string::npos)
        return text + " " + detail;
    return text.replace(at, 1, detail);
}
} // namespace

std::string TranslateWithDetail(std::string_view key, const std::string& detail)
{
    return WithDetail(Translate(key), detail);
}

std::string StartUpFailureText(const std::string& detail)
{
    std::string text = Translate("steErrorDuringStartUp");
    // Getting the key back unchanged is taken as the sign that there is no translation.
    if (text == "steErrorDuringStartUp")
        text = GetLanguage() == 1 ? "Das Programm kann nicht starten:\n$" : "The program cannot start:\n$";
    return WithDetail(text, detail);
}

std::string SettingsNotSavedText(const std::string& fileName)
{
    return TranslateWithDetail("steErrorWritingSettings", fileName);
}
