#pragma once
// A geodata file that is missing, too short, too long or malformed. Start-up
// reports it with the file's name instead of ending the program.
#include <stdexcept>
#include <string>

class GeoDataFileError : public std::runtime_error {
public:
    GeoDataFileError(std::string fileName, const std::string& problem)
        : std::runtime_error("geodata file " + fileName + ": " + problem), FileName(std::move(fileName))
    {
    }
    std::string FileName;
};
