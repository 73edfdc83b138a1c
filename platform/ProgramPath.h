#pragma once
// Where the running program file lives; the program folder holds the "Data" folder,
// the user folders and the INI file.
#include <string>

namespace platform {

// Absolute path of the running executable, "/" separated (UTF-8). Empty when the
// system cannot tell.
std::string ProgramFilePath();

} // namespace platform
