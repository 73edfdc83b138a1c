#pragma once
// TBMPReader: a device-independent bitmap in memory (rows, colour table, bit
// masks) read from a BMP file image or from a bitmap handed over by the
// program, for the movie's bitmap characters.
//
// The pixel rows lie in memory in the order of the source: a positive height
// is a bottom-up bitmap (memory row 0 is the picture's bottom row), a negative
// one top-down. Rows are padded to 4 bytes. Run-length input (RLE8, RLE4) is
// decoded into an uncompressed section.
//
// A BMP file is outside input: its header, offsets and sizes are checked
// against the bytes present before anything is allocated. A picture wider or
// higher than 65535 pixels (more than a movie can carry) or with more than
// kMaxPixelBytes of pixels, an offset outside the file, uncompressed pixel
// data cut short and an unknown depth or compression raise TBMPError.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TBMPError : public std::runtime_error {
public:
    explicit TBMPError(const std::string& what) : std::runtime_error(what) {}
};

// The program's stand-in for a bitmap handle: a picture of 24 or 32 bits per
// pixel with rows from the top, each row Width x bytes per pixel, padded to 4
// bytes; pixels in the order blue, green, red (, alpha).
struct TFlashBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 32;
    std::vector<uint8_t> Pixels;
    int32_t RowBytes() const { return (Width * (BitsPerPixel / 8) + 3) & ~3; }
    // Sized, all bytes 0.
    void Allocate(int32_t width, int32_t height, int32_t bitsPerPixel);
    uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
};

struct TBMPColor {
    uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
    bool operator==(const TBMPColor&) const = default;
};

class TBMPReader {
public:
    static constexpr size_t kMaxPixelBytes = size_t(1) << 28;
    enum : uint32_t { biRGB = 0, biRLE8 = 1, biRLE4 = 2, biBitFields = 3 };

    // The info header of the section (after SetFormat: never run-length).
    int32_t Width = 0;
    int32_t Height = 0; // negative: top-down
    uint16_t BitCount = 0;
    uint32_t Compression = biRGB;
    std::array<TBMPColor, 256> ColorTable{};
    // Bit fields of 16- and 32-bit pixels.
    uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
    uint8_t RedBits = 0, GreenBits = 0, BlueBits = 0;
    uint8_t RedShift = 0, GreenShift = 0, BlueShift = 0;

    int32_t RowCount = 0; // |Height|
    int32_t RowBytes = 0;
    int32_t RowPadding = 0;
    std::vector<uint8_t> Pixels;

    void Clear();
    // An empty section of the size and depth (0 bits: 32), without masks.
    void SetSize(int32_t width, int32_t height, uint16_t bitsPerPixel);
    // With red, green, blue bit counts given the section uses bit fields.
    void SetSizeAndFormat(int32_t width, int32_t height, uint16_t bitsPerPixel, uint8_t red = 0, uint8_t green = 0,
                          uint8_t blue = 0);

    void LoadFromHandle(const TFlashBitmap& bitmap);
    void LoadFromFile(const std::string& fileName);
    // A whole BMP file image.
    void LoadFromStream(std::span<const uint8_t> file);

    // Row y in memory order (row 0 first in memory).
    uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * RowBytes; }
    const uint8_t* Row(int32_t y) const { return Pixels.data() + static_cast<size_t>(y) * RowBytes; }
    // The memory row of picture row y counted from the top.
    int32_t TopRow(int32_t y) const { return Height > 0 ? RowCount - 1 - y : y; }

    // Distinct colours; for 1, 4 and 8 bits unused palette entries are dropped and
    // the pixel indices renumbered to match.
    int32_t CountColors();

private:
    void DecodeRLE(std::span<const uint8_t> data, bool fourBit);
};
