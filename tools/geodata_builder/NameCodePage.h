#pragma once
// Names from the sources are UTF-8; the town and country tables hold Windows-1252.
#include <string>

// The name as Windows-1252 bytes: letters outside the code page lose their
// accents where that makes them fit (Ō becomes O), anything else becomes "?".
std::string ToCodePage(const std::string& utf8);
