/*
 * Writes the complete data set into a staging folder within the target, then replaces the target's
 * folders one after another.
 */
#include "DataFolderSwap.h"

#include <filesystem>

#include "WinkelTableFiles.h"

namespace fs = std::filesystem;

void WriteDataFolder(const TGeoDataSet& data, const std::string& dataFolder)
{
    const fs::path target(dataFolder);
    const fs::path staging = target / ".geodata-staging";
    fs::remove_all(staging);
    fs::create_directories(staging);
    WriteDataSet(data, staging.string());
    WriteWinkelTables(staging.string());
    for (const char* sub : {"Topo", "Veg", "Vec", "Math"}) {
        // A folder cannot be renamed onto one that still has content, so the old one goes first.
        fs::remove_all(target / sub);
        fs::rename(staging / sub, target / sub);
    }
    // The tile index comes with the tiles.
    fs::remove_all(target / "Server");
    if (fs::exists(staging / "Server"))
        fs::rename(staging / "Server", target / "Server");
    fs::remove_all(staging);
}
