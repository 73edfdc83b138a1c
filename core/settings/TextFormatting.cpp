#include "core/settings/TextFormatting.h"

int32_t TabPosition(const std::string& text)
{
    const size_t p = text.find('\t');
    return p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
}

void SplitAtTab(std::string& text, std::string& first)
{
    const size_t p = text.find('\t');
    if (p == std::string::npos) {
        first = text;
        return;
    }
    first = text.substr(0, p);
    text.erase(0, p + 1);
}
