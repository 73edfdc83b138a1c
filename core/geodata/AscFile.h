#pragma once
// Codec of the detail-vector files: one "x;y" point per line, longitude and
// latitude in degrees (latitude positive to the south), point as decimal separator.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/geodata/GeoFileIO.h"

// A line that is not two numbers separated by ";".
class AscLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TAscPoint {
    double X;
    double Y;
    bool operator==(const TAscPoint&) const = default;
};

// Text before the first digit or minus sign of either part is skipped; the rest
// must be a number, blanks around it allowed. Raises AscLineError otherwise.
void ParseAscLine(std::string_view line, double& x, double& y);

// The line as the writer stores it (five decimals, about a metre), without line end.
std::string FormatAscLine(double x, double y);

// Reads every point of a file. Returns false when the file does not exist; a bad
// line raises AscLineError naming the file and the line number.
bool ReadAscFile(const std::string& path, std::vector<TAscPoint>& points);
void WriteAscFile(const std::string& path, const std::vector<TAscPoint>& points,
                  geofile::WriteMode mode = geofile::WriteMode::Safe);
