#pragma once
// Windows-1252 is the code page of every 8-bit text in our files (documents,
// style files, the localisation table, geodata tables). In memory text is UTF-8.
#include <string>
#include <string_view>

namespace win1252 {

// Decodes Windows-1252 bytes to UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// (undefined in the code page) map to the C1 control of the same number.
std::string ToUtf8(std::string_view bytes);

// Encodes UTF-8 to Windows-1252; characters outside the code page become '?'.
// Invalid UTF-8 sequences also become '?'.
std::string FromUtf8(std::string_view utf8);

} // namespace win1252
