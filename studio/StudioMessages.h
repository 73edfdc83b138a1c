#pragma once
// The studio's message boxes and texts: a box with the translated text of a
// "ste" key under the studio's caption, a Yes/No question, and texts that
// name a file in place of their "$".
#include <string>
#include <string_view>

namespace studio {

inline constexpr const char* MessageCaption = "Ormelind Studio";

void ShowInfoMessage(std::string_view key);
void ShowErrorMessage(std::string_view key);
// True for Yes; a closed box answers No.
bool AskYesNo(std::string_view key);
// The translated text with every "$" replaced by the value.
std::string TranslateWithParam(std::string_view key, const std::string& value);
// The number the text holds (point or comma as decimal separator), 0 when it
// holds none.
double StrToFloatOrZero(const std::string& text);

} // namespace studio
