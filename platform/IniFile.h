#pragma once
// An INI file as the Windows profile functions see it: "[Section]" headers and
// "Key=Value" lines, section and key names looked up without regard to case, kept with
// the case they were first written in; values kept as written (only the blanks around
// them are trimmed). Lines the format does not know (comments, blank lines) survive a
// save unchanged. The file is read once when the object is made; writes change the
// copy in memory and UpdateFile saves it, atomically.
//
// The file is Windows-1252 text with CR LF line ends. A file starting with a UTF-8
// byte order mark is read as UTF-8, and a file holding text outside Windows-1252 (a
// folder name in another script) is written as UTF-8 with that mark, so nothing is
// lost.
#include "platform/FileError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFileError : public FileError {
public:
    using FileError::FileError;
};

class IniFile {
public:
    // A missing file gives an empty one. A file that exists but cannot be read (or is
    // too large to be an INI file) also reads as empty; ReadFailed tells, and
    // UpdateFile then refuses to replace it.
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    bool ReadFailed() const { return !readError_.empty(); }
    const std::string& ReadError() const { return readError_; }
    bool Modified() const { return modified_; }

    // The value of the first line of the key in the first section of that name; def
    // when there is none. A key with an empty value gives the empty text.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal, or hexadecimal after "0x" or "$"; def when missing or not a number in
    // the int32 range.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // A number other than 0 is true ("true" and "false" are understood too); def when
    // missing or neither.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Adds the section and key when missing. Line breaks in a value become blanks (the
    // format has no way to keep them). Throws std::invalid_argument for a section name
    // with "]" or a key with "=", a line break, a leading "[" or ";", or no text.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;  // its keys
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes the file through a temporary file renamed into place; the old file stays
    // whole when anything fails. Throws IniFileError naming the file.
    void UpdateFile();

private:
    struct Line {
        bool isEntry = false;
        std::string text;  // the line as read, or as it will be written
        std::string key;
        std::string value;
    };
    struct Section {
        bool hasHeader = false;  // false for the lines before the first header
        std::string name;
        std::vector<Line> lines;
    };

    void Parse(const std::string& text);
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindEntry(const Section& section, std::string_view key);
    static Line* FindEntry(Section& section, std::string_view key);

    std::string fileName_;
    std::string readError_;
    bool utf8_ = false;
    bool modified_ = false;
    std::vector<Section> sections_;
};

} // namespace platform
