#pragma once
// Whether a font face can be used by name: the family itself is installed, or
// its stand-in of the substitution table, or a substitute registered with Qt.
#include <string_view>

bool FontInstalled(std::string_view name);
