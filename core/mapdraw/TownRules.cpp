/*
 * Pure functions of their arguments that turn settings and town records into class numbers,
 * population limits and distances in degrees. Class settings hold an index into one fixed
 * threshold table, and both the classification and the overall limit read it through the same
 * range-checked lookup. No state is kept, so concurrent calls do not disturb each other.
 */
#include "core/mapdraw/TownRules.h"

#include <algorithm>
#include <cmath>

#include "core/geodata/GeoTables.h"
#include "core/settings/MapSettingsRec.h"
#include "base/RangeError.h"

int32_t TownClassPopulation(int32_t index)
{
    static constexpr int32_t Thresholds[] = {10000000, 5000000, 3000000, 2000000, 1000000, 500000, 250000, 100000,
                                             50000,    25000,   10000,   5000,    2000,    500,    100};
    return index >= 0 && index < static_cast<int32_t>(std::size(Thresholds)) ? Thresholds[index] : 0;
}

int32_t TownClassLimit(const TMapSettingsRec& s, int32_t townClass)
{
    if (townClass < 1 || townClass > TownClassCount)
        throw RangeError("town class out of range");
    return TownClassPopulation(s.TownClasses[townClass - 1].PopulationClass);
}

int32_t TownClassOf(const TMapSettingsRec& s, int32_t population)
{
    // Settings order decides, not threshold size: with 500000 before 100000, a town of exactly
    // 500000 fails the strict test and lands in the second class.
    for (int32_t c = 1; c <= TownClassCount; ++c)
        if (TownClassLimit(s, c) < population)
            return c;
    return TownClassCount;
}

int32_t TownPopulation(const TMapSettingsRec& s, const TCityRec& town)
{
    return s.TownAgglomerations && town.AgglomerationPopulation > 0 ? town.AgglomerationPopulation
                                                                     : town.Population;
}

int32_t AutoTownPopulationLimit(const TMapSettingsRec& s, double f)
{
    const TGeoBoundsRec& e = s.Extract;
    const double span = (e.LonMax - e.LonMin) + (e.LatMax - e.LatMin);
    const double v = std::nearbyint(std::pow(2.0, 4 * (1 - f)) / 4 * std::pow(span / 540, 0.85) * 5000000);
    // Written negated so that NaN, which pow gives for a negative span, also ends here before
    // log10.
    if (!(v >= 1))
        return 0;  // an empty extract: every town passes
    // Whole world at f = 1: v = 1250000, d = 5, scale = 100000; 12.5 rounds half to even, giving
    // 1200000.
    const double d = std::trunc(std::log10(v)) - 1;
    const double scale = std::pow(10.0, d);
    return checked::Round(std::nearbyint(v / scale) * scale);
}

int32_t TownPopulationLimit(const TMapSettingsRec& s)
{
    int32_t limit = s.TownLimit;
    if (limit == -1)
        limit = AutoTownPopulationLimit(s, s.TownDensity / 24.0);
    // Thresholds need not descend, so all classes are compared.
    int32_t smallest = TownClassLimit(s, 1);
    for (int32_t c = 2; c <= TownClassCount; ++c)
        smallest = std::min(smallest, TownClassLimit(s, c));
    return std::max(limit, smallest);
}

double AgglomerationRadius(int32_t population)
{
    return population > 0 ? std::sqrt(static_cast<double>(population)) / 10000 : 0.0;
}

double AgglomerationDistance(double lon1, double lat1, double lon2, double lat2)
{
    double dLon = std::fabs(lon1 - lon2);
    // Longitudes 179 and -179 differ by 358, which becomes 2.
    if (dLon > 180)
        dLon = std::fabs(dLon - 360);
    const double dLat = std::fabs(lat1 - lat2);
    if (dLat > 90)
        dLon = std::fabs(dLon - 180);  // across a pole
    return std::sqrt(dLon * dLon + dLat * dLat);
}
