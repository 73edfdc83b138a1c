#pragma once
// Writing bytes so that a full disk (or any failing write) is reported with
// the system's own reason.
//
// QIODevice::write may write fewer bytes than asked and set no error; only the
// next call fails with the reason (ENOSPC: "No space left on device"), so
// WriteAll calls again after a short write. QSaveFile::commit, for its part,
// may rename a file whose buffered bytes never reached the disk and still
// answer true; SaveFileAtomically flushes and checks before it commits.
// Files to be written this way are opened Unbuffered (WriteMode): the flush of
// a buffered file that stops short reports "Unknown error".
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <string>

namespace platform {

inline constexpr QIODevice::OpenMode WriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// Writes every byte or answers false with the device's error set.
bool WriteAll(QIODevice& device, const char* data, qint64 size);
inline bool WriteAll(QIODevice& device, const QByteArray& bytes) { return WriteAll(device, bytes.constData(), bytes.size()); }

// The device's reason for the failure just seen, never empty.
std::string WriteFailureReason(const QFileDevice& file);

// Writes the open file's bytes and flushes them: false with the reason set.
bool WriteAndFlush(QFileDevice& file, const QByteArray& bytes, std::string& reason);

// Replaces (or creates) the file with the bytes in one step: a temporary file
// beside it, renamed over it only when complete (a refused target, see
// SaveTarget.h, is not touched). Empty on success, else the reason.
std::string SaveFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace platform
