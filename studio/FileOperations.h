#pragma once
// The studio's file work: a copy in large chunks (an optimised AVI is moved
// into place this way, with progress between chunks), deleting a file or
// every file of a folder that matches a mask.
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TFileModule {
public:
    static constexpr int32_t DefaultChunkSize = 4194304;  // 4 MB

    // True when the file does not exist or was deleted and is gone.
    static bool DeleteFileIfExists(const QString& fileName);
    // Deletes every plain file of the folder whose name matches the mask
    // ("*.LAY"), without regard to letter case.
    static void DeleteFiles(const QString& folder, const QString& mask);

    // Opens the source and creates the target; false (nothing left open) when
    // either fails.
    bool BeginCopy(const QString& source, const QString& target);
    // Copies the next chunk; the percent of the source copied so far, or -1
    // when reading or writing failed.
    int32_t CopyNextChunk();
    // Closes both files; false when the target could not be completed.
    bool EndCopy();

    int64_t Remaining = 0;
    int32_t ChunkSize = 0;
    // Test seam: the chunk size for sources larger than it.
    int32_t MaxChunkSize = DefaultChunkSize;

private:
    std::unique_ptr<QFile> source_, target_;
    std::vector<char> buffer_;
    int64_t size_ = 0;
};
