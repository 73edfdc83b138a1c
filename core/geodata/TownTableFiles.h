#pragma once
// Codec of the three town tables: City.BIN, Native.BIN and Country.BIN, files of
// whole records without a count. Native.BIN and Country.BIN longer than their
// tables are refused; City.BIN records past the table are ignored.
#include <string>
#include <vector>

#include "core/geodata/GeoDataRecords.h"
#include "core/geodata/GeoFileIO.h"

std::vector<TCityFileRec> ReadCityFile(const std::string& path);
std::vector<TNativeNameRec> ReadNativeNameFile(const std::string& path);
std::vector<TCountryRec> ReadCountryFile(const std::string& path);

void WriteCityFile(const std::string& path, const std::vector<TCityFileRec>& recs,
                   geofile::WriteMode mode = geofile::WriteMode::Safe);
void WriteNativeNameFile(const std::string& path, const std::vector<TNativeNameRec>& recs,
                         geofile::WriteMode mode = geofile::WriteMode::Safe);
void WriteCountryFile(const std::string& path, const std::vector<TCountryRec>& recs,
                      geofile::WriteMode mode = geofile::WriteMode::Safe);
