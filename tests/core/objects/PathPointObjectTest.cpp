/*
 * Checks the markers of path points in a view: their box, how close the cursor must come, the
 * highlighted and selected states, and dragging. The view has no margins, so map pixels and view
 * pixels agree, and the dragging test replaces the real projection with two small conversion
 * functions.
 */
#include <gtest/gtest.h>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/PathPointObject.h"
#include "tests/core/objects/SampleObjects.h"

namespace {

struct PathPointView : ::testing::Test {
    TRGImage view;
    std::unique_ptr<TPathPointObject> a = samples::PathPoint(1);
    std::unique_ptr<TPathPointObject> b = samples::PathPoint(1);

    void SetUp() override
    {
        TRG map;
        map.Allocate(200, 100, 3);
        view.ShowRG(map);
        // The position is set before AddToView, since the item is placed from it.
        a->CurrentPos.X = 100;
        a->CurrentPos.Y = 50;
        a->AddToView(view);
        b->AddToView(view);
    }
};

// A map of 100 x 50 pixels, 1 degree a pixel.
bool PixelToGeo(int32_t x, int32_t y, double& lon, double& lat)
{
    // Accepts every pixel, so the edge of the map is enforced by GeoToPixel alone.
    lon = x;
    lat = y;
    return true;
}
bool GeoToPixel(double lon, double lat, int32_t& x, int32_t& y)
{
    // The pixel is written even for a position off the map; only the return value tells the two
    // apart.
    x = int32_t(lon);
    y = int32_t(lat);
    return lon >= 0 && lon < 100 && lat >= 0 && lat < 50;
}

} // namespace

TEST_F(PathPointView, MarkerIsASevenPixelBoxAroundThePoint)
{
    const TViewObject& item = view.Object(a->GetViewIndex());
    // Three pixels to each side of the centre: 100 - 3 = 97, and 7 pixels reach to 103.
    EXPECT_EQ(item.Left, 97);
    EXPECT_EQ(item.Top, 47);
    EXPECT_EQ(item.Width, 7);
    EXPECT_EQ(item.Height, 7);
    EXPECT_EQ(item.Tag, a->GetId());
}

TEST_F(PathPointView, ToleranceShrinksAsTheViewZoomsIn)
{
    struct Case {
        double zoom;
        int32_t hit, miss;
    };
    // Hit and miss are neighbouring pixels, so each case pins the exact limit. Distances are in
    // map pixels: 3 at 100 percent, 2 at 200 and 7 at 50.
    for (const Case c : {Case{100, 3, 4}, Case{200, 2, 3}, Case{50, 7, 8}}) {
        SCOPED_TRACE(c.zoom);
        view.SetZoomPercent(c.zoom);
        double distance = 0;
        int32_t dx = 0, dy = 0;
        EXPECT_TRUE(a->HitMarker(view, 100 + c.hit, 50, distance, dx, dy));
        EXPECT_EQ(dx, c.hit);
        EXPECT_EQ(distance, double(c.hit));
        EXPECT_FALSE(a->HitMarker(view, 100 + c.miss, 50, distance, dx, dy));
        EXPECT_FALSE(a->HitMarker(view, 100, 50 - c.miss, distance, dx, dy));
    }
}

TEST_F(PathPointView, HoverAndSelectionStates)
{
    // The second argument is the point under the cursor. The result tells whether that is this
    // point, and any other point puts the marker back to state 0 and a black pen.
    EXPECT_TRUE(a->Highlight(view, a.get()));
    EXPECT_EQ(a->DisplayState, 1);
    EXPECT_EQ(view.Object(a->GetViewIndex()).PenColor, TColor(0x0000FF));
    EXPECT_FALSE(a->Highlight(view, b.get()));   // the cursor moved away
    EXPECT_EQ(a->DisplayState, 0);
    EXPECT_EQ(view.Object(a->GetViewIndex()).PenColor, clBlack);

    EXPECT_TRUE(a->Select(view, a.get()));
    EXPECT_TRUE(view.IsObjectSelected(a->GetViewIndex()));
    a->Highlight(view, b.get());
    a->Highlight(view, a.get());
    EXPECT_TRUE(a->IsSelected());   // hovering leaves it selected

    b->Highlight(view, b.get());
    b->Select(view, a.get());
    EXPECT_EQ(b->DisplayState, 1);   // highlighted, not the click's target

    // Hiding also drops the selection made above.
    a->SetVisibleInView(view, false);
    EXPECT_EQ(a->DisplayState, 0);
    EXPECT_FALSE(a->GetVisible());
    auto loose = samples::PathPoint(1);
    loose->SetVisible(false);
    loose->SetVisibleInView(view, true);
    EXPECT_FALSE(loose->GetVisible());   // no view item: stays invisible
}

TEST_F(PathPointView, DraggedPointStaysOnTheMap)
{
    // Pixels and degrees are equal, as in the conversion functions.
    a->CurrentPos = TObjectPositionRec{90, 40, 90, 40};
    EXPECT_FALSE(a->MoveMarkerToViewRect(a->GetLeft(), a->GetTop(), PixelToGeo, GeoToPixel));
    // Moves by 5 and 2 pixels to (95, 42), and the geographic position follows.
    EXPECT_TRUE(a->MoveMarkerToViewRect(a->GetLeft() + 5, a->GetTop() + 2, PixelToGeo, GeoToPixel));
    EXPECT_EQ(a->CurrentPos.X, 95);
    EXPECT_EQ(a->CurrentPos.Y, 42);
    EXPECT_EQ(a->CurrentPos.Lon, 95.0);
    // Off the right edge: it stays where it was.
    EXPECT_FALSE(a->MoveMarkerToViewRect(a->GetLeft() + 5, a->GetTop(), PixelToGeo, GeoToPixel));
    EXPECT_EQ(a->CurrentPos.X, 95);
    EXPECT_EQ(a->CurrentPos.Lon, 95.0);
}
