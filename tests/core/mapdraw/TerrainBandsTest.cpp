// The terrain pass on every core: the rows drawn in bands on worker threads give
// the picture, mask, alpha, drawn bounds and outline coverage of one thread, bit
// for bit; and the band runner joins in row order, stops on Cancel and passes an
// error in a band to the caller.
#include "core/geodata/GeoData.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "tests/support/GeoDataFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<TEdgeCoverageTable> EmptyCoverage()
{
    auto t = std::make_unique<TEdgeCoverageTable>();
    for (auto& row : t->Rows)
        for (auto& e : row)
            e = {TEdgeCoverageTable::EmptyColumn, 1.0f};
    return t;
}

struct TDrawn {
    TRG Raster, Mask;
    TGeoBoundsRec Bounds{};
    std::unique_ptr<TEdgeCoverageTable> Coverage = EmptyCoverage();
    int Reports = 0;
    TTileCache Tiles;  // its own, so that both drawings load the same tiles
};

void Draw(const TMapSettingsRec& s, int32_t threads, TDrawn& out)
{
    out.Raster.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
    out.Mask.Allocate(s.MapWidth, s.MapHeight, rgkGrey8);
    ResetVisibleBounds(out.Bounds);
    TTerrainDrawing d{s, out.Bounds, [&](const std::string&, double) { ++out.Reports; }, {}, {}};
    d.Coverage = out.Coverage.get();
    d.CoverageToAlpha = true;
    d.Threads = threads;
    d.Tiles = &out.Tiles;
    DrawTerrainLevels(d, out.Raster, out.Mask, true);
}

void ExpectSame(TDrawn& a, TDrawn& b, const std::string& what)
{
    const int32_t w = a.Raster.Width(), h = a.Raster.Height();
    int differ = 0;
    for (int32_t y = 0; y < h && differ < 5; ++y) {
        if (std::memcmp(a.Raster.RGBRow(y), b.Raster.RGBRow(y), size_t(w) * 4) != 0 ||
            std::memcmp(a.Mask.Row8(y), b.Mask.Row8(y), size_t(w)) != 0) {
            ADD_FAILURE() << what << ": row " << y << " differs";
            ++differ;
        }
        const uint8_t* aa = a.Raster.ExistingAlphaRow(y);
        const uint8_t* ba = b.Raster.ExistingAlphaRow(y);
        ASSERT_EQ(aa == nullptr, ba == nullptr) << what;
        if (aa && std::memcmp(aa, ba, size_t(w)) != 0) {
            ADD_FAILURE() << what << ": alpha of row " << y << " differs";
            ++differ;
        }
    }
    EXPECT_EQ(std::memcmp(&a.Bounds, &b.Bounds, sizeof a.Bounds), 0)
        << what << ": bounds " << a.Bounds.LonMin << " " << a.Bounds.LonMax << " " << a.Bounds.LatMin << " "
        << a.Bounds.LatMax << " against " << b.Bounds.LonMin << " " << b.Bounds.LonMax << " " << b.Bounds.LatMin
        << " " << b.Bounds.LatMax;
    EXPECT_EQ(std::memcmp(a.Coverage.get(), b.Coverage.get(), sizeof(TEdgeCoverageTable)), 0) << what;
    EXPECT_EQ(a.Reports, b.Reports) << what;
}

class TerrainBands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string data = FixtureDataFolder();
        LoadTopoGrid(data);
        LoadVegGrid(data);
        LoadWinkelInverseTable(data);
        LoadWinkelOutlineTable(data);
    }
    static void TearDownTestSuite() { ClearGlobalGeoData(); }
    void SetUp() override { InitMapSettings(settings); }
    void TearDown() override
    {
        DoneMapSettings(settings);
        EnsureVegetationData(0, 0);
    }
    TMapSettingsHolder settings;
};

} // namespace

TEST_F(TerrainBands, EveryCoreDrawsWhatOneCoreDraws)
{
    struct Case {
        const char* what;
        uint8_t projection;
        TGeoBoundsRec extract;
        double rotLon, rotLat;
        int32_t w, h;
        uint8_t land;
        bool plain = false;  // the fixture world is plain there: no check of the picture
    };
    const Case cases[] = {
        {"plate carree, past the date line", 0, {-200, 170, -80, 85}, 0, 0, 301, 157, 2},
        {"plate carree, rotated across the pole", 0, {-60, 60, -30, 30}, 40, -75, 240, 120, 1},
        {"winkel tripel world", 1, {-180, 180, -90, 90}, 0, 0, 360, 183, 2},
        {"the times", 2, {-180, 180, -90, 90}, 30, 0, 333, 170, 1},
        {"equidistant conic", 3, {-180, 180, -90, 90}, 0, -40, 300, 150, 2},
        {"azimuthal equal-area", 4, {-80, 80, -80, 80}, 10, -30, 200, 200, 1},
        {"orthographic globe", 5, {-90, 90, -90, 90}, -20, -35, 211, 211, 2},
        // At the scale of the tiles (the coast and the depression of the fixture
        // world): about 8 map pixels per cell of the 8' grid,
        // cross-faded with the level below.
        {"regional map at tile level", 0, {22, 34, -49, -43}, 0, 0, 700, 350, 1},
        {"small tiles", 0, {22, 34, -49, -43}, 0, 0, 150, 75, 2},
        // Large tiles enlarged 7 times: the sea and then all terrain smoothed.
        {"large tiles, smoothed", 0, {29, 30.5, -45.75, -45}, 0, 0, 320, 160, 1},
        // A globe near the pole: small tiles within 8 degrees of it, the world grid within 3.
        {"globe at tile level near the pole", 5, {-6, 6, -6, 6}, 20, -84, 300, 300, 2, true},
    };
    for (const Case& c : cases) {
        TMapSettingsRec& s = settings.Rec;
        s.Projection = c.projection;
        s.Extract = c.extract;
        s.RotationLon = c.rotLon;
        s.RotationLat = c.rotLat;
        s.MapWidth = c.w;
        s.MapHeight = c.h;
        s.LandSource = c.land;
        s.SeaSource = 1;
        s.LandShading = 3;
        s.SeaShading = 3;
        EnsureVegetationData(s);
        TDrawn one, many;
        Draw(s, 1, one);
        Draw(s, 7, many);
        ExpectSame(one, many, c.what);
        // Not a picture that would agree trivially: land and sea, and on the curved
        // outlines rows that enter and leave the world.
        if (c.plain)
            continue;
        std::set<uint32_t> colours;
        for (int32_t y = 0; y < c.h; y += 3)
            for (int32_t x = 0; x < c.w; x += 3)
                colours.insert(one.Raster.RGBRow(y)[x]);
        EXPECT_GT(colours.size(), 20u) << c.what;
        if (ProjectionTraitsOf(c.projection).CurvedOutline)
            EXPECT_NE(one.Coverage->Row(c.h / 8)[1].X, TEdgeCoverageTable::EmptyColumn) << c.what;
    }
}

// The two world-grid levels of a cross-fade on a projected map invert each
// pixel once between them: the picture and mask are still the two levels drawn
// each by itself and blended, and the drawn bounds those of the first.
TEST_F(TerrainBands, ACrossFadeIsItsTwoLevelsDrawnApartAndBlended)
{
    struct Case {
        const char* what;
        uint8_t projection;
        TGeoBoundsRec extract;
        int32_t w, h;
    };
    // 0.16 and 0.5 map pixels per cell of the 2700 grid: in the bands of levels 0 and 1.
    const Case cases[] = {
        {"orthographic globe, levels 0 and -1", 5, {-90, 90, -90, 90}, 216, 216},
        {"winkel tripel, levels 1 and 0", 1, {-180, 180, -90, 90}, 1350, 680},
        {"equidistant conic unshaded, levels 0 and -1", 3, {-180, 180, -90, 90}, 432, 216},
    };
    for (const Case& c : cases) {
        TMapSettingsRec& s = settings.Rec;
        s.Projection = c.projection;
        s.Extract = c.extract;
        s.RotationLon = 15;
        s.RotationLat = -20;
        s.MapWidth = c.w;
        s.MapHeight = c.h;
        s.LandSource = 1;
        s.SeaSource = 1;
        s.LandShading = c.projection == 3 ? 0 : 3;
        s.SeaShading = c.projection == 3 ? 0 : 3;
        EnsureVegetationData(s);
        const TTerrainLevel level = ChooseTerrainLevel(s);
        ASSERT_TRUE(level.CrossFade) << c.what;
        ASSERT_LE(level.Level, 1) << c.what;
        TDrawn faded;
        Draw(s, 7, faded);
        // Each level by itself, with bounds of its own, the outline coverage of
        // both in one table as the cross-fade keeps it.
        auto alone = [&](int32_t which, TDrawn& out, TEdgeCoverageTable* coverage) {
            out.Raster.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
            out.Mask.Allocate(s.MapWidth, s.MapHeight, rgkGrey8);
            ResetVisibleBounds(out.Bounds);
            TTerrainDrawing d{s, out.Bounds, {}, {}, {}};
            d.Coverage = coverage;
            d.CoverageToAlpha = true;
            d.Threads = 3;
            (which == 1 ? DrawTerrainFromGrid2700 : which == 0 ? DrawTerrainFromGrid900 : DrawTerrainFromGrid300)(
                d, out.Raster, out.Mask);
        };
        TDrawn fine, coarse;
        alone(level.Level, fine, fine.Coverage.get());
        alone(level.Level - 1, coarse, fine.Coverage.get());
        WeightedSumRG(fine.Raster, coarse.Raster, level.CoarserWeight, level.T);
        WeightedSumRG8(fine.Mask, coarse.Mask, level.CoarserWeight, level.T);
        fine.Reports = faded.Reports;
        ExpectSame(faded, fine, c.what);
        EXPECT_EQ(std::memcmp(&fine.Bounds, &coarse.Bounds, sizeof fine.Bounds), 0) << c.what;
    }
}

TEST(RowBands, JoinsInRowOrderOnTheCallingThread)
{
    const auto caller = std::this_thread::get_id();
    std::vector<int32_t> drawnRows(200, 0);
    std::vector<std::pair<int32_t, int32_t>> joins;
    RunRowBands(
        -1, 198, 6,
        [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>&) {
            for (int32_t y = y0; y <= y1; ++y)
                ++drawnRows[size_t(y + 1)];
        },
        [&](int32_t y0, int32_t y1, int32_t band) {
            EXPECT_TRUE(std::this_thread::get_id() == caller);
            EXPECT_EQ(band, int32_t(joins.size()));
            joins.emplace_back(y0, y1);
            return true;
        });
    for (int32_t n : drawnRows)
        EXPECT_EQ(n, 1);
    ASSERT_FALSE(joins.empty());
    EXPECT_EQ(joins.front().first, -1);
    EXPECT_EQ(joins.back().second, 198);
    for (size_t k = 1; k < joins.size(); ++k)
        EXPECT_EQ(joins[k].first, joins[k - 1].second + 1);
    EXPECT_EQ(int32_t(joins.size()), RowBandCount(-1, 198, 6));
}

TEST(RowBands, CancelStopsTheBandsAndAnErrorReachesTheCaller)
{
    for (int32_t threads : {1, 4}) {
        std::mutex m;
        int32_t drawn = 0;
        int joined = 0;
        // Rows that take a while, so that Cancel comes long before the last one.
        RunRowBands(
            0, 1999, threads,
            [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>& stop) {
                for (int32_t y = y0; y <= y1 && !stop; ++y) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    std::lock_guard<std::mutex> lock(m);
                    ++drawn;
                }
            },
            [&](int32_t, int32_t, int32_t) { return ++joined < 2; });
        EXPECT_EQ(joined, 2) << threads;
        EXPECT_LT(drawn, 1000) << threads;

        // The first error in row order is the one raised, on the calling thread.
        try {
            RunRowBands(
                0, 999, threads,
                [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>&) {
                    if (y0 <= 500 && 500 <= y1)
                        throw RangeError("round");
                    if (y0 <= 900 && 900 <= y1)
                        throw std::runtime_error("later");
                },
                [&](int32_t, int32_t, int32_t) { return true; });
            ADD_FAILURE() << "no error";
        } catch (const RangeError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << threads << ": " << e.what();
        }
    }
}

// The passes run on kept threads: a band may itself run a pass (whose bands then
// wait for threads of their own) while passes of other threads run as well, and
// each pass ends with all its rows drawn exactly once.
TEST(RowBands, PassesInsideBandsAndOnSeveralThreadsAllEnd)
{
    const int32_t outer = 40, inner = 64;
    const auto pass = [&](std::vector<std::atomic<int32_t>>& drawn) {
        RunRowBands(
            0, outer - 1, 8,
            [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>&) {
                for (int32_t y = y0; y <= y1; ++y)
                    RunRowBands(
                        0, inner - 1, 8,
                        [&, y](int32_t x0, int32_t x1, int32_t, const std::atomic<bool>&) {
                            for (int32_t x = x0; x <= x1; ++x)
                                ++drawn[size_t(y * inner + x)];
                        },
                        [](int32_t, int32_t, int32_t) { return true; });
            },
            [](int32_t, int32_t, int32_t) { return true; });
    };
    std::vector<std::vector<std::atomic<int32_t>>> drawn;
    for (int32_t k = 0; k < 3; ++k)
        drawn.emplace_back(size_t(outer * inner));
    {
        std::vector<std::thread> callers;
        for (int32_t k = 0; k < 3; ++k)
            callers.emplace_back([&, k] { pass(drawn[size_t(k)]); });
        for (std::thread& t : callers)
            t.join();
    }
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t i = 0; i < outer * inner; ++i)
            ASSERT_EQ(drawn[size_t(k)][size_t(i)].load(), 1) << k << " " << i;
}
