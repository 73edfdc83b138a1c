// The terrain from tiles: a tile file on disk is what a regional map shows, a
// missing one is synthesised from the world grid, a damaged one is set aside;
// and the smoothing passes follow the enlargement.
#include "core/services/Web.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoServer.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/Tiles.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/ColorGradients.h"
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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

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

namespace {

// The fixture's tile files, counting on which threads they are asked for.
class TWatchedTileFiles : public TLocalTileFiles {
public:
    using TLocalTileFiles::TLocalTileFiles;
    bool EnsureFile(const std::string& folder, std::string& name) override
    {
        {
            std::lock_guard<std::mutex> lock(m);
            ensuredOn.insert(std::this_thread::get_id());
        }
        return TLocalTileFiles::EnsureFile(folder, name);
    }
    TAtHand FileAtHand(const std::string& folder, std::string& name) const override
    {
        std::lock_guard<std::mutex> lock(m);
        lookedOn.insert(std::this_thread::get_id());
        return TLocalTileFiles::FileAtHand(folder, name);
    }
    mutable std::mutex m;
    std::set<std::thread::id> ensuredOn;
    mutable std::set<std::thread::id> lookedOn;
};

// The same files, none of them to be read ahead: every tile is loaded the way a
// drawing on one thread loads it through the cache, one after the other.
class TCallerOnlyTileFiles : public TLocalTileFiles {
public:
    using TLocalTileFiles::TLocalTileFiles;
    TAtHand FileAtHand(const std::string&, std::string&) const override { return TAtHand::AskCaller; }
};

void ExpectSameSlots(const TTileCache& a, const TTileCache& b, const char* what)
{
    for (int32_t res = 0; res <= 1; ++res) {
        EXPECT_EQ(a.CurrentSlot(res), b.CurrentSlot(res)) << what;
        for (int32_t i = 1; i <= TTileCache::kSlots; ++i) {
            const TTileCache::TSlot &p = a.Slot(res, i), &q = b.Slot(res, i);
            EXPECT_EQ(p.Column, q.Column) << what << ": slot " << i;
            EXPECT_EQ(p.Row, q.Row) << what << ": slot " << i;
            EXPECT_EQ(p.Number, q.Number) << what << ": slot " << i;
            EXPECT_EQ(p.Colours, q.Colours) << what << ": slot " << i;
            if (p.Column != 0) {
                EXPECT_TRUE(p.Heights == q.Heights) << what << ": slot " << i;
                if (p.Colours)
                    EXPECT_TRUE(p.Cells == q.Cells) << what << ": slot " << i;
            }
        }
    }
}

} // namespace

// Twelve tiles and more, loaded ahead on worker threads: the map, its mask and the
// cache (slots, order, current tile) end as one thread leaves them, and as they
// do when every tile is loaded through the cache one after the other, whether a
// tile comes from its file, is synthesised for want of one or replaces a damaged
// file (set aside on the calling thread), with colours and across the pole, and
// whether the cache held some of the tiles before. Only the calling thread asks
// the file source to make a file available.
TEST_F(TerrainTiles, TilesLoadedOnEveryCoreGiveWhatOneCoreGives)
{
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c) {
            TopoGrid(r, c).Height = int16_t((r * 7 + c * 3) % 900 - 300);
            VegGrid(r, c) = TVegCell{uint8_t(r), uint8_t(c), uint8_t(r + c), uint8_t(c * 3), uint8_t(r * 5), 77};
        }
    VegGridLoaded = true;
    // Tile files with a pattern of their own for the tiles of 0..40 E, 40..55 N
    // (rows 8..10, columns 19..22), but for 9 x 36 + 21 (none: synthesised) and
    // 8 x 36 + 20 (damaged); colour files for a few of them.
    const int32_t damaged = 8 * 36 + 20, missing = 9 * 36 + 21;
    auto writeDamaged = [&] { WriteSmallHeightTile(damaged, {}, QByteArray("\x89PNG\r\n\x1a\n broken", 16)); };
    for (int32_t row = 7; row <= 11; ++row)
        for (int32_t col = 18; col <= 23; ++col) {
            const int32_t n = (row - 1) * 36 + col;
            if (n == damaged || n == missing)
                continue;
            std::vector<int16_t> codes(size_t(300) * 150);
            for (size_t i = 0; i < codes.size(); ++i)
                codes[i] = int16_t(int32_t((i * 13 + size_t(n) * 101) % 4000) - 1500);
            WriteSmallHeightTile(n, codes);
            if (col % 2 == 0) {
                std::vector<TVegCell> cells(codes.size());
                for (size_t i = 0; i < cells.size(); ++i)
                    cells[i] = TVegCell{uint8_t(i), uint8_t(n), uint8_t(i / 300), uint8_t(i * 7), uint8_t(n * 3), 9};
                for (const bool satellite : {false, true}) {
                    TRG picture;
                    EncodeColourTile(cells.data(), 0, satellite, picture);
                    const TTileKind kind = satellite ? TTileKind::Satellite : TTileKind::Vegetation;
                    QDir().mkpath(root + "Veg");
                    QFile f(root + QString::fromStdString("Veg/" + TileFileName(kind, 0, n)) + ".F02");
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(EncodePng(picture));
                }
            }
        }
    struct Case {
        const char* what;
        TGeoBoundsRec extract;
        double rotLat;
        int32_t w, h;
        uint8_t land;
        // Of the colour words and the mask of the drawing: fixed to the bit.
        const char* digest;
    };
    const Case cases[] = {
        {"heights", {0, 40, -55, -40}, 0, 450, 169, 1,
         "a012c742d46974c36fb34a684f0e5efb89544029696714da2018f9afac1a9f7c"},
        {"colours", {0, 40, -55, -40}, 0, 450, 169, 2,
         "10e76c361bff645b0f9bac84bcad69e5cbe125da08e40dfe382d73118f580e3b"},
        // Near the pole, the rotation 40 degrees beyond it: every tile row comes
        // back from across the pole, turned.
        {"across the pole", {-20, 20, -88, -73}, -40, 450, 169, 1,
         "2d6c0dfb86f69dc1197e3db1f9765a4975e854b93e669f9cfab6627e1485a0f5"},
    };
    for (const Case& c : cases) {
        TMapSettingsRec& s = settings.Rec;
        s.Extract = c.extract;
        s.RotationLat = c.rotLat;
        s.MapWidth = c.w;
        s.MapHeight = c.h;
        s.LandSource = c.land;
        s.LandShading = 3;
        s.SeaShading = 3;
        EnsureVegetationData(s);
        TWatchedTileFiles oneFiles(root.toStdString()), manyFiles(root.toStdString());
        TCallerOnlyTileFiles serialFiles(root.toStdString());
        TTileCache oneCache(&oneFiles), manyCache(&manyFiles), serialCache(&serialFiles);
        struct TPicture {
            TRG Raster, Mask;
            TGeoBoundsRec Bounds{};
        };
        auto draw = [&](TTileCache& tiles, int32_t threads, TPicture& out) {
            writeDamaged();
            out.Raster.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
            out.Mask.Allocate(s.MapWidth, s.MapHeight, rgkGrey8);
            ResetVisibleBounds(out.Bounds);
            TTerrainDrawing d{s, out.Bounds, {}, {}, {}};
            d.Tiles = &tiles;
            d.Threads = threads;
            DrawTerrainLevels(d, out.Raster, out.Mask, false);
            EXPECT_TRUE(QFile::exists(root + "Topo/Topokl308.F02.bad")) << c.what;
        };
        auto expectSame = [&](const TPicture& a, const TPicture& b, const char* when) {
            for (int32_t y = 0; y < s.MapHeight; ++y) {
                ASSERT_EQ(std::memcmp(a.Raster.RGBRow(y), b.Raster.RGBRow(y), size_t(s.MapWidth) * 4), 0)
                    << c.what << ", " << when << ": row " << y;
                ASSERT_EQ(std::memcmp(a.Mask.Row8(y), b.Mask.Row8(y), size_t(s.MapWidth)), 0)
                    << c.what << ", " << when << ": mask row " << y;
            }
            EXPECT_EQ(std::memcmp(&a.Bounds, &b.Bounds, sizeof a.Bounds), 0) << c.what;
        };
        TPicture serial, one, many, oneAgain, manyAgain;
        draw(serialCache, 1, serial);
        draw(oneCache, 1, one);
        draw(manyCache, 7, many);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int32_t y = 0; y < s.MapHeight; ++y) {
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(one.Raster.RGBRow(y)), qsizetype(s.MapWidth) * 4));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(one.Mask.Row8(y)), s.MapWidth));
        }
        EXPECT_EQ(hash.result().toHex().toStdString(), c.digest) << c.what;
        expectSame(serial, one, "tiles loaded one after the other");
        expectSame(one, many, "first drawing");
        ExpectSameSlots(serialCache, oneCache, c.what);
        ExpectSameSlots(oneCache, manyCache, c.what);
        // Drawn again: some tiles come from the cache, the rest are loaded anew.
        draw(oneCache, 1, oneAgain);
        draw(manyCache, 7, manyAgain);
        expectSame(one, oneAgain, "one core again");
        expectSame(one, manyAgain, "again");
        ExpectSameSlots(oneCache, manyCache, c.what);
        // The tiles were decoded on the workers; made available on the caller only.
        for (const std::thread::id on : manyFiles.ensuredOn)
            EXPECT_EQ(on, std::this_thread::get_id()) << c.what;
        EXPECT_GT(manyFiles.lookedOn.size(), 1u) << c.what;
        // Not a picture that agrees trivially: the files' patterns and the grid's.
        std::set<uint32_t> colours;
        for (int32_t y = 0; y < s.MapHeight; y += 2)
            for (int32_t x = 0; x < s.MapWidth; x += 2)
                colours.insert(one.Raster.RGBRow(y)[x]);
        EXPECT_GT(colours.size(), 100u) << c.what;
    }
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
