#pragma once
// Readers of the open-data source formats the builder uses.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A global height grid of the classic netCDF kind: values in metres, rows from
// south to north, columns eastwards from longitude 0.
struct TEtopoGrid {
    int32_t Cols = 0, Rows = 0;
    double Step = 0;  // degrees per cell
    std::vector<float> Values;

    // Bilinear height at a point (latitude positive to the north).
    double At(double lon, double lat) const;
};
TEtopoGrid ReadEtopoGrid(const std::string& path, const char* variable);

// A closed shoreline ring: level 1 land, 2 lake, 3 island in a lake, 4 pond.
struct TShoreRing {
    int32_t Level = 0;
    double Area = 0;  // km^2
    double West = 0, East = 0, South = 0, North = 0;
    std::vector<std::pair<double, double>> Points;  // lon, lat (north positive), continuous in longitude
};
std::vector<TShoreRing> ReadShoreRings(const std::string& path);

// The line parts of a polyline shapefile with the chosen text attributes.
struct TShapeLine {
    std::vector<std::vector<std::pair<double, double>>> Parts;  // lon, lat (north positive)
    std::map<std::string, std::string> Attributes;
    std::map<std::string, double> Numbers;
};
std::vector<TShapeLine> ReadShapeLines(const std::string& basePath, const std::vector<std::string>& textFields,
                                       const std::vector<std::string>& numberFields);

// The chosen number attributes of every record of a shapefile, whatever its
// shapes (points have no line parts, so the line reader passes them over).
std::vector<std::map<std::string, double>> ReadShapeNumbers(const std::string& basePath,
                                                            const std::vector<std::string>& numberFields);

// A gettext catalogue as message id -> translation (both UTF-8).
std::map<std::string, std::string> ReadMoCatalogue(const std::string& path);

// Raises std::runtime_error naming the file when it is absent.
void RequireFile(const std::string& path);
