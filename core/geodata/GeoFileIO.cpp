/*
 * Reads and writes whole geodata files. Both readers check the size through FileSize before
 * ReadExactly fetches the bytes, so a wrong length is reported as such and not as a read error.
 * Failures are thrown as GeoDataFileError with the path, except in FileSize, which answers -1.
 */
#include "core/geodata/GeoFileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/geodata/GeoDataError.h"
#include "platform/SaveTarget.h"

namespace geofile {

// An empty folder adds no "/", which would turn the relative name into a path from the root.
std::string Join(std::string_view folder, std::string_view relative)
{
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += relative;
    return path;
}

// A directory, a missing file and a failed query all give -1; an empty file gives 0.
int64_t FileSize(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return -1;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

namespace {

// Lets unique_ptr close the file on every way out, exceptions included. It is not called for a
// null pointer, so a failed fopen is harmless.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void ReadExactly(const std::string& path, void* dst, size_t size)
{
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw GeoDataFileError(path, "cannot be opened");
    if (size > 0 && std::fread(dst, 1, size, f.get()) != size)
        throw GeoDataFileError(path, "read error");
}

} // namespace

// A longer file is accepted and only its first size bytes are read.
void ReadBlock(const std::string& path, void* dst, size_t size)
{
    const int64_t have = FileSize(path);
    if (have < 0)
        throw GeoDataFileError(path, "missing");
    if (static_cast<uint64_t>(have) < size)
        throw GeoDataFileError(path, "too short (" + std::to_string(have) + " bytes, " + std::to_string(size) +
                                         " expected)");
    ReadExactly(path, dst, size);
}

// A file of 640 bytes with 64-byte records yields 10 records. With maxRecords 8 it either throws
// or returns the first 8, depending on refuseMore. recordSize must not be 0, as it is a divisor.
std::vector<uint8_t> ReadRecords(const std::string& path, size_t recordSize, size_t maxRecords, bool refuseMore)
{
    const int64_t have = FileSize(path);
    if (have < 0)
        throw GeoDataFileError(path, "missing");
    const uint64_t bytes = static_cast<uint64_t>(have);
    if (bytes % recordSize != 0)
        throw GeoDataFileError(path, "size " + std::to_string(bytes) + " is not a whole number of " +
                                         std::to_string(recordSize) + "-byte records");
    uint64_t count = bytes / recordSize;
    if (count > maxRecords) {
        if (refuseMore)
            throw GeoDataFileError(path, "holds " + std::to_string(count) + " records, at most " +
                                             std::to_string(maxRecords) + " allowed");
        count = maxRecords;
    }
    std::vector<uint8_t> data(static_cast<size_t>(count) * recordSize);
    ReadExactly(path, data.data(), data.size());
    return data;
}

void WriteFile(const std::string& path, const void* data, size_t size, WriteMode mode)
{
    const QString qpath = QString::fromStdString(path);
    // The result is not tested here; if the folder could not be made, opening the file below fails
    // and throws.
    QDir().mkpath(QFileInfo(qpath).absolutePath());
    if (const std::string refused = platform::RefusedSaveReason(qpath); !refused.empty())
        throw GeoDataFileError(path, "cannot be written: " + refused);
    if (mode == WriteMode::Staged) {
        // This mode opens the target itself, which empties an existing file at once. The fflush
        // brings out errors of buffered data while they can still be thrown, since the closer
        // ignores the result of fclose.
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
        if (!f || (size > 0 && std::fwrite(data, 1, size, f.get()) != size) || std::fflush(f.get()) != 0)
            throw GeoDataFileError(path, "write error");
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so leaving
    // earlier keeps the old file.
    QSaveFile out(qpath);
    if (!out.open(QIODevice::WriteOnly))
        throw GeoDataFileError(path, "cannot be written: " + out.errorString().toStdString());
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        // Each call offers at most 1 << 26 bytes (64 MiB) and may take fewer, so done grows by
        // what was really written. 100 MiB need at least two rounds.
        const qint64 n = out.write(p + done, static_cast<qint64>(std::min<size_t>(size - done, 1 << 26)));
        // Zero counts as a failure too, or the loop would never end.
        if (n <= 0) {
            out.cancelWriting();
            throw GeoDataFileError(path, "write error: " + out.errorString().toStdString());
        }
        done += static_cast<size_t>(n);
    }
    if (!out.commit())
        throw GeoDataFileError(path, "cannot be written: " + out.errorString().toStdString());
}

} // namespace geofile
