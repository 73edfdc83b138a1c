#pragma once
// Writes a data set beside the target and then moves its folders into place, so
// that an interrupted build never leaves a mix of old and new files, and files
// of an earlier build that the new one lacks do not survive it. Other content of
// the data folder (the localisation table, pictures) is left alone.
#include <string>

#include "GeoDataSet.h"

void WriteDataFolder(const TGeoDataSet& data, const std::string& dataFolder);
