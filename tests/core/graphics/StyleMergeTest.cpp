/*
 * Checks how style values offered anew are merged with what the user has made of the earlier
 * offer, and how edits from a dialog are copied to a target. The merge compares three values: the
 * last offer, the current value and the next offer. Plain fields and pictures follow the same
 * rule, while doubles have one of their own. The changed flag is an in-out argument, so the tests
 * reset it between calls whose result they check.
 */
#include "core/graphics/StyleMerge.h"

#include "RasterFixtures.h"

#include <gtest/gtest.h>

// The current value moves only if it still equals the last offer; the last offer moves to the new
// one either way. In the third row last goes from 5 to 7, yet changed stays false because the
// user's value already matches.
TEST(StyleMergeTest, ThreeWayMergeOfPlainFields)
{
    struct Case { int last, current, next; int lastAfter, currentAfter; bool changed; } cases[] = {
        {5, 5, 7, 7, 7, true},    // untouched by the user: takes the new value
        {5, 9, 7, 7, 9, true},    // the user changed it: keeps the user's value
        {5, 7, 7, 7, 7, false},   // the user chose what is now offered
        {5, 5, 5, 5, 5, false},
    };
    for (const Case& c : cases) {
        bool changed = false;
        int32_t last = c.last, current = c.current;
        // The cast gives the offered value the same type as the two fields.
        MergeStyleField(changed, last, current, int32_t(c.next));
        EXPECT_EQ(last, c.lastAfter);
        EXPECT_EQ(current, c.currentAfter);
        EXPECT_EQ(changed, c.changed);
    }
    // Byte and string fields follow the same rule.
    bool changed = false;
    uint8_t lastKind = 1, kind = 3;
    MergeStyleField(changed, lastKind, kind, uint8_t(2));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(lastKind, 2);
    ShortString<64> lastName{}, name{}, offered{};
    lastName.set("Bonn");
    name.set("Bonn");
    offered.set("Berlin");
    changed = false;
    MergeStyleField(changed, lastName, name, offered);
    EXPECT_EQ(name.str(), "Berlin");
    EXPECT_TRUE(changed);
}

// Under the rule for plain fields the user's 1.5 would survive, as it differs from the last offer
// of 1.0. Doubles take the new value regardless.
TEST(StyleMergeTest, PixelAspectAlwaysFollowsTheOfferedValue)
{
    bool changed = false;
    double last = 1.0, current = 1.5;   // the user set 1.5
    MergeStyleField(changed, last, current, 2.0);
    EXPECT_EQ(current, 2.0);
    EXPECT_EQ(last, 2.0);
    EXPECT_TRUE(changed);
    // Equal to the current value: nothing moves, not even last.
    changed = false;
    last = 1.0;
    current = 2.0;
    MergeStyleField(changed, last, current, 2.0);
    EXPECT_EQ(last, 1.0);
    EXPECT_FALSE(changed);
}

TEST(StyleMergeTest, CopyIfChangedTouchesOnlyEditedFields)
{
    bool changed = false;
    int32_t target = 40;
    // The target's own 40 differs from the 12 shown, and it survives because before and after are
    // equal.
    ApplyStyleFieldChange(changed, int32_t(12), int32_t(12), target);   // left unchanged in the dialog
    EXPECT_EQ(target, 40);
    EXPECT_FALSE(changed);
    ApplyStyleFieldChange(changed, int32_t(12), int32_t(14), target);
    EXPECT_EQ(target, 14);
    EXPECT_TRUE(changed);
    double aspect = 3.0;
    changed = false;
    ApplyStyleFieldChange(changed, 1.0, 2.0, aspect);
    EXPECT_EQ(aspect, 2.0);
    EXPECT_TRUE(changed);
}

namespace {

// Owns one raster with its presence flag. Field() gives access to both members, so a merge through
// it changes the holder, which must outlive the call.
struct PictureHolder {
    uint8_t flag = 0;
    std::unique_ptr<TRG> raster;
    TPictureField<TRG> Field() { return {flag, raster}; }
    // Each call makes a raster of its own, so two holders set to one colour are equal in content
    // but not in address.
    void Set(TColor colour)
    {
        raster = MakeFilled(2, 2, colour);
        flag = 1;
    }
};

} // namespace

TEST(StyleMergeTest, PictureMergeCopiesDeepAndKeepsTheUsersPicture)
{
    PictureHolder last, current, next;
    last.Set(clRed);
    current.Set(clRed);
    next.Set(clWhite);
    bool changed = false;
    MergeStylePicture<TRG>(changed, last.Field(), current.Field(), next.Field());
    EXPECT_TRUE(changed);
    ASSERT_TRUE(current.raster);
    EXPECT_EQ(current.raster->GetPixelColor(0, 0), clWhite);
    EXPECT_NE(current.raster.get(), next.raster.get());   // a copy, not shared
    EXPECT_EQ(last.raster->GetPixelColor(0, 0), clWhite);

    // The user replaced the picture: it stays, last follows the offer.
    PictureHolder last2, user, offer;
    last2.Set(clRed);
    user.Set(clBlack);
    offer.Set(clWhite);
    changed = false;
    MergeStylePicture<TRG>(changed, last2.Field(), user.Field(), offer.Field());
    EXPECT_TRUE(changed);
    EXPECT_EQ(user.raster->GetPixelColor(0, 0), clBlack);
    EXPECT_EQ(last2.raster->GetPixelColor(0, 0), clWhite);

    // An offer without picture frees the untouched picture.
    PictureHolder last3, current3, none;
    last3.Set(clRed);
    current3.Set(clRed);
    changed = false;
    // Current still equals the last offer, so it follows the new one even when that means having
    // no picture.
    MergeStylePicture<TRG>(changed, last3.Field(), current3.Field(), none.Field());
    EXPECT_TRUE(changed);
    EXPECT_EQ(current3.flag, 0);
    EXPECT_FALSE(current3.raster);
}

TEST(StyleMergeTest, PictureCopyIfChangedTellsWhichCase)
{
    PictureHolder initial, edited, target;
    initial.Set(clRed);
    edited.Set(clRed);
    target.Set(clBlack);
    bool changed = false;
    EXPECT_EQ(ApplyStylePictureChange<TRG>(changed, initial.Field(), edited.Field(), target.Field()),
              TPictureChange::None);
    EXPECT_EQ(target.raster->GetPixelColor(0, 0), clBlack);
    EXPECT_FALSE(changed);

    edited.Set(clWhite);
    // Both sides hold a picture and the pixels differ, which is Content; Presence below means that
    // a picture was added or removed.
    EXPECT_EQ(ApplyStylePictureChange<TRG>(changed, initial.Field(), edited.Field(), target.Field()),
              TPictureChange::Content);
    EXPECT_EQ(target.raster->GetPixelColor(0, 0), clWhite);
    EXPECT_TRUE(changed);

    PictureHolder none;
    changed = false;
    EXPECT_EQ(ApplyStylePictureChange<TRG>(changed, initial.Field(), none.Field(), target.Field()),
              TPictureChange::Presence);
    EXPECT_FALSE(target.raster);
    EXPECT_EQ(target.flag, 0);
    EXPECT_TRUE(changed);
}

// A picture exists only when the flag is set and a raster is held, so a bare flag compares equal
// to an empty holder.
TEST(StyleMergeTest, FlagWithoutObjectIsNoPicture)
{
    PictureHolder a, b;
    a.flag = 1;   // flag set but nothing held
    EXPECT_TRUE(SamePicture<TRG>(a.Field(), b.Field()));
    b.Set(clRed);
    EXPECT_FALSE(SamePicture<TRG>(a.Field(), b.Field()));
}
