#pragma once
// The files of the two Winkel tripel tables, "Math/WK.dat" and "Math/WG.dat": the one
// codec that both the program and the geodata builder use. Both files are little-endian
// and have no header.
#include <string>

#include "core/settings/projections/WinkelTables.h"

// Read a table file into the given table. A missing file, a file shorter than the
// table or a value that is not a finite number raises GeoDataFileError naming the
// file, and leaves the table as it was.
void ReadWinkelInverseTable(const std::string& file, TWinkelInverseTable& table);
void ReadWinkelOutlineTable(const std::string& file, TWinkelOutlineTable& table);
// Write a table file, replacing an old one only once the new one is complete.
void WriteWinkelInverseTable(const std::string& file, const TWinkelInverseTable& table);
void WriteWinkelOutlineTable(const std::string& file, const TWinkelOutlineTable& table);

// Read "Math/WK.dat" and "Math/WG.dat" of the data folder (with or without a
// trailing "/") into the process-wide tables; without a folder from DataFolder.
void LoadWinkelInverseTable(const std::string& dataFolder);
void LoadWinkelOutlineTable(const std::string& dataFolder);
void LoadWinkelInverseTable();
void LoadWinkelOutlineTable();
