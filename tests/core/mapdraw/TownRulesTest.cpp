// Which towns a map shows: class thresholds, the automatic population limit,
// the smallest class as the lower bound, and agglomeration distances.
#include <gtest/gtest.h>

#include "core/geodata/GeoTables.h"
#include "core/mapdraw/TownRules.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

TMapSettingsRec Settings(double lonSpan, double latSpan)
{
    TMapSettingsHolder h;
    ResetMapSettings(h);
    TMapSettingsRec s = h.Rec;
    s.Extract = {-lonSpan / 2, lonSpan / 2, -latSpan / 2, latSpan / 2};
    // Classes from 1,000,000 (index 4) down to 25,000 (index 9).
    for (int c = 0; c < TownClassCount; ++c)
        s.TownClasses[c].PopulationClass = 4 + c;
    return s;
}

} // namespace

TEST(TownRules, AutomaticLimitKeepsTwoDigits)
{
    struct Case {
        double span;
        double f;
        int32_t limit;
    };
    const Case cases[] = {
        {540, 0.5, 5000000}, {90, 0.5, 1100000},  {30, 0.5, 430000},
        {10, 0.5, 170000},   {540, 0, 20000000},  {540, 1, 1200000},  // 1,250,000: the tie goes to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoTownPopulationLimit(Settings(c.span * 2 / 3, c.span / 3), c.f), c.limit) << c.span << " " << c.f;
    EXPECT_EQ(AutoTownPopulationLimit(Settings(0, 0), 0.5), 0);
}

TEST(TownRules, LimitClassesAndThresholds)
{
    TMapSettingsRec s = Settings(360, 180);
    s.TownLimit = -1;
    s.TownDensity = 12;
    EXPECT_EQ(TownPopulationLimit(s), 5000000);
    s.TownLimit = 1000;  // below the smallest class (25,000): raised to it
    EXPECT_EQ(TownPopulationLimit(s), 25000);
    s.TownLimit = 300000;
    EXPECT_EQ(TownPopulationLimit(s), 300000);

    EXPECT_EQ(TownClassPopulation(0), 10000000);
    EXPECT_EQ(TownClassPopulation(14), 100);
    EXPECT_EQ(TownClassPopulation(15), 0);
    EXPECT_EQ(TownClassPopulation(-1), 0);
    // A town with exactly a threshold falls into the next smaller class.
    EXPECT_EQ(TownClassOf(s, 1000001), 1);
    EXPECT_EQ(TownClassOf(s, 1000000), 2);
    EXPECT_EQ(TownClassOf(s, 500001), 2);
    EXPECT_EQ(TownClassOf(s, 10), 6);
    EXPECT_THROW(TownClassLimit(s, 7), RangeError);

    TCityRec town;
    town.Population = 100;
    town.AgglomerationPopulation = 4000000;
    EXPECT_EQ(TownPopulation(s, town), 100);
    s.TownAgglomerations = 1;
    EXPECT_EQ(TownPopulation(s, town), 4000000);
    town.AgglomerationPopulation = 0;
    EXPECT_EQ(TownPopulation(s, town), 100);
}

TEST(TownRules, AgglomerationsAcrossTheDateLineAndThePoles)
{
    EXPECT_DOUBLE_EQ(AgglomerationRadius(4000000), 0.2);
    EXPECT_DOUBLE_EQ(AgglomerationRadius(0), 0);
    EXPECT_DOUBLE_EQ(AgglomerationRadius(-5), 0);
    EXPECT_NEAR(AgglomerationDistance(10, 20, 10.3, 20.4), 0.5, 1e-12);
    EXPECT_NEAR(AgglomerationDistance(179.9, 0, -179.9, 0), 0.2, 1e-9);
    EXPECT_NEAR(AgglomerationDistance(0, -89.9, 180, 89.9), std::sqrt(0.0 + 179.8 * 179.8), 1e-9);
}
