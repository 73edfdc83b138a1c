#pragma once
// Identified point lists: the points of a path object, each with the ID of the
// path point object that stands for it on the map.
#include <cstdint>

#include "core/settings/ObjectPosition.h"
#include "base/OwningList.h"

class BinaryStream;

struct TKoo {
    int32_t ID = 0;
    TObjectPositionRec Position{};
};

class TKooList : public TOwningList<TKoo> {
public:
    // Bytes of one point in the stream form: the ID and the position record.
    static constexpr int64_t StreamPointSize = 4 + 24;

    void Add(int32_t id, const TObjectPositionRec& position);
    void InsertAt(int32_t id, int32_t index, const TObjectPositionRec& position);
    void GetItem(int32_t i, int32_t& id, TObjectPositionRec& position) const;
    void SetItem(int32_t i, int32_t id, const TObjectPositionRec& position);
    // Sets the position of every point with the ID.
    void SetById(int32_t id, const TObjectPositionRec& position);
    // The position of the last point with the ID; position is left as it is
    // (and false returned) when no point has it.
    bool GetById(int32_t id, TObjectPositionRec& position) const;
    // Adds the pixel and geographic components of delta to every point with the
    // ID; a pixel sum outside int32 raises RangeError.
    void OffsetById(int32_t id, const TObjectPositionRec& delta);
    // Frees and deletes the first point with the ID.
    void DeleteById(int32_t id);
    void AssignFrom(const TKooList& other);
    bool operator==(const TKooList& other) const;

    // Stream form: int32 count, then per point int32 ID and the 24 bytes of
    // the position (int32 x, int32 y, double longitude, double latitude).
    void SaveToStream(BinaryStream& stream) const;
    // Reads the stream form. The count is checked against the bytes that
    // remain, and the list is replaced only when every point was read: a
    // damaged stream throws StreamError and leaves the list as it was.
    void LoadFromStream(BinaryStream& stream);
};

void WriteObjectPosition(BinaryStream& stream, const TObjectPositionRec& position);
TObjectPositionRec ReadObjectPosition(BinaryStream& stream);
