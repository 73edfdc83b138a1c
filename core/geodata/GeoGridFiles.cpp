/*
 * Moves each world grid between memory and disk as one raw block, so the file layout is the cell
 * layout in memory, and a file shorter than the grid raises an error.
 */
#include "core/geodata/GeoGridFiles.h"

#include "core/geodata/GeoFileIO.h"

void ReadTopoGridFile(const std::string& path, TTopoGrid& grid) { geofile::ReadBlock(path, grid.data(), kTopoGridFileSize); }
void WriteTopoGridFile(const std::string& path, const TTopoGrid& grid, geofile::WriteMode mode)
{
    geofile::WriteFile(path, grid.data(), kTopoGridFileSize, mode);
}
void ReadVegGridFile(const std::string& path, TVegGrid& grid) { geofile::ReadBlock(path, grid.data(), kVegGridFileSize); }
void WriteVegGridFile(const std::string& path, const TVegGrid& grid, geofile::WriteMode mode)
{
    geofile::WriteFile(path, grid.data(), kVegGridFileSize, mode);
}
