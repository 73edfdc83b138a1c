/*
 * Maps a drawing's tile positions to absolute tile numbers and file names, and converts tile
 * pictures to and from cell arrays. The number chooses the file, and the pole flip found with it
 * is what a caller passes to the decoders as the row order. Decoders check the picture's shape
 * before reading it, and the encoders write the same channel layout, so encoding and then decoding
 * without a flip returns the same values.
 */
#include "core/geodata/Tiles.h"

#include <cmath>

#include "core/graphics/RasterImage.h"
#include "base/RangeError.h"

int32_t TileNumber(int32_t a, int32_t b, double rotationLon, double rotationLat, bool& poleFlip)
{
    poleFlip = false;
    // Column and row are each corrected by one turn at most, so both sums have to lie in -35..72
    // for a valid number. The column is wrapped first because the flip below expects 1..36.
    int32_t c = a + checked::Round(rotationLon / 10);
    if (c > kTileColumns)
        c -= kTileColumns;
    if (c < 1)
        c += kTileColumns;
    int32_t r = b + checked::Round(rotationLat / 5);
    auto flip = [&] {
        poleFlip = true;
        c = c > 18 ? c - 18 : c + 18;
    };
    // Rows reflect at the pole: 37 becomes 36 again, and 0 becomes 1. For a = 30, b = 36 and
    // rotations of 100 and 5, column 40 wraps to 4, row 37 reflects to 36, the flip moves the
    // column to 22, and the number is 35 x 36 + 22 = 1282.
    if (r > kTileRows) {
        r = 2 * kTileRows + 1 - r;
        flip();
    }
    if (r < 1) {
        r = 1 - r;
        flip();
    }
    return (r - 1) * kTileColumns + c;
}

void TileColRowFromNumber(int32_t n, int32_t& column, int32_t& row)
{
    column = n % kTileColumns;
    row = n / kTileColumns + 1;
    // Multiples of 36 are the last column of the row before: 72 first gives column 0, row 3, and
    // is corrected to column 36, row 2.
    if (column == 0) {
        column = kTileColumns;
        row -= 1;
    }
}

std::string TileFileName(TTileKind kind, int32_t resolution, int32_t n)
{
    const char* stem = kind == TTileKind::Heights ? "Topo" : kind == TTileKind::Vegetation ? "Veg" : "Sat";
    return std::string(stem) + (resolution == 0 ? "kl" : "gr") + std::to_string(n);
}

std::string TileFolder(TTileKind kind) { return kind == TTileKind::Heights ? "Topo/" : "Veg/"; }

namespace {

bool HasTileShape(const TRG& picture, int32_t resolution)
{
    // The decoders take their loop bounds from the resolution, not from the picture, so an exact
    // match keeps them inside its rows.
    return picture.Kind() == rgkRGB && picture.Width() == TileWidth(resolution) &&
           picture.Height() == TileHeight(resolution);
}

} // namespace

bool DecodeHeightTile(TRG& picture, int32_t resolution, bool flip, int16_t* codes)
{
    if (!HasTileShape(picture, resolution))
        return false;
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    // The whole picture is checked before anything is written, so a refused one leaves codes
    // untouched.
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* px = picture.RGBRow(y);
        for (int32_t x = 0; x < w; ++x)
            if ((px[x] & 0xFF) != 0)
                return false;  // blue carries no height: not a height tile
    }
    for (int32_t i = 0; i < h; ++i) {
        // A flip reverses the order of the rows only; columns keep theirs.
        const uint32_t* px = picture.RGBRow(flip ? h - 1 - i : i);
        int16_t* out = codes + size_t(i) * size_t(w);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = px[x];  // 0xFFRRGGBB
            // Green is the high byte and red the low one, and the 16-bit cast restores the sign:
            // red 0xFE with green 0xFF is 0xFFFE = -2.
            out[x] = int16_t(uint16_t(((p >> 8) & 0xFF) << 8 | ((p >> 16) & 0xFF)));
        }
    }
    return true;
}

bool DecodeColourTile(TRG& picture, int32_t resolution, bool flip, TVegCell* cells, bool satellite)
{
    if (!HasTileShape(picture, resolution))
        return false;
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    for (int32_t i = 0; i < h; ++i) {
        const uint32_t* px = picture.RGBRow(flip ? h - 1 - i : i);
        TVegCell* out = cells + size_t(i) * size_t(w);
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t r = uint8_t(px[x] >> 16), g = uint8_t(px[x] >> 8), b = uint8_t(px[x]);
            // Only one half of each cell is written, so a vegetation and a satellite picture can
            // be decoded into the same cells in either order.
            if (satellite) {
                out[x].SatR = r;
                out[x].SatG = g;
                out[x].SatB = b;
            } else {
                out[x].VegR = r;
                out[x].VegG = g;
                out[x].VegB = b;
            }
        }
    }
    return true;
}

void EncodeHeightTile(const int16_t* codes, int32_t resolution, TRG& picture)
{
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    picture.Allocate(w, h, rgkRGB);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* px = picture.RGBRow(y);
        for (int32_t x = 0; x < w; ++x) {
            // Going through unsigned keeps the sign bits of a negative code out of the other
            // channels. Blue stays 0, which DecodeHeightTile insists on.
            const uint16_t v = uint16_t(codes[size_t(y) * size_t(w) + size_t(x)]);
            px[x] = 0xFF000000u | uint32_t(v & 0xFF) << 16 | uint32_t(v >> 8) << 8;
        }
    }
}

void EncodeColourTile(const TVegCell* cells, int32_t resolution, bool satellite, TRG& picture)
{
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    picture.Allocate(w, h, rgkRGB);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* px = picture.RGBRow(y);
        for (int32_t x = 0; x < w; ++x) {
            const TVegCell& c = cells[size_t(y) * size_t(w) + size_t(x)];
            // A picture holds one colour set, so saving whole cells takes two calls, one for each
            // value of satellite.
            const uint8_t r = satellite ? c.SatR : c.VegR, g = satellite ? c.SatG : c.VegG,
                          b = satellite ? c.SatB : c.VegB;
            px[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        }
    }
}
