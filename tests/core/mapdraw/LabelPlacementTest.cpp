// Label places beside a symbol: the fewest occupied pixels win, ties go to the
// higher priority, places off the map are never taken; the placed label is a
// generated text object with its offset from the symbol.
#include <gtest/gtest.h>

#include <utility>

#include "core/mapdraw/LabelPlacement.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapSettings.h"
#include "tests/core/mapdraw/RecordingObjectFactory.h"
#include "tests/support/CoreFixture.h"

namespace {

constexpr int32_t W = 200, H = 100, TW = 40, TH = 10;

class LabelPlacementTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ResetMapSettings(CurrentMapSettings());
        CurrentMapSettings().Rec.MapWidth = W;
        CurrentMapSettings().Rec.MapHeight = H;
        CurrentMapSettings().Rec.Extract = {-180, 180, -90, 90};
        CreateLabelRaster(W, H);
        SetGeneratedObjectFactory(&factory);
    }
    void TearDown() override
    {
        SetGeneratedObjectFactory(nullptr);
        FreeLabelRaster();
        ResetMapSettings(CurrentMapSettings());
        CoreFixture::TearDown();
    }
    int32_t Find(TTownPlacementRec& p, int32_t& alignment, int32_t& count, int32_t tw = TW)
    {
        return FindLabelPosition(p, alignment, tw, TH, W, H, count);
    }
    TRecordingFactory factory;
    TObjectList objects;
};

TTownPlacementRec Symbol(int32_t left, int32_t top, int32_t size = 8)
{
    TTownPlacementRec p;
    p.Left = left;
    p.Top = top;
    p.Right = left + size;
    p.Bottom = top + size;
    p.Placed = true;
    return p;
}

} // namespace

TEST_F(LabelPlacementTest, AFreeMapTakesTheRightCentredPlace)
{
    TTownPlacementRec p = Symbol(50, 40);
    int32_t alignment = -5, count = -5;
    EXPECT_EQ(Find(p, alignment, count), PreferredLabelPlace);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(alignment, LabelTextRight);
    EXPECT_EQ(p.LabelX, 60);  // R + 2
    EXPECT_EQ(p.LabelY, 39);  // round(44 - 5)
}

TEST_F(LabelPlacementTest, OccupiedPixelsAndTiesDecide)
{
    TTownPlacementRec p = Symbol(50, 40);
    int32_t alignment, count;
    // The right-centred place taken: of the free places on the left, left-centred
    // (13) beats left-below (12).
    LabelRaster()->Occupy(60, 39, 100, 49);
    EXPECT_EQ(Find(p, alignment, count), 13);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(alignment, LabelTextLeft);
    EXPECT_EQ(p.LabelX, 52);
    EXPECT_EQ(p.LabelY, 39);
    // Everything covered alike: the highest priority.
    LabelRaster()->Occupy(0, 0, W - 1, H - 1);
    EXPECT_EQ(Find(p, alignment, count), PreferredLabelPlace);
    EXPECT_EQ(count, 41 * 11);
    // Right and below blocked: left-above is the only free place.
    CreateLabelRaster(W, H);
    LabelRaster()->Occupy(55, 0, W - 1, H - 1);
    LabelRaster()->Occupy(0, 49, W - 1, H - 1);
    EXPECT_EQ(Find(p, alignment, count), 11);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(p.LabelY, 32);
}

TEST_F(LabelPlacementTest, PlacesOffTheMapAreNeverTaken)
{
    int32_t alignment, count;
    // At the right edge the right places do not fit.
    TTownPlacementRec right = Symbol(W - 10, 40);
    EXPECT_EQ(Find(right, alignment, count), 13);
    EXPECT_EQ(count, 0);
    // A box ending exactly at the right edge fits.
    TTownPlacementRec exact = Symbol(W - TW - 10, 40);
    EXPECT_EQ(Find(exact, alignment, count), PreferredLabelPlace);
    EXPECT_EQ(exact.LabelX + TW, W);
    // Wider than the map: nothing fits, the anchor stays at the symbol's corner.
    TTownPlacementRec wide = Symbol(90, 40);
    EXPECT_EQ(Find(wide, alignment, count, W + 10), NoLabelPlace);
    EXPECT_EQ(count, NoPlaceCount);
    EXPECT_EQ(wide.LabelX, 98);
    EXPECT_EQ(wide.LabelY, 48);
    TLabelBox box;
    AddPlacedLabel(TTextArtRec{}, W + 10, TH, W, H, objects, wide, alignment, 1, "Twide", box);
    EXPECT_TRUE(factory.Labels.empty());
    EXPECT_EQ(box.Left, 98);
}

TEST_F(LabelPlacementTest, APlacedLabelKeepsItsOffsetFromTheSymbol)
{
    TTownPlacementRec p = Symbol(50, 40);
    int32_t alignment, count;
    Find(p, alignment, count);
    TLabelBox box;
    AddPlacedLabel(TTextArtRec{}, TW, TH, W, H, objects, p, alignment, 1, "TParis", box);
    ASSERT_EQ(factory.Labels.size(), 1u);
    const auto& l = factory.Labels[0];
    EXPECT_EQ(l.Key, "TParis");
    EXPECT_EQ(l.X, 80);  // 60 + 20
    EXPECT_EQ(l.Y, 44);  // 39 + 5
    EXPECT_EQ(l.Dx, 80 - 54);
    EXPECT_EQ(l.Dy, 0);
    EXPECT_EQ(box.Left, 60);
    EXPECT_EQ(box.Right, 100);
    EXPECT_EQ(CountOccupiedPixels(-10, 5, -10, 5), 0);
    LabelRaster()->Occupy(box.Left, box.Top, box.Right, box.Bottom);
    EXPECT_EQ(CountOccupiedPixels(box.Left, box.Right, box.Top, box.Bottom), 41 * 11);
}

TEST_F(LabelPlacementTest, OccupiedPixelsAreCountedInsideTheRasterOnly)
{
    // Occupied: the four corners, one pixel inside, and a 3 x 2 block.
    TLabelRaster& r = *LabelRaster();
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {50, 50}})
        r.Occupy(x, y, x, y);
    r.Occupy(10, 20, 12, 21);
    struct TCase {
        int32_t Left, Right, Top, Bottom, Count;
    };
    for (const TCase& c : {
             TCase{0, W - 1, 0, H - 1, 4 + 1 + 6},    // the whole raster
             TCase{-5, W + 5, -5, H + 5, 4 + 1 + 6},  // beyond every edge: clipped
             TCase{-3, 0, -3, 0, 1},                  // the corner alone
             TCase{W - 1, W + 9, H - 1, H + 9, 1},    // the far corner alone
             TCase{11, 11, 20, 21, 2},                // one column of the block
             TCase{12, 13, 21, 22, 1},                // the block's last pixel
             TCase{13, 49, 22, 49, 0},                // between them
             TCase{50, 50, 50, 50, 1},                // one pixel, edges included
             TCase{51, 40, 50, 50, 0},                // an empty rectangle
             TCase{W, W + 3, 0, H - 1, 0},            // wholly beyond the right edge
         }) {
        EXPECT_EQ(r.CountOccupied(c.Left, c.Top, c.Right, c.Bottom), c.Count)
            << c.Left << ".." << c.Right << " x " << c.Top << ".." << c.Bottom;
        EXPECT_EQ(CountOccupiedPixels(c.Left, c.Right, c.Top, c.Bottom), c.Count);
    }
}
