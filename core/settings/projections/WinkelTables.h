#pragma once
// The two lookup tables of the Winkel tripel projection, "Math/WK.dat" (inverse)
// and "Math/WG.dat" (outline): their in-memory form and the process-wide instances
// the projections read. Reading and writing the files: core/geodata/WinkelTableFiles.h.
// Both files are little-endian and have no header.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little, "the table files are little-endian");

// Entry (i, k) holds the geographic longitude and latitude of the projected point
// x = i * 0.25, y = k * 0.25 (first quadrant only); k runs fastest in the file.
struct TWinkelInverseTable {
    static constexpr int Columns = 721;  // i = 0..720
    static constexpr int Rows = 361;     // k = 0..360
    static constexpr double Step = 0.25; // projected degrees between entries
    float Values[Columns * Rows * 2];

    float Lon(int i, int k) const { return Values[(i * Rows + k) * 2]; }
    float Lat(int i, int k) const { return Values[(i * Rows + k) * 2 + 1]; }
    void Set(int i, int k, float lon, float lat)
    {
        Values[(i * Rows + k) * 2] = lon;
        Values[(i * Rows + k) * 2 + 1] = lat;
    }
};
static_assert(sizeof(TWinkelInverseTable) == 2082248);

// The x range of the projected world at projected y = -90.0 .. 90.0 and its y range
// at projected x = -180.0 .. 180.0, both in steps of 0.1.
struct TWinkelOutlineTable {
    static constexpr int YEntries = 1801;  // index 0 is y = -90.0
    static constexpr int XEntries = 3601;  // index 0 is x = -180.0
    double XMinAtY[YEntries];
    double XMaxAtY[YEntries];
    double YMinAtX[XEntries];
    double YMaxAtX[XEntries];
};
static_assert(sizeof(TWinkelOutlineTable) == 86432);
static_assert(offsetof(TWinkelOutlineTable, XMaxAtY) == 14408);
static_assert(offsetof(TWinkelOutlineTable, YMinAtX) == 28816);
static_assert(offsetof(TWinkelOutlineTable, YMaxAtX) == 57624);

// The tables the projections use, in static storage (read once at start-up).
TWinkelInverseTable& WinkelInverseTable();
TWinkelOutlineTable& WinkelOutlineTable();
