/*
 * Computes each table in memory and then writes it to its own file in the data folder; the outline
 * table takes nothing from the inverse one.
 */
#include "WinkelTableFiles.h"

#include <cstdio>
#include <memory>

#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/WinkelTableMaker.h"
#include "core/geodata/WinkelTableFiles.h"

void WriteWinkelTables(const std::string& dataFolder)
{
    // On the heap, so its size puts no load on the stack; freed on return or when a step throws.
    auto inverse = std::make_unique<TWinkelInverseTable>();
    ComputeWinkelInverseTable(*inverse);
    WriteWinkelInverseTable(geofile::Join(dataFolder, geonames::WinkelInverse), *inverse);
    auto outline = std::make_unique<TWinkelOutlineTable>();
    ComputeWinkelOutlineTable(*outline);
    WriteWinkelOutlineTable(geofile::Join(dataFolder, geonames::WinkelOutline), *outline);
    std::printf("  Winkel tripel inverse and outline tables\n");
}
