#pragma once
// The rules that decide which towns a map shows and in which class: the population
// thresholds of the classes, the population limit (given, or worked out from the
// extract and the density slider) and the agglomerations that swallow the small
// towns around a large one.
#include <cstdint>

#include "core/settings/GeoBounds.h"

struct TMapSettingsRec;
struct TCityRec;

// The threshold of a class's population index 0..14; 0 for any other index.
int32_t TownClassPopulation(int32_t index);
// The threshold of class 1..6 of the settings.
int32_t TownClassLimit(const TMapSettingsRec& s, int32_t townClass);
// The first class (in class order) whose threshold lies strictly below the
// population; 6 when there is none.
int32_t TownClassOf(const TMapSettingsRec& s, int32_t population);
// The agglomeration's population when agglomerations are on and it has one.
int32_t TownPopulation(const TMapSettingsRec& s, const TCityRec& town);
// The automatic limit for the settings' extract and a slider fraction f (0..1),
// kept to two significant digits.
int32_t AutoTownPopulationLimit(const TMapSettingsRec& s, double f);
// The settings' limit (automatic for -1), at least the smallest class threshold.
int32_t TownPopulationLimit(const TMapSettingsRec& s);

// Radius in degrees of the agglomeration of a population.
double AgglomerationRadius(int32_t population);
// Distance in degrees (no cosine correction) across the date line and the poles.
double AgglomerationDistance(double lon1, double lat1, double lon2, double lat2);
