#pragma once
// Reader of polyline and point shapefiles (Natural Earth), through shapelib.
#include <map>
#include <string>
#include <utility>
#include <vector>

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
