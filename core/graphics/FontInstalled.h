#pragma once
// Whether a font face can be used by name: the family itself is installed, or a
// substitute registered for it with Qt (QFont::insertSubstitution) is.
#include <string_view>

bool FontInstalled(std::string_view name);
