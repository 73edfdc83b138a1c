/*
 * Holds the one process-wide style editor pointer, which is borrowed and handed back on
 * replacement, and parses the number boxes.
 */
#include "core/objects/ObjectEditing.h"

#include <charconv>

namespace {
TObjectStyleEditor* installedEditor = nullptr;
} // namespace

TObjectStyleEditor* ObjectStyleEditor()
{
    return installedEditor;
}

TObjectStyleEditor* SetObjectStyleEditor(TObjectStyleEditor* editor)
{
    TObjectStyleEditor* previous = installedEditor;
    installedEditor = editor;
    return previous;
}

int32_t BoxToInt(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        throw ConvertError("'" + text + "' is not a valid integer value");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a minus but no plus, so one plus is stepped over: "+12" gives 12, while "+"
    // and "+-5" keep it and are refused.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end)
        throw ConvertError("'" + text + "' is not a valid integer value");
    return value;
}
