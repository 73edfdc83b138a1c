#pragma once
// The two Winkel tripel tables of the data folder, "Math/WK.dat" and "Math/WG.dat",
// computed from the program's own projection code. They do not depend on the
// geodata sources, so the fixture and the real data folder get the same tables.
#include <string>

void WriteWinkelTables(const std::string& dataFolder);
