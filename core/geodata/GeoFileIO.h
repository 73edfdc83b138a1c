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

// Safe replaces a file only once the new one is complete and on disk. Staged
// writes a new file plainly: for a staging folder that is itself moved into
// place when complete, where thousands of small files must not each wait for the disk.
enum class WriteMode { Safe, Staged };

// Writes the bytes as the whole file, creating missing folders; failure raises
// GeoDataFileError (in Safe mode the previous file then stays in place).
void WriteFile(const std::string& path, const void* data, size_t size, WriteMode mode = WriteMode::Safe);
inline void WriteFile(const std::string& path, std::string_view bytes, WriteMode mode = WriteMode::Safe)
{
    WriteFile(path, bytes.data(), bytes.size(), mode);
}

} // namespace geofile
