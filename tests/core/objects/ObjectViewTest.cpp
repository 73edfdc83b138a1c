/*
 * Checks that a picture object and text objects stay in step with their items in a TRGImage view.
 * The picture test drives one object through a chain of moves and resizes, so each expectation
 * builds on the position and size left by the step before. The text test puts two items in one
 * view and reads stacking, selection and handles back through the objects.
 */
#include <gtest/gtest.h>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/PictureObject.h"
#include "tests/core/objects/SampleObjects.h"

namespace {

// The shadow distance is zero so that the rendered bitmap measures exactly 200 x 100, which the
// test asserts before it resizes anything.
std::unique_ptr<TPictureObject> WidePicture()
{
    TBild style;
    style.SetRaster(samples::Raster(200, 100, 0x102030));
    style.Width = 200;
    style.Height = 100;
    style.KeepAspect = 1;
    style.ShadowDistance = 0;
    auto picture = std::make_unique<TPictureObject>(
        *samples::Raster(1, 1, 0), MakeObjectInitRec(400, 300, GenKindUser, NoGeoPosition, 0, "noID", true, true),
        style);
    picture->Render();
    return picture;
}

} // namespace

TEST(ObjectView, ResizingAPictureKeepsItsAspectAndMovesItsCentre)
{
    TRGImage view;
    auto picture = WidePicture();
    ASSERT_EQ(picture->GetBitmap().Width(), 200);
    ASSERT_EQ(picture->GetBitmap().Height(), 100);
    picture->AddToView(view);

    // Same size, not moved: nothing.
    EXPECT_FALSE(picture->MoveToViewRect(picture->GetLeft(), picture->GetTop(), 200, 100, view));
    // Moved only.
    EXPECT_TRUE(picture->MoveToViewRect(picture->GetLeft() + 4, picture->GetTop() - 2, 200, 100, view));
    EXPECT_EQ(picture->CurrentPos.X, 404);
    EXPECT_EQ(picture->CurrentPos.Y, 298);

    // Wider: the height follows the picture's aspect.
    EXPECT_TRUE(picture->MoveToViewRect(picture->GetLeft(), picture->GetTop(), 300, 100, view));
    // At 200:100 a width of 300 gives a height of 150; the height of 100 passed in is overridden.
    EXPECT_EQ(picture->GetStyle().Width, 300);
    EXPECT_EQ(picture->GetStyle().Height, 150);
    EXPECT_EQ(picture->GetBitmap().Width(), 300);
    EXPECT_EQ(picture->GetBitmap().Height(), 150);
    // The top left corner stays put, so the centre moves by half the growth: 404 + 150 - 100 = 454
    // and 298 + 75 - 50 = 323.
    EXPECT_EQ(picture->CurrentPos.X, 404 + 150 - 100);
    EXPECT_EQ(picture->CurrentPos.Y, 298 + 75 - 50);
    EXPECT_EQ(view.Object(picture->GetViewIndex()).Width, 300);

    // Taller: the width follows.
    int32_t w = 300;
    // Only the height differs from the current 300 x 150, so it decides: 450 * 2 = 900. SetSize
    // writes the corrected size back through its arguments.
    int32_t h = 450;
    picture->SetSize(w, h);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(picture->GetStyle().Width, 900);
}

TEST(ObjectView, ItemsFollowTheirObjectsThroughReordering)
{
    TRGImage view;
    auto a = samples::Text("a");
    auto b = samples::Text("b");
    a->AddToView(view);
    b->AddToView(view);
    EXPECT_EQ(view.ObjectTag(a->GetViewIndex()), a->GetId());

    a->SelectInView(view);
    view.BringSelectedToFront();
    // The objects hold their own copy of the order, so it is read from the view after the
    // reordering. The item added first is now on top, at 1.
    a->ReadZOrder(view);
    b->ReadZOrder(view);
    EXPECT_EQ(a->GetZOrder(), 1);
    EXPECT_EQ(b->GetZOrder(), 0);
    a->ToggleSelection(view);
    EXPECT_FALSE(a->IsSelectedInView(view));

    // An item made anew for the object (undo) is found again by its tag.
    const int32_t old = a->GetViewIndex();
    a->RemoveFromView(view);
    a->AddToView(view);
    const int32_t fresh = a->GetViewIndex();
    // The stale handle is put back by hand; without this the check would pass even if
    // FindViewIndex did nothing.
    a->Header.ViewIndex = old;
    a->FindViewIndex(view);
    EXPECT_EQ(a->GetViewIndex(), fresh);

    // Without a view item the order reads as -1 and a move is refused.
    a->Header.ViewIndex = NoViewItem;
    a->ReadZOrder(view);
    EXPECT_EQ(a->GetZOrder(), -1);
    EXPECT_FALSE(a->CanMoveInView(view, 1, 0));
}
