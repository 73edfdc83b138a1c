// Paths in the map view: the polyline item while editing, the rendered item
// otherwise, picking by hit test and the point under the cursor, on a drawn map.
#include <gtest/gtest.h>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/CoreFixture.h"

namespace {

// A plate carree map of 300 x 200 pixels shown in a view with margins 20 x 10.
class PathView : public CoreFixture {
protected:
    // Prepares by hand what the paths need from a map: settings, the terrain raster's size and a
    // view with margins. At 300 pixels for 30 degrees and 200 for 20, the scale is 10 pixels a
    // degree both ways.
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        TMapSettingsHolder& cur = CurrentMapSettings();
        ResetMapSettings(cur);
        TMapSettingsRec& s = cur.Rec;
        s.Projection = PlateCarreeProjection;
        s.Extract = TGeoBoundsRec{0, 30, 40, 60};
        s.MapWidth = 300;
        s.MapHeight = 200;
        s.MarginX = 20;
        s.MarginY = 10;
        // The copy comes before the drawing values are filled in, as it would otherwise overwrite
        // them.
        AssignMapSettings(DrawingSettings(), cur);
        TMapSettingsRec& d = DrawingSettings().Rec;
        // Centre and spans follow from the extract: 0 to 30 has its middle at 15, and 40 to 60 at
        // 50.
        d.DrawCentreLon = 15;
        d.DrawCentreLat = 50;
        d.DrawLonSpan = 30;
        d.DrawLatSpan = 20;
        d.VisibleBounds = TGeoBoundsRec{-180, 180, -90, 90};
        TopoLayer().GetMainRaster().Allocate(300, 200, rgkRGB);
        TRG map;
        map.Allocate(300, 200, 3);
        // Half the margins lies before the map, so map pixel (x, y) is view pixel (x + 10, y + 5).
        // The tests below count on this offset.
        view.ShowRGWithMargin(map, 20, 10, clWhite, false);
        SetMainMapImage(&view);
    }
    void TearDown() override
    {
        // The global pointer leads to a member of this fixture, so it is dropped first; the rest
        // is undone in the reverse order of SetUp.
        SetMainMapImage(nullptr);
        StopMapDrawModule();
        CoreFixture::TearDown();
    }

    // A path through map pixels, each with its geographic position.
    std::unique_ptr<TPathObject> PathThrough(std::initializer_list<std::pair<int32_t, int32_t>> pixels)
    {
        auto path = samples::Path(0);
        // Without smoothing or a border the line runs straight through the given pixels, so the
        // hit tests can work with plain coordinates.
        path->GetStyle().Smoothing = 0;
        path->GetStyle().BorderSize = 0;
        // These ids stand for entries only; no point objects exist for them until a test makes
        // some.
        int32_t id = 500;
        for (auto [x, y] : pixels) {
            TObjectPositionRec p{x, y, 0, 0};
            // Needs the drawing settings from SetUp. A pixel that cannot be converted fails the
            // test.
            EXPECT_TRUE(TerrainPixelToGeo(x, y, p.Lon, p.Lat));
            path->Points.Add(id++, p);
        }
        return path;
    }

    TRGImage view;
};

} // namespace

TEST_F(PathView, PolylineItemWhileEditingRenderedItemOtherwise)
{
    auto path = PathThrough({{20, 100}, {150, 100}, {280, 100}});
    path->AddToView(view);
    const int32_t handle = path->GetViewIndex();
    ASSERT_TRUE(view.HasObject(handle));
    EXPECT_EQ(view.Object(handle).Kind, vokPolyline);
    EXPECT_EQ(view.ObjectTag(handle), path->GetId());
    ASSERT_EQ(view.Object(handle).Points.size(), 3u);
    EXPECT_EQ(view.Object(handle).Points[0], (TPolyLinePoint{30, 105}));   // map pixel + half the margins

    // Picked on the polyline item; the segment under the cursor ends at point 1 or 2.
    EXPECT_TRUE(path->HitTest(view, 90, 106));
    EXPECT_FALSE(path->HitTest(view, 90, 130));
    // The points stand at view x 30, 160 and 290. So 90 lies on the segment ending at point 1 and
    // 250 on the one ending at point 2; a place away from the line gives -1.
    EXPECT_EQ(path->PointIndexAt(view, 90, 105), 1);
    EXPECT_EQ(path->PointIndexAt(view, 250, 104), 2);
    EXPECT_EQ(path->PointIndexAt(view, 250, 160), -1);

    // Rendered: the same handle becomes an unselectable bitmap item.
    path->SetPolylineDisplay(view, false);
    EXPECT_EQ(path->DisplayState, 1);
    EXPECT_EQ(path->GetViewIndex(), handle);
    EXPECT_EQ(view.Object(handle).Kind, vokBitmap);
    EXPECT_FALSE(view.Object(handle).Style & vosSelectable);
    // The line alone spans 280 - 20 = 260 pixels.
    EXPECT_GT(path->GetBitmap().Width(), 250);
    EXPECT_TRUE(path->HitTest(view, 90, 106));
    EXPECT_FALSE(path->HitTest(view, 90, 130));
    EXPECT_EQ(path->PointIndexAt(view, 90, 105), -1);   // no polyline item now

    // Selecting marks the line without rendering anew; animating deselects.
    path->BeginEdit(&view);
    EXPECT_TRUE(path->IsEditing());
    // Works although the item is not selectable in the view.
    path->SetEditSelected(view, true);
    EXPECT_TRUE(view.IsObjectSelected(handle));
    path->SetEditSelected(view, false);
    EXPECT_FALSE(view.IsObjectSelected(handle));
    path->EndEdit(&view);
    // Ending the edit leaves the path in its rendered state.
    EXPECT_EQ(path->DisplayState, 1);

    // Back to editing: the rendered look is dropped.
    path->SetPolylineDisplay(view, true);
    EXPECT_EQ(view.Object(handle).Kind, vokPolyline);
    // The bitmap is replaced by the shared placeholder glyph, so its size says nothing about the
    // path in this mode.
    EXPECT_TRUE(SameRG(path->GetBitmap(), PathPlaceholderGlyph()));
}

TEST_F(PathView, ARenderedPathIsCutToTheMapArea)
{
    auto path = PathThrough({{10, 20}, {150, 20}});
    path->GetStyle().Width = 30;   // a wide line reaches past the top of the map
    // Set before AddToView, so that the path goes into the view in its rendered state.
    path->DisplayState = 1;
    path->AddToView(view);
    path->Redraw(view);
    TRG& look = path->GetBitmap();
    const int32_t top = path->GetTop();
    // The bitmap has to start above the map, or the loop below would check nothing.
    ASSERT_LT(top, 0);
    int32_t opaqueAbove = 0;
    // Bitmap row y lies at map row top + y, so with a top of -8 the rows 0 to 7 are above the map.
    // They may exist but must be fully transparent.
    for (int32_t y = 0; y < -top; ++y)
        for (int32_t x = 0; x < look.Width(); ++x)
            opaqueAbove += look.GetAlpha(x, y) != 0;
    EXPECT_EQ(opaqueAbove, 0);
}

TEST_F(PathView, PlaceholderFromUndoKeepsTheRenderedLook)
{
    auto path = PathThrough({{20, 100}, {280, 120}});
    path->DisplayState = 1;
    path->AddToView(view);
    path->Render();
    const int32_t width = path->GetBitmap().Width();
    auto cloned = path->Clone();
    auto* stored = static_cast<TPathObject*>(cloned.get());
    stored->ClearRendered();   // as the undo history keeps it
    stored->GetStyle().Color = 0x00FF00;
    // A handle that is not the path's own, to show that the assignment does not take it over.
    stored->Header.ViewIndex = 77;
    // The colour comes from the stored copy, but the rendered bitmap and the view handle stay,
    // since the copy brings only a placeholder.
    path->AssignKeepViewIndex(*stored);
    EXPECT_EQ(path->GetBitmap().Width(), width);
    EXPECT_EQ(path->GetStyle().Color, TColor(0x00FF00));
    EXPECT_NE(path->GetViewIndex(), 77);
}

TEST_F(PathView, ListSwitchesModesAndPicksPathsAndPoints)
{
    TObjectList list;
    auto a = PathThrough({{20, 50}, {280, 50}});
    auto b = PathThrough({{20, 150}, {280, 150}});
    // The list holds copies, so from here on pa and pb are the paths under test and not a and b.
    // The pointers are used while more objects are added, so the test relies on the list not
    // moving its objects.
    TPathObject* pa = static_cast<TPathObject*>(&list.AddCopy(*a));
    TPathObject* pb = static_cast<TPathObject*>(&list.AddCopy(*b));
    int32_t id = 0;
    TObjectPositionRec p{};
    for (TPathObject* path : {pa, pb}) {
        TObjectPositionRec first{};
        path->Points.GetItem(0, id, first);
        // Makes a point object for every entry and puts its id into the entry, with the position
        // unchanged. This link lets a marker lead to its path and a moved point find its entry.
        for (int32_t i = 0; i < path->Points.Count(); ++i) {
            path->Points.GetItem(i, id, p);
            auto& point = list.AddPathPoint(path->GetId(), MakeObjectInitRec(p.X, p.Y, GenKindUser, p.Lon, p.Lat, "noID", true, false));
            path->Points.SetItem(i, point.GetId(), p);
        }
    }
    list.AddAllToView(view);
    list.ShowPathsAsPolylines(view, false);
    EXPECT_EQ(pa->DisplayState, 1);
    TPathObject* found = nullptr;
    // Path b runs at map height 150, which is 155 in the view. The second try at 105 lies 50
    // pixels from either path.
    EXPECT_TRUE(list.FindPathAt(view, 150, 155, found));
    EXPECT_EQ(found, pb);
    EXPECT_FALSE(list.FindPathAt(view, 150, 105, found));

    list.ShowPathsAsPolylines(view, true);
    EXPECT_EQ(pa->DisplayState, 0);
    // The marker of b's last point at map (280, 150) is view (290, 155).
    TPathPointObject* point = nullptr;
    // One pixel off the marker's centre in both directions, still within reach.
    EXPECT_TRUE(list.SelectPathPointAt(view, 291, 156, point));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->PathId, pb->GetId());
    EXPECT_TRUE(list.HasSelectedPathPoint());
    list.DeselectPathPoints(pb->GetId(), view);
    EXPECT_FALSE(list.HasSelectedPathPoint());
    // No marker is near the middle of the view; they stand at its left and right ends.
    EXPECT_FALSE(list.HighlightPathPointAt(view, 150, 100));

    // Moving a point moves its path's entry by the pixel move and its position.
    EXPECT_TRUE(list.MovePathPointBy(*point, -10, 0));
    TObjectPositionRec moved{};
    pb->Points.GetById(point->GetId(), moved);
    // 280 - 10 = 270, which at 10 pixels a degree is 27 degrees. The tolerance is just over one
    // pixel's 0.1 degree.
    EXPECT_EQ(moved.X, 270);
    EXPECT_NEAR(moved.Lon, 27.0, 0.11);
    // A path is not a path point, so the call is refused.
    EXPECT_FALSE(list.MovePathPointBy(*pa, 1, 1));

    EXPECT_EQ(list.FirstPathId(), pa->GetId());
    EXPECT_EQ(list.NextPathId(pa->GetId()), pb->GetId());
    // The last path is followed by the first again, and an unknown id also leads to the first.
    // CheckPathId keeps an id that exists.
    EXPECT_EQ(list.NextPathId(pb->GetId()), pa->GetId());
    EXPECT_EQ(list.NextPathId(-5), pa->GetId());
    EXPECT_EQ(list.CheckPathId(-5), pa->GetId());
    EXPECT_EQ(list.CheckPathId(pb->GetId()), pb->GetId());
    TObjectList none;
    // Without paths NextPathId hands back the id it was given, while CheckPathId answers -1.
    EXPECT_EQ(none.NextPathId(9), 9);
    EXPECT_EQ(none.CheckPathId(9), -1);
    int32_t last = 0;
    EXPECT_TRUE(pb->GetLastPointId(last));
    // The marker picked above was b's last point, and the move has not changed the order.
    EXPECT_EQ(last, point->GetId());
}
