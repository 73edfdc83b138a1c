// The builder's extract templates from synthetic borders and towns: the part of
// a country around its capital, a country across the date line, codes without
// a state, the automatic projection at its bound, and both folder sets written
// as settings-only documents that show their place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

#include "TemplateStep.h"
#include "core/document/MapDocument.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"

namespace {

TTemplateBorder Border(const char* left, const char* right, std::vector<std::pair<double, double>> points)
{
    TTemplateBorder b;
    b.Left = left;
    b.Right = right;
    b.Points = std::move(points);
    return b;
}

TTemplatePlace Place(const char* country, const char* iso, double lon, double lat, bool capital = false)
{
    return TTemplatePlace{country, iso, lon, lat, capital};
}

const TExtractTemplate* Find(const std::vector<TExtractTemplate>& all, const std::string& english)
{
    for (const TExtractTemplate& t : all)
        if (t.English == english)
            return &t;
    return nullptr;
}

// Whether a true position (north positive) falls inside the extract of the settings.
bool Shows(const TMapSettingsRec& s, double lon, double lat)
{
    double x = std::remainder(lon - s.RotationLon, 360.0), y = -lat - s.RotationLat;
    const TGeoBoundsRec& e = s.Extract;
    ProjectGeoPoint(x, y, s.Projection, (e.LonMin + e.LonMax) / 2, (e.LatMin + e.LatMax) / 2, e.LonMax - e.LonMin,
                    e.LatMax - e.LatMin, s.RotationLat);
    if (s.Projection == PlateCarreeProjection)
        for (double shift : {0.0, 360.0, -360.0})
            if (x + shift >= e.LonMin && x + shift <= e.LonMax && y >= e.LatMin && y <= e.LatMax)
                return true;
    return x >= e.LonMin && x <= e.LonMax && y >= e.LatMin && y <= e.LatMax;
}

class TemplateStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectModule();   // documents are read into the program's object model
        english = {{"AL", {"Alpland", "Alpland"}}, {"BO", {"Borduria", "Borduria"}}, {"ZZ", {"Islandia", "Islandia"}},
                   {"FJ", {"Fiji / East", "Fiji / East"}}};
        german = {{"AL", {"Alpenland", "Alpenland"}}, {"BO", {"Bordurien", "Bordurien"}},
                  {"ZZ", {"Inselland", "Inselland"}}, {"FJ", {"Fidschi", "Fidschi"}}};
        // Alpland borders Borduria along 10 E from 45 N to 48 N; its capital at
        // 8 E 46 N, a town at 6 E 44 N and an overseas territory at 60 W 5 N.
        borders = {Border("ALP", "BOR", {{10, 45}, {10, 46.5}, {10, 48}}),
                   Border("FJI", "XXX", {{179, -17}, {179.5, -16.5}}),
                   Border("KAB", "ALP", {{9, 47}, {9.5, 47.2}})};
        places = {Place("ALP", "AL", 8, 46, true), Place("ALP", "AL", 6, 44), Place("ALP", "AL", -60, 5),
                  Place("BOR", "AL", 16, 48), Place("BOR", "BO", 14, 47, true), Place("BOR", "BO", 18, 49),
                  Place("FJI", "FJ", -179.5, -16.8, true), Place("FJI", "FJ", 178.4, -18.1),
                  Place("KAB", "-99", 9.2, 47.1)};
    }
    void TearDown() override { StopObjectModule(); }

    TCountryNames english, german;
    std::vector<TTemplateBorder> borders;
    std::vector<TTemplatePlace> places;
};

TEST_F(TemplateStep, TheAutomaticProjectionChangesAtASpanSumOf200)
{
    EXPECT_EQ(AutomaticProjection(120, 79.999), AzimuthalEqualAreaProjection);
    EXPECT_EQ(AutomaticProjection(120, 80), PlateCarreeProjection);
    EXPECT_EQ(AutomaticProjection(150, 80), PlateCarreeProjection);
    EXPECT_EQ(AutomaticProjection(10, 5), AzimuthalEqualAreaProjection);
}

TEST_F(TemplateStep, ACountryIsThePartAroundItsCapitalWithItsBordersAndTowns)
{
    const std::vector<TExtractTemplate> all = BuildExtractTemplates(borders, places, english, german);
    const TExtractTemplate* alp = Find(all, "Alpland");
    ASSERT_NE(alp, nullptr);
    EXPECT_EQ(alp->Category, 3);
    EXPECT_EQ(alp->German, "Alpenland");
    // The box of 6..10 E, 44..48 N widened by a twentieth (at least half a degree);
    // the overseas town stays out.
    EXPECT_NEAR(alp->West, 5.5, 1e-9);
    EXPECT_NEAR(alp->East, 10.5, 1e-9);
    EXPECT_NEAR(alp->South, 43.5, 1e-9);
    EXPECT_NEAR(alp->North, 48.5, 1e-9);
    EXPECT_EQ(alp->Projection, AzimuthalEqualAreaProjection);
    // Across the date line: west above east; a name without folder separators.
    const TExtractTemplate* fiji = Find(all, "Fiji - East");
    ASSERT_NE(fiji, nullptr);
    EXPECT_GT(fiji->West, fiji->East);
    EXPECT_NEAR(fiji->West, 178.4 - 0.5, 1e-9);
    EXPECT_NEAR(fiji->East, -179.5 + 0.5, 1e-9);
    // Most of its towns tell a country's code, not the first.
    const TExtractTemplate* bor = Find(all, "Borduria");
    ASSERT_NE(bor, nullptr);
    EXPECT_EQ(bor->German, "Bordurien");
    // Codes that name no state, and states without a land border, get none.
    EXPECT_EQ(Find(all, "Islandia"), nullptr);
    int national = 0;
    for (const TExtractTemplate& t : all)
        national += t.Category == 3;
    EXPECT_EQ(national, 3);   // Alpland, Borduria, Fiji
    // Every category has templates, each with both names.
    for (int c = 1; c <= 5; ++c) {
        int n = 0;
        for (const TExtractTemplate& t : all)
            if (t.Category == c) {
                ++n;
                EXPECT_FALSE(t.English.empty());
                EXPECT_FALSE(t.German.empty());
            }
        EXPECT_GT(n, 0) << "category " << c;
    }
}

TEST_F(TemplateStep, BothFolderSetsHoldSettingsOnlyDocumentsThatShowTheirPlace)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::vector<TExtractTemplate> all = BuildExtractTemplates(borders, places, english, german);
    const std::array<int32_t, 5> counts = WriteExtractTemplates(all, root);
    EXPECT_EQ(counts[2], 3);
    struct Case {
        const char* english;
        const char* german;
        const char* category;
        const char* kategorie;
        double lon, lat;          // shown
        double awayLon, awayLat;  // not shown (a world map shows everything: none)
    };
    constexpr double None = 1000;
    const Case cases[] = {
        {"Alpland", "Alpenland", "National maps", "L\xC3\xA4nderkarten", 8, 46, -60, 5},
        {"Fiji - East", "Fidschi", "National maps", "L\xC3\xA4nderkarten", 179.9, -17, 170, -17},
        {"Europe", "Europa", "Continental maps", "Kontinentalkarten", 2.35, 48.86, -74, 40.7},
        {"North Pole", "Nordpol", "Pole maps", "Polkarten", 33.08, 68.97, 31.24, 30.04},
        {"South Pole", "S\xC3\xBC" "dpol", "Pole maps", "Polkarten", 0, -85, 174.78, -41.29},
        {"Pacific Ocean", "Pazifischer Ozean", "Marine charts", "Seekarten", -155.6, 19.6, 0, 0},
        {"World (The Times)", "Welt (The Times)", "World maps", "Weltkarten", 179, 60, None, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        for (const std::string& path : {root + "/Templates/Map Extract/" + c.category + "/" + c.english + ".OLR",
                                       root + "/Vorlagen/Kartenausschnitt/" + c.kategorie + "/" + c.german + ".OLR"}) {
            EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 6864) << path;
            TMapSettingsHolder s;
            InitMapSettings(s);
            ASSERT_TRUE(LoadMapDocument(s, path, false)) << path << ": " << LastMapDocumentError();
            EXPECT_TRUE(Shows(s.Rec, c.lon, c.lat)) << path;
            if (c.awayLat != None) {
                EXPECT_FALSE(Shows(s.Rec, c.awayLon, c.awayLat)) << path;
            }
            EXPECT_EQ(s.Rec.FitToExtract, 1);
            EXPECT_EQ(s.Rec.FixedSize, 0);
            EXPECT_EQ(std::max(s.Rec.MapWidth, s.Rec.MapHeight), 1000);
            // A marine chart shows the depths of the sea and the graticule over plain land.
            if (std::string(c.category) == "Marine charts") {
                EXPECT_EQ(s.Rec.SeaSource, 1);
                EXPECT_EQ(s.Rec.GridVisible, 1);
                EXPECT_EQ(s.Rec.LandSource, 0);
            }
            DoneMapSettings(s);
        }
    }
}

} // namespace
