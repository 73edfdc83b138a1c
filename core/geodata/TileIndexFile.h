#pragma once
// "Server/Index.BIN": the tile files a mirror offers, 1296 tiles x 6 kinds of
// 20-byte entries with no header: a length byte and 12 characters of file name
// without extension, the format digit d of the extension ".F0d", two bytes of
// padding and the exact file size (int32, little-endian).
//
// Read leniently but never trusting it: a shorter file leaves the rest of the
// index empty, a longer one is read only up to the index's size, and an entry
// with a length byte past 12, a format digit outside 1..5 or a size that is not
// positive or past kMaxTileFileSize is left empty.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TGeoIndexEntry {
    std::string Name;   // without extension; empty: no entry
    uint8_t Format = 0; // 1..5
    int32_t Size = 0;   // bytes
};

constexpr int32_t kTileIndexEntries = 1296 * 6;
constexpr int32_t kTileIndexEntryBytes = 20;
constexpr int32_t kTileIndexBytes = kTileIndexEntries * kTileIndexEntryBytes;  // 155,520
constexpr int32_t kMaxTileFileSize = 64 * 1024 * 1024;

using TGeoIndex = std::vector<TGeoIndexEntry>;  // always kTileIndexEntries long

TGeoIndex ReadTileIndex(std::string_view bytes);
// Entries past kTileIndexEntries are not written; a shorter index is padded
// with empty entries. Names are cut to 12 characters.
std::string WriteTileIndex(const TGeoIndex& index);
