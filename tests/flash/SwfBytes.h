#pragma once
// Small helpers of the SWF writer's tests: the bytes an object writes, and a
// readable form of byte strings for failure messages.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flash/Actions.h"
#include "flash/BitsEngine.h"
#include "flash/SWFObject.h"

using Bytes = std::vector<uint8_t>;

inline std::string HexOf(const Bytes& b)
{
    std::string s;
    char buf[4];
    for (const uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    return s;
}

template <typename Write>
Bytes Written(Write write)
{
    TByteStream s;
    TBitsEngine e(s);
    write(e);
    e.FlushLastByte(true);
    return s.Bytes();
}

inline Bytes TagBytes(TSWFObject& tag)
{
    return Written([&](TBitsEngine& e) { tag.WriteToStream(e); });
}

inline Bytes ActionBytes(TSWFAction& action)
{
    return Written([&](TBitsEngine& e) { action.WriteToStream(e); });
}

// The body of a written tag (after its short or long header).
inline Bytes BodyOf(const Bytes& tag)
{
    const uint16_t word = static_cast<uint16_t>(tag.at(0) | (tag.at(1) << 8));
    const size_t header = (word & 63) == 63 ? 6 : 2;
    return Bytes(tag.begin() + static_cast<std::ptrdiff_t>(header), tag.end());
}

// Reads a tag written by TagBytes back into tag through its header.
template <typename Tag>
void ReadBack(const Bytes& bytes, Tag& tag)
{
    TByteStream s(bytes);
    TBitsEngine e(s);
    const TSWFTagHeader h = ReadTagHeader(e);
    tag.TagID = h.TagID;
    ReadTagBody(e, tag, h.BodySize);
}
