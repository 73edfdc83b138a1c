/*
 * Records the user's edits as text lines and answers questions about single lines. Character 0 of
 * a line is the operation, character 1 the kind letter, and in a town line the rest is the number.
 * AddDeleteKey and AddInsertKey search for the opposite entry first, so an insertion and a
 * deletion of one key cancel out instead of standing side by side. Searches go through FindEntry,
 * which cuts the key with StoredKey just as the add methods do, so a long key finds its own
 * shortened line.
 */
#include "core/settings/ObjectListGenEdit.h"

#include <charconv>

#include "platform/BinaryStream.h"
#include "core/settings/GenEditListStream.h"
#include "base/RangeError.h"
#include "base/Win1252.h"

namespace {

// A key as it is stored and compared: at most 16 characters of the document's
// code page, the length of a generator key.
std::string StoredKey(std::string_view key)
{
    // The length is counted in code page bytes, not UTF-8 bytes: sixteen umlauts take 32 bytes in
    // memory and still fit. A key that fits is returned as it came.
    std::string bytes = win1252::FromUtf8(key);
    if (bytes.size() <= TObjectListGenEdit::MaxKeyLength)
        return std::string(key);
    bytes.resize(TObjectListGenEdit::MaxKeyLength);
    return win1252::ToUtf8(bytes);
}

// Length in bytes of the line's first character (its operation letter).
size_t FirstCharLength(std::string_view line)
{
    // Continuation bytes (10xxxxxx) belong to the first character, so GetGenID cannot cut a
    // multi-byte letter in half. An empty line gives 0.
    size_t n = line.empty() ? 0 : 1;
    while (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

bool IsTownLetter(char c) { return c == 'S' || c == 'T'; }
bool IsGridLetter(char c) { return c == 'B' || c == 'M'; }

} // namespace

const std::string& TObjectListGenEdit::Line(int32_t i) const
{
    // In an empty list the range is 0..-1, which holds no index.
    checked::InRange<int32_t>(i, 0, Count() - 1, "edit list index");
    return Lines_[static_cast<size_t>(i)];
}

const std::string& TObjectListGenEdit::Strings(int32_t i) const { return Line(i); }

void TObjectListGenEdit::Delete(int32_t i)
{
    // Called only for its index check, which has to come before the erase.
    Line(i);
    Lines_.erase(Lines_.begin() + i);
}

char TObjectListGenEdit::Operation(int32_t i) const
{
    const std::string& line = Line(i);
    return line.size() >= 2 ? line[0] : '\0';
}

char TObjectListGenEdit::KindLetter(int32_t i) const
{
    const std::string& line = Line(i);
    return line.size() >= 2 ? line[1] : '\0';
}

int32_t TObjectListGenEdit::FindEntry(char operation, std::string_view key) const
{
    const std::string stored = StoredKey(key);
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string& line = Lines_[static_cast<size_t>(i)];
        // The whole rest of the line must match, so the key S1 does not find the line IS12.
        if (line.size() >= 2 && line[0] == operation && std::string_view(line).substr(1) == stored)
            return i;
    }
    return -1;
}

bool TObjectListGenEdit::InsertObjectExists(std::string_view key) const { return FindEntry('I', key) >= 0; }
bool TObjectListGenEdit::DeleteObjectExists(std::string_view key) const { return FindEntry('D', key) >= 0; }
bool TObjectListGenEdit::ObjectExists(std::string_view key) const
{
    return InsertObjectExists(key) || DeleteObjectExists(key);
}

bool TObjectListGenEdit::ObjectIsCitySymbol(int32_t i) const { return KindLetter(i) == 'S'; }
bool TObjectListGenEdit::ObjectIsCityText(int32_t i) const { return KindLetter(i) == 'T'; }
bool TObjectListGenEdit::ObjectIsCity(int32_t i) const { return IsTownLetter(KindLetter(i)); }
bool TObjectListGenEdit::ObjectIsInsertedCity(int32_t i) const { return Operation(i) == 'I' && ObjectIsCity(i); }
bool TObjectListGenEdit::ObjectIsDeletedCity(int32_t i) const { return Operation(i) == 'D' && ObjectIsCity(i); }
bool TObjectListGenEdit::ObjectIsGridText(int32_t i) const { return IsGridLetter(KindLetter(i)); }

int32_t TObjectListGenEdit::GetCityNo(int32_t i) const
{
    const std::string& line = Line(i);
    const std::string_view digits = line.size() >= 2 ? std::string_view(line).substr(2) : std::string_view();
    int32_t number = 0;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // from_chars accepts no plus sign, so it is skipped by hand: DS+42 leaves +42 and gives 42.
    // The empty test comes first because a line that is too short has no character to read.
    if (!digits.empty() && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, number);
    // Stopping before the end counts as failure too, so DS42a is refused rather than read as 42.
    if (digits.empty() || ec != std::errc() || end != last)
        throw RangeError("edit list line \"" + line + "\" holds no town number");
    return number;
}

std::string TObjectListGenEdit::GetGenID(int32_t i) const
{
    const std::string& line = Line(i);
    return line.substr(FirstCharLength(line));
}

void TObjectListGenEdit::AddDeleteKey(uint8_t genKind, std::string_view key)
{
    if (genKind == 0)
        return;
    if (const int32_t i = FindEntry('I', key); i >= 0)
        Lines_.erase(Lines_.begin() + i);
    else if (FindEntry('D', key) < 0)
        Lines_.push_back("D" + StoredKey(key));
}

void TObjectListGenEdit::AddInsertKey(uint8_t genKind, std::string_view key)
{
    if (genKind == 0)
        return;
    if (const int32_t i = FindEntry('D', key); i >= 0)
        Lines_.erase(Lines_.begin() + i);
    else if (FindEntry('I', key) < 0)
        Lines_.push_back("I" + StoredKey(key));
}

void TObjectListGenEdit::RemoveInsertObject(std::string_view key)
{
    // Unlike AddDeleteKey, this records no deletion when the key has no insertion.
    if (const int32_t i = FindEntry('I', key); i >= 0)
        Lines_.erase(Lines_.begin() + i);
}

void TObjectListGenEdit::RemoveDeleteObject(std::string_view key)
{
    if (const int32_t i = FindEntry('D', key); i >= 0)
        Lines_.erase(Lines_.begin() + i);
}

void TObjectListGenEdit::ClearDeletedCities()
{
    // Runs from the end, because an erase moves the later lines down by one and a forward loop
    // would skip the line after each hit.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (ObjectIsDeletedCity(i))
            Lines_.erase(Lines_.begin() + i);
}

void TObjectListGenEdit::ClearGridText()
{
    // Only the kind letter is tested, so inserted and deleted labels both go.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (ObjectIsGridText(i))
            Lines_.erase(Lines_.begin() + i);
}

bool TObjectListGenEdit::HasInsertedCity() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ObjectIsInsertedCity(i))
            return true;
    return false;
}

void TObjectListGenEdit::Save(BinaryStream& stream) const { SaveGenEditListToStream(stream, Lines_); }
void TObjectListGenEdit::Load(BinaryStream& stream) { LoadGenEditListFromStream(stream, Lines_); }
