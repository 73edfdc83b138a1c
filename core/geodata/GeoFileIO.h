#pragma once
// Block reads and safe writes shared by every geodata codec. Reads never trust
// the file: sizes are compared with what the caller expects before anything is
// copied. Writes go to a temporary file that replaces the target only when complete.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geofile {

// Joins a folder (with or without a trailing "/") and a relative name.
std::string Join(std::string_view folder, std::string_view relative);

// The size of a file, or -1 when it does not exist.
int64_t FileSize(const std::string& path);

// Reads exactly `size` bytes from the start of the file. A missing file or one
// shorter than `size` raises GeoDataFileError; bytes after the block are ignored.
void ReadBlock(const std::string& path, void* dst, size_t size);

// Reads a whole file of records of `recordSize` bytes. A size that is not a
// whole number of records, or more than `maxRecords` records when `refuseMore`
// is set, raises GeoDataFileError. With `refuseMore` clear, only the first
// `maxRecords` records are returned.
std::vector<uint8_t> ReadRecords(const std::string& path, size_t recordSize, size_t maxRecords,
                                 bool refuseMore);

// Writes the bytes as the whole file, creating missing folders; the previous
// file stays in place if writing fails (GeoDataFileError).
void WriteFile(const std::string& path, const void* data, size_t size);
inline void WriteFile(const std::string& path, std::string_view bytes) { WriteFile(path, bytes.data(), bytes.size()); }

} // namespace geofile
