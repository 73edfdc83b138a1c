#pragma once
// Reader of the global height grid (classic netCDF, as ETOPO5 ships).
#include <cstdint>
#include <string>
#include <vector>

// A global height grid: values in metres, rows from south to north, columns
// eastwards from longitude 0.
struct TEtopoGrid {
    int32_t Cols = 0, Rows = 0;
    double Step = 0;  // degrees per cell
    std::vector<float> Values;

    // Bilinear height at a point (latitude positive to the north).
    double At(double lon, double lat) const;
};

// Reads the two-dimensional variable of a whole-world grid; raises
// std::runtime_error naming the file when it is missing or of another shape.
TEtopoGrid ReadEtopoGrid(const std::string& path, const char* variable);
