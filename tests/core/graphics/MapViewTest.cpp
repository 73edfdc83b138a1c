/*
 * Exercises the map view model and the widget that paints it. A test shows a raster, with or
 * without margins, adds items through the Add functions and then drives the view by calls or mouse
 * events, checking item fields, stacking order, callbacks or the pixels of a copied or flattened
 * bitmap. Items are addressed by handles that stay the same when the order changes. Places given
 * to the Add and Update functions count from the map corner, while the stored Left and Top count
 * from the bitmap corner, so they differ by half the margins. Colours hold red in the lowest byte.
 */
#include "core/graphics/MapView.h"
#include "core/graphics/MapViewObjects.h"
#include "core/graphics/RasterImage.h"
#include "platform/widgets/MapViewWidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "base/RangeError.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

std::unique_ptr<TRG> Filled(int w, int h, TColor c)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    r->Fill(c);
    return r;
}

// A view of a 100 x 50 map and three boxes named A, B, C from the back.
struct ViewFixture : ::testing::Test {
    // The boxes cover 0..9, 5..14 and 8..17 in both directions, so they overlap around (9, 9), and
    // their tags 1, 2, 3 identify them independently of the handles.
    TRGImage view;
    int32_t A = -1, B = -1, C = -1;
    void SetUp() override
    {
        // The temporary raster is gone after this statement, so the view must not go on referring
        // to it.
        view.ShowRG(*Filled(100, 50, clWhite));
        A = AddBoxObject(view, {}, {}, 0, 0, 10, 10, 1, 100, true, true, 1);
        B = AddBoxObject(view, {}, {}, 5, 5, 10, 10, 1, 100, true, true, 2);
        C = AddBoxObject(view, {}, {}, 8, 8, 10, 10, 1, 100, true, true, 3);
    }
    // Spells the stacking order from back to front and puts a star behind each selected item:
    // "BA*C" means B at the back, A selected, C in front.
    std::string Order() const
    {
        std::string s;
        for (int32_t i = 0; i < view.ObjectCount(); ++i) {
            const int32_t h = view.ObjectAt(i);
            // Whatever is neither A nor B is written as C, so the string is meaningful only while
            // the view holds no items but these three.
            s += h == A ? 'A' : h == B ? 'B' : 'C';
            if (view.IsObjectSelected(h))
                s += '*';
        }
        return s;
    }
    // Selects in the order given, which matters to the calls that work through the selection one
    // item after another.
    void Select(std::initializer_list<int32_t> handles)
    {
        view.DeselectAll();
        for (int32_t h : handles)
            view.SelectObject(h);
    }
};

} // namespace

TEST(MapView, ShowsTheRasterInsideItsMarginsAndOffsetsItems)
{
    TRGImage view;
    auto map = Filled(100, 50, 0x0000FF);
    // The margins are totals for both sides. Of 41 columns 20 go to the left and 21 to the right,
    // so the map fills columns 20..119 and rows 10..59 of the 141 x 70 bitmap. The last argument
    // makes the margin transparent, though it keeps its colour.
    view.ShowRGWithMargin(*map, 41, 20, 0x00FF00, true);
    ASSERT_EQ(view.BitmapWidth(), 141);
    ASSERT_EQ(view.BitmapHeight(), 70);
    TRG shown;
    view.CopyBitmapTo(shown);
    EXPECT_EQ(shown.GetPixelColor(20, 10), 0x0000FF);
    EXPECT_EQ(shown.GetPixelColor(119, 59), 0x0000FF);
    EXPECT_EQ(shown.GetPixelColor(19, 10), 0x00FF00);
    EXPECT_EQ(shown.GetPixelColor(120, 60), 0x00FF00);
    EXPECT_EQ(shown.GetAlpha(19, 10), 0);
    EXPECT_EQ(shown.GetAlpha(20, 10), 255);
    const int32_t h = AddViewObject(view, 0, 0, 5, 5, 1, 100, false, false);
    EXPECT_EQ(view.Object(h).Left, 20);
    EXPECT_EQ(view.Object(h).Top, 10);
    int32_t cx = 0, cy = 0;
    // The centre is counted from the map corner, not the bitmap corner: 20 + 5 / 2 - 20 gives 2,
    // with the half pixel dropped.
    view.ObjectCenter(h, cx, cy);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 2);

    TRGImage plain;
    plain.ShowRGWithMargin(*map, 0, 0, 0x00FF00, true);
    EXPECT_EQ(plain.BitmapWidth(), 100);
    EXPECT_EQ(plain.Object(AddViewObject(plain, 0, 0, 5, 5, 1, 100, false, false)).Left, 0);
    TRG same;
    plain.CopyBitmapTo(same);
    EXPECT_TRUE(SameRG(same, *map));

    plain.Clear();
    // Clearing leaves a small transparent bitmap of 10 pixels width, unlike TakeBitmap, after
    // which the size is 0.
    EXPECT_EQ(plain.BitmapWidth(), 10);
    TRG cleared;
    plain.CopyBitmapTo(cleared);
    EXPECT_EQ(cleared.GetAlpha(5, 5), 0);

    // Bitmap positions are tested 1-based.
    EXPECT_FALSE(view.InsideBitmap(0, 5));
    EXPECT_TRUE(view.InsideBitmap(1, 1));
    EXPECT_TRUE(view.InsideBitmap(141, 70));
    EXPECT_FALSE(view.InsideBitmap(142, 70));
}

TEST(MapView, TakingTheBitmapHandsItsPlanesOverAndLeavesTheViewEmpty)
{
    TRGImage view;
    auto map = Filled(30, 20, 0x123456);
    view.ShowRGWithMargin(*map, 6, 4, 0x00FF00, true);
    const int32_t h = AddViewObject(view, 0, 0, 5, 5, 1, 100, false, false);
    TRG expected;
    view.CopyBitmapTo(expected);

    // The target starts with another size and its own pen colour, to show that taking replaces the
    // pixels and the size but not the canvas settings.
    TRG taken;
    taken.Allocate(3, 3, rgkRGB);
    taken.SetPenBrushColor(0x0A0B0C);
    view.TakeBitmap(taken);
    ASSERT_EQ(taken.Width(), 36);
    ASSERT_EQ(taken.Height(), 24);
    EXPECT_TRUE(SameRG(taken, expected));
    // Half of the margins 6 and 4 puts the map at (3, 2), so (2, 1) is still margin and (3, 2) is
    // the first map pixel.
    EXPECT_EQ(taken.GetAlpha(2, 1), 0);
    EXPECT_EQ(taken.GetAlpha(3, 2), 255);
    EXPECT_EQ(taken.GetPixelColor(3, 2), 0x123456);
    EXPECT_EQ(taken.GetPixelColor(2, 2), 0x00FF00);
    EXPECT_EQ(taken.Canvas().PenColor(), 0x0A0B0C);  // the raster keeps its own canvas
    EXPECT_EQ(view.BitmapWidth(), 0);
    EXPECT_EQ(view.BitmapHeight(), 0);
    // Only the bitmap is handed over. The item stays in the view with its offset place, 0 + 3.
    EXPECT_EQ(view.ObjectCount(), 1);
    EXPECT_EQ(view.Object(h).Left, 3);

    // The framed raster shown is the view's own: the source changes nothing.
    TRGImage framed;
    framed.ShowRGWithMargin(*map, 2, 2, clBlack, false);
    map->Fill(clWhite);
    EXPECT_EQ(framed.Bitmap().GetPixelColor(1, 1), 0x123456);
    EXPECT_EQ(framed.Bitmap().GetPixelColor(0, 0), clBlack);
}

TEST(MapView, ClipToMapAreaClearsWhatLiesOutsideTheMap)
{
    TRGImage view;
    view.ShowRGWithMargin(*Filled(100, 12, clWhite), 0, 0, clWhite, false);
    auto r = Filled(10, 10, clBlack);
    // The raster's corner lies at map position (-3, 5). Column x falls on x - 3, which is negative
    // up to x = 2, and row y falls on y + 5, which reaches the map height 12 at y = 7.
    ClipToMapArea(view, *r, -3, 5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool outside = x <= 2 || y >= 7;
            EXPECT_EQ(r->GetAlpha(x, y), outside ? 0 : 255) << x << "," << y;
        }
    // With margins: the map area excludes them.
    TRGImage framed;
    framed.ShowRGWithMargin(*Filled(20, 20, clWhite), 10, 10, clWhite, false);
    auto s = Filled(4, 4, clBlack);
    // Columns 0 and 1 fall on map columns 18 and 19, the last ones. Column 2 falls on 20, which is
    // still inside the 30 pixel wide bitmap but already margin, so it has to be cleared.
    ClipToMapArea(framed, *s, 18, 0);
    EXPECT_EQ(s->GetAlpha(1, 0), 255);
    EXPECT_EQ(s->GetAlpha(2, 0), 0);
}

TEST(MapView, ObjectFunctionsSetStyleTransparencyAndKind)
{
    TRGImage view;
    view.ShowRGWithMargin(*Filled(50, 50, clWhite), 10, 6, clWhite, false);
    auto pic = Filled(7, 3, 0x123456);
    // The size is taken from the raster, and the place gets half the margins added: 2 + 5 = 7 and
    // 3 + 3 = 6. The opacity of 40 percent is stored as 40 * 255 / 100 = 102.
    const int32_t b = AddBitmapObject(view, *pic, 2, 3, 1, 40, true, false, 77);
    const TViewObject& o = view.Object(b);
    EXPECT_EQ(o.Kind, vokBitmap);
    EXPECT_EQ(o.Width, 7);
    EXPECT_EQ(o.Height, 3);
    EXPECT_EQ(o.Left, 7);
    EXPECT_EQ(o.Top, 6);
    EXPECT_EQ(o.Style, vosSelectable | vosVisible | vosMovable);
    EXPECT_EQ(o.Transparency, 102);
    EXPECT_EQ(o.Tag, 77);
    pic->Fill(0);   // the item keeps its own copy
    EXPECT_EQ(view.Object(b).Bitmap->GetPixelColor(0, 0), 0x123456);

    view.SelectObject(b);
    // The three flags are movable, sizable and visible. With only the middle one set the
    // selectable bit goes too, and the item has to leave the selection with it, or later selection
    // commands would still act on it.
    UpdateBitmapObject(view, b, *Filled(4, 4, clRed), 0, 0, 100, false, true, false);
    EXPECT_EQ(view.Object(b).Style, static_cast<uint32_t>(vosSizable));
    EXPECT_FALSE(view.IsObjectSelected(b));   // no longer selectable
    EXPECT_EQ(view.Object(b).Transparency, 255);
    EXPECT_EQ(view.Object(b).Width, 4);

    const int32_t box = AddBoxObject(view, {clRed, 1}, {Qt::SolidPattern, TColor(0xFF0000)}, 0, 0, 7, 7, 1, 0, false, false);
    EXPECT_EQ(view.Object(box).Transparency, 0);
    UpdateBoxObject(view, box, {TColor(0xFF0000), 1}, {Qt::NoBrush, clWhite}, 1, 1, 9, 9, 100, true, true, true);
    EXPECT_EQ(view.Object(box).PenColor, TColor(0xFF0000));
    EXPECT_EQ(view.Object(box).BrushStyle, Qt::NoBrush);
    EXPECT_EQ(view.Object(box).Style, vosSelectable | vosMovable | vosSizable | vosVisible);
    // MoveObject shifts by a distance and adds no margin again; the 5 and 3 below come from the
    // update before it.
    view.MoveObject(box, 3, -2);
    EXPECT_EQ(view.Object(box).Left, 1 + 5 + 3);
    EXPECT_EQ(view.Object(box).Top, 1 + 3 - 2);
    // Opacity runs from 0 to 100 percent, and 101 is refused with an exception instead of being
    // clamped.
    EXPECT_THROW(AddBoxObject(view, {}, {}, 0, 0, 1, 1, 1, 101, false, false), RangeError);

    // A path gets the visible bit alone, so it is neither selectable nor movable. Its smoothing is
    // kept in the path list under the item's handle.
    const int32_t path = AddPathObject(view, {{0, 0}, {10, 10}}, {clRed, 1}, 3, 0.5, 9);
    EXPECT_EQ(view.Object(path).Style, static_cast<uint32_t>(vosVisible));
    EXPECT_EQ(view.Object(path).Kind, vokPolyline);
    EXPECT_EQ(view.PathList().GetSmoothing(path), 0.5);
}

TEST_F(ViewFixture, SendSelectedBackwardMovesEachBehindItsUnselectedNeighbour)
{
    // The result is what swapping from the back gives: ABC, then BAC, then BCA. Both selected
    // boxes pass A and keep their order among themselves.
    Select({B, C});
    view.SendSelectedBackward();
    EXPECT_EQ(Order(), "B*C*A");
}

TEST_F(ViewFixture, BringSelectedForwardLeavesTheTopAlone)
{
    Select({A});
    view.BringSelectedForward();
    EXPECT_EQ(Order(), "BA*C");
    Select({C});
    view.BringSelectedForward();
    EXPECT_EQ(Order(), "BAC*");
}

TEST_F(ViewFixture, ToBackAndToFrontFollowTheSelectionOrder)
{
    // Each item goes to the very back in selection order: C first gives CAB, then B gives BCA. The
    // one selected last ends up outermost, and the same holds for the front below.
    Select({C, B});
    view.SendSelectedToBack();
    EXPECT_EQ(Order(), "B*C*A");
    Select({A, C});
    view.BringSelectedToFront();
    EXPECT_EQ(Order(), "BA*C*");
    // Positions count from 0 at the back; a handle the view does not know gives -1.
    EXPECT_EQ(view.ObjectZIndex(C), 2);
    EXPECT_EQ(view.ObjectZIndex(12345), -1);
}

TEST_F(ViewFixture, SelectionKeepsItsOrderAndRespectsTheSelectableBit)
{
    int notified = 0;
    view.OnSelect = [&](TRGImage&) { ++notified; };
    view.SelectObject(C);
    view.SelectObject(A);
    // C is already selected, so this call neither notifies again nor moves C to the end of the
    // selection.
    view.SelectObject(C);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(view.Selection(), (std::vector<int32_t>{C, A}));
    view.ReselectInZOrder();
    EXPECT_EQ(view.Selection(), (std::vector<int32_t>{A, C}));
    // Taking the selectable bit away also deselects, so the selection holds no item that could not
    // be selected anew.
    view.SetObjectSelectable(A, false);
    EXPECT_FALSE(view.IsObjectSelected(A));
    view.SelectObject(A);
    EXPECT_FALSE(view.IsObjectSelected(A));
    view.DeselectObject(C);
    EXPECT_TRUE(view.Selection().empty());
}

TEST_F(ViewFixture, HandlesStayValidAndTheFrontmostBoxIsHit)
{
    // All three boxes cover (9, 9), and the search has to prefer the front. Once C is hidden the
    // same point belongs to B.
    EXPECT_EQ(view.ObjectAtPoint(9, 9), C);
    EXPECT_EQ(view.ObjectAtPoint(0, 0), A);
    EXPECT_EQ(view.ObjectAtPoint(50, 40), -1);
    view.Object(C).Style &= ~static_cast<uint32_t>(vosVisible);
    EXPECT_EQ(view.ObjectAtPoint(9, 9), B);
    view.RemoveObject(B);
    EXPECT_EQ(view.ObjectCount(), 2);
    EXPECT_EQ(view.ObjectTag(C), 3);   // handles do not shift
    EXPECT_FALSE(view.HasObject(B));
    // A new item must not get the handle of a removed one, since a handle still kept somewhere
    // would then quietly mean another item.
    const int32_t D = AddViewObject(view, 0, 0, 1, 1, 1, 100, false, false);
    EXPECT_NE(D, B);
}

TEST_F(ViewFixture, UndoStoreRestoresSnapshotsCountedFromTheNewest)
{
    view.SaveUndoSnapshot();   // A B C
    Select({A});
    view.BringSelectedToFront();
    view.SaveUndoSnapshot();   // B C A
    view.MoveObject(B, 5, 5);
    view.RemoveObject(C);
    // Index 0 is the newest snapshot. It brings C back and returns B from 10 to its old Left of 5.
    ASSERT_TRUE(view.RestoreUndoSnapshot(0));
    EXPECT_EQ(Order(), "BCA*");
    EXPECT_EQ(view.Object(B).Left, 5);
    ASSERT_TRUE(view.RestoreUndoSnapshot(1));
    // This snapshot was taken before A was selected, yet A is starred: restoring changes the items
    // and their order, while the selection of the live view stays.
    EXPECT_EQ(Order(), "A*BC");
    EXPECT_FALSE(view.RestoreUndoSnapshot(2));
    // Restoring does not use a snapshot up, so both are still there and can be restored again.
    EXPECT_EQ(view.UndoSnapshotCount(), 2);

    for (int i = 0; i < 60; ++i)
        view.SaveUndoSnapshot();
    // At most 50 snapshots are kept. Of the 62 saved here the oldest have been dropped, and the
    // valid indices are 0..49.
    EXPECT_EQ(view.UndoSnapshotCount(), 50);
    EXPECT_TRUE(view.RestoreUndoSnapshot(49));
    EXPECT_FALSE(view.RestoreUndoSnapshot(50));
    view.ClearUndo();
    EXPECT_EQ(view.UndoSnapshotCount(), 0);
}

TEST(MapView, PolylineCurvesHaveOneFigurePerSegmentAndAreHitOnlyOnTheCurve)
{
    TRGImage view;
    view.ShowRG(*Filled(200, 100, clWhite));
    const int32_t two = AddPathObject(view, {{10, 10}, {110, 10}}, {clRed, 1}, 1, 1.0);
    const int32_t one = AddPathObject(view, {{10, 10}}, {clRed, 1}, 1, 1.0);
    ASSERT_NE(view.PathList().GetPath(two), nullptr);
    // A QPainterPath stores a cubic as three elements, so the start plus one segment makes four. A
    // single point has no segment and gives an empty path.
    EXPECT_EQ(view.PathList().GetPath(two)->elementCount(), 4);   // move and one cubic
    EXPECT_TRUE(view.PathList().GetPath(one)->isEmpty());
    // The last argument is the reach in pixels: a point 1 pixel below the line is a hit, one 10
    // pixels below is not. Empty paths and unknown handles are never hit.
    EXPECT_TRUE(view.PathHitTest(two, 60, 11, 5));
    EXPECT_FALSE(view.PathHitTest(two, 60, 20, 5));
    EXPECT_FALSE(view.PathHitTest(one, 10, 10, 5));
    EXPECT_FALSE(view.PathHitTest(999, 10, 10, 5));
    EXPECT_EQ(view.PathSegmentAt(999, 10, 10, 5), -1);

    // Three segments along an L: the number is 1-based, the last hit wins.
    const int32_t l = AddPathObject(view, {{10, 50}, {60, 50}, {110, 50}, {110, 90}}, {clRed, 1}, 1, 0.0);
    EXPECT_EQ(view.PathSegmentAt(l, 30, 50, 5), 1);
    EXPECT_EQ(view.PathSegmentAt(l, 80, 51, 5), 2);
    EXPECT_EQ(view.PathSegmentAt(l, 110, 70, 5), 3);
    EXPECT_EQ(view.PathSegmentAt(l, 110, 50, 5), 3);   // on the joint of 2 and 3
    EXPECT_EQ(view.PathSegmentAt(l, 150, 10, 5), -1);

    // Smoothing shapes the curve: with tension the middle of the S bends away.
    const int32_t curved = AddPathObject(view, {{10, 10}, {60, 60}, {110, 10}, {160, 60}}, {clRed, 1}, 1, 2.0);
    const int32_t straight = AddPathObject(view, {{10, 10}, {60, 60}, {110, 10}, {160, 60}}, {clRed, 1}, 1, 0.0);
    EXPECT_NE(*view.PathList().GetPath(curved), *view.PathList().GetPath(straight));
    // Without smoothing the segments are straight, and (35, 35) is the middle of the first one.
    EXPECT_EQ(view.PathSegmentAt(straight, 35, 35, 3), 1);

    UpdatePathObject(view, two, {{0, 0}, {5, 5}, {10, 0}}, {TColor(0xFF0000), 1}, 0.25);
    EXPECT_EQ(view.PathList().GetSmoothing(two), 0.25);
    EXPECT_EQ(view.Object(two).PenColor, TColor(0xFF0000));
    // The second segment now runs from (5, 5) to (10, 0), and (8, 2) lies on its chord. A curve
    // left over from the old points would have only one segment.
    EXPECT_EQ(view.PathSegmentAt(two, 8, 2, 3), 2);
}

TEST(MapView, FlatteningDrawsVisibleItemsIntoACopyOfTheBitmap)
{
    TRGImage source;
    auto map = Filled(40, 30, clWhite);
    // Half margins of 2 and 1 shift every item place below: the item at (10, 10) starts at bitmap
    // pixel (12, 11).
    source.ShowRGWithMargin(*map, 4, 2, clBlack, true);
    auto red = Filled(5, 5, clRed);
    AddBitmapObject(source, *red, 10, 10, 1, 100, false, false);
    const int32_t hidden = AddBitmapObject(source, *Filled(5, 5, TColor(0xFF0000)), 20, 20, 1, 100, false, false);
    // The Add functions take no visible flag and make visible items, so hiding one takes an update
    // with the last flag false.
    UpdateViewObject(source, hidden, 20, 20, 5, 5, 100, false, false, false);
    auto half = Filled(4, 4, TColor(0xFF0000));
    AddBitmapObject(source, *half, 0, 0, 1, 50, false, false);
    // An item over the transparent margin makes it visible there.
    AddBitmapObject(source, *Filled(2, 2, clRed), -2, -1, 1, 100, false, false);

    TRGImage copy;
    copy.AssignFlattened(source);
    TRG flat;
    copy.CopyBitmapTo(flat);
    ASSERT_EQ(flat.Width(), 44);
    EXPECT_EQ(flat.GetPixelColor(12, 11), clRed);
    EXPECT_EQ(flat.GetPixelColor(22, 21), clWhite);   // the hidden item is left out
    // Pixel (3, 2) lies in the half opaque blue item, which covers bitmap columns 2..5 and rows
    // 1..4. White keeps its full blue while red and green drop to about half; the tolerance of 1
    // allows for rounding of 50 percent.
    const TColor mixed = flat.GetPixelColor(3, 2);
    EXPECT_NEAR(mixed & 0xFF, 128, 1);          // half blue over white
    EXPECT_NEAR((mixed >> 8) & 0xFF, 128, 1);
    EXPECT_EQ((mixed >> 16) & 0xFF, 255);
    EXPECT_EQ(flat.GetAlpha(0, 0), 255);
    EXPECT_EQ(flat.GetPixelColor(0, 0), clRed);
    EXPECT_EQ(flat.GetAlpha(43, 29), 0);   // margin without items stays transparent
    EXPECT_EQ(source.ObjectCount(), 4);
    TRG untouched;
    // Flattening must draw into the copy. The source keeps its four items, the hidden one
    // included, and a bitmap without them.
    source.CopyBitmapTo(untouched);
    EXPECT_EQ(untouched.GetPixelColor(12, 11), clWhite);

    // Rendering scales the bitmap into a raster of preset size.
    TRG small;
    small.Allocate(22, 16, rgkRGB);
    copy.RenderToRG(small);
    // The raster is half as large as the 44 x 32 bitmap, so this pixel comes from around (22, 20),
    // which is white as the item there was hidden.
    EXPECT_EQ(small.GetPixelColor(11, 10), clWhite);

    TRGImage assigned;
    assigned.AssignContent(source);
    EXPECT_EQ(assigned.ObjectCount(), 4);
    EXPECT_EQ(assigned.PathList().Count(), 0);
}

TEST(MapView, MouseSelectsAndMovesItemsAndReportsTheMove)
{
    TRGImage view;
    view.ShowRG(*Filled(100, 100, clWhite));
    const int32_t a = AddBoxObject(view, {}, {}, 10, 10, 20, 20, 1, 100, true, true);
    const int32_t fixed = AddBoxObject(view, {}, {}, 60, 60, 20, 20, 1, 100, false, false);
    std::vector<int32_t> moved;
    int finished = 0;
    view.OnObjectMoveResize = [&](TRGImage&, int32_t h) { moved.push_back(h); };
    view.OnVectorialChanged = [&](TRGImage&) { ++finished; };

    view.MousePress({15, 15}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(view.IsObjectSelected(a));
    // The drag takes two steps to cover the 10 pixels in each direction, yet it is to be reported
    // once by each callback, not once for each step.
    view.MouseMove({20, 18}, Qt::LeftButton, Qt::NoModifier);
    view.MouseMove({25, 25}, Qt::LeftButton, Qt::NoModifier);
    view.MouseRelease({25, 25}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(view.Object(a).Left, 20);
    EXPECT_EQ(view.Object(a).Top, 20);
    EXPECT_EQ(moved, std::vector<int32_t>{a});
    EXPECT_EQ(finished, 1);

    // The grip at the bottom right resizes a sizable item.
    view.MousePress({40, 40}, Qt::LeftButton, Qt::NoModifier);
    view.MouseMove({50, 45}, Qt::LeftButton, Qt::NoModifier);
    view.MouseRelease({50, 45}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(view.Object(a).Width, 30);
    EXPECT_EQ(view.Object(a).Height, 25);

    // An item that is not movable is selected but stays; clicking beside deselects.
    view.MousePress({65, 65}, Qt::LeftButton, Qt::NoModifier);
    view.MouseMove({75, 75}, Qt::LeftButton, Qt::NoModifier);
    view.MouseRelease({75, 75}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(view.Object(fixed).Left, 60);
    EXPECT_TRUE(view.IsObjectSelected(fixed));
    EXPECT_FALSE(view.IsObjectSelected(a));
    // The count is 2 from the move and the resize; dragging the fixed item changed nothing and
    // adds no report.
    EXPECT_EQ(finished, 2);
    view.MousePress({95, 5}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(view.Selection().empty());
}

TEST(MapViewWidget, PaintsTheBitmapWithItsMarginsOffscreen)
{
    TRGImage view;
    view.ShowRGWithMargin(*Filled(60, 40, 0x0000FF), 20, 10, 0x00FF00, false);
    AddBoxObject(view, {clBlack, 1}, {Qt::SolidPattern, TColor(0xFF0000)}, 30, 20, 6, 6, 1, 100, false, false);
    int scrolled = 0;
    view.OnScrollHorz = [&](TRGImage&) { ++scrolled; };

    // Declared after the view, the widget is destroyed first, so the surface it points to outlives
    // it.
    MapViewWidget widget;
    widget.resize(200, 150);
    widget.SetSurface(&view);
    widget.show();
    QApplication::processEvents();
    const QImage shot = widget.viewport()->grab().toImage();
    const QPointF off = widget.PictureOffset();
    // The 80 x 50 bitmap is smaller than the viewport and is centred, rounded down to whole pixels
    // so that bitmap pixels fall exactly on screen pixels.
    ASSERT_EQ(off, QPointF(std::floor((widget.viewport()->width() - 80) / 2.0),
                           std::floor((widget.viewport()->height() - 50) / 2.0)));
    // Reads the grabbed image at a bitmap position. It indexes image pixels with widget
    // coordinates, which agree at a device pixel ratio of 1.
    auto at = [&](int bx, int by) { return shot.pixelColor(int(off.x()) + bx, int(off.y()) + by); };
    EXPECT_EQ(at(2, 2), QColor(0, 255, 0));      // margin
    EXPECT_EQ(at(10, 5), QColor(255, 0, 0));     // map (TColor 0x0000FF is red)
    // The box starts at 30 + 10 and 20 + 5, so (42, 27) lies inside it, clear of the black
    // outline.
    EXPECT_EQ(at(42, 27), QColor(0, 0, 255));    // the box at map (30, 20) + half margins
    EXPECT_EQ(at(79, 49), QColor(0, 255, 0));

    // Mouse positions reach the model in bitmap pixels.
    EXPECT_EQ(widget.WidgetToBitmap(off + QPointF(12, 7)), QPointF(12, 7));
    // At zoom 4 the bitmap measures 320 x 200 and no longer fits the widget, which gives the
    // scroll bar a range to move in.
    view.SetZoomFactor(4.0);
    widget.UpdateScrollRanges();
    widget.horizontalScrollBar()->setValue(30);
    QApplication::processEvents();
    EXPECT_GT(scrolled, 0);
    widget.SetSurface(nullptr);
}

TEST(MapView, AnUpdatedItemShowsItsNewRaster)
{
    TRGImage view;
    view.ShowRG(*Filled(20, 20, clWhite));
    const int32_t h = AddBitmapObject(view, *Filled(4, 4, clRed), 5, 5, 1, 100, false, false);
    // The same handle gets one raster after another and is drawn after each, so a drawn form of
    // the item kept from the round before would show the wrong colour.
    for (TColor c : {clRed, TColor(0x00FF00), TColor(0xFF0000), clBlack}) {
        UpdateBitmapObject(view, h, *Filled(4, 4, c), 5, 5, 100, false, false, true);
        TRGImage flat;
        flat.AssignFlattened(view);
        TRG out;
        flat.CopyBitmapTo(out);
        EXPECT_EQ(out.GetPixelColor(6, 6), c);
    }
}

TEST(MapViewWidget, HandsTheMouseToTheOwnerInBitmapPixels)
{
    TRGImage view;
    view.ShowRG(*Filled(40, 30, clWhite));
    // With the view's own handling of items switched off, the presses are still passed to the
    // callbacks.
    view.ObjectInteraction = false;
    std::vector<QPointF> downs, ups;
    view.OnMouseDown = [&](TRGImage&, Qt::MouseButton b, Qt::KeyboardModifiers, QPointF p) {
        EXPECT_EQ(b, Qt::LeftButton);
        downs.push_back(p);
    };
    view.OnMouseUp = [&](TRGImage&, Qt::MouseButton, Qt::KeyboardModifiers, QPointF p) { ups.push_back(p); };
    MapViewWidget widget;
    widget.resize(100, 80);
    widget.SetSurface(&view);
    widget.show();
    QApplication::processEvents();
    const QPointF off = widget.PictureOffset();
    const QPointF at = off + QPointF(7, 9);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // In a Qt mouse event the set of held buttons describes the state after the event, so the
        // release names the left button but holds none.
        QMouseEvent e(type, at, widget.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &e);
    }
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], QPointF(7, 9));
    ASSERT_EQ(ups.size(), 1u);
    widget.SetSurface(nullptr);
}

TEST(MapView, APolylineDrawnWithoutEntryKeepsTheSmoothingItWasDrawnWith)
{
    TRGImage view;
    view.ShowRG(*Filled(100, 100, clWhite));
    // The item is added directly and not through AddPathObject, so no smoothing is given and the
    // default of 1.0 has to apply.
    TViewObject o;
    o.Kind = vokPolyline;
    o.Style = vosVisible;
    o.Points = {{10, 10}, {50, 80}, {90, 10}};
    const int32_t h = view.AddObject(o);
    EXPECT_EQ(view.PathList().GetSmoothing(h), 1.0);
    // A copy, not a reference: drawing might rebuild the stored path, and the comparison needs the
    // shape from before.
    const QPainterPath first = *view.PathList().GetPath(h);
    TRG target;
    view.CopyBitmapTo(target);
    // Drawn twice, because a path entry changed or added by the first pass would show in the
    // second or in the count.
    view.DrawObjectsInto(target, false);
    view.DrawObjectsInto(target, false);
    EXPECT_EQ(*view.PathList().GetPath(h), first);
    EXPECT_EQ(view.PathList().Count(), 1);
}

TEST(MapView, ZoomAndMouseRefuseValuesThatAreNoPixels)
{
    TRGImage view;
    view.ShowRG(*Filled(100, 100, clWhite));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    view.SetZoomFactor(2.0);
    // Infinity, NaN and negative values are ignored and leave 2.0 in place, while finite positive
    // values out of range are clamped to the nearest limit.
    view.SetZoomFactor(inf);
    view.SetZoomFactor(nan);
    view.SetZoomFactor(-1.0);
    EXPECT_EQ(view.ZoomFactor(), 2.0);
    view.SetZoomFactor(1e-9);
    EXPECT_EQ(view.ZoomFactor(), MinZoomFactor);
    view.SetZoomFactor(1e9);
    EXPECT_EQ(view.ZoomFactor(), MaxZoomFactor);

    const int32_t a = AddBoxObject(view, {}, {}, 10, 10, 20, 20, 1, 100, true, true);
    // Neither position can be turned into a pixel number, so the press must select nothing. Mouse
    // positions are bitmap pixels, so the zoom left at its maximum does not matter here.
    view.MousePress({nan, 15}, Qt::LeftButton, Qt::NoModifier);
    view.MousePress({1e300, 1e300}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(view.Selection().empty());
    int finished = 0;
    view.OnVectorialChanged = [&](TRGImage&) { ++finished; };
    view.MousePress({15, 15}, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(view.IsObjectSelected(a));
    // These moves come in the middle of a real drag and have to be skipped. The release is where
    // the press was, so the box stays and no change is reported.
    for (QPointF p : {QPointF(1e300, 15), QPointF(15, -inf), QPointF(nan, nan)})
        view.MouseMove(p, Qt::LeftButton, Qt::NoModifier);
    view.MouseRelease({15, 15}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(view.Object(a).Left, 10);
    EXPECT_EQ(view.Object(a).Top, 10);
    EXPECT_EQ(finished, 0);
}

namespace {
// Calls in the other argument order (flags before the opacity, the place
// last) must not compile; the view type is a parameter so that a refused call
// is a substitution failure here instead of an error.
template <typename View>
concept TakesBitmapFlagsFirst = requires(View& v, const TRG& r) { AddBitmapObject(v, r, 1, 2, true, false, 50, 7); };
// Here 3 and 4, meant as the place, would land on the movable and sizable flags, and true and
// false on the left and top.
template <typename View>
concept TakesBoxPlaceLast = requires(View& v) { AddBoxObject(v, TViewPen{}, TViewBrush{}, true, false, 50, 7, 10, 10, 3, 4); };
// The smoothing 1.0 would land in an integer place and the 7 in the place of the smoothing.
template <typename View>
concept TakesPathTagForPenWidth = requires(View& v) { AddPathObject(v, TPolyLinePoints{}, TViewPen{}, 1.0, 7); };
// The count matches the full update call, so only the parameter types can tell true from an
// opacity and 50 from the visible flag.
template <typename View>
concept TakesBitmapUpdateFlagsFirst = requires(View& v, const TRG& r) {
    UpdateBitmapObject(v, 0, r, 1, 2, true, false, true, 50);
};
// The counterpart to the four above: they would also hold if the functions accepted no call at
// all, so the proper order must be shown to compile.
template <typename View>
concept TakesTheRightOrder = requires(View& v, const TRG& r) {
    AddBitmapObject(v, r, 1, 2, 1, 50, true, false, 7);
    AddBoxObject(v, TViewPen{}, TViewBrush{}, 3, 4, 10, 10, 1, 50, true, false, 7);
    AddPathObject(v, TPolyLinePoints{}, TViewPen{}, 1, 1.0, 7);
    UpdateBitmapObject(v, 0, r, 1, 2, 50, true, false, true);
    UpdateViewObject(v, 0, 1, 2, 3, 4, 50, true, false, true);
};
} // namespace

TEST(MapView, ItemFunctionsRefuseFlagsAndNumbersInEachOthersPlaces)
{
    // All checks happen at compile time; a wrong signature stops the build, and at run time the
    // test has nothing left to do.
    static_assert(!TakesBitmapFlagsFirst<TRGImage>);
    static_assert(!TakesBoxPlaceLast<TRGImage>);
    static_assert(!TakesPathTagForPenWidth<TRGImage>);
    static_assert(!TakesBitmapUpdateFlagsFirst<TRGImage>);
    static_assert(TakesTheRightOrder<TRGImage>);
}

TEST(MapView, MarginsThatCannotFrameTheMapLeaveTheViewAsItWas)
{
    TRGImage view;
    view.ShowRGWithMargin(*Filled(30, 20, clRed), 10, 6, clWhite, false);
    auto other = Filled(40, 40, clBlack);
    EXPECT_THROW(view.ShowRGWithMargin(*other, -4, 0, clWhite, false), RangeError);
    EXPECT_THROW(view.ShowRGWithMargin(*other, 0, -1, clWhite, false), RangeError);
    // The largest int32_t plus the map width of 40 does not fit the type, so the sum has to be
    // checked before it is used as a bitmap width.
    EXPECT_THROW(view.ShowRGWithMargin(*other, std::numeric_limits<int32_t>::max(), 2, clWhite, false), RangeError);
    EXPECT_EQ(view.MarginX(), 10);
    EXPECT_EQ(view.MarginY(), 6);
    EXPECT_EQ(view.BitmapWidth(), 40);
    EXPECT_EQ(view.BitmapHeight(), 26);
    TRG shown;
    view.CopyBitmapTo(shown);
    // Half the old margins, (5, 3), is the first pixel of the old map. Red shows that the black
    // raster was not copied in before the refusal.
    EXPECT_EQ(shown.GetPixelColor(5, 3), clRed);
}

// A picture large enough to be merged in row bands on every core: items at the
// top, across the middle and in the last rows come out as on a small picture,
// over a bitmap with and without alpha, and the pixels they miss keep theirs.
TEST(MapView, ItemsAreMergedIntoALargePictureInEveryRow)
{
    // The merge is run over both kinds of bitmap, since mixing with a partly transparent pixel
    // follows other arithmetic than mixing with an opaque one.
    for (const bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "bitmap with alpha" : "opaque bitmap");
        const int32_t w = 1100, h = 1000;
        TRGImage view;
        auto map = Filled(w, h, TColor(0x336699));
        if (withAlpha)
            for (int32_t y = 0; y < h; ++y)
                std::fill_n(map->AlphaRow(y), w, uint8_t(100));
        view.ShowRG(*map);
        AddBitmapObject(view, *Filled(3, h, TColor(0x0080FF)), 10, 0, 1, 50, false, false);  // every row, half opaque
        AddBitmapObject(view, *Filled(5, 4, clRed), 0, 0, 1, 100, false, false);
        AddBitmapObject(view, *Filled(5, 4, TColor(0x00FF00)), w - 5, h - 4, 1, 100, false, false);
        TRG target;
        view.CopyBitmapTo(target);
        view.DrawObjectsInto(target, false);
        // Half of (255, 128, 0) over (0x99, 0x66, 0x33): over an opaque bitmap and
        // over one of alpha 100.
        const TColor half = withAlpha ? TColor(226 | 121 << 8 | 14 << 16) : TColor(204 | 115 << 8 | 26 << 16);
        const uint8_t halfAlpha = withAlpha ? 177 : 255;
        // Counts the mismatches, so a failure gives one message and not thousands.
        int32_t wrong = 0;
        for (int32_t y = 0; y < h; ++y) {
            // Columns 9 and 13 are the direct neighbours of the strip in 10..12 and have to keep
            // the map colour.
            for (int32_t x = 9; x <= 13; ++x) {
                const bool covered = x >= 10 && x <= 12 && !(y < 4 && x < 5);
                const TColor expected = covered ? half : TColor(0x336699);
                wrong += target.GetPixelColor(x, y) != expected;
                if (withAlpha)
                    wrong += target.GetAlpha(x, y) != (covered ? halfAlpha : 100);
            }
            wrong += target.GetPixelColor(w / 2, y) != TColor(0x336699);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(target.GetPixelColor(1, 1), clRed);
        EXPECT_EQ(target.GetPixelColor(w - 1, h - 1), TColor(0x00FF00));
        EXPECT_EQ(target.GetPixelColor(w - 6, h - 1), TColor(0x336699));
        // Merging must not give an opaque bitmap an alpha plane, nor take it from one that has it.
        EXPECT_EQ(target.HasAlpha(), withAlpha);
        if (withAlpha) {
            // A fully opaque item raises the alpha from 100 to 255, while the pixel just left of
            // the green item keeps 100.
            EXPECT_EQ(target.GetAlpha(1, 1), 255);
            EXPECT_EQ(target.GetAlpha(w - 6, h - 1), 100);
        }
    }
}
