#pragma once
// The system's one way of telling the user about a failure or a notice: a modal
// box with the translated text of a "ste" key, captioned with the program's name.
#include <string>
#include <string_view>

#include "platform/MessageBoxes.h"

void ShowErrorMessage(std::string_view key);
// The key's text with the detail (a file and its fault) on a line below.
void ShowErrorMessage(std::string_view key, const std::string& detail);
void ShowInfoMessage(std::string_view key);
// A question with the translated text of the key; the answer the user gave (a
// closed box answers Cancel, or No without a Cancel button).
TMessageAnswer AskQuestion(std::string_view key, TMessageButtons buttons);

// Caption of every message box.
inline constexpr const char* MessageBoxCaption = "Ormelind";

// The translated text of the key with the detail (a file name, a number) in place
// of its "$", or after it when it has none.
std::string TranslateWithDetail(std::string_view key, const std::string& detail);

// The text of the box that ends a failed start-up: "steErrorDuringStartUp" with
// the failure in place of "$". When the localisation table could not be loaded
// (the failure may be just that), a built-in text of the interface language.
std::string StartUpFailureText(const std::string& detail);
// "steErrorWritingSettings" with the file name in place of "$".
std::string SettingsNotSavedText(const std::string& fileName);
