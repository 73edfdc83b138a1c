/*
 * Turns a BMP file image or an in-memory bitmap into padded pixel rows with a colour table and
 * channel masks. Every load goes through SetSizeAndFormat, which checks size and depth, derives
 * the row layout and allocates zeroed pixels; only then are pixels copied or run-length data
 * decoded into them. The file's own masks and palette are stored after that call, because it
 * resets the masks and leaves the table alone. CountColors works on the loaded result and, for
 * indexed depths, may rewrite both the table and the pixels.
 */
#include "flash/ImageReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Neither Le16 nor Le32 checks bounds, so callers must compare the file size with the highest
// offset they read.
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Bits from the lowest to the highest set bit.
uint8_t MaskBits(uint32_t mask)
{
    // Both zero counts are 32 for an empty mask, so the formula below would give -32 instead of 0.
    if (mask == 0)
        return 0;
    // For 0xF800 this is 32 - 16 - 11 = 5. Gaps inside a mask count as bits.
    return static_cast<uint8_t>(32 - std::countl_zero(mask) - std::countr_zero(mask));
}

// The number of bits a channel falls short of 8: 5 bits give 3, 6 give 2, and 8 or more give 0
// instead of a wrapped negative.
uint8_t ShiftOf(uint8_t bits) { return bits >= 8 ? 0 : static_cast<uint8_t>(8 - bits); }

} // namespace

void TFlashBitmap::Allocate(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (width < 0 || height < 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        throw TBMPError("a bitmap needs a size of at least 0 and 24 or 32 bits per pixel");
    // RowBytes() computes from Width and BitsPerPixel, so these must be set before the pixels are
    // sized.
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    Pixels.assign(static_cast<size_t>(RowBytes()) * static_cast<size_t>(height), 0);
}

void TBMPReader::Clear()
{
    // Only size and pixels are reset; depth, masks and colour table keep their values. CountColors
    // returns 0 while Pixels is empty.
    Pixels.clear();
    Width = Height = RowCount = RowBytes = RowPadding = 0;
}

void TBMPReader::SetSize(int32_t width, int32_t height, uint16_t bitsPerPixel)
{
    SetSizeAndFormat(width, height, bitsPerPixel);
}

void TBMPReader::SetSizeAndFormat(int32_t width, int32_t height, uint16_t bitsPerPixel, uint8_t red, uint8_t green,
                                  uint8_t blue)
{
    if (bitsPerPixel == 0)
        bitsPerPixel = 32;
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw TBMPError("a bitmap of " + std::to_string(bitsPerPixel) + " bits per pixel is not supported");
    }
    // Negated in 64 bits because the lowest int32_t has no positive counterpart in 32.
    const int64_t rows = height < 0 ? -int64_t(height) : height;
    if (width < 0 || width > 65535 || rows > 65535)
        throw TBMPError("a bitmap of " + std::to_string(width) + " x " + std::to_string(rows) +
                        " pixels is larger than a movie can carry (65535 x 65535)");
    // One count other than 0 is enough to select bit fields; a count left at 0 then means a
    // channel without bits.
    const bool withCounts = red != 0 || green != 0 || blue != 0;
    if (bitsPerPixel == 16 || bitsPerPixel == 32) {
        if (!withCounts) {
            // The default for 16 bits is 5-5-5, which leaves the top bit of the pixel unused.
            red = green = blue = bitsPerPixel == 16 ? 5 : 8;
        }
        Compression = withCounts ? biBitFields : biRGB;
        if (red + green + blue > 32)
            throw TBMPError("bit fields wider than the pixel");
        // In 64 bits: a count of 32 would shift a 32-bit value by its width.
        auto bits = [](uint32_t n, uint32_t shift) {
            return static_cast<uint32_t>((((uint64_t(1) << n) - 1) << shift) & 0xFFFFFFFFu);
        };
        // Channels are packed from the lowest bit up as blue, green, red. For 5-5-5 this gives
        // 0x001F, 0x03E0 and 0x7C00.
        BlueMask = bits(blue, 0);
        GreenMask = bits(green, blue);
        if (red + green + blue == 32)
            RedMask = ~(BlueMask | GreenMask);
        else
            RedMask = bits(red, blue + green);
        RedBits = red;
        GreenBits = green;
        BlueBits = blue;
    } else {
        Compression = biRGB;
        RedBits = GreenBits = BlueBits = 8;
        RedMask = GreenMask = BlueMask = 0;
    }
    RedShift = ShiftOf(RedBits);
    GreenShift = ShiftOf(GreenBits);
    BlueShift = ShiftOf(BlueBits);
    // Rounds the row up to whole 32-bit units. Five pixels of 24 bits are 120 bits, so the row
    // takes 16 bytes, and RowPadding below becomes 16 - 15 = 1.
    const int64_t rowBytes = ((int64_t(width) * bitsPerPixel + 31) / 32) * 4;
    // Checked in 64 bits and before the allocation. Size fields and Pixels change only after this
    // last check has passed.
    if (static_cast<uint64_t>(rowBytes * rows) > kMaxPixelBytes)
        throw TBMPError("a bitmap of " + std::to_string(width) + " x " + std::to_string(rows) +
                        " pixels needs more memory than a movie picture may take");
    Width = width;
    Height = height;
    BitCount = bitsPerPixel;
    RowCount = static_cast<int32_t>(rows);
    RowBytes = static_cast<int32_t>(rowBytes);
    RowPadding = static_cast<int32_t>(rowBytes - (int64_t(width) * bitsPerPixel + 7) / 8);
    Pixels.assign(static_cast<size_t>(rowBytes * rows), 0);
}

void TBMPReader::LoadFromHandle(const TFlashBitmap& bitmap)
{
    if (bitmap.BitsPerPixel != 24 && bitmap.BitsPerPixel != 32)
        throw TBMPError("a bitmap handle of 24 or 32 bits per pixel is expected");
    const size_t srcRow = static_cast<size_t>(bitmap.RowBytes());
    // The signs are tested first because a negative width or height would turn into a huge size_t
    // in the product.
    if (bitmap.Width < 0 || bitmap.Height < 0 || bitmap.Pixels.size() < srcRow * static_cast<size_t>(bitmap.Height))
        throw TBMPError("a bitmap handle whose pixels do not fill its size");
    // The negative height marks the section as top-down, which matches the source, so rows can be
    // copied without reversing them.
    SetSizeAndFormat(bitmap.Width, -bitmap.Height, static_cast<uint16_t>(bitmap.BitsPerPixel));
    // Only real pixel bytes are copied; the padding of each row stays zero.
    const size_t n = static_cast<size_t>(bitmap.Width) * (bitmap.BitsPerPixel / 8);
    for (int32_t y = 0; y < RowCount; ++y)
        std::memcpy(Row(y), bitmap.Pixels.data() + srcRow * y, n);
}

void TBMPReader::LoadFromFile(const std::string& fileName)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f)
        throw TBMPError("cannot open the bitmap \"" + fileName + "\"");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LoadFromStream(bytes);
}

void TBMPReader::LoadFromStream(std::span<const uint8_t> file)
{
    // 14 bytes of file header and 12 of the smallest info header. This covers the reads up to
    // offset 25 made before the next size check.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        throw TBMPError("not a BMP file (no \"BM\" header)");
    const uint32_t headerFileSize = Le32(file, 2);
    const int32_t offBits = static_cast<int32_t>(Le32(file, 10));
    if (offBits < 0)
        throw TBMPError("a BMP file whose pixel data lies before its start");
    const uint32_t infoSize = Le32(file, 14);
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    uint32_t compression = biRGB, colorsUsed = 0;
    size_t paletteAt = 0, entryBytes = 4;
    uint32_t masks[3] = {0, 0, 0};
    // The short header has 16-bit sizes and palette entries of three bytes without a reserved one.
    if (infoSize == 12) {
        width = Le16(file, 18);
        height = static_cast<int16_t>(Le16(file, 20));
        bits = Le16(file, 24);
        paletteAt = 26;
        entryBytes = 3;
    } else if (infoSize >= 40 && infoSize <= 1024) {
        if (file.size() < 14 + 40)
            throw TBMPError("a BMP file cut short in its header");
        width = static_cast<int32_t>(Le32(file, 18));
        height = static_cast<int32_t>(Le32(file, 22));
        bits = Le16(file, 28);
        compression = Le32(file, 30);
        colorsUsed = Le32(file, 46);
        paletteAt = 14 + infoSize;
        if (compression == biBitFields) {
            if (file.size() < 14 + 40 + 12)
                throw TBMPError("a BMP file cut short in its bit fields");
            // Offset 54 is where a 40-byte header ends, so the masks either follow that header or
            // are the next fields of a longer one.
            masks[0] = Le32(file, 54);
            masks[1] = Le32(file, 58);
            masks[2] = Le32(file, 62);
            if (infoSize == 40)
                paletteAt += 12;
        }
    } else {
        throw TBMPError("a BMP info header of " + std::to_string(infoSize) + " bytes is not supported");
    }
    if (width <= 0 || height == 0 || height == INT32_MIN)
        throw TBMPError("a BMP file of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    const bool rle = compression == biRLE8 || compression == biRLE4;
    if (compression > biBitFields || (compression == biRLE8 && bits != 8) || (compression == biRLE4 && bits != 4) ||
        (compression == biBitFields && bits != 16 && bits != 32))
        throw TBMPError("a BMP compression of " + std::to_string(compression) + " at " + std::to_string(bits) +
                        " bits per pixel is not supported");
    if (rle && height < 0)
        throw TBMPError("a run-length BMP file cannot be top-down");

    if (compression == biBitFields)
        SetSizeAndFormat(width, height, bits, MaskBits(masks[0]), MaskBits(masks[1]), MaskBits(masks[2]));
    else
        SetSizeAndFormat(width, height, bits);
    // The call above lays the channels out without gaps in a fixed order. The file may place them
    // differently, so its masks replace the computed ones, while bit counts and shifts stay valid.
    if (compression == biBitFields) {
        RedMask = masks[0];
        GreenMask = masks[1];
        BlueMask = masks[2];
    }

    ColorTable.fill(TBMPColor{});
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        // Zero stands for a full palette, and larger numbers are cut to it: at 4 bits both 0 and
        // 300 give 16 entries.
        uint32_t n = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = paletteAt + i * entryBytes;
            // A palette cut short by the end of the file is accepted; the entries it lacks stay
            // all zero.
            if (at + entryBytes > file.size())
                break;
            ColorTable[i] = TBMPColor{file[at], file[at + 1], file[at + 2], 255};
        }
        // Indices the file defines no colour for become black with Reserved 255, so a pixel using
        // one still finds an entry.
        for (uint32_t i = n; i < full; ++i)
            ColorTable[i].Reserved = 255;
    }

    // Without this check the subtraction below would wrap and the later reads would start outside
    // the file.
    if (static_cast<size_t>(offBits) > file.size())
        throw TBMPError("a BMP file whose pixel data lies past its end");
    const size_t left = file.size() - static_cast<size_t>(offBits);
    if (rle) {
        // The header's file size bounds the run-length data, never past the bytes present.
        size_t size = left;
        if (headerFileSize > static_cast<uint32_t>(offBits))
            size = std::min<size_t>(size, headerFileSize - static_cast<uint32_t>(offBits));
        DecodeRLE(file.subspan(static_cast<size_t>(offBits), size), compression == biRLE4);
    } else {
        // Rows in the file have the same order and 4-byte padding as in memory, so one copy moves
        // them all. Extra bytes behind them are ignored.
        if (left < Pixels.size())
            throw TBMPError("a BMP file cut short in its pixels (" + std::to_string(left) + " of " +
                            std::to_string(Pixels.size()) + " bytes)");
        std::memcpy(Pixels.data(), file.data() + offBits, Pixels.size());
    }
}

// Plays the run-length codes into rows that start zeroed, so pixels the data skips keep index 0.
// Data that ends early is no error: what was decoded so far stays.
void TBMPReader::DecodeRLE(std::span<const uint8_t> data, bool fourBit)
{
    int32_t x = 0, y = 0;
    size_t i = 0;
    // Pixels outside the picture are dropped here, since a position jump can put x beyond the row.
    // x advances either way.
    auto put = [&](uint8_t index) {
        if (x < Width && y < RowCount) {
            uint8_t* row = Row(y);
            if (fourBit) {
                uint8_t& b = row[x / 2];
                // Two pixels share a byte, the even one in the high half; the other half must be
                // preserved.
                b = x % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (index << 4)) : static_cast<uint8_t>((b & 0xF0) | (index & 0x0F));
            } else {
                row[x] = index;
            }
        }
        ++x;
    };
    while (i + 1 < data.size() && y < RowCount) {
        const uint8_t n = data[i], c = data[i + 1];
        i += 2;
        if (n > 0) {
            // A 4-bit run alternates the two halves of c: n = 5 with c = 0x12 writes 1, 2, 1, 2,
            // 1. Whatever passes the row's end is cut, not wrapped to the next row.
            for (int k = 0; k < n && x < Width; ++k)
                put(fourBit ? static_cast<uint8_t>(k % 2 == 0 ? c >> 4 : c & 0x0F) : c);
            continue;
        }
        if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            return;
        } else if (c == 2) {
            if (i + 1 >= data.size())
                return;
            // A jump moves right and on in memory order by unsigned distances. If y leaves the
            // picture, the loop condition ends the decoding.
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            const size_t bytes = fourBit ? (c + 1u) / 2 : c;
            // Literal pixels are padded to an even number of bytes: five 4-bit pixels take 3 bytes
            // and occupy 4. The full padded length is skipped even when the row is already full,
            // or the next code would be read from the middle of this one.
            const size_t padded = (bytes + 1) & ~size_t(1);
            for (int k = 0; k < c; ++k) {
                const size_t at = i + (fourBit ? k / 2 : k);
                if (at >= data.size())
                    return;
                const uint8_t v = data[at];
                if (x >= Width)
                    break;
                put(fourBit ? static_cast<uint8_t>(k % 2 == 0 ? v >> 4 : v & 0x0F) : v);
            }
            i += padded;
        }
    }
}

int32_t TBMPReader::CountColors()
{
    if (Pixels.empty())
        return 0;
    switch (BitCount) {
    case 1:
    case 4:
    case 8: {
        // Every pixel counts, also those of a row's last partial byte; a 1-bit
        // picture of one colour keeps that colour as entry 0.
        const int32_t all = 1 << BitCount;
        std::array<bool, 256> used{};
        int32_t count = 0;
        auto index = [&](const uint8_t* row, int32_t x) -> uint8_t {
            if (BitCount == 1)
                return static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1);
            return BitCount == 8 ? row[x] : static_cast<uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
        };
        // A row whose pixel bytes repeat the row before holds no new colour; large
        // run-length pictures are mostly such rows.
        const size_t rowBytes = (static_cast<size_t>(Width) * BitCount + 7) / 8;
        // The search stops as soon as every possible index has been seen, since nothing more can
        // be learned.
        for (int32_t y = 0; y < RowCount && count < all; ++y) {
            const uint8_t* row = Row(y);
            if (y > 0 && std::memcmp(row, Row(y - 1), rowBytes) == 0)
                continue;
            for (int32_t x = 0; x < Width && count < all; ++x) {
                const uint8_t v = index(row, x);
                if (!used[v]) {
                    used[v] = true;
                    ++count;
                }
            }
        }
        // With every index in use there is nothing to drop, so table and pixels stay untouched.
        if (count >= all)
            return count;
        std::array<uint8_t, 256> renumber{};
        std::array<TBMPColor, 256> table{};
        int32_t next = 0;
        // Used indices keep their order: if only 3 and 7 occur, they become 0 and 1. A new index
        // is never larger than the old one, so it still fits the depth.
        for (int32_t v = 0; v < all; ++v)
            if (used[v]) {
                renumber[v] = static_cast<uint8_t>(next);
                table[next++] = ColorTable[v];
            }
        ColorTable = table;
        // A row that repeats the row before (as it was read) is renumbered as that row was.
        std::vector<uint8_t> previous(rowBytes);
        for (int32_t y = 0; y < RowCount; ++y) {
            uint8_t* row = Row(y);
            // Row y - 1 has already been renumbered, so the comparison needs the saved old bytes.
            // After a match they still equal this row and need no update.
            if (y > 0 && std::memcmp(row, previous.data(), rowBytes) == 0) {
                std::memcpy(row, Row(y - 1), rowBytes);
                continue;
            }
            std::memcpy(previous.data(), row, rowBytes);
            for (int32_t x = 0; x < Width; ++x) {
                if (BitCount == 8) {
                    row[x] = renumber[row[x]];
                } else if (BitCount == 1) {
                    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
                    // A 1-bit picture gets here only with a single colour, which is renumbered to
                    // 0, so its pixel bits are all cleared.
                    row[x / 8] = static_cast<uint8_t>(renumber[index(row, x)] ? row[x / 8] | bit : row[x / 8] & ~bit);
                } else {
                    uint8_t& b = row[x / 2];
                    if (x % 2 == 0)
                        b = static_cast<uint8_t>((renumber[b >> 4] << 4) | (b & 0x0F));
                    else
                        b = static_cast<uint8_t>((b & 0xF0) | renumber[b & 0x0F]);
                }
            }
        }
        return count;
    }
    case 16: {
        // One flag for each possible 16-bit value; pixels are compared raw, not through the masks.
        std::vector<bool> seen(65536);
        int32_t count = 0;
        for (int32_t y = 0; y < RowCount; ++y) {
            const uint8_t* row = Row(y);
            for (int32_t x = 0; x < Width; ++x) {
                const uint16_t v = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
                if (!seen[v]) {
                    seen[v] = true;
                    ++count;
                }
            }
        }
        return count;
    }
    case 24:
    case 32: {
        const int32_t step = BitCount / 8;
        // One flag for each 24-bit value. The fourth byte of a 32-bit pixel is ignored, so pixels
        // that differ only there count as one colour.
        std::vector<bool> seen(size_t(1) << 24);
        int32_t count = 0;
        for (int32_t y = 0; y < RowCount; ++y) {
            const uint8_t* row = Row(y);
            for (int32_t x = 0; x < Width; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * step;
                const uint32_t v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
                if (!seen[v]) {
                    seen[v] = true;
                    ++count;
                }
            }
        }
        return count;
    }
    default: return 0;
    }
}
