// Tiles and the tile cache: numbering with the rotation and the pole flip, the
// nine slots per resolution, lookups across tile edges and poles, the gap
// filling of large height tiles, damaged files, and the synthesis of missing
// tiles from the world grid and from small tiles.
#include "core/geodata/GeoData.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/TileSynthesis.h"
#include "core/geodata/Tiles.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A world grid whose heights tell the cell: row x 10 + column mod 7 on land.
void NumberedWorld()
{
    ClearGlobalGeoData();
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c)
            TopoGrid(r, c).Height = int16_t(r * 3 + c % 7);
}

void WriteTile(const QString& root, TTileKind kind, int32_t res, int32_t n, const TRG& picture, const char* ext = ".F02")
{
    QDir().mkpath(root + QString::fromStdString(TileFolder(kind)));
    QFile f(root + QString::fromStdString(TileFolder(kind) + TileFileName(kind, res, n)) + ext);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodePng(picture));
}

void WriteHeightTile(const QString& root, int32_t res, int32_t n, const std::vector<int16_t>& codes)
{
    TRG picture;
    EncodeHeightTile(codes.data(), res, picture);
    WriteTile(root, TTileKind::Heights, res, n, picture);
}

class TileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NumberedWorld();
        root = dir.path() + "/";
        files = std::make_unique<TLocalTileFiles>(root.toStdString());
        cache.SetFileSource(files.get());
        cache.BeginDrawing(0, 0, false);
    }
    void TearDown() override { ClearGlobalGeoData(); }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<TLocalTileFiles> files;
    TTileCache cache;
};

} // namespace

TEST(Tiles, NumbersFollowTheRotationAndFlipAcrossThePoles)
{
    struct Case {
        int32_t a, b;
        double rotLon, rotLat;
        int32_t number;
        bool flip;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1, false},
        {36, 36, 0, 0, 1296, false},
        {5, 35, 0, 10, (36 - 1) * 36 + 23, true},  // row 37 comes back as row 36, half way round
        {35, 1, 30, 0, 2, false},                  // column 38 wraps to 2
        {20, 1, 0, -5, 2, true},                   // row 0 becomes row 1, column 20 - 18
        {3, 2, -25, 0, 36 + 1, false},             // round(-2.5) = -2 (halves to even): column 1
    };
    for (const Case& c : cases) {
        bool flip = !c.flip;
        EXPECT_EQ(TileNumber(c.a, c.b, c.rotLon, c.rotLat, flip), c.number) << c.a << "," << c.b;
        EXPECT_EQ(flip, c.flip) << c.a << "," << c.b;
    }
    for (int32_t n = 1; n <= kTileCount; ++n) {
        int32_t col, row;
        TileColRowFromNumber(n, col, row);
        bool flip;
        ASSERT_EQ(TileNumber(col, row, 0, 0, flip), n);
    }
    EXPECT_EQ(TileFileName(TTileKind::Heights, 1, 123), "Topogr123");
    EXPECT_EQ(TileFileName(TTileKind::Satellite, 0, 7), "Satkl7");
    EXPECT_EQ(TileFolder(TTileKind::Vegetation), "Veg/");
}

TEST(Tiles, HeightCodesSurviveTheirPicturesAndWrongPicturesAreRefused)
{
    std::vector<int16_t> codes(size_t(300) * 150);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = int16_t(int32_t(i * 37 % 65536) - 32768);
    codes[0] = -9999;
    codes[1] = -15050;
    TRG picture;
    EncodeHeightTile(codes.data(), 0, picture);
    std::vector<int16_t> back(codes.size());
    ASSERT_TRUE(DecodeHeightTile(picture, 0, false, back.data()));
    EXPECT_EQ(back, codes);
    // Mirrored: the last row first.
    ASSERT_TRUE(DecodeHeightTile(picture, 0, true, back.data()));
    EXPECT_EQ(back[0], codes[size_t(149) * 300]);
    // Wrong size, wrong kind, blue in a height pixel.
    EXPECT_FALSE(DecodeHeightTile(picture, 1, false, back.data()));
    TRG grey;
    grey.Allocate(300, 150, rgkGrey8);
    EXPECT_FALSE(DecodeHeightTile(grey, 0, false, back.data()));
    picture.RGBRow(75)[10] |= 1;
    EXPECT_FALSE(DecodeHeightTile(picture, 0, false, back.data()));
}

TEST_F(TileCacheTest, TenTilesKeepTheCurrentOneAndTheSevenLatestWithOneSlotFree)
{
    cache.SelectTile(0, 10, 10);
    const int32_t current = cache.CurrentSlot(0);
    // Nine more tiles to the east, each reached from the current tile.
    for (int32_t k = 1; k <= 9; ++k)
        cache.GetTileHeight(0, 75, 300 * k + 1, false);
    std::set<int32_t> cached;
    int freeSlots = 0;
    for (int32_t s = 1; s <= TTileCache::kSlots; ++s) {
        const TTileCache::TSlot& slot = cache.Slot(0, s);
        if (slot.Column == 0 && slot.Row == 0)
            ++freeSlots;
        else
            cached.insert(slot.Column);
    }
    EXPECT_EQ(freeSlots, 1);
    EXPECT_EQ(cache.CurrentSlot(0), current);
    EXPECT_EQ(cached, (std::set<int32_t>{10, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(TileCacheTest, LookupsAcrossEdgesReachTheNeighboursAndClampAtThePoles)
{
    // Synthesised from the numbered grid: small tile (C, R) pixel (i, j) lies in grid
    // row R0 x 37.5 + (i - 1) div 4 + 1 and column C0 x 75 + (j - 1) div 4 + 1, near enough.
    cache.SelectTile(0, 2, 1);
    const int16_t own = cache.GetTileHeight(0, 1, 1, false);
    EXPECT_EQ(cache.GetTileHeight(0, 0, 1, false), own) << "row 0 of a top tile clamps to row 1";
    EXPECT_EQ(cache.GetTileHeight(0, -40, 1, false), own);
    // Column 0 is the last column of the tile to the west.
    const int16_t west = cache.GetTileHeight(0, 5, 0, false);
    cache.SelectTile(0, 1, 1);
    EXPECT_EQ(cache.ReadCurrentTile(0, 5, 300), west);
    // Row 151 of a tile is row 1 of the tile below it.
    cache.SelectTile(0, 4, 6);
    const int16_t below = cache.GetTileHeight(0, 151, 30, false);
    cache.SelectTile(0, 4, 7);
    EXPECT_EQ(cache.ReadCurrentTile(0, 1, 30), below);
    // West of column 1 the world goes on at column 36.
    cache.SelectTile(0, 1, 8);
    const int16_t acrossDateLine = cache.GetTileHeight(0, 20, -1, false);
    cache.SelectTile(0, 36, 8);
    EXPECT_EQ(cache.ReadCurrentTile(0, 20, 299), acrossDateLine);
}

TEST_F(TileCacheTest, AcrossAPoleLoadedAndSynthesisedTilesFaceTheSameWay)
{
    // A drawing rotated by 5 degrees northwards: view row 1 is beyond the pole.
    cache.BeginDrawing(0, -5, false);
    // View tile (3, 1) is tile (21, 1) seen upside down, synthesised.
    cache.SelectTile(0, 3, 1);
    EXPECT_TRUE(cache.PoleFlip());
    const TTileCache::TSlot synthesised = cache.Slot(0, cache.CurrentSlot(0));
    EXPECT_EQ(synthesised.Number, 21);
    // The same tile from its file, north up in the file.
    std::vector<int16_t> northUp(size_t(300) * 150);
    SynthesizeTopoFromGrid(0, 21, northUp.data());
    SmoothTopoTile(northUp.data(), 300, 150, kSmoothSmallFromGrid);
    WriteHeightTile(root, 0, 21, northUp);
    TTileCache fromFile(files.get());
    fromFile.BeginDrawing(0, -5, false);
    fromFile.SelectTile(0, 3, 1);
    EXPECT_EQ(fromFile.Slot(0, fromFile.CurrentSlot(0)).Heights, synthesised.Heights);
    // Upside down: the view's first row is the file's last.
    EXPECT_EQ(synthesised.Heights[0], northUp[size_t(149) * 300]);
    // Looking north from view row 2 with pole wrap reaches the flipped tile too.
    cache.SelectTile(0, 3, 2);
    EXPECT_EQ(cache.GetTileHeight(0, 0, 7, true), synthesised.Heights[size_t(149) * 300 + 6]);
}

TEST_F(TileCacheTest, NoDataCellsOfLargeTilesTakeSeaDepthsFromTheSmallTiles)
{
    const int32_t n = 5 * 36 + 10;
    std::vector<int16_t> large(size_t(1200) * 600, 100);
    for (int32_t j = 0; j < 1200; ++j) {
        large[size_t(300) * 1200 + size_t(j)] = -9999;  // a row in the middle
        large[size_t(j)] = -9999;                       // the first row, next to the tile to the north
    }
    WriteHeightTile(root, 1, n, large);
    // The small tile of the same place: sea of -400 m in its western half, land in the east.
    std::vector<int16_t> small(size_t(300) * 150);
    for (int32_t i = 0; i < 150; ++i)
        for (int32_t j = 0; j < 300; ++j)
            small[size_t(i) * 300 + size_t(j)] = j < 150 ? -400 : 800;
    WriteHeightTile(root, 0, n, small);
    // The tile to the north is missing: its zeros count as land.
    int32_t col, row;
    TileColRowFromNumber(n, col, row);
    cache.SelectTile(1, col, row);
    const auto& h = cache.Slot(1, cache.CurrentSlot(1)).Heights;
    auto at = [&](int32_t i, int32_t j) { return h[size_t(i - 1) * 1200 + size_t(j - 1)]; };
    EXPECT_EQ(at(301, 100), -400) << "deep inside the small tile's sea";
    EXPECT_EQ(at(301, 1100), -1) << "beside small-tile land: shallow sea";
    EXPECT_EQ(at(300, 100), 100) << "cells with data are kept";
    // Row 1 samples y = 0.625, between the missing northern tile (row 0) and row 1:
    // 0.375 x -1 + 0.625 x -400 = -250.4.
    EXPECT_EQ(at(1, 100), -250);
}

TEST_F(TileCacheTest, DamagedOrWronglySizedFilesAreSetAsideAndTheTileSynthesised)
{
    std::vector<int16_t> expected(size_t(300) * 150);
    SynthesizeTopoFromGrid(0, 40, expected.data());
    SmoothTopoTile(expected.data(), 300, 150, kSmoothSmallFromGrid);
    // Not a picture at all.
    QDir().mkpath(root + "Topo");
    QFile bad(root + "Topo/Topokl40.F02");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // A picture of the large size where the small one belongs.
    TRG wrong;
    std::vector<int16_t> largeCodes(size_t(1200) * 600, 7);
    EncodeHeightTile(largeCodes.data(), 1, wrong);
    WriteTile(root, TTileKind::Heights, 0, 41, wrong);

    int32_t col, row;
    TileColRowFromNumber(40, col, row);
    cache.SelectTile(0, col, row);
    EXPECT_EQ(cache.Slot(0, cache.CurrentSlot(0)).Heights, expected);
    EXPECT_FALSE(QFile::exists(root + "Topo/Topokl40.F02"));
    EXPECT_TRUE(QFile::exists(root + "Topo/Topokl40.F02.bad"));
    cache.SelectTile(0, col + 1, row);
    EXPECT_NE(cache.Slot(0, cache.CurrentSlot(0)).Heights[0], 7);
    EXPECT_TRUE(QFile::exists(root + "Topo/Topokl41.F02.bad"));
}

TEST(TileSynthesis, SamplingPositionsOfTheBuilders)
{
    NumberedWorld();
    std::vector<int16_t> tile(size_t(300) * 150);
    // Tile 1: pixel (1, 1) samples 0.625, 0.625: all four corners are grid cell (1, 1);
    // pixels 1..4 of row 1 share that value.
    SynthesizeTopoFromGrid(0, 1, tile.data());
    EXPECT_EQ(tile[0], TopoGrid(1, 1).Height);
    EXPECT_EQ(tile[3], tile[0]);
    // Pixel (1, 5) samples x = 1.625: between columns 1 and 2 at 0.625.
    EXPECT_EQ(tile[4], int16_t(std::nearbyint(0.375 * TopoGrid(1, 1).Height + 0.625 * TopoGrid(1, 2).Height)));
    // Tile 37 (tile row 1): y = 38.125, so rows 38 and 39 at 0.125 (x = 0.625 clamps
    // both columns to 1).
    SynthesizeTopoFromGrid(0, 37, tile.data());
    const double v = 0.875 * TopoGrid(38, 1).Height + 0.125 * TopoGrid(39, 1).Height;
    EXPECT_EQ(tile[0], int16_t(std::nearbyint(v)));
    // Tile 36 (the last column): the last pixels clamp to column 2700, nothing from column 1.
    SynthesizeTopoFromGrid(0, 36, tile.data());
    EXPECT_EQ(tile[299], TopoGrid(1, 2700).Height);
    ClearGlobalGeoData();
}

// Grids that step steeply by row and column, so that a sampling position off by a
// fraction of a cell shows in the result.
void SteppedWorld()
{
    ClearGlobalGeoData();
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c) {
            TopoGrid(r, c).Height = int16_t((r % 50) * 100 + (c % 50) * 10);
            VegGrid(r, c) = TVegCell{uint8_t((r % 2) * 160), uint8_t((c % 2) * 160), uint8_t(200 - (r % 2) * 96),
                                     uint8_t(40 + (c % 2) * 64), uint8_t(250 - (r % 2) * 240), uint8_t(17)};
        }
}

TEST(TileSynthesis, LargeTilesFromTheGridSampleTheirBlocksAtSixteenths)
{
    SteppedWorld();
    std::vector<int16_t> heights(size_t(1200) * 600);
    std::vector<TVegCell> colours(size_t(1200) * 600);
    auto at = [](int32_t i, int32_t j) { return size_t(i - 1) * 1200 + size_t(j - 1); };
    // Tile 37 starts at grid row 38.5: pixel (1, 1) samples x = 0.5625 (both columns
    // clamp to 1), y = 38.0625, so rows 38 and 39 at a sixteenth.
    SynthesizeTopoFromGrid(1, 37, heights.data());
    EXPECT_EQ(heights[at(1, 1)], 3810 + 6);             // 3810 + 100 x 0.0625 = 3816.25
    EXPECT_EQ(heights[at(16, 16)], heights[at(1, 1)]);  // one block, one sample
    // Pixel (1, 17) is the next block: columns 1 and 2 at 0.5625.
    EXPECT_EQ(heights[at(1, 17)], 3822);                // 3810 + 5.625 + 6.25 = 3821.875
    // Pixel (17, 1): row y = 39.0625.
    EXPECT_EQ(heights[at(17, 1)], 3910 + 6);

    SynthesizeColoursFromGrid(1, 37, colours.data());
    // Rows 38 (even) and 39 (odd) at 0.0625; column 1 (odd) alone.
    EXPECT_EQ(colours[at(1, 1)], (TVegCell{10, 160, 194, 104, 235, 17}));
    // Pixel (1, 17): columns 1 and 2 at 0.5625, the column channels at 0.4375 of 160 / 64.
    EXPECT_EQ(colours[at(1, 17)], (TVegCell{10, 70, 194, 68, 235, 17}));
    ClearGlobalGeoData();
}

TEST(TileSynthesis, UpsamplersSampleTheSmallTileAtFiveEighths)
{
    std::vector<int16_t> small(size_t(300) * 150);
    std::vector<TVegCell> smallColours(small.size());
    for (int32_t r = 1; r <= 150; ++r)
        for (int32_t c = 1; c <= 300; ++c) {
            small[size_t(r - 1) * 300 + size_t(c - 1)] = int16_t(r * 100 + c * 10);
            smallColours[size_t(r - 1) * 300 + size_t(c - 1)] =
                TVegCell{uint8_t((r % 2) * 160), uint8_t((c % 2) * 160), uint8_t(9), uint8_t(r % 2 ? 0 : 80),
                         uint8_t(c % 2 ? 0 : 240), uint8_t(255)};
        }
    std::vector<int16_t> large(size_t(1200) * 600);
    std::vector<TVegCell> largeColours(large.size());
    auto at = [](int32_t i, int32_t j) { return size_t(i - 1) * 1200 + size_t(j - 1); };
    UpsampleTopoTile(small.data(), large.data());
    struct Case {
        int32_t i, j;
        int16_t height;
    };
    const Case cases[] = {
        {1, 1, 110},        // 0.625, 0.625: row and column clamp to 1
        {4, 4, 110},        // the same 4 x 4 block
        {1, 5, 116},        // x = 1.625: 110 + 10 x 0.625 = 116.25
        {5, 1, 172},        // y = 1.625: 110 + 62.5 = 172.5, a tie, to even
        {6, 6, 179},        // 110 + 6.25 + 62.5 = 178.75
        {600, 1200, 17959}, // x = 299.625, y = 149.625: 17890 + 6.25 + 62.5
        {600, 1196, 17949}, // x = 298.625
    };
    for (const Case& c : cases)
        EXPECT_EQ(large[at(c.i, c.j)], c.height) << c.i << "," << c.j;

    UpsampleColourTile(smallColours.data(), largeColours.data());
    EXPECT_EQ(largeColours[at(1, 1)], (TVegCell{160, 160, 9, 0, 0, 255}));
    // Pixel (6, 6): rows 1 and 2, columns 1 and 2 at 0.625 each.
    EXPECT_EQ(largeColours[at(6, 6)], (TVegCell{60, 60, 9, 50, 150, 255}));
}

TEST(TileSynthesis, SmoothingKeepsTheBorderAndLandBelowSeaLevel)
{
    std::vector<int16_t> tile(size_t(5) * 4, -100);
    tile[size_t(1) * 5 + 1] = -15100;  // 100 m below sea level among sea of -100 m
    tile[0] = 500;
    SmoothTopoTile(tile.data(), 5, 4, 1);
    EXPECT_EQ(tile[0], 500) << "the border is kept";
    // (500 + 8 x -100) / 9 = -33.3 with the decoded -100 among them: below sea level.
    EXPECT_EQ(tile[size_t(1) * 5 + 1], -15033);
    // A neighbour below sea level makes the mean land below sea level too.
    EXPECT_EQ(tile[size_t(1) * 5 + 2], -15100);
    EXPECT_EQ(tile[size_t(2) * 5 + 3], -100);
}

namespace {

// Small colour tiles whose vegetation and satellite colours tell the cell.
std::vector<TVegCell> NumberedColourCells()
{
    std::vector<TVegCell> cells(size_t(300) * 150);
    for (int32_t i = 0; i < 150; ++i)
        for (int32_t j = 0; j < 300; ++j)
            cells[size_t(i) * 300 + size_t(j)] = TVegCell{uint8_t(i), uint8_t(j % 256), uint8_t(200),
                                                          uint8_t(255 - i), uint8_t(j / 2), uint8_t(77)};
    return cells;
}

// Writes both small colour tiles of tile n; the cells written, and the tile's place.
std::vector<TVegCell> WriteColourTiles(const QString& root, int32_t n, int32_t& col, int32_t& row)
{
    const std::vector<TVegCell> cells = NumberedColourCells();
    TRG veg, sat;
    EncodeColourTile(cells.data(), 0, false, veg);
    EncodeColourTile(cells.data(), 0, true, sat);
    WriteTile(root, TTileKind::Vegetation, 0, n, veg);
    WriteTile(root, TTileKind::Satellite, 0, n, sat);
    TileColRowFromNumber(n, col, row);
    return cells;
}

} // namespace

TEST_F(TileCacheTest, VegetationAndSatelliteColoursComeFromTheirTileFiles)
{
    int32_t col, row;
    const std::vector<TVegCell> cells = WriteColourTiles(root, 40, col, row);
    cache.BeginDrawing(0, 0, true);
    cache.SelectTile(0, col, row);
    ASSERT_TRUE(cache.Slot(0, cache.CurrentSlot(0)).Colours);
    struct Case {
        int32_t Row, Column;
    };
    for (const Case c : {Case{1, 1}, Case{1, 300}, Case{150, 1}, Case{75, 257}, Case{150, 300}}) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Column);
        cache.GetTileHeight(0, c.Row, c.Column, false);
        EXPECT_EQ(cache.LastLookupColour(0), cells[size_t(c.Row - 1) * 300 + size_t(c.Column - 1)]);
    }
}

TEST_F(TileCacheTest, ATileLoadedForHeightsIsLoadedAgainWhenColoursAreAsked)
{
    int32_t col, row;
    const std::vector<TVegCell> cells = WriteColourTiles(root, 41, col, row);
    // A height-only map first: no colours in the slot.
    cache.SelectTile(0, col, row);
    const int32_t heightsOnly = cache.CurrentSlot(0);
    EXPECT_FALSE(cache.Slot(0, heightsOnly).Colours);
    cache.GetTileHeight(0, 10, 20, false);
    EXPECT_EQ(cache.LastLookupColour(0), (TVegCell{255, 255, 255, 255, 255, 255})) << "no colours: white";
    // Then a vegetation map in the same run: the tile is loaded again, with its colours.
    cache.BeginDrawing(0, 0, true);
    cache.SelectTile(0, col, row);
    ASSERT_TRUE(cache.Slot(0, cache.CurrentSlot(0)).Colours);
    cache.GetTileHeight(0, 10, 20, false);
    EXPECT_EQ(cache.LastLookupColour(0), cells[size_t(9) * 300 + 19]);
}
