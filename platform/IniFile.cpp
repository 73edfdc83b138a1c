/*
 * Holds a settings file in memory as sections of lines, so that comments and blank lines survive
 * when it is written back. The constructor decodes the file to UTF-8 and Parse splits it; the
 * first section has no header and takes whatever precedes the first one. Lookups go through
 * FindSection and FindEntry, which ignore case and return the first match. Changes are made to the
 * lines in memory and noted in modified_, and UpdateFile writes the whole text in one go.
 */
#include "platform/IniFile.h"
#include "platform/FileWrite.h"

#include "base/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

namespace platform {
namespace {

constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Strips blanks and tabs only. The result points into the argument's characters, so it must not
// outlive them.
std::string_view Trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// ASCII names of equal length are compared byte by byte. Everything else goes through Qt's Unicode
// comparison, including names of different length, since the two cases of a letter can take
// different numbers of bytes in UTF-8.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() == b.size()) {
        bool ascii = true, equal = true;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto ca = static_cast<unsigned char>(a[i]);
            const auto cb = static_cast<unsigned char>(b[i]);
            if (ca >= 0x80 || cb >= 0x80) {
                ascii = false;
                break;
            }
            // No early return on a mismatch: a later non-ASCII byte still hands the decision to
            // the Unicode comparison.
            if (std::tolower(ca) != std::tolower(cb))
                equal = false;
        }
        if (ascii)
            return equal;
    }
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

// Names that differ only in case are one name; the first spelling is listed.
void AppendNewName(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (SameName(n, name))
            return;
    names.push_back(name);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A line break inside a value would be read back as the start of another line.
std::string WithoutLineBreaks(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::string EntryText(std::string_view key, std::string_view value)
{
    std::string text(key);
    text += '=';
    text += value;
    return text;
}

// Takes decimal, or hexadecimal after 0x or $, with the sign in front: "-$10" gives -16. The
// magnitude is read into 64 bits, so -2147483648 fits before its sign is applied, and $FFFFFFFF is
// refused instead of wrapping to -1. On failure out is left as it was.
bool ParseInt32(std::string_view s, int32_t& out)
{
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.size() > 1 && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // Digits must fill the whole text, so "12px" fails. from_chars accepts a minus sign itself,
    // and the test for a negative magnitude turns down "--5".
    if (ec != std::errc() || end != s.data() + s.size() || magnitude < 0)
        return false;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName))
{
    // This headerless section is never erased, so sections_.back() is valid in Parse and
    // WriteString.
    sections_.push_back(Section{});
    const QString path = QString::fromStdString(fileName_);
    // A missing file is no read error: the settings start empty and UpdateFile may create it.
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        readError_ = "The settings file cannot be read";
        return;
    }
    if (file.size() > kMaxFileSize) {
        readError_ = "The settings file is too large";
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        readError_ = "The settings file cannot be read";
        return;
    }
    std::string_view raw(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The byte order mark decides the encoding; without it the bytes are taken as Windows-1252.
    // utf8_ makes UpdateFile write the mark again.
    if (raw.substr(0, kBom.size()) == kBom) {
        utf8_ = true;
        Parse(std::string(raw.substr(kBom.size())));
    } else {
        Parse(win1252::ToUtf8(raw));
    }
}

void IniFile::Parse(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view raw(text.data() + start, end - start);
        start = end;
        // CR LF counts as one break, and so does a lone CR or LF. In "a=1\r\n\r\nb=2" the second
        // pair therefore yields one empty line, which is kept.
        if (start < text.size())
            start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;

        const std::string_view t = Trim(raw);
        Line line;
        line.text = std::string(raw);
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            // Without a closing bracket the line is kept as plain text in the current section.
            if (close != std::string_view::npos) {
                Section section;
                section.hasHeader = true;
                section.name = std::string(Trim(t.substr(1, close - 1)));
                sections_.push_back(std::move(section));
                continue;
            }
        } else if (!t.empty() && t.front() != ';') {
            // The first equals sign splits the line: " Key = a=b" gives the key "Key" and the
            // value "a=b", while line.text keeps the original spacing.
            const size_t eq = t.find('=');
            if (eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
                line.isEntry = true;
                line.key = std::string(Trim(t.substr(0, eq)));
                line.value = std::string(Trim(t.substr(eq + 1)));
            }
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

// Sections without a header are skipped, so entries ahead of the first header stay in the file but
// cannot be read by name. The pointer is valid only until sections_ changes.
const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    const std::string_view n = Trim(name);
    for (const Section& s : sections_)
        if (s.hasHeader && SameName(s.name, n))
            return &s;
    return nullptr;
}

// The cast only takes off the const that as_const added; the object itself is not const here.
IniFile::Section* IniFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindEntry(const Section& section, std::string_view key)
{
    const std::string_view k = Trim(key);
    for (const Line& line : section.lines)
        if (line.isEntry && SameName(line.key, k))
            return &line;
    return nullptr;
}

IniFile::Line* IniFile::FindEntry(Section& section, std::string_view key)
{
    return const_cast<Line*>(FindEntry(std::as_const(section), key));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const
{
    if (const Section* s = FindSection(section))
        if (const Line* line = FindEntry(*s, key))
            return line->value;
    return std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    if (!ValueExists(section, key))
        return def;
    int32_t value = 0;
    return ParseInt32(ReadString(section, key, {}), value) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    if (!ValueExists(section, key))
        return def;
    const std::string text = ReadString(section, key, {});
    int32_t value = 0;
    // Numbers are tried first, and any value but zero is true, so "2" and "$1" both count. Text
    // that is neither a number nor true or false gives the default.
    if (ParseInt32(text, value))
        return value != 0;
    if (SameName(text, "true"))
        return true;
    if (SameName(text, "false"))
        return false;
    return def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // These checks refuse names that Parse would read back differently: "a]b" would return as
    // section "a", and a key starting with a semicolon as a comment. They come before any change,
    // so a throw leaves the contents untouched.
    if (sectionName.find(']') != std::string_view::npos || HasLineBreak(sectionName))
        throw std::invalid_argument("not a section name: " + std::string(section));
    if (keyName.empty() || keyName.find('=') != std::string_view::npos || HasLineBreak(keyName) ||
        keyName.front() == '[' || keyName.front() == ';')
        throw std::invalid_argument("not a key name: " + std::string(key));
    // Trim returns a view into the temporary string, which ends with this statement, so the text
    // is copied here.
    const std::string text(Trim(WithoutLineBreaks(value)));

    Section* s = FindSection(sectionName);
    if (!s) {
        // A blank line sets a new section apart from what precedes it.
        const bool empty = sections_.size() == 1 && sections_.front().lines.empty();
        Section& last = sections_.back();
        if (!empty && (last.lines.empty() || !Trim(last.lines.back().text).empty()))
            last.lines.push_back(Line{});
        Section added;
        added.hasHeader = true;
        added.name = std::string(sectionName);
        // Adding a section may move the others in memory, so s is taken afterwards and last must
        // not be used any more.
        sections_.push_back(std::move(added));
        s = &sections_.back();
    }
    if (Line* line = FindEntry(*s, keyName)) {
        // An equal value leaves the line's spacing and modified_ alone. A new value rewrites the
        // line, keeping the key's existing spelling.
        if (line->value != text) {
            line->value = text;
            line->text = EntryText(line->key, text);
            modified_ = true;
        }
        return;
    }
    // New keys go after the section's last key, ahead of the blank lines and comments
    // that lead into the next section.
    size_t at = s->lines.size();
    // For the lines a=1, b=2, a blank and a comment, at goes from 4 to 2, and the new key lands
    // right after b=2.
    while (at > 0 && !s->lines[at - 1].isEntry)
        --at;
    // The section has no keys yet; only trailing blank lines are stepped over, so a comment under
    // the header stays above the new key.
    if (at == 0) {
        at = s->lines.size();
        while (at > 0 && Trim(s->lines[at - 1].text).empty())
            --at;
    }
    Line line;
    line.isEntry = true;
    line.key = std::string(keyName);
    line.value = text;
    line.text = EntryText(keyName, text);
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    modified_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s && FindEntry(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (s.hasHeader)
            AppendNewName(names, s.name);
    return names;
}

// Lists the first section of that name only, the one ReadString looks in.
std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        for (const Line& line : s->lines)
            if (line.isEntry)
                AppendNewName(keys, line.key);
    return keys;
}

void IniFile::EraseSection(std::string_view section)
{
    const std::string_view n = Trim(section);
    // Every section of that name goes, or the next one would be found in its place. Walking
    // backwards keeps the indexes still to come valid after an erase.
    for (size_t i = sections_.size(); i-- > 0;) {
        if (sections_[i].hasHeader && SameName(sections_[i].name, n)) {
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            modified_ = true;
        }
    }
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    const std::string_view k = Trim(key);
    // Repeated keys go as well; otherwise a later duplicate, hidden until now by the first, would
    // supply the value.
    for (size_t i = s->lines.size(); i-- > 0;) {
        if (s->lines[i].isEntry && SameName(s->lines[i].key, k)) {
            s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
            modified_ = true;
        }
    }
}

void IniFile::UpdateFile()
{
    // After a failed read the sections hold nothing of the file, and saving them would wipe the
    // user's settings.
    if (ReadFailed())
        throw IniFileError(fileName_, readError_ + ", so it is not replaced");
    // Each line is written with CR LF, whatever breaks the file had before.
    std::string text;
    for (const Section& s : sections_) {
        if (s.hasHeader)
            text += "[" + s.name + "]\r\n";
        for (const Line& line : s.lines)
            text += line.text + "\r\n";
    }
    std::string bytes = win1252::FromUtf8(text);
    // Windows-1252 is kept only if the text survives the way there and back. A Cyrillic letter,
    // for example, does not, and the file is then written as UTF-8 with the mark.
    if (utf8_ || win1252::ToUtf8(bytes) != text)
        bytes = std::string(kBom) + text;

    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (const std::string reason = SaveFileAtomically(QString::fromStdString(fileName_), data); !reason.empty())
        throw IniFileError(fileName_, "The settings file cannot be written (" + reason + ")");
    // Reached only after a successful save, so a failed one leaves the changes marked as unsaved.
    modified_ = false;
}

} // namespace platform
