/*
 * Decides from the file type alone whether a save may go ahead, and words the refusal for the
 * caller.
 */
#include "platform/SaveTarget.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

std::string RefusedSaveReason(const QString& path)
{
    struct stat st {};
    // stat follows links where lstat would not, so a link to a regular file passes and a link to a
    // folder is refused.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};   // nothing there yet (or a dangling link): the save creates the file
    if (S_ISREG(st.st_mode))
        return {};
    const char* what = S_ISDIR(st.st_mode)                            ? "a folder"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)   ? "a device"
                       : S_ISFIFO(st.st_mode)                         ? "a pipe"
                                                                      : "not a regular file";
    return std::string("it is ") + what + ", not a file that a save may replace";
}

} // namespace platform
