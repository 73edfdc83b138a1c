#pragma once
// Small vector pictures made in the tests: SVG text and a hand-built enhanced
// metafile (header, a solid brush, one rectangle, end record).
#include <cstdint>
#include <string>
#include <vector>

#include "core/graphics/Metafile.h"

inline TMetafile SvgMetafile(const std::string& text)
{
    TMetafile mf;
    SetMetafileBytes(mf, std::vector<uint8_t>(text.begin(), text.end()));
    return mf;
}

// An enhanced metafile of width x height device pixels with the rectangle
// (x1, y1)-(x2, y2) filled in the colour (0x00BBGGRR).
inline std::vector<uint8_t> EmfBytes(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     uint32_t colour)
{
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Header (88 bytes).
    u32(1); u32(88);
    u32(0); u32(0); u32(uint32_t(width - 1)); u32(uint32_t(height - 1));          // bounds, pixels
    u32(0); u32(0); u32(uint32_t(width * 100 / 4)); u32(uint32_t(height * 100 / 4)); // frame, 0.01 mm at 96 dpi
    u32(0x464D4520); u32(0x10000);
    const size_t totalAt = b.size();
    u32(0);            // total bytes, filled in below
    u32(5);            // records
    u16(2); u16(0);    // handles, reserved
    u32(0); u32(0); u32(0);
    u32(1024); u32(768);   // device pixels
    u32(270); u32(203);    // device millimetres
    // Solid brush 1, selected.
    u32(39); u32(24); u32(1); u32(0); u32(colour); u32(0);
    u32(37); u32(12); u32(1);
    // The rectangle.
    u32(43); u32(24); u32(uint32_t(x1)); u32(uint32_t(y1)); u32(uint32_t(x2)); u32(uint32_t(y2));
    // End of file.
    u32(14); u32(20); u32(0); u32(16); u32(20);
    const auto total = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i)
        b[totalAt + size_t(i)] = static_cast<uint8_t>(total >> (8 * i));
    return b;
}

inline TMetafile EmfMetafile(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             uint32_t colour)
{
    TMetafile mf;
    SetMetafileBytes(mf, EmfBytes(width, height, x1, y1, x2, y2, colour));
    return mf;
}
