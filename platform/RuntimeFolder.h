#pragma once
// Qt keeps per-user runtime files in XDG_RUNTIME_DIR and warns on every start
// when it is not set (as for root, or a session without a login manager). Each
// program calls this before it creates its application object: when the
// variable is unset (or names no usable folder), it is set to a private folder
// of the user's own ("<temp>/runtime-<user id>", mode 0700), which is where Qt
// would fall back to, only quietly.
namespace platform {

void EnsureRuntimeFolder();

} // namespace platform
