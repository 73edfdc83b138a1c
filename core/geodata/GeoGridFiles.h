#pragma once
// Codec of the two world grid files: TopoArr.bin (4-byte height cells) and
// VegArr.BIN (6-byte colour cells), 1350 rows of 2700 cells, north first.
#include <string>

#include "core/geodata/GeoFileIO.h"
#include "core/geodata/GeoTables.h"

constexpr size_t kTopoGridFileSize = TTopoGrid::ByteSize;  // 14,580,000
constexpr size_t kVegGridFileSize = TVegGrid::ByteSize;    // 21,870,000
static_assert(kTopoGridFileSize == 14580000 && kVegGridFileSize == 21870000);

void ReadTopoGridFile(const std::string& path, TTopoGrid& grid);
void WriteTopoGridFile(const std::string& path, const TTopoGrid& grid, geofile::WriteMode mode = geofile::WriteMode::Safe);
void ReadVegGridFile(const std::string& path, TVegGrid& grid);
void WriteVegGridFile(const std::string& path, const TVegGrid& grid, geofile::WriteMode mode = geofile::WriteMode::Safe);
