#pragma once
// The studio's file work: its three file dialogs (asked through the dialogs
// given, FileDialogs.h), a copy in large chunks (an optimised AVI is moved into place
// this way, with progress between chunks), deleting a file or every file of a
// folder that matches a mask, and the end-of-stream test.
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BinaryStream;
class TFileDialogs;

class TFileModule {
public:
    static constexpr int32_t DefaultChunkSize = 4194304;  // 4 MB
    static constexpr const char* AnimationFilter = "Ormelind Animation (*.OLA)|*.OLA";

    // The map picture (or map document) to animate, from the maps folder.
    static bool ChooseMapFile(std::string& fileName, TFileDialogs& dialogs);
    // An animation document to open, from the animations folder.
    static bool ChooseAnimationFile(std::string& fileName, TFileDialogs& dialogs);
    // The name to save an animation under, the given name preset, in the
    // animations folder; the name is changed only when the user confirms.
    static bool ChooseSaveFile(std::string& fileName, TFileDialogs& dialogs);

    static bool IsEndOfStream(const BinaryStream& stream);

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
    // The system's reason for the last failed step of the copy.
    const std::string& Error() const { return error_; }

    int64_t Remaining = 0;
    int32_t ChunkSize = 0;
    // Test seam: the chunk size for sources larger than it.
    int32_t MaxChunkSize = DefaultChunkSize;

private:
    std::unique_ptr<QFile> source_, target_;
    std::vector<char> buffer_;
    int64_t size_ = 0;
    std::string error_;
};
