/*
 * Translates a key and shows it through the message boxes of the running services, under the one
 * shared caption. The calls need StartAppServices first; before it AppServices raises
 * std::logic_error.
 */
#include "core/app/Messages.h"

#include "core/app/AppServices.h"
#include "core/settings/Localization.h"
#include "platform/MessageBoxes.h"

void ShowErrorMessage(std::string_view key)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, MessageBoxCaption, Translate(key));
}

void ShowErrorMessage(std::string_view key, const std::string& detail)
{
    // The detail, such as a file path, stays untranslated on a line of its own.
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
