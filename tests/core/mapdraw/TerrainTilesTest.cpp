// The terrain from tiles: a tile file on disk is what a regional map shows, a
// missing one is synthesised from the world grid, a damaged one is set aside;
// and the smoothing passes follow the enlargement.
#include "core/app/Web.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoServer.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/Tiles.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/ColorGradients.h"
#include "core/mapdraw/ElevationBuffer.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/TerrainTiles.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "tools/dev_mirror/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TerrainTiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearGlobalGeoData();
        // The world grid: land of 300 m everywhere.
        for (int32_t r = 1; r <= 1350; ++r)
            for (int32_t c = 1; c <= 2700; ++c)
                TopoGrid(r, c).Height = 300;
        InitMapSettings(settings);
        TMapSettingsRec& s = settings.Rec;
        // 10..20 E, 45..50 N: exactly tile (20, 9) (number 8 x 36 + 20 = 308), at
        // 3 map pixels per world-grid cell: the small tiles.
        s.Extract = TGeoBoundsRec{10, 20, -50, -45};
        s.MapWidth = 225;
        s.MapHeight = 112;
        s.LandSource = 1;
        s.SeaSource = 1;
        s.LandShading = 0;
        s.SeaShading = 0;
        EnsureVegetationData(s);
        root = dir.path() + "/";
        files = std::make_unique<TLocalTileFiles>(root.toStdString());
        cache.SetFileSource(files.get());
    }
    void TearDown() override
    {
        DoneMapSettings(settings);
        ClearGlobalGeoData();
    }

    void WriteSmallHeightTile(int32_t n, const std::vector<int16_t>& codes, const QByteArray& bytes = {})
    {
        TRG picture;
        if (bytes.isEmpty())
            EncodeHeightTile(codes.data(), 0, picture);
        QDir().mkpath(root + "Topo");
        QFile f(root + QString::fromStdString("Topo/" + TileFileName(TTileKind::Heights, 0, n)) + ".F02");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.isEmpty() ? EncodePng(picture) : bytes);
    }

    void Draw()
    {
        raster.Allocate(settings.Rec.MapWidth, settings.Rec.MapHeight, rgkRGB);
        mask.Allocate(settings.Rec.MapWidth, settings.Rec.MapHeight, rgkGrey8);
        ResetVisibleBounds(bounds);
        TTerrainDrawing d{settings.Rec, bounds, {}, {}, {}};
        d.Tiles = &cache;
        DrawTerrainLevels(d, raster, mask, false);
    }

    TMapSettingsHolder settings;
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<TLocalTileFiles> files;
    TTileCache cache;
    TRG raster, mask;
    TGeoBoundsRec bounds{};
};

} // namespace

TEST_F(TerrainTiles, ARegionalMapShowsItsTileFileAndTheGridWithoutIt)
{
    // Without a tile file: synthesised from the grid, 300 m everywhere.
    Draw();
    EXPECT_EQ(raster.GetPixelColor(112, 56), LandGradientColor(settings.Rec, 300));
    EXPECT_DOUBLE_EQ(bounds.LonMin, 10 + 0.5 / 225 * 10);  // pixel centres
    // The tile file: sea of -2000 m in its western half, land of 1500 m in the east.
    std::vector<int16_t> codes(size_t(300) * 150);
    for (int32_t i = 0; i < 150; ++i)
        for (int32_t j = 0; j < 300; ++j)
            codes[size_t(i) * 300 + size_t(j)] = j < 150 ? -2000 : 1500;
    WriteSmallHeightTile(8 * 36 + 20, codes);
    cache.Clear();
    Draw();
    EXPECT_EQ(raster.GetPixelColor(40, 56), WaterGradientColor(settings.Rec, -2000));
    EXPECT_EQ(raster.GetPixelColor(180, 56), LandGradientColor(settings.Rec, 1500));
    EXPECT_EQ(mask.GetPixel8(40, 56), 0);
    EXPECT_EQ(mask.GetPixel8(180, 56), 255);
    // The last column and row are drawn like their neighbours.
    EXPECT_EQ(raster.GetPixelColor(224, 111), raster.GetPixelColor(223, 110));
}

TEST_F(TerrainTiles, ADamagedTileFileIsSetAsideAndTheTileSynthesised)
{
    WriteSmallHeightTile(8 * 36 + 20, {}, QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    Draw();
    EXPECT_EQ(raster.GetPixelColor(112, 56), LandGradientColor(settings.Rec, 300));
    EXPECT_TRUE(QFile::exists(root + "Topo/Topokl308.F02.bad"));
    EXPECT_FALSE(QFile::exists(root + "Topo/Topokl308.F02"));
}

TEST_F(TerrainTiles, ATileFetchedFromTheMirrorIsDrawnAndABrokenOneSynthesised)
{
    StartObjectModule();
    const std::string savedFolder = DataFolder;
    const TWebSettings savedSettings = Web().Settings;
    DataFolder = root.toStdString();
    TLoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    Web().Settings.MakerHost = server.BaseAddress() + "/";
    Web().Settings.AllowPlainHttp = true;
    server.SetReply("/Data/OL20/Path.txt", {200, "01" + server.BaseAddress() + "\n"});
    std::vector<int16_t> codes(size_t(300) * 150, -2000);
    TRG picture;
    EncodeHeightTile(codes.data(), 0, picture);
    const QByteArray png = EncodePng(picture);
    TGeoIndex index(kTileIndexEntries);
    index[0] = {"Topokl308", 2, int32_t(png.size())};
    GeoServer().SetIndex(index);
    TServerTileFiles serverFiles(root.toStdString());
    cache.SetFileSource(&serverFiles);

    // The mirror's tile: sea where the grid has land.
    server.SetReply("/Topo/Topokl308.F02", {200, png.toStdString()});
    ProcessManager->BeginMapRun();
    Draw();
    EXPECT_EQ(raster.GetPixelColor(112, 56), WaterGradientColor(settings.Rec, -2000));
    EXPECT_TRUE(QFile::exists(root + "Topo/Topokl308.F02"));

    // A file of the right size that is not a tile: set aside, the tile synthesised.
    QFile::remove(root + "Topo/Topokl308.F02");
    server.SetReply("/Topo/Topokl308.F02", {200, std::string(size_t(png.size()), 'z')});
    cache.Clear();
    ProcessManager->BeginMapRun();
    Draw();
    EXPECT_EQ(raster.GetPixelColor(112, 56), LandGradientColor(settings.Rec, 300));
    EXPECT_TRUE(QFile::exists(root + "Topo/Topokl308.F02.bad"));

    server.Stop();
    GeoServer().DeleteMirrorList();
    GeoServer().SetIndex({});
    Web().Settings = savedSettings;
    DataFolder = savedFolder;
    StopObjectModule();
}

TEST(SeaSmoothing, PassesFollowTheEnlargement)
{
    struct Case {
        double factor;
        int32_t sea, all;
    };
    const Case cases[] = {{1.4, 0, 0}, {1.5, 1, 0}, {2, 2, 0}, {3.49, 4, 0}, {5.9, 5, 0},
                          {6, 5, 1},   {9, 5, 2},   {59, 5, 6}, {100, 5, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(SeaSmoothingPasses(c.factor), c.sea) << c.factor;
        EXPECT_EQ(TerrainSmoothingPasses(c.factor), c.all) << c.factor;
    }
}

TEST(SeaSmoothing, OnePassMeansTheSeaAndCountsLandAsOneMetreOfSea)
{
    // 5 x 4 cells of land (100 m) with a few sea cells, one of land below sea level
    // (-15100) and one of the code -15000.
    TElevationBuffer e;
    e.AllocElevationBuffer(5, 4);
    for (int32_t y = -1; y <= 4; ++y)
        for (int32_t x = -1; x <= 5; ++x)
            e.WriteElevation(x, y, x < 0 || y < 0 || x > 4 || y > 3 ? 0 : 100);
    e.WriteElevation(1, 0, -9);
    e.WriteElevation(1, 1, -900);
    e.WriteElevation(2, 1, -90);
    e.WriteElevation(2, 2, -15100);
    e.WriteElevation(3, 2, -4000);
    e.WriteElevation(3, 1, -15000);
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    TGeoBoundsRec bounds{};
    TTerrainDrawing d{settings.Rec, bounds, {}, {}, {}};
    d.Threads = 1;
    // Below 1.5 nothing is smoothed.
    SmoothSeaDepths(d, e, 1.4);
    EXPECT_EQ(e.ReadElevation(1, 1), -900);
    // One pass: every sea cell becomes the mean of its nine cells, rounded, with
    // land and the frame counting -1 m; the cells of the pass before are read.
    SmoothSeaDepths(d, e, 1.5);
    struct Case {
        int32_t X, Y;
        int16_t Value;
    };
    const Case cases[] = {
        {1, 0, -112},     // (-3 - 1 - 9 - 1 - 1 - 900 - 90) / 9 = -111.7
        {1, 1, -112},     // the same nine cells but for the frame row
        {2, 1, -2223},    // -15000 counts as sea, -15100 as land: -20003 / 9
        {3, 2, -2122},    // -19096 / 9
        {2, 2, -15100},   // land below sea level is not sea
        {3, 1, -15000},   // nor is the code -15000 itself
        {0, 0, 100},      // land keeps its height
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.ReadElevation(c.X, c.Y), c.Value) << c.X << "," << c.Y;
    DoneMapSettings(settings);
}

TEST_F(TerrainTiles, NearThePoleAnAzimuthalMapFallsBackToTheWorldGrid)
{
    // Small tiles of 1500 m round both poles, the world grid of 300 m: an azimuthal
    // map centred on the pole reads the tiles up to 87 degrees and the grid beyond.
    std::vector<int16_t> codes(size_t(300) * 150, 1500);
    // Tile rows 1 and 2 (and 35 and 36): 80 to 90 degrees.
    for (const int32_t row : {1, 2, 35, 36})
        for (int32_t column = 1; column <= 36; ++column)
            WriteSmallHeightTile((row - 1) * 36 + column, codes);
    TMapSettingsRec& s = settings.Rec;
    s.Projection = AzimuthalEqualAreaProjection;
    s.RotationLon = 0;
    s.RotationLat = -90;
    s.Extract = TGeoBoundsRec{-8, 8, -8, 8};
    s.MapWidth = 360;
    s.MapHeight = 360;
    Draw();
    const TColor grid = LandGradientColor(s, 300), tiles = LandGradientColor(s, 1500);
    // The centre is the pole, about 22.5 pixels a degree: 2.5 degrees out in every
    // direction is the grid's, 3.5 and 7 degrees out the tiles'.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        EXPECT_EQ(raster.GetPixelColor(180, 180), grid);
        EXPECT_EQ(raster.GetPixelColor(180 + 56 * dx, 180 + 56 * dy), grid);
        EXPECT_EQ(raster.GetPixelColor(180 + 79 * dx, 180 + 79 * dy), tiles);
        EXPECT_EQ(raster.GetPixelColor(180 + 157 * dx, 180 + 157 * dy), tiles);
    }
}
