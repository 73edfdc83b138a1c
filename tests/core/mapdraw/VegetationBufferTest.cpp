/*
 * Exercises the vegetation colour buffer along its whole path: whether the chosen land and sea
 * sources need colours at all, storage with a one-cell frame, bilinear mixing of corners, and
 * loading the colour grid from disk. The earlier tests work on a local buffer and are independent
 * of each other. The last one works on the global buffer, grid and data folder, so it clears the
 * geo data before and after and puts the folder back.
 */
#include "core/mapdraw/VegetationBuffer.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

namespace {
bool Same(const TVegCell& a, const TVegCell& b)
{
    return a.VegR == b.VegR && a.VegG == b.VegG && a.VegB == b.VegB && a.SatR == b.SatR && a.SatG == b.SatG &&
           a.SatB == b.SatB;
}
} // namespace

TEST(VegetationBuffer, ColoursAreNeededOnlyForImageSources)
{
    // The same number does not mean the same for land and sea: land 3 with sea 1 needs colours,
    // land 4 with sea 3 does not.
    struct Case { uint8_t land, sea; bool needed; };
    for (const Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{0, 1, false}, Case{2, 0, true},
                         Case{3, 1, true}, Case{1, 2, true}, Case{4, 3, false}})
        EXPECT_EQ(ColorsNeededFor(c.land, c.sea), c.needed) << int(c.land) << "/" << int(c.sea);
}

TEST(VegetationBuffer, WithoutColoursNothingIsAllocatedAndReadsAreWhite)
{
    TVegetationBuffer buf;
    // ColorTilesNeeded is still at its default here, which makes the allocation do nothing.
    buf.AllocVegetationBuffer(10, 5);
    EXPECT_FALSE(buf.Allocated());
    buf.StoreVegetationCell(3, 3, TVegCell{1, 2, 3, 4, 5, 6});
    // Starts as zeros, so the white result proves that the read wrote the cell.
    TVegCell cell{};
    buf.ReadVegetationCell(3, 3, cell);
    EXPECT_TRUE(Same(cell, WhiteVegetationCell));
    buf.SetCornerColor(TVegCell{9, 9, 9, 9, 9, 9}, 1);
    TVegCell blended{7, 7, 7, 7, 7, 7};
    buf.BlendVegetationCorners(blended, 0.5, 0.5);
    EXPECT_TRUE(Same(blended, TVegCell{7, 7, 7, 7, 7, 7}));
}

TEST(VegetationBuffer, FrameCellsAndRoundTrip)
{
    TVegetationBuffer buf;
    buf.ColorTilesNeeded = true;
    buf.AllocVegetationBuffer(3, 2);
    ASSERT_TRUE(buf.Allocated());
    // One frame cell on each side turns 3 x 2 into 5 x 4, so valid coordinates run from -1 to 3
    // and from -1 to 2.
    EXPECT_EQ(buf.CellCount(), 5u * 4u);
    EXPECT_EQ(buf.Index(-1, -1), 0u);
    EXPECT_EQ(buf.Index(3, 2), buf.CellCount() - 1);
    buf.StoreVegetationCell(-1, -1, TVegCell{1, 2, 3, 4, 5, 6});
    buf.StoreVegetationCell(3, 2, TVegCell{6, 5, 4, 3, 2, 1});
    TVegCell a, b, fresh;
    buf.ReadVegetationCell(-1, -1, a);
    buf.ReadVegetationCell(3, 2, b);
    buf.ReadVegetationCell(0, 0, fresh);
    EXPECT_TRUE(Same(a, TVegCell{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Same(b, TVegCell{6, 5, 4, 3, 2, 1}));
    // A cell that was never stored reads as zeros once the buffer exists, not as white.
    EXPECT_TRUE(Same(fresh, TVegCell{}));
    buf.FreeVegetationBuffer();
    EXPECT_FALSE(buf.Allocated());
}

TEST(VegetationBuffer, BilinearMixingRoundsHalvesToEven)
{
    const TVegCell kSame{0, 1, 127, 128, 254, 255};
    EXPECT_EQ(BilinearByte(0, 255, 0, 255, 0.5, 0.5), 128);  // 127.5
    EXPECT_EQ(BilinearByte(0, 1, 0, 1, 0.5, 0.5), 0);        // 0.5
    // Weights of 0 and 1 pick out single corners: the first weight leads from the first value to
    // the second, the second weight from the first to the third.
    EXPECT_EQ(BilinearByte(10, 20, 30, 40, 0, 0), 10);
    EXPECT_EQ(BilinearByte(10, 20, 30, 40, 1, 0), 20);
    EXPECT_EQ(BilinearByte(10, 20, 30, 40, 0, 1), 30);
    EXPECT_EQ(BilinearByte(10, 20, 30, 40, 1, 1), 40);
    // A weight of 1.5 would give 382.5, which no byte can hold.
    EXPECT_THROW(BilinearByte(0, 255, 0, 255, 1.5, 0), RangeError);

    TVegetationBuffer buf;
    buf.ColorTilesNeeded = true;
    // Corners are numbered from 1 to 4; number 5 throws below.
    buf.SetCornerColor(TVegCell{0, 0, 0, 0, 100, 200}, 1);
    buf.SetCornerColor(TVegCell{255, 0, 0, 0, 100, 200}, 2);
    buf.SetCornerColor(TVegCell{0, 0, 0, 0, 100, 200}, 3);
    buf.SetCornerColor(TVegCell{255, 0, 0, 0, 100, 200}, 4);
    TVegCell out{};
    // Equal cells blend to themselves at any weights.
    BlendVegGridCells(kSame, kSame, kSame, kSame, 0.37, 0.81, out);
    EXPECT_TRUE(Same(out, kSame));
    buf.BlendVegetationCorners(out, 0.5, 0.5);
    // Two corners with red 255 and two with 0 mix to 127.5, which goes to the even 128.
    EXPECT_TRUE(Same(out, TVegCell{128, 0, 0, 0, 100, 200}));
    EXPECT_THROW(buf.SetCornerColor(TVegCell{}, 5), RangeError);
}

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoGridFiles.h"
#include "core/settings/Folders.h"

#include <QTemporaryDir>

TEST(VegetationBuffer, TheColourGridIsReadOnceOnFirstNeed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    ASSERT_TRUE(QDir(dir.path()).mkpath("Veg"));
    auto grid = std::make_unique<TVegGrid>();
    (*grid)(1, 1) = TVegCell{10, 20, 30, 40, 50, 60};
    WriteVegGridFile(folder + "Veg/VegArr.BIN", *grid);

    const std::string savedFolder = DataFolder;
    DataFolder = folder;
    // Drops whatever an earlier test loaded; otherwise the loaded flag could already be set.
    ClearGlobalGeoData();
    // Heights by gradient and a uni-coloured sea need no colours: nothing is read.
    EnsureVegetationData(1, 1);
    EXPECT_FALSE(VegetationBuffer.ColorTilesNeeded);
    EXPECT_FALSE(VegGridLoaded);
    // A satellite sea needs them.
    EnsureVegetationData(1, 2);
    EXPECT_TRUE(VegetationBuffer.ColorTilesNeeded);
    EXPECT_TRUE(VegGridLoaded);
    EXPECT_TRUE(VegGrid(1, 1) == (TVegCell{10, 20, 30, 40, 50, 60}));
    // A second drawing does not read the file again.
    (*grid)(1, 1) = TVegCell{1, 1, 1, 1, 1, 1};
    // The file now differs from the grid in memory, so a second read would show up as ones.
    WriteVegGridFile(folder + "Veg/VegArr.BIN", *grid);
    EnsureVegetationData(3, 0);
    EXPECT_TRUE(VegGrid(1, 1) == (TVegCell{10, 20, 30, 40, 50, 60}));
    // The flag follows each call and falls back once no source needs colours.
    EnsureVegetationData(0, 0);
    EXPECT_FALSE(VegetationBuffer.ColorTilesNeeded);

    ClearGlobalGeoData();
    DataFolder = savedFolder;
}
