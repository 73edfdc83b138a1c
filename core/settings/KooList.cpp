/*
 * Holds path points as separately owned objects, found by position in the list or by ID. IDs are
 * not checked for duplicates, so the methods that take an ID differ in which matches they treat.
 * Saving and loading share the two position functions with other callers, so both must keep the
 * same field order.
 */
#include "core/settings/KooList.h"

#include "platform/BinaryStream.h"
#include "base/RangeError.h"

#include <memory>

namespace {
std::unique_ptr<TKoo> MakeKoo(int32_t id, const TObjectPositionRec& position)
{
    auto k = std::make_unique<TKoo>();
    k->ID = id;
    k->Position = position;
    return k;
}
} // namespace

void TKooList::Add(int32_t id, const TObjectPositionRec& position) { Append(MakeKoo(id, position)); }

void TKooList::InsertAt(int32_t id, int32_t index, const TObjectPositionRec& position)
{
    InsertItem(index, MakeKoo(id, position));
}

void TKooList::GetItem(int32_t i, int32_t& id, TObjectPositionRec& position) const
{
    const TKoo& k = At(i);
    id = k.ID;
    position = k.Position;
}

void TKooList::SetItem(int32_t i, int32_t id, const TObjectPositionRec& position)
{
    TKoo& k = At(i);
    k.ID = id;
    k.Position = position;
}

void TKooList::SetById(int32_t id, const TObjectPositionRec& position)
{
    for (auto& k : m_items)
        if (k->ID == id)
            k->Position = position;
}

// The search runs from the back, so of several points with the ID the last one answers, whereas
// DeleteById takes the first.
bool TKooList::GetById(int32_t id, TObjectPositionRec& position) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->ID == id) {
            position = (*it)->Position;
            return true;
        }
    return false;
}

void TKooList::OffsetById(int32_t id, const TObjectPositionRec& delta)
{
    for (auto& k : m_items)
        if (k->ID == id) {
            // A pixel sum outside int32 is a range error, and the point keeps its place.
            const int32_t x = checked::Store<int32_t>(int64_t(k->Position.X) + delta.X);
            // Both sums are checked before either is stored, so an overflow in Y cannot leave X
            // already moved. The sum is made in 64 bits: 2147483647 + 1 is refused, not wrapped.
            const int32_t y = checked::Store<int32_t>(int64_t(k->Position.Y) + delta.Y);
            k->Position.X = x;
            k->Position.Y = y;
            // Degrees are added as they are, without wrapping: 179 + 3 stays 182.
            k->Position.Lon += delta.Lon;
            k->Position.Lat += delta.Lat;
        }
}

void TKooList::DeleteById(int32_t id)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (m_items[i]->ID == id) {
            DeleteAt(i);
            // Leaving here also ends the loop before the indexes shifted by the deletion are used.
            return;
        }
}

void TKooList::AssignFrom(const TKooList& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    // Every point is built anew, so the two lists never own the same object.
    for (const auto& k : other.m_items)
        Add(k->ID, k->Position);
}

// Order counts, and degrees must match exactly; a NaN makes even a list compared with itself
// unequal.
bool TKooList::operator==(const TKooList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TKoo& a = *m_items[i];
        const TKoo& b = *other.m_items[i];
        if (a.ID != b.ID || a.Position.X != b.Position.X || a.Position.Y != b.Position.Y ||
            a.Position.Lon != b.Position.Lon || a.Position.Lat != b.Position.Lat)
            return false;
    }
    return true;
}

void WriteObjectPosition(BinaryStream& stream, const TObjectPositionRec& position)
{
    stream.WriteInt32(position.X);
    stream.WriteInt32(position.Y);
    stream.WriteDouble(position.Lon);
    stream.WriteDouble(position.Lat);
}

// The separate statements fix the reading order, which must mirror WriteObjectPosition: 4 + 4 + 8
// + 8 = 24 bytes.
TObjectPositionRec ReadObjectPosition(BinaryStream& stream)
{
    TObjectPositionRec p{};
    p.X = stream.ReadInt32();
    p.Y = stream.ReadInt32();
    p.Lon = stream.ReadDouble();
    p.Lat = stream.ReadDouble();
    return p;
}

void TKooList::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(Count());
    for (const auto& k : m_items) {
        stream.WriteInt32(k->ID);
        WriteObjectPosition(stream, k->Position);
    }
}

void TKooList::LoadFromStream(BinaryStream& stream)
{
    // At 28 bytes a point, 56 remaining bytes allow a count of 2 at most.
    const int32_t n = stream.ReadCount(StreamPointSize, "path point count");
    TKooList fresh;
    for (int32_t i = 0; i < n; ++i) {
        // The ID needs its own statement: as two arguments of one call, the reads could happen in
        // either order.
        const int32_t id = stream.ReadInt32();
        fresh.Add(id, ReadObjectPosition(stream));
    }
    // The old points pass to fresh and are freed with it on return.
    m_items.swap(fresh.m_items);
}
