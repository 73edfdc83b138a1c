#pragma once
// A tiny synthetic world for tests: two continents on a deep sea, a mountain, a
// trench and a depression below sea level, a few lakes with an island and a pond,
// a river system, borders, towns and countries.
#include "GeoDataSet.h"

void BuildFixtureData(TGeoDataSet& data);
