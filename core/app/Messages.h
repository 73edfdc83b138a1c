#pragma once
// The system's one way of telling the user about a failure or a notice: a modal
// box with the translated text of a "ste" key, captioned with the program's name.
#include <string_view>

void ShowErrorMessage(std::string_view key);
void ShowInfoMessage(std::string_view key);

// Caption of every message box.
inline constexpr const char* MessageBoxCaption = "Ormelind";
