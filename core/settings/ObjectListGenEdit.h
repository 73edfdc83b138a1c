#pragma once
// The user's edits of generated objects (town symbols and labels, graticule
// labels): one line per edit, "I" + key for an object the user inserted although
// the generator would not make it, "D" + key for one the user deleted. Every
// redraw reads it, so that deleted towns stay away and inserted ones stay.
// Lines and keys are UTF-8 in memory; the stream form stores Windows-1252.
// The members that read and change object lists are built with the objects
// (core/objects/GenEditObjects.cpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BinaryStream;
class TObjectList;
class TVectorObject;

class TObjectListGenEdit {
public:
    // Keys longer than this are cut before they are stored or compared.
    static constexpr size_t MaxKeyLength = 16;

    // String-list basics.
    int32_t Count() const { return static_cast<int32_t>(Lines_.size()); }
    const std::string& Strings(int32_t i) const;
    const std::vector<std::string>& Lines() const { return Lines_; }
    void Add(std::string_view line) { Lines_.emplace_back(line); }
    void Delete(int32_t i);
    void Clear() { Lines_.clear(); }
    void Assign(const TObjectListGenEdit& other) { Lines_ = other.Lines_; }
    bool operator==(const TObjectListGenEdit& other) const { return Lines_ == other.Lines_; }

    bool InsertObjectExists(std::string_view key) const;
    bool DeleteObjectExists(std::string_view key) const;
    bool ObjectExists(std::string_view key) const;

    bool ObjectIsCitySymbol(int32_t i) const;
    bool ObjectIsCityText(int32_t i) const;
    bool ObjectIsCity(int32_t i) const;
    bool ObjectIsInsertedCity(int32_t i) const;
    bool ObjectIsDeletedCity(int32_t i) const;
    bool ObjectIsGridText(int32_t i) const;
    // The town number of a town line; RangeError when the key holds none.
    int32_t GetCityNo(int32_t i) const;
    std::string GetGenID(int32_t i) const;

    // A deletion of a generated object (kind not 0): cancels its insertion, or
    // is recorded once.
    void AddDeleteKey(uint8_t genKind, std::string_view key);
    // An insertion: cancels its deletion, or is recorded once.
    void AddInsertKey(uint8_t genKind, std::string_view key);
    // The same for objects: their generator kind and key.
    void AddDeleteObject(const TVectorObject& object);
    void AddDeleteList(const TObjectList& objects);
    void AddInsertObject(const TVectorObject& object);
    void AddInsertList(const TObjectList& objects);
    void RemoveInsertObject(std::string_view key);
    void RemoveDeleteObject(std::string_view key);

    // Removes from the list, last to first, every generated object that the user
    // deleted; user objects stay whatever their key.
    void CheckList(TObjectList& objects) const;
    void ClearDeletedCities();
    void ClearGridText();
    bool HasInsertedCity() const;

    // The stream form: int32 byte count, then every line followed by CR LF. A
    // count beyond the data is refused and leaves the list as it was.
    void Save(BinaryStream& stream) const;
    void Load(BinaryStream& stream);

private:
    char Operation(int32_t i) const;   // 0 for a line too short to have one
    char KindLetter(int32_t i) const;
    int32_t FindEntry(char operation, std::string_view key) const;   // -1 when none
    const std::string& Line(int32_t i) const;

    std::vector<std::string> Lines_;
};
