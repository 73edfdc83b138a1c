#include "platform/ProgramPath.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFilePath()
{
    // /proc/self/exe works before (and without) an application object.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty())
        return exe.generic_string();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath().toStdString();
    return {};
}

} // namespace platform
