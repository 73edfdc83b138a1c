#pragma once
// Data folders for tests: the synthetic fixture written by the build, and the
// program folder's own "Data" that holds the real geodata once it was built.
#include <cstdlib>
#include <cstring>
#include <string>

inline std::string FixtureDataFolder() { return ORMELIND_PROGRAM_DIR "/../fixture/Data/"; }
inline std::string ProgramDataFolder() { return ORMELIND_PROGRAM_DIR "/Data/"; }

// CI must have the real geodata; elsewhere its tests are skipped when it is absent.
inline bool RunningInCI()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}
