/*
 * Checks how a map view and its object items are merged into one picture, in another view or in a
 * raster. Projection and BackgroundTransparent choose the road: projections 1 and 5 with a
 * transparent background must keep the map transparent around the objects, and the other tested
 * combinations must equal AssignFlattened pixel by pixel. The last test uses the view version as
 * the reference for the raster version.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/FlattenMapImage.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapSettingsRec.h"
#include "tests/support/TestObject.h"

namespace {
// A transparent 20 x 10 map with one red 3 x 3 object item at (2, 3).
class FlattenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRG map;
        map.Allocate(20, 10, rgkRGB);
        map.Fill(0x00FF00);
        // Clears the alpha but keeps the green, so the tests can check a pixel's transparency and
        // its colour separately.
        map.ClearAlpha();
        source.ShowRG(map);

        TRG look;
        look.Allocate(3, 3, rgkRGB);
        look.Fill(clRed);
        // The object sits at (3, 4), the centre of its item, which covers columns 2 to 4 and rows
        // 3 to 5. The tests probe that centre and use (15, 8) as a point well outside.
        TVectorObject& object =
            objects.AddCopy(TTestObject(look, MakeObjectInitRec(3, 4, GenKindUser, NoGeoPosition, 0,
                                                                "noID", true, false)));
        TViewObject item;
        item.Kind = vokBitmap;
        item.Left = 2;
        item.Top = 3;
        item.Width = 3;
        item.Height = 3;
        // List and view refer to each other: the item carries the object's ID, and the object
        // keeps the handle that AddObject returns. The object therefore has to be in the list
        // first.
        item.Tag = object.GetId();
        item.Bitmap = CloneRG(look);
        object.Header.ViewIndex = source.AddObject(item);
        settings = TMapSettingsRec{};
        settings.BackgroundTransparent = 1;
    }

    TRGImage source;
    TRGImage target;
    TObjectList objects;
    TMapSettingsRec settings;
};
} // namespace

TEST_F(FlattenTest, ACurvedOutlineKeepsTheOutsideTransparent)
{
    for (uint8_t projection : {1, 5}) {
        settings.Projection = projection;
        // Source and target serve both passes, so a flattening must leave the source usable and
        // replace the earlier result in the target.
        FlattenMapImage(source, target, objects, settings);
        TRG result;
        target.CopyBitmapTo(result);
        EXPECT_EQ(result.GetPixelColor(3, 4), clRed) << int(projection);
        EXPECT_EQ(result.GetAlpha(3, 4), 255);
        EXPECT_EQ(result.GetAlpha(15, 8), 0);  // outside the object: still transparent
        EXPECT_EQ(result.GetPixelColor(15, 8), 0x00FF00);
    }
}

TEST_F(FlattenTest, OtherwiseItIsTheViewsOwnFlattening)
{
    TRGImage own;
    own.AssignFlattened(source);
    TRG expected;
    own.CopyBitmapTo(expected);
    // BackgroundTransparent is still 1 from SetUp, so here the projection alone leads to the
    // view's own flattening.
    for (uint8_t projection : {0, 2, 3, 4}) {
        settings.Projection = projection;
        FlattenMapImage(source, target, objects, settings);
        TRG result;
        target.CopyBitmapTo(result);
        ASSERT_EQ(result.Width(), expected.Width());
        for (int32_t y = 0; y < result.Height(); ++y)
            for (int32_t x = 0; x < result.Width(); ++x) {
                ASSERT_EQ(result.GetPixelColor(x, y), expected.GetPixelColor(x, y)) << x << "," << y;
                ASSERT_EQ(result.GetAlpha(x, y), expected.GetAlpha(x, y)) << x << "," << y;
            }
    }
    // The other condition: projection 1 without a transparent background must also give the view's
    // own result.
    settings.Projection = 1;
    settings.BackgroundTransparent = 0;
    FlattenMapImage(source, target, objects, settings);
    TRG opaque;
    target.CopyBitmapTo(opaque);
    EXPECT_EQ(opaque.GetAlpha(15, 8), expected.GetAlpha(15, 8));
}

TEST_F(FlattenTest, AHiddenItemStaysOutOfTheFlattenedPicture)
{
    TRG look;
    look.Allocate(3, 3, rgkRGB);
    look.Fill(0xFF0000);
    TVectorObject& hidden = objects.AddCopy(
        TTestObject(look, MakeObjectInitRec(12, 5, GenKindUser, NoGeoPosition, 0, "noID", true, false)));
    TViewObject item;
    item.Kind = vokBitmap;
    item.Left = 11;
    item.Top = 4;
    item.Width = 3;
    item.Height = 3;
    item.Tag = hidden.GetId();
    item.Bitmap = CloneRG(look);
    // Clears just the visible bit and leaves the item's other style flags at their defaults.
    item.Style &= ~uint32_t(vosVisible);
    hidden.Header.ViewIndex = source.AddObject(item);

    TRGImage own;
    own.AssignFlattened(source);
    TRG plain;
    own.CopyBitmapTo(plain);
    // Establishes the reference: the view's own flattening omits the hidden item, whose centre is
    // (12, 5). Projection 5 below takes the other road and must omit it too.
    ASSERT_EQ(plain.GetAlpha(12, 5), 0);

    settings.Projection = 5;
    FlattenMapImage(source, target, objects, settings);
    TRG result;
    target.CopyBitmapTo(result);
    EXPECT_EQ(result.GetAlpha(12, 5), 0);
    EXPECT_EQ(result.GetPixelColor(12, 5), 0x00FF00);
    EXPECT_EQ(result.GetPixelColor(3, 4), clRed);  // the visible one is still drawn in
}

// Into a raster, for a view that is let go: the same pixels and alpha as the
// flattening into a view, whichever road it takes; the view's own flattening
// hands the bitmap over, the hand-made one leaves the view's bitmap alone.
TEST_F(FlattenTest, IntoARasterItIsTheSamePicture)
{
    struct TCase {
        uint8_t Projection, Transparent;
        bool Handed;
    };
    // Handed is false just where a transparent background meets projection 5 or 1. Projection 5
    // appears with both backgrounds, which shows that the projection alone does not decide.
    for (const TCase& c : {TCase{5, 1, false}, TCase{1, 1, false}, TCase{5, 0, true}, TCase{2, 1, true},
                           TCase{0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.Projection) << "/" << int(c.Transparent));
        settings.Projection = c.Projection;
        settings.BackgroundTransparent = c.Transparent;
        FlattenMapImage(source, target, objects, settings);
        TRG expected;
        target.CopyBitmapTo(expected);

        // A view of its own each time, with the same bitmap and item.
        TRGImage view;
        TRG map;
        source.CopyBitmapTo(map);
        view.ShowRG(map);
        const int32_t handle = source.ObjectAt(0);
        TViewObject item = source.Object(handle);
        // The item gets a bitmap of its own, so the two views share no pixels.
        item.Bitmap = CloneRG(*source.Object(handle).Bitmap);
        // The object in the list stores the handle from the source view, so the new view has to
        // assign the same one for that link to hold.
        ASSERT_EQ(view.AddObject(item), handle);

        TRG result;
        // Starts at the wrong size on purpose; the call must bring the raster to the map's 20 x
        // 10.
        result.Allocate(4, 4, rgkRGB);
        FlattenMapImageInto(view, result, objects, settings);
        ASSERT_EQ(result.Width(), 20);
        ASSERT_EQ(result.Height(), 10);
        ASSERT_EQ(result.Kind(), rgkRGB);
        ASSERT_EQ(result.HasAlpha(), expected.HasAlpha());
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                ASSERT_EQ(result.GetPixelColor(x, y), expected.GetPixelColor(x, y)) << x << "," << y;
                ASSERT_EQ(result.GetAlpha(x, y), expected.GetAlpha(x, y)) << x << "," << y;
            }
        EXPECT_EQ(result.GetPixelColor(3, 4), clRed);
        EXPECT_EQ(result.GetPixelColor(15, 8), 0x00FF00);
        // A width of 0 means the view has given its bitmap away and has no map picture left,
        // though its object item remains.
        EXPECT_EQ(view.BitmapWidth(), c.Handed ? 0 : 20);
        EXPECT_EQ(view.ObjectCount(), 1);
    }
}
