/*
 * Decodes packed shoreline polygons into rings in degrees, walking from header to header by the
 * point count each one states. Loading the file is kept apart from parsing, so bytes already in
 * memory can be parsed as well.
 */
#include "ShorelineReader.h"
#include "SourceFile.h"

#include <cstring>
#include <stdexcept>

std::vector<TShoreRing> ParseShoreRings(const std::string& bytes, const std::string& path)
{
    std::vector<TShoreRing> rings;
    size_t pos = 0;
    // Copies four bytes because an offset may be unaligned. It checks no bounds, so the caller
    // must have done so.
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    while (pos + 36 <= bytes.size()) {
        const int32_t n = i32(pos + 4);
        // Dividing the bytes left, instead of multiplying the count, keeps the test free of
        // overflow.
        if (n < 0 || (bytes.size() - pos - 36) / 8 < size_t(n))
            throw std::runtime_error(path + ": damaged polygon header");
        TShoreRing r;
        r.Level = i32(pos + 8) & 0xFF;
        r.West = i32(pos + 12) * 1e-6;
        r.East = i32(pos + 16) * 1e-6;
        r.South = i32(pos + 20) * 1e-6;
        r.North = i32(pos + 24) * 1e-6;
        r.Area = i32(pos + 28) * 0.1;
        r.Points.reserve(size_t(n));
        double prev = 0;
        for (int32_t k = 0; k < n; ++k) {
            double lon = i32(pos + 36 + 8 * size_t(k)) * 1e-6;
            const double lat = i32(pos + 40 + 8 * size_t(k)) * 1e-6;
            // Keep the ring continuous where it crosses the 0/360 seam.
            if (k > 0) {
                while (lon - prev > 180)
                    lon -= 360;
                // From 359.9 to 0.1 the step is -359.8, so 0.1 becomes 360.1; points may thus
                // leave the 0 to 360 range.
                while (lon - prev < -180)
                    lon += 360;
            }
            prev = lon;
            r.Points.emplace_back(lon, lat);
        }
        pos += 36 + 8 * size_t(n);
        rings.push_back(std::move(r));
    }
    return rings;
}

std::vector<TShoreRing> ReadShoreRings(const std::string& path) { return ParseShoreRings(ReadSourceBytes(path), path); }
