#pragma once
// Reader of whole shoreline polygons (the GSHHS "rim" files: a 36-byte
// little-endian header, then the ring's points as micro-degree pairs).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A closed shoreline ring: level 1 land, 2 lake, 3 island in a lake, 4 pond.
struct TShoreRing {
    int32_t Level = 0;
    double Area = 0;  // km^2
    double West = 0, East = 0, South = 0, North = 0;
    std::vector<std::pair<double, double>> Points;  // lon, lat (north positive), continuous in longitude
};

// Parses the bytes of a rim file; `name` names the file in errors. A point
// count beyond the bytes that remain raises std::runtime_error.
std::vector<TShoreRing> ParseShoreRings(const std::string& bytes, const std::string& name);
std::vector<TShoreRing> ReadShoreRings(const std::string& path);
