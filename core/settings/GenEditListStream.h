#pragma once
// Stream form of the list of the user's edits of generated objects (one line
// per edit): int32 byte count N, then N bytes of Windows-1252 text in which
// every line ends with CR LF; N = 0 for an empty list.
#include <string>
#include <vector>

class BinaryStream;

// The lines (UTF-8) as the text block of the stream form, each ending with CR LF.
std::string GenEditListText(const std::vector<std::string>& lines);
// Lines of a text block; CR LF, a lone CR and a lone LF all end a line, and
// a last line without a line break still counts.
std::vector<std::string> SplitGenEditListText(const std::string& text);

void SaveGenEditListToStream(BinaryStream& stream, const std::vector<std::string>& lines);
// A count of 0 or less clears the lines and reads nothing more. A count larger
// than the data that remains throws StreamError and leaves the lines unchanged.
void LoadGenEditListFromStream(BinaryStream& stream, std::vector<std::string>& lines);
