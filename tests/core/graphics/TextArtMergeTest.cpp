/*
 * Checks how text style records are combined field by field. MergeTextArt works on what was last
 * offered, what the label has now and what is offered next: a field still equal to the last offer
 * takes the new value, a changed one stays, and the last record remembers the offer either way.
 * ApplyTextArtChanges instead looks for differences between a dialog's initial and edited records
 * and carries only those to a target. Both report whether anything changed. The pixel aspect has
 * its own rule in the merge.
 */
#include "core/graphics/TextArt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Starts from the defaults, so labels made here differ in their text alone until a test edits
// them.
TTextArtRec Label(const char* text)
{
    TTextArtRec r{};
    InitTextArt(r);
    r.Text.set(text);
    return r;
}

} // namespace

TEST(MergeTextArt, TakesOfferedValuesOnlyWhereTheUserChangedNothing)
{
    TTextArtRec last = Label("Hamburg");
    TTextArtRec current = last;
    current.Font.Color = 0x00FF00;   // the user recoloured the label
    TTextArtRec next = Label("Hamburg");
    next.Font.Size = 14;             // the map offers a new size...
    next.Font.Color = 0x0000FF;      // ...and a new colour
    next.ShadowOpacity3D = 70;       // and the last field before the aspect
    // The size and the shadow opacity in current still equal last, so they take the offer. The
    // colour differs from last, so it stays, and one accepted field is enough for a true result.
    EXPECT_TRUE(MergeTextArt(last, current, next));
    EXPECT_EQ(current.Font.Size, 14);
    EXPECT_EQ(current.ShadowOpacity3D, 70);
    EXPECT_EQ(current.Font.Color, 0x00FF00);   // kept
    EXPECT_EQ(last.Font.Color, 0x0000FF);      // but remembered as applied
    EXPECT_EQ(last.Font.Size, 14);

    // Nothing offered that differs: no change reported.
    TTextArtRec again = current;
    // Now last holds colour 0x0000FF while the offered record holds 0x00FF00. The label already
    // has the offered value, so there is nothing to change and the result is false.
    EXPECT_FALSE(MergeTextArt(last, again, current));
}

TEST(MergeTextArt, PixelAspectAlwaysFollowsTheOfferedOne)
{
    TTextArtRec last = Label("x");
    TTextArtRec current = last;
    // For any other field tested here, a difference from last would protect the user's value. The
    // aspect is replaced all the same.
    current.Font.PixelAspect = 1.5;   // changed by hand
    TTextArtRec next = last;
    next.Font.PixelAspect = 1.25;
    EXPECT_TRUE(MergeTextArt(last, current, next));
    EXPECT_EQ(current.Font.PixelAspect, 1.25);
    EXPECT_EQ(last.Font.PixelAspect, 1.25);
    // Equal aspect: even last keeps its value.
    last.Font.PixelAspect = 9.0;
    // Both current and next have 1.25, so the aspect step does nothing. The 9.0 in last neither
    // counts as a difference nor gets overwritten.
    EXPECT_FALSE(MergeTextArt(last, current, next));
    EXPECT_EQ(last.Font.PixelAspect, 9.0);
}

TEST(ApplyTextArtChanges, CopiesOnlyWhatTheDialogChanged)
{
    const TTextArtRec initial = Label("Bremen");
    TTextArtRec edited = initial;
    edited.Kind = TextKindFramed;
    edited.FrameBorderColor = 0x123456;
    edited.Font.PixelAspect = 2.0;
    TTextArtRec target = Label("Kiel");
    target.Font.Size = 30;   // differs from the dialog's 12, left alone
    // The comparison is between initial and edited, not with the target. Target's size 30 and text
    // "Kiel" differ from the dialog's values but were not edited there, so they survive.
    EXPECT_TRUE(ApplyTextArtChanges(initial, edited, target));
    EXPECT_EQ(target.Kind, TextKindFramed);
    EXPECT_EQ(target.FrameBorderColor, 0x123456);
    EXPECT_EQ(target.Font.PixelAspect, 2.0);
    EXPECT_EQ(target.Font.Size, 30);
    EXPECT_EQ(target.Text.str(), "Kiel");

    TTextArtRec untouched = target;
    // Passing the same record as initial and edited means no edits. The target stays equal byte
    // for byte, although its kind, text and size differ from the dialog's.
    EXPECT_FALSE(ApplyTextArtChanges(initial, initial, untouched));
    EXPECT_EQ(0, std::memcmp(&untouched, &target, sizeof target));
}

TEST(ApplyTextArtChanges, EveryFieldTakesPart)
{
    // Each field changed alone in the dialog reaches the target.
    const TTextArtRec initial = Label("a");
    // Pairs an edit of one field with a check of the same field. The lambdas capture nothing,
    // which is what lets them be stored as plain function pointers. An edit must pick a value
    // other than the default, or no change would be found and the row would fail.
    struct Case {
        const char* name;
        void (*edit)(TTextArtRec&);
        bool (*check)(const TTextArtRec&);
    };
    const Case cases[] = {
        {"text", [](TTextArtRec& r) { r.Text.set("b"); }, [](const TTextArtRec& r) { return r.Text.str() == "b"; }},
        {"name", [](TTextArtRec& r) { r.Font.Name.set("Courier New"); }, [](const TTextArtRec& r) { return r.Font.Name.str() == "Courier New"; }},
        {"style", [](TTextArtRec& r) { r.Font.Style = 3; }, [](const TTextArtRec& r) { return r.Font.Style == 3; }},
        {"alignment", [](TTextArtRec& r) { r.Font.Alignment = 2; }, [](const TTextArtRec& r) { return r.Font.Alignment == 2; }},
        {"smooth", [](TTextArtRec& r) { r.Font.Antialias = 0; }, [](const TTextArtRec& r) { return r.Font.Antialias == 0; }},
        {"outline", [](TTextArtRec& r) { r.OutlineSize = 4; }, [](const TTextArtRec& r) { return r.OutlineSize == 4; }},
        {"outline colour", [](TTextArtRec& r) { r.OutlineColor = 5; }, [](const TTextArtRec& r) { return r.OutlineColor == 5; }},
        {"frame colour", [](TTextArtRec& r) { r.FrameColor = 5; }, [](const TTextArtRec& r) { return r.FrameColor == 5; }},
        {"shape", [](TTextArtRec& r) { r.FrameShape = 2; }, [](const TTextArtRec& r) { return r.FrameShape == 2; }},
        {"frame size", [](TTextArtRec& r) { r.FrameSize = 7; }, [](const TTextArtRec& r) { return r.FrameSize == 7; }},
        {"distance", [](TTextArtRec& r) { r.FrameDistance = 7; }, [](const TTextArtRec& r) { return r.FrameDistance == 7; }},
        {"fill", [](TTextArtRec& r) { r.FillColor = 7; }, [](const TTextArtRec& r) { return r.FillColor == 7; }},
        {"opacity", [](TTextArtRec& r) { r.FillOpacity = 7; }, [](const TTextArtRec& r) { return r.FillOpacity == 7; }},
        {"border", [](TTextArtRec& r) { r.FrameBorderSize = 7; }, [](const TTextArtRec& r) { return r.FrameBorderSize == 7; }},
        {"altitude", [](TTextArtRec& r) { r.Altitude3D = 7; }, [](const TTextArtRec& r) { return r.Altitude3D == 7; }},
        {"3D border", [](TTextArtRec& r) { r.BorderSize3D = 7; }, [](const TTextArtRec& r) { return r.BorderSize3D == 7; }},
        {"3D colour", [](TTextArtRec& r) { r.BorderColor3D = 7; }, [](const TTextArtRec& r) { return r.BorderColor3D == 7; }},
        {"shadow", [](TTextArtRec& r) { r.ShadowType3D = 2; }, [](const TTextArtRec& r) { return r.ShadowType3D == 2; }},
    };
    for (const Case& c : cases) {
        TTextArtRec edited = initial;
        c.edit(edited);
        // The target starts equal to initial, so a passing check can only come from the one edited
        // field.
        TTextArtRec target = initial;
        EXPECT_TRUE(ApplyTextArtChanges(initial, edited, target)) << c.name;
        EXPECT_TRUE(c.check(target)) << c.name;
        // The same edited record now serves as the offer. As last and current are equal, no field
        // counts as changed by the user, and the merge has to accept the edit.
        TTextArtRec last = initial, current = initial;
        EXPECT_TRUE(MergeTextArt(last, current, edited)) << c.name;
        EXPECT_TRUE(c.check(current)) << c.name;
    }
}
