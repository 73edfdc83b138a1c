#include "core/graphics/EmfCheck.h"

#include <cstring>

namespace {

constexpr uint32_t kHeaderRecord = 1, kEndOfFileRecord = 14;
constexpr uint32_t kHeaderSize = 88;   // the header record without its extensions

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

} // namespace

bool IsWellFormedEmf(const std::vector<uint8_t>& b)
{
    if (b.size() < kHeaderSize || U32(b, 0) != kHeaderRecord || std::memcmp(&b[40], " EMF", 4) != 0)
        return false;
    const uint32_t headerSize = U32(b, 4), total = U32(b, 48);
    if (headerSize < kHeaderSize || headerSize % 4 != 0 || total > b.size() || headerSize > total)
        return false;
    // The description: UTF-16 characters inside the header record, ending in a
    // NUL there (the converter reads it up to its NUL whatever its count says).
    const uint32_t count = U32(b, 60), offset = U32(b, 64);
    if (count != 0 || offset != 0) {
        if (offset < kHeaderSize || offset % 2 != 0 || offset >= headerSize ||
            uint64_t(offset) + 2 * uint64_t(count) > headerSize)
            return false;
        bool terminated = false;
        for (size_t i = offset; i + 1 < headerSize && !terminated; i += 2)
            terminated = b[i] == 0 && b[i + 1] == 0;
        if (!terminated)
            return false;
    }
    for (size_t at = 0; at + 8 <= total;) {
        const uint32_t type = U32(b, at), size = U32(b, at + 4);
        if (size < 8 || size % 4 != 0 || size > total - at)
            return false;
        if (type == kEndOfFileRecord)
            return true;
        at += size;
    }
    return false;
}
