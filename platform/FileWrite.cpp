/*
 * Writes bytes to a device in a loop and turns failures into text. SaveFileAtomically chains the
 * target check, the writing, the flush and the commit, and stops at the first one that fails.
 */
#include "platform/FileWrite.h"

#include <QSaveFile>

#include "platform/SaveTarget.h"

namespace platform {

bool WriteAll(QIODevice& device, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.write(data + done, size - done);
        // Zero counts as a failure too, since a device that takes nothing would keep this loop
        // running forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::string WriteFailureReason(const QFileDevice& file)
{
    // SaveFileAtomically reports success as an empty string, so a failure without a device error
    // still needs a text.
    if (file.error() == QFileDevice::NoError)
        return "the file was not written completely";
    return file.errorString().toStdString();
}

bool WriteAndFlush(QFileDevice& file, const QByteArray& bytes, std::string& reason)
{
    if (!WriteAll(file, bytes) || !file.flush() || file.error() != QFileDevice::NoError) {
        reason = WriteFailureReason(file);
        return false;
    }
    return true;
}

std::string SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    if (std::string refused = RefusedSaveReason(path); !refused.empty())
        return refused;
    QSaveFile file(path);
    if (!file.open(WriteMode))
        return WriteFailureReason(file);
    std::string reason;
    if (!WriteAndFlush(file, bytes, reason))
        return reason;  // the temporary file goes with the QSaveFile
    if (!file.commit())
        return WriteFailureReason(file);
    return {};
}

} // namespace platform
