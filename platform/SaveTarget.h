#pragma once
// Where a save may write. Saves replace a file atomically: a temporary file in
// the same folder, renamed over the old one when complete (QSaveFile). Through
// a symbolic link the link stays and the file it points to gets the new
// content (QSaveFile follows the link); but a target that is not a regular
// file (a device, a pipe, a folder) would be destroyed by the rename, so such a
// save is refused.
#include <QString>

#include <string>

namespace platform {

// Empty when a save to the path may go ahead (the path, after following links,
// is a regular file or does not exist yet); otherwise the reason it is refused,
// for the caller's message.
std::string RefusedSaveReason(const QString& path);

} // namespace platform
