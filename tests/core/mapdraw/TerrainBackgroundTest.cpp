#include "core/geodata/GeoData.h"
#include "core/geodata/GridReduction.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/ColorGradients.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TColor Rgb(int r, int g, int b) { return RGBRecToColor(MakeRGBRec(r, g, b)); }

// World grids with land (1000 m) west of the date line's opposite meridian and
// sea (-3000 m) east of it.
class HalfLandWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearGlobalGeoData();
        for (int32_t r = 1; r <= 1350; ++r)
            for (int32_t c = 1; c <= 2700; ++c)
                TopoGrid(r, c).Height = c <= 1350 ? 1000 : -3000;
        ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
        ReduceTopoGrid3x(TopoGridMedium, TopoGridSmall);
        InitMapSettings(settings);
        Rec().MapWidth = 360;
        Rec().MapHeight = 180;
        ResetVisibleBounds(bounds);
    }
    void TearDown() override
    {
        DoneMapSettings(settings);
        ClearGlobalGeoData();
    }
    TMapSettingsRec& Rec() { return settings.Rec; }

    TTerrainDrawing Drawing()
    {
        TTerrainDrawing d{settings.Rec, bounds, {}, {}, {}, {}};
        d.ReportProgress = [this](const std::string& text, double percent) {
            texts.push_back(text);
            percents.push_back(percent);
            if (cancelAfterReports > 0 && int(texts.size()) >= cancelAfterReports)
                cancelled = true;
        };
        d.Cancelled = [this] { return cancelled; };
        d.SetProgressSubRange = [this](bool on, double from, double to) {
            ranges.push_back(on ? std::to_string(int(from)) + ".." + std::to_string(int(to)) : "off");
        };
        d.Coverage = coverage.get();
        d.Threads = threads;
        return d;
    }

    void Allocate()
    {
        raster.Allocate(Rec().MapWidth, Rec().MapHeight, rgkRGB);
        mask.Allocate(Rec().MapWidth, Rec().MapHeight, rgkGrey8);
    }

    TMapSettingsHolder settings;
    TGeoBoundsRec bounds{};
    TRG raster, mask;
    std::vector<std::string> texts;
    std::vector<double> percents;
    std::vector<std::string> ranges;
    int cancelAfterReports = 0;
    bool cancelled = false;
    int32_t threads = 0;
    std::unique_ptr<TEdgeCoverageTable> coverage = EmptyCoverage();

    static std::unique_ptr<TEdgeCoverageTable> EmptyCoverage()
    {
        auto t = std::make_unique<TEdgeCoverageTable>();
        for (auto& row : t->Rows)
            for (auto& e : row)
                e = {TEdgeCoverageTable::EmptyColumn, 1.0f};
        return t;
    }
    int CoverageEntries(int32_t y) const
    {
        int n = 0;
        for (int k = 0; k < TEdgeCoverageTable::EntriesPerRow; ++k)
            n += coverage->Row(y)[k].X != TEdgeCoverageTable::EmptyColumn;
        return n;
    }
    int CoverageEntries() const
    {
        int n = 0;
        for (int32_t y = TEdgeCoverageTable::FirstRow; y <= TEdgeCoverageTable::LastRow; ++y)
            n += CoverageEntries(y);
        return n;
    }
};

} // namespace

TEST(TerrainLevel, EachBoundBelongsToTheCoarserLevel)
{
    struct Case { double x; int level; double t; bool fade; };
    for (const Case c : {Case{0.05, -1, 1, false}, Case{1.0 / 12, -1, 1, false}, Case{0.1, 0, (0.1 - 1.0 / 12) * 12, true},
                         Case{0.2, 0, 1, false}, Case{0.25, 0, 1, false}, Case{0.26, 1, 0, true},
                         Case{0.5, 1, 0.5, true}, Case{1, 1, 1, false}, Case{1.5, 2, 0.5, true}, Case{3, 2, 1, false},
                         Case{4, 2, 1, false}, Case{6, 3, 0.5, true}, Case{16, 3, 1, false}, Case{17, 4, 0, false}})
    {
        const TTerrainLevel l = ChooseTerrainLevel(c.x);
        EXPECT_EQ(l.Level, c.level) << c.x;
        EXPECT_NEAR(l.T, c.t, 1e-12) << c.x;
        EXPECT_NEAR(l.CoarserWeight, 1 - c.t, 1e-12) << c.x;
        EXPECT_EQ(l.CrossFade, c.fade) << c.x;
    }
}

TEST(TerrainLevel, GridCellsFollowTheRotation)
{
    int32_t c = 10, r = 5;
    WrapGridCell(c, r, 300, 150, 180, 0);  // half way round the world
    EXPECT_EQ(c, 160);
    EXPECT_EQ(r, 5);
    c = 200, r = 5;
    WrapGridCell(c, r, 300, 150, 180, 0);
    EXPECT_EQ(c, 50);
    c = 0, r = 1;
    WrapGridCell(c, r, 300, 150, 0, 0);  // one turn only
    EXPECT_EQ(c, 300);
    // Across the north pole: mirrored row, column half way round.
    c = 10, r = 0;
    WrapGridCell(c, r, 300, 150, 0, 0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 160);
    c = 200, r = 151;
    WrapGridCell(c, r, 300, 150, 0, 0);
    EXPECT_EQ(r, 150);
    EXPECT_EQ(c, 50);
    // A rotation of 30 degrees south moves 25 rows of the 150.
    c = 10, r = 140;
    WrapGridCell(c, r, 300, 150, 0, 30);
    EXPECT_EQ(r, 2 * 150 + 1 - 165);
    EXPECT_EQ(c, 160);
}

TEST(TerrainLevel, VisibleBoundsWrapAtTheDateLine)
{
    TGeoBoundsRec b;
    ResetVisibleBounds(b);
    EXPECT_EQ(b.LonMin, 180);
    EXPECT_EQ(b.LonMax, -180);
    ExtendVisibleBounds(b, 10, 20);
    ExtendVisibleBounds(b, 30, -5);
    EXPECT_EQ(b.LonMin, 10);
    EXPECT_EQ(b.LonMax, 30);
    EXPECT_EQ(b.LatMin, -5);
    EXPECT_EQ(b.LatMax, 20);
    ExtendVisibleBounds(b, -190, 95);
    EXPECT_EQ(b.LonMin, -180);
    EXPECT_EQ(b.LonMax, 170);
    EXPECT_EQ(b.LatMax, 90);
    ExtendVisibleBounds(b, 200, -100);
    EXPECT_EQ(b.LonMax, 180);
    EXPECT_EQ(b.LonMin, -180);
    EXPECT_EQ(b.LatMin, -90);
}

TEST_F(HalfLandWorld, GridPassColoursLandSeaAndMask)
{
    Allocate();
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    DrawTerrainFromGrid2700(Drawing(), raster, mask);
    EXPECT_EQ(raster.GetPixelColor(90, 90), Rgb(0, 128, 0));
    EXPECT_EQ(raster.GetPixelColor(270, 90), Rgb(0, 0, 128));
    EXPECT_EQ(raster.GetPixelColor(0, 0), Rgb(0, 128, 0));
    EXPECT_EQ(mask.GetPixel8(90, 90), 255);
    EXPECT_EQ(mask.GetPixel8(270, 90), 0);
    // Pixel centres: half a degree inside the extract.
    EXPECT_EQ(bounds.LonMin, -179.5);
    EXPECT_EQ(bounds.LonMax, 179.5);
    EXPECT_EQ(bounds.LatMin, -89.5);
    EXPECT_EQ(bounds.LatMax, 89.5);
    // Without shading no frame is computed (the bounds stay at the pixel centres),
    // and a map without a curved outline keeps no coverage.
    EXPECT_EQ(CoverageEntries(), 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "(" + Translate("steTerrain") + ")");
    // Every 10000 / width = 27 rows: rows 0, 27, .. 162 report (y x 100 + 100) / (h + 1).
    ASSERT_EQ(percents.size(), 7u);
    EXPECT_DOUBLE_EQ(percents[0], 100.0 / 181);
    EXPECT_DOUBLE_EQ(percents[6], (162 * 100 + 100) / 181.0);
}

TEST_F(HalfLandWorld, CoastPixelsMixLandAndSeaByFraction)
{
    Rec().Extract = TGeoBoundsRec{-180.5, 179.5, -90, 90};
    Allocate();
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    DrawTerrainFromGrid2700(Drawing(), raster, mask);
    // Pixel 180 is centred on longitude 0, half way between a land and a sea cell;
    // a pixel spans more than a cell, so the coast is coded as half land.
    EXPECT_EQ(raster.GetPixelColor(180, 90), Rgb(0, 64, 64));
    EXPECT_EQ(mask.GetPixel8(180, 90), 128);
    EXPECT_EQ(mask.GetPixel8(178, 90), 255);
}

TEST_F(HalfLandWorld, RotationByHalfTheWorldSwapsLandAndSea)
{
    Allocate();
    Rec().RotationLon = 180;
    DrawTerrainFromGrid300(Drawing(), raster, mask);
    EXPECT_EQ(raster.GetPixelColor(90, 90), Rgb(0, 0, 128));
    EXPECT_EQ(raster.GetPixelColor(270, 90), Rgb(0, 128, 0));
}

TEST_F(HalfLandWorld, ShadingComputesTheFrameAndShadesTheSecondPass)
{
    Allocate();
    Rec().LandShading = 3;
    Rec().SeaShading = 3;
    Rec().LandSource = 1;
    DrawTerrainFromGrid900(Drawing(), raster, mask);
    // Flat ground: no shade, the colour of the gradient.
    EXPECT_EQ(raster.GetPixelColor(90, 90), LandGradientColor(Rec(), 1000));
    EXPECT_EQ(raster.GetPixelColor(270, 90), Rgb(0, 0, 128));
    // The coast faces east down to the sea floor: darkened land.
    const TRGBRec coast = ColorToRGBRec(raster.GetPixelColor(179, 90));
    const TRGBRec inland = ColorToRGBRec(LandGradientColor(Rec(), 1000));
    EXPECT_LT(coast.R + coast.G + coast.B, inland.R + inland.G + inland.B);
    // The frame half a pixel beyond the edges widens the bounds past the date line.
    EXPECT_EQ(bounds.LonMin, -180);
    EXPECT_EQ(bounds.LonMax, 180);
    Rec().Projection = 1;
    DrawTerrainFromGrid900(Drawing(), raster, mask);
    EXPECT_EQ(texts.front(), "(" + Translate("steTerrainShading") + ")");
    EXPECT_EQ(texts.back(), "(" + Translate("steShading") + ")");
    EXPECT_DOUBLE_EQ(percents.back(), 162 * 100 / 179.0);
}

TEST_F(HalfLandWorld, CancelStopsThePassAndTheShadingAfterOneRow)
{
    Allocate();
    raster.Fill(Rgb(1, 2, 3));
    Rec().LandShading = 3;
    cancelAfterReports = 1;
    threads = 1;  // on more cores other bands may already have drawn further rows
    DrawTerrainFromGrid2700(Drawing(), raster, mask);
    // The frame row and row 0 of the terrain pass, then one row of the shading pass.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "(" + Translate("steShading") + ")");
    EXPECT_EQ(raster.GetPixelColor(90, 100), Rgb(1, 2, 3));
}

TEST_F(HalfLandWorld, CrossFadeMixesTheLevelWithTheCoarserOne)
{
    // 0.5 pixels per world-grid cell: level 1 (2700 grid) at t = 0.5 over the 900 grid.
    Rec().MapWidth = 1350;
    Rec().MapHeight = 100;
    Rec().LandSource = 1;
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    // Land rising to the east on the 2700 grid only: the coarser grids are made
    // from it, so give the finest grid a stripe that the reduction averages.
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c)
            TopoGrid(r, c).Height = int16_t(c % 3 == 0 ? 3000 : 0);
    ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
    ReduceTopoGrid3x(TopoGridMedium, TopoGridSmall);
    Allocate();
    TRG fine, fineMask, coarse, coarseMask;
    fine.Allocate(1350, 100, rgkRGB);
    fineMask.Allocate(1350, 100, rgkGrey8);
    coarse.Allocate(1350, 100, rgkRGB);
    coarseMask.Allocate(1350, 100, rgkGrey8);
    DrawTerrainFromGrid2700(Drawing(), fine, fineMask);
    DrawTerrainFromGrid900(Drawing(), coarse, coarseMask);
    ranges.clear();
    DrawTerrainLevels(Drawing(), raster, mask, true);
    EXPECT_EQ(ranges, (std::vector<std::string>{"0..75", "75..100", "off"}));
    int differing = 0;
    for (int x = 0; x < 1350; x += 7) {
        const TRGBRec f = ColorToRGBRec(fine.GetPixelColor(x, 50));
        const TRGBRec c = ColorToRGBRec(coarse.GetPixelColor(x, 50));
        const TRGBRec m = ColorToRGBRec(raster.GetPixelColor(x, 50));
        EXPECT_EQ(m.G, int(std::nearbyint(c.G * 0.5 + f.G * 0.5))) << x;
        differing += f.G != c.G;
    }
    EXPECT_GT(differing, 0);
    // Without cross-fade the level alone.
    ranges.clear();
    DrawTerrainLevels(Drawing(), raster, mask, false);
    EXPECT_EQ(ranges, (std::vector<std::string>{"off"}));
    for (int x = 0; x < 1350; x += 7)
        EXPECT_EQ(raster.GetPixelColor(x, 50), fine.GetPixelColor(x, 50)) << x;
}

#include "core/geodata/HeightInterpolation.h"
#include "core/mapdraw/TerrainColors.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"

namespace {

// The sampling rule written out step by step for one pixel of the 900 grid: grid
// position, cell split, rotation wrap of each corner, the grid's index rules, the
// interpolation with the pixel size as mode value.
int16_t ReferenceSample900(const TMapSettingsRec& s, int32_t w, int32_t h, int32_t x, int32_t y)
{
    const TGeoBoundsRec& e = s.Extract;
    double lon = e.LonMin + (x + 0.5) / w * (e.LonMax - e.LonMin);
    double lat = e.LatMin + (y + 0.5) / h * (e.LatMax - e.LatMin);
    if (s.Projection != 0) {
        double coverage = 1;
        InverseProjectPixel(lon, lat, coverage, (e.LonMin + e.LonMax) / 2, (e.LatMin + e.LatMax) / 2,
                            e.LonMax - e.LonMin, e.LatMax - e.LatMin, DegreesPerPixelFactor(e, w, h), true,
                            s.RotationLat, s.Projection);
    }
    double fx = (lon + 180) / 360 * 900, fy = (lat + 90) / 180 * 450;
    int32_t c1, c2, r1, r2;
    SplitCellPosition(fx, int32_t(std::trunc(fx)) + 1, c1, c2);
    SplitCellPosition(fy, int32_t(std::trunc(fy)) + 1, r1, r2);
    int32_t cs[4] = {c1, c2, c1, c2}, rs[4] = {r1, r1, r2, r2};
    int16_t v[4];
    for (int i = 0; i < 4; ++i) {
        WrapGridCell900(cs[i], rs[i], s);
        WrapMediumGridColumn(cs[i]);
        ClampMediumGridRow(rs[i]);
        v[i] = TopoGridMedium(rs[i], cs[i]);
    }
    return InterpolateHeight(v[0], v[1], v[2], v[3], fx, fy, DegreesPerPixelFactor(s.Extract, w, h), 0.4);
}

// Heights that change from cell to cell, land and sea mixed, under a 90 x 60 map.
class StripedWorld : public HalfLandWorld {
protected:
    void SmallMapOnStripedWorld()
    {
        for (int32_t r = 1; r <= 1350; ++r)
            for (int32_t c = 1; c <= 2700; ++c)
                TopoGrid(r, c).Height = int16_t((c * 7 + r * 13) % 4000 - 1500);
        ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
        Rec().MapWidth = 90;
        Rec().MapHeight = 60;
    }
};

} // namespace

TEST_F(StripedWorld, RotatedMapsSampleAcrossThePoles)
{
    SmallMapOnStripedWorld();
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    Rec().RotationLon = 37;
    Rec().RotationLat = -65;  // the top rows reach over the north pole
    Rec().Extract = TGeoBoundsRec{-100, 80, -60, 60};
    Allocate();
    DrawTerrainFromGrid900(Drawing(), raster, mask);
    const TTerrainPalette palette(Rec(), 1);
    for (int32_t y = 0; y < 60; y += 3)
        for (int32_t x = 0; x < 90; x += 7) {
            const int16_t v = ReferenceSample900(Rec(), 90, 60, x, y);
            EXPECT_EQ(raster.GetPixelColor(x, y), palette.TerrainColor(v, TVegCell{})) << x << "," << y;
            EXPECT_EQ(mask.GetPixel8(x, y), LandFractionByte(v)) << x << "," << y;
        }
}

TEST_F(StripedWorld, ProjectedMapsSampleWhereTheInverseProjectionPoints)
{
    SmallMapOnStripedWorld();
    Rec().LandShading = 0;
    Rec().SeaShading = 0;
    Rec().RotationLon = -120;
    Rec().RotationLat = -40;
    Rec().Extract = TGeoBoundsRec{-60, 60, -50, 30};
    for (uint8_t projection : {2, 3, 4}) {
        Rec().Projection = projection;
        Allocate();
        DrawTerrainFromGrid900(Drawing(), raster, mask);
        for (int32_t y = 0; y < 60; y += 3)
            for (int32_t x = 0; x < 90; x += 7)
                EXPECT_EQ(mask.GetPixel8(x, y), LandFractionByte(ReferenceSample900(Rec(), 90, 60, x, y)))
                    << "projection " << int(projection) << " at " << x << "," << y;
    }
}
