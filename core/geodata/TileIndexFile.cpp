/*
 * Converts between the bytes of a tile index and a list of entries. Both directions place entry e
 * at byte e x 20, so its position says which tile it is for, and a refused entry is left empty
 * instead of being closed up. Reading checks length, format and size, while writing limits only
 * the number of entries and the name length.
 */
#include "core/geodata/TileIndexFile.h"

#include <algorithm>
#include <cstddef>

namespace {

int32_t Int32At(std::string_view b, size_t at)
{
    // Built unsigned from the highest byte down, so no signed value is shifted: 2C 01 00 00 gives
    // 0x012C = 300.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return int32_t(v);
}

void PutInt32(std::string& b, size_t at, int32_t value)
{
    const auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

TGeoIndex ReadTileIndex(std::string_view bytes)
{
    TGeoIndex index(kTileIndexEntries);
    const size_t usable = std::min(bytes.size(), size_t(kTileIndexBytes));
    // Testing an entry's end drops one that is cut off: 50 bytes give entries 0 and 1.
    for (size_t e = 0; (e + 1) * kTileIndexEntryBytes <= usable; ++e) {
        const std::string_view entry = bytes.substr(e * kTileIndexEntryBytes, kTileIndexEntryBytes);
        const auto length = uint8_t(entry[0]);
        const auto format = uint8_t(entry[13]);
        const int32_t size = Int32At(entry, 16);
        if (length == 0 || length > 12 || format < 1 || format > 5 || size <= 0 || size > kMaxTileFileSize)
            continue;
        index[e] = {std::string(entry.substr(1, length)), format, size};
    }
    return index;
}

std::string WriteTileIndex(const TGeoIndex& index)
{
    // The zero fill supplies the padding, and a length byte of 0 marks an entry as empty.
    std::string bytes(size_t(kTileIndexBytes), '\0');
    const size_t n = std::min(index.size(), size_t(kTileIndexEntries));
    for (size_t e = 0; e < n; ++e) {
        const TGeoIndexEntry& entry = index[e];
        const size_t at = e * kTileIndexEntryBytes;
        const std::string name = entry.Name.substr(0, 12);
        bytes[at] = char(name.size());
        std::copy(name.begin(), name.end(), bytes.begin() + std::ptrdiff_t(at + 1));
        bytes[at + 13] = char(entry.Format);
        PutInt32(bytes, at + 16, entry.Size);
    }
    return bytes;
}
