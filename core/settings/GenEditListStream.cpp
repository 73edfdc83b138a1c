/*
 * Turns a list of edit lines into one Windows-1252 block with a byte count in front, and back.
 * Saving joins the lines first, because the count must be written before the bytes. Loading
 * fetches the whole block, then cuts it into UTF-8 lines.
 */
#include "core/settings/GenEditListStream.h"

#include "platform/BinaryStream.h"
#include "base/Win1252.h"

#include <limits>

std::string GenEditListText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += win1252::FromUtf8(line);
        text += "\r\n";
    }
    return text;
}

// For example, "a", CR LF, LF, "b" gives "a", an empty line and "b": the pair counts as one break,
// the second LF ends a line of its own.
std::vector<std::string> SplitGenEditListText(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(win1252::ToUtf8(std::string_view(text).substr(start, i - start)));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.push_back(win1252::ToUtf8(std::string_view(text).substr(start)));
    return lines;
}

void SaveGenEditListToStream(BinaryStream& stream, const std::vector<std::string>& lines)
{
    const std::string text = GenEditListText(lines);
    // A larger size would not fit the int32 count written below.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        stream.Fail("edit list too large");
    stream.WriteInt32(static_cast<int32_t>(text.size()));
    if (!text.empty())
        stream.WriteBytes(text.data(), static_cast<int64_t>(text.size()));
}

void LoadGenEditListFromStream(BinaryStream& stream, std::vector<std::string>& lines)
{
    const int32_t n = stream.ReadInt32();
    if (n <= 0) {
        lines.clear();
        return;
    }
    // The buffer is capped at the bytes left, so a damaged count of a million with 10 bytes
    // remaining allocates only 10.
    std::string text(static_cast<size_t>(std::min<int64_t>(n, stream.Remaining())), '\0');
    stream.ReadBytes(text.data(), n);   // throws on a count past the end
    lines = SplitGenEditListText(text);
}
