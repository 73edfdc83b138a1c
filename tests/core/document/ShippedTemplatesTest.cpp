// The extract templates that ship in the program folder (written by the
// geodata builder beside the real geodata): every one loads as settings only,
// both folder sets hold every category, and a country, a continent and a pole
// draw their place, a known town on land inside the map. Outside CI they are
// skipped while the real geodata is not built.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/document/ExtractTemplates.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/objects/ObjectList.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/MapRunFixture.h"

namespace {

std::string LoadedFolder;

// The English set in the program folder, the German one beside it (a program
// folder holding "Vorlagen" runs in German).
struct TTemplateSet {
    const char* Root;   // below the program folder
    std::array<const char*, 5> Categories;
};
const TTemplateSet English{"/Templates/Map Extract/",
                           {"World maps", "Continental maps", "National maps", "Pole maps", "Marine charts"}};
const TTemplateSet German{"/../Vorlagen/Kartenausschnitt/",
                          {"Weltkarten", "Kontinentalkarten", "L\xC3\xA4nderkarten", "Polkarten", "Seekarten"}};

QStringList TemplatesIn(const TTemplateSet& set, int category)
{
    const QDir dir(QString(ORMELIND_PROGRAM_DIR) + set.Root + set.Categories[size_t(category)]);
    return dir.entryList({"*.OLR"}, QDir::Files, QDir::Name);
}

class ShippedTemplates : public MapRunFixture {
protected:
    ShippedTemplates() : MapRunFixture(true) {}

    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    void SetUp() override
    {
        MapRunFixture::SetUp();
        if (!HasVectorMapData(ProgramDataFolder()) || TemplatesIn(English, 0).isEmpty()) {
            if (RunningInCI())
                FAIL() << "the real geodata or the templates are missing in " << ORMELIND_PROGRAM_DIR;
            GTEST_SKIP() << "the real geodata is not built (tools/geodata_builder/make_data.sh); skipped";
        }
        LoadVectorMapData(ProgramDataFolder(), LoadedFolder);
    }
    void TearDown() override
    {
        Language = 0;
        MapRunFixture::TearDown();
    }
};

TEST_F(ShippedTemplates, EveryTemplateLoadsAsSettingsOnlyInBothFolderSets)
{
    // The map's objects and edit list stay as they are: a template is settings only.
    MapObjects->AddCopy(*samples::Text("mine"));
    CurrentMapSettings().GenEditList.Add("DSS17");
    std::array<int, 5> counts{};
    for (const TTemplateSet* set : {&English, &German}) {
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(set->Categories[size_t(c)]);
            const QStringList files = TemplatesIn(*set, c);
            EXPECT_FALSE(files.isEmpty());
            if (set == &English)
                counts[size_t(c)] = int(files.size());
            else
                EXPECT_EQ(int(files.size()), counts[size_t(c)]) << "both folder sets hold every template";
            for (const QString& file : files) {
                const std::string path =
                    std::string(ORMELIND_PROGRAM_DIR) + set->Root + set->Categories[size_t(c)] + "/" + file.toStdString();
                EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 6864) << path;
                TMapSettingsHolder s;
                InitMapSettings(s);
                s.GenEditList.Add("IST4711");
                s.Rec.MapWidth = -1;
                ASSERT_TRUE(TExtractTemplates::LoadTemplate(s, path)) << path;
                EXPECT_EQ(s.GenEditList.Lines(), std::vector<std::string>{"IST4711"}) << path;
                EXPECT_GE(std::min(s.Rec.MapWidth, s.Rec.MapHeight), 250) << path;
                EXPECT_LE(std::max(s.Rec.MapWidth, s.Rec.MapHeight), 1000) << path;
                EXPECT_LT(s.Rec.Extract.LonMin, s.Rec.Extract.LonMax) << path;
                EXPECT_LT(s.Rec.Extract.LatMin, s.Rec.Extract.LatMax) << path;
                EXPECT_LE(s.Rec.Projection, 5) << path;
                EXPECT_EQ(s.Rec.FitToExtract, 1) << path;
                DoneMapSettings(s);
            }
        }
        // The templates window lists them under the category names of its language.
        Language = set == &German ? 1 : 0;
        ExtractTemplatesFolder = std::string(ORMELIND_PROGRAM_DIR) + set->Root;
        ExtractTemplates().Reset();
        ExtractTemplates().FillTree();
        ASSERT_EQ(ExtractTemplates().Categories().size(), 5u);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(ExtractTemplates().Categories()[size_t(c)].Name, set->Categories[size_t(c)]);
            EXPECT_EQ(int(ExtractTemplates().Categories()[size_t(c)].Names.size()), counts[size_t(c)]);
        }
        ExtractTemplates().Reset();
    }
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(CurrentGenEditList().Lines(), std::vector<std::string>{"DSS17"});
    std::printf("shipped templates: %d world maps, %d continental maps, %d national maps, %d pole maps, "
                "%d marine charts\n",
                counts[0], counts[1], counts[2], counts[3], counts[4]);
}

TEST_F(ShippedTemplates, ACountryAContinentAndAPoleDrawTheirPlace)
{
    struct Case {
        const TTemplateSet* set;
        int category;
        const char* name;
        double lon, lat;            // a town of the place, on land
        double awayLon, awayLat;    // a town far off, not on the map
    };
    const Case cases[] = {
        {&English, 2, "Germany", 13.40, 52.52, -3.70, 40.42},               // Berlin; Madrid
        {&German, 2, "Deutschland", 9.99, 53.55, 2.35, 48.86},              // Hamburg; Paris
        {&English, 2, "Italy", 14.28, 37.57, 2.35, 48.86},                  // Enna in Sicily; Paris
        {&English, 1, "Europe", 2.35, 48.86, -74.0, 40.7},                  // Paris; New York
        {&English, 1, "South America", -58.38, -34.60, -77.04, 38.90},      // Buenos Aires; Washington
        {&English, 3, "North Pole", 33.08, 68.97, 31.24, 30.04},            // Murmansk; Cairo
        {&German, 3, "S\xC3\xBC" "dpol", 0.0, -85.0, 174.78, -41.29},       // near the pole; Wellington
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(ORMELIND_PROGRAM_DIR) + c.set->Root + c.set->Categories[size_t(c.category)] +
                                 "/" + c.name + ".OLR";
        ASSERT_TRUE(TExtractTemplates::LoadTemplate(CurrentMapSettings(), path)) << path;
        // Drawn smaller, in the template's proportions.
        const double f = 300.0 / std::max(Rec().MapWidth, Rec().MapHeight);
        Rec().MapWidth = std::max(1, int32_t(std::lround(Rec().MapWidth * f)));
        Rec().MapHeight = std::max(1, int32_t(std::lround(Rec().MapHeight * f)));
        TRGImage view;
        ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
        int32_t x = 0, y = 0;
        ASSERT_TRUE(PixelOf(c.lon, c.lat, x, y)) << "the town lies off the map";
        const TRG& mask = TopoLayer().MaskOf(MainSlot);
        ASSERT_EQ(mask.Width(), Rec().MapWidth);
        EXPECT_GE(mask.GetPixel8(x, y), 128) << "the town is not on land at " << x << ", " << y;
        int32_t gx = 0, gy = 0;
        ASSERT_TRUE(GeoToMapPixel(c.lon, -c.lat, gx, gy));
        EXPECT_NEAR(gx, x, 2);
        EXPECT_NEAR(gy, y, 2);
        EXPECT_FALSE(PixelOf(c.awayLon, c.awayLat, x, y)) << "the far town is on the map: the extract is too wide";
    }
}

} // namespace
