#pragma once
// Small text functions shared by the map core and the editor.
#include <cstdint>
#include <string>

// 1-based position of the first TAB character, 0 when there is none.
int32_t TabPosition(const std::string& text);

// With a TAB in text: first := what precedes it, text := what follows it. Without a
// TAB: first := the whole text, and text stays as it is.
void SplitAtTab(std::string& text, std::string& first);
