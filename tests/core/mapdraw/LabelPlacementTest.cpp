// Label places beside a symbol: the fewest occupied pixels win, ties go to the
// higher priority, places off the map are never taken; the placed label is a
// generated text object with its offset from the symbol.
#include <gtest/gtest.h>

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
