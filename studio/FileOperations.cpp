/*
 * Asks for the studio's files and does its plain file work: deleting, and copying in chunks. The
 * choosing methods fill a request for the dialogs they are given, and Answer writes the name back
 * only if one was chosen. A copy is a sequence on one object, which holds the open files, the
 * buffer and the last error: BeginCopy, then CopyNextChunk until Remaining is 0 or it returns -1,
 * then EndCopy.
 */
#include "studio/FileOperations.h"

#include "platform/FileWrite.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "studio/FileDialogs.h"
#include "base/RangeError.h"

namespace {
bool Answer(const std::string& chosen, std::string& fileName)
{
    if (chosen.empty())
        return false;
    fileName = chosen;
    return true;
}
} // namespace

bool TFileModule::ChooseMapFile(std::string& fileName, TFileDialogs& dialogs)
{
    TFileDialogRequest request;
    request.Title = Translate("steOpenMap");
    request.Folder = MapsFolder;
    request.Filter = Translate("steFileFilterMap");
    request.MapPreview = true;
    return Answer(dialogs.ChooseOpenFile(request), fileName);
}

bool TFileModule::ChooseAnimationFile(std::string& fileName, TFileDialogs& dialogs)
{
    TFileDialogRequest request;
    request.Title = Translate("steOpenAnimation");
    request.Folder = AnimationsFolder;
    request.Filter = AnimationFilter;
    return Answer(dialogs.ChooseOpenFile(request), fileName);
}

bool TFileModule::ChooseSaveFile(std::string& fileName, TFileDialogs& dialogs)
{
    TFileDialogRequest request;
    request.Title = Translate("steSaveAnimation");
    // The dialog opens in the animations folder, made here on a fresh program folder.
    QDir().mkpath(QString::fromStdString(AnimationsFolder));
    request.Folder = AnimationsFolder;
    request.FileName = fileName;
    request.Filter = AnimationFilter;
    return Answer(dialogs.ChooseSaveFile(request), fileName);
}

bool TFileModule::IsEndOfStream(const BinaryStream& stream) { return stream.Position() >= stream.Size(); }

bool TFileModule::DeleteFileIfExists(const QString& fileName)
{
    QFileInfo info(fileName);
    // A link whose target is missing does not count as existing, so links are tested separately,
    // here and after the removal.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile::remove(fileName);
    // A new QFileInfo, because the first may have cached its answer. The result is what the disk
    // shows now, so a file that vanished in the meantime counts as deleted.
    QFileInfo after(fileName);
    return !after.exists() && !after.isSymLink();
}

void TFileModule::DeleteFiles(const QString& folder, const QString& mask)
{
    QDir dir(folder);
    dir.setNameFilters({mask});
    // Name filters compare without regard to case unless asked otherwise.
    dir.setFilter(QDir::Files | QDir::Hidden);
    for (const QString& name : dir.entryList())
        QFile::remove(dir.filePath(name));
}

bool TFileModule::BeginCopy(const QString& source, const QString& target)
{
    EndCopy();
    source_ = std::make_unique<QFile>(source);
    target_ = std::make_unique<QFile>(target);
    // The source is opened first: if that fails, the target is neither created nor emptied.
    if (!source_->open(QIODevice::ReadOnly) || !target_->open(platform::WriteMode | QIODevice::Truncate)) {
        error_ = (source_->isOpen() ? target_ : source_)->errorString().toStdString();
        source_.reset();
        target_.reset();
        return false;
    }
    size_ = source_->size();
    Remaining = size_;
    ChunkSize = int32_t(std::min<int64_t>(size_, MaxChunkSize));
    buffer_.assign(size_t(ChunkSize), 0);
    return true;
}

int32_t TFileModule::CopyNextChunk()
{
    if (!source_ || !target_)
        return -1;
    const int64_t n = std::min<int64_t>(ChunkSize, Remaining);
    // Fewer bytes than asked count as a failure, for instance when the source has shrunk since
    // BeginCopy.
    if (source_->read(buffer_.data(), n) != n) {
        error_ = platform::WriteFailureReason(*source_);
        return -1;
    }
    if (!platform::WriteAll(*target_, buffer_.data(), n)) {
        error_ = platform::WriteFailureReason(*target_);
        return -1;
    }
    Remaining -= n;
    // An empty source is finished at once; the division below would have 0 as divisor.
    if (size_ == 0)
        return 100;
    // For a source of 10 MB and chunks of 4 MB the calls return 40, 80 and 100, the last one
    // copying 2 MB.
    return checked::Round(double(source_->pos()) / double(size_) * 100.0);
}

bool TFileModule::EndCopy()
{
    bool ok = true;
    if (target_) {
        // Buffered bytes may be written as late as here, so errors of the flush and of the close
        // both count.
        ok = target_->flush();
        target_->close();
        ok = ok && target_->error() == QFileDevice::NoError;
        if (!ok)
            error_ = platform::WriteFailureReason(*target_);
    }
    source_.reset();
    target_.reset();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return ok;
}
