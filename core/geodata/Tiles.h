#pragma once
// The detail tiles: the world cut into 36 x 36 tiles of 10 degrees of longitude
// by 5 of latitude, each in two resolutions (small 300 x 150 pixels, 2' a
// pixel; large 1200 x 600, 30" a pixel) and three kinds (heights, vegetation
// and satellite colours). Tile (column C, row R), both 1..36, starts at
// longitude (C - 1) x 10 - 180 and latitude (R - 1) x 5 - 90 (positive to the
// south: row 1 touches the north pole); its number is (R - 1) x 36 + C.
//
// Files lie below the data folder without extension, with one of the part-file
// extensions ".F01" .. ".F05" (RasterFiles.h): heights "Topo/Topokl<n>" and
// "Topo/Topogr<n>", colours "Veg/Vegkl<n>", "Veg/Veggr<n>", "Veg/Satkl<n>",
// "Veg/Satgr<n>". A height pixel holds the height code as green x 256 + red
// (signed 16-bit, blue 0); a colour pixel holds the red, green, blue bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geodata/GeoDataRecords.h"

class TRG;

enum class TTileKind : uint8_t { Heights, Vegetation, Satellite };

constexpr int32_t kTileColumns = 36;
constexpr int32_t kTileRows = 36;
constexpr int32_t kTileCount = kTileColumns * kTileRows;  // 1296

// Resolution 0 small, 1 large.
constexpr int32_t TileWidth(int32_t resolution) { return resolution == 0 ? 300 : 1200; }
constexpr int32_t TileHeight(int32_t resolution) { return resolution == 0 ? 150 : 600; }
// Degrees a tile pixel spans.
constexpr double TilePixelStep(int32_t resolution) { return resolution == 0 ? 1.0 / 30 : 1.0 / 120; }

// The absolute tile number of a view-relative tile position (column a, row b)
// of a drawing with this rotation: the column moves by round(rotationLon / 10),
// the row by round(rotationLat / 5); a row past a pole comes back on the other
// side with the column half way round, and poleFlip tells that the tile is then
// seen upside down.
int32_t TileNumber(int32_t a, int32_t b, double rotationLon, double rotationLat, bool& poleFlip);
// Column and row (1..36) of a tile number.
void TileColRowFromNumber(int32_t n, int32_t& column, int32_t& row);

// "Topokl12", "Veggr7", ...: the file name without extension; "Topo/" or "Veg/"
// the folder below the data folder.
std::string TileFileName(TTileKind kind, int32_t resolution, int32_t n);
std::string TileFolder(TTileKind kind);

// The height codes of a tile, row by row from the north, and its colour bytes.
struct TTileHeights {
    int32_t Width = 0, Height = 0;
    std::vector<int16_t> Codes;
    int16_t At(int32_t row, int32_t col) const { return Codes[size_t(row - 1) * size_t(Width) + size_t(col - 1)]; }
};

// A decoded tile picture. The picture must have exactly the size of the
// resolution and (heights) no blue: anything else is refused with false, so
// that the caller treats the tile as missing. flip mirrors the rows (a tile seen
// across a pole).
bool DecodeHeightTile(TRG& picture, int32_t resolution, bool flip, int16_t* codes);
bool DecodeColourTile(TRG& picture, int32_t resolution, bool flip, TVegCell* cells, bool satellite);
// The pictures the builder writes: heights coded in red and green, colours as
// they are; rows from the north.
void EncodeHeightTile(const int16_t* codes, int32_t resolution, TRG& picture);
void EncodeColourTile(const TVegCell* cells, int32_t resolution, bool satellite, TRG& picture);
