/*
 * Checks what vector objects share: the init record and its generator key, ids, movement, partner
 * links, and drawing the look onto a raster. It uses a test object instead of one of the real
 * kinds. New ids come from one counter shared by the whole process, so tests that expect certain
 * ids reset it first, while the others just compare ids with each other.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/objects/VectorObject.h"
#include "tests/support/TestObject.h"

TEST(VectorObject, InitRecordCarriesBothPositionsKindKeyAndFlags)
{
    const TObjectInitRec init =
        MakeObjectInitRec(100, 50, GenKindTown, 8.5, 47.25, "T1234", true, false);
    EXPECT_EQ(init.Header.GenKind, GenKindTown);
    EXPECT_EQ(init.Header.GenKey.str(), "T1234");
    EXPECT_EQ(init.OriginalPos.X, 100);
    EXPECT_EQ(init.OriginalPos.Y, 50);
    EXPECT_EQ(init.OriginalPos.Lon, 8.5);
    EXPECT_EQ(init.OriginalPos.Lat, 47.25);
    EXPECT_EQ(std::memcmp(&init.OriginalPos, &init.CurrentPos, sizeof init.CurrentPos), 0);
    EXPECT_TRUE(init.Movable);
    EXPECT_FALSE(init.Resizable);
}

TEST(VectorObject, GeneratorKeyIsCutToSixteenCharactersWithZeroBytesBehind)
{
    const TObjectInitRec init =
        MakeObjectInitRec(0, 0, GenKindGraticule, 0, 0, "M12345678901234567890", true, false);
    // The key passed in has 21 characters; the letter and the first 15 digits remain.
    EXPECT_EQ(init.Header.GenKey.length, 16);
    EXPECT_EQ(init.Header.GenKey.str(), "M123456789012345");

    const TObjectInitRec shortKey = MakeObjectInitRec(0, 0, GenKindTown, 0, 0, "S7", false, false);
    // "S7" fills places 0 and 1. The rest must be zero, so that equal keys are also equal as
    // bytes.
    for (size_t i = 2; i < GenKeyLength; ++i)
        EXPECT_EQ(shortKey.Header.GenKey.chars[i], 0);
}

TEST(VectorObject, IdCounterFollowsNotedIds)
{
    ResetObjectIdCounter();
    EXPECT_EQ(NewObjectId(), 1);
    for (int i = 0; i < 9; ++i)
        NewObjectId();
    ASSERT_EQ(CurrentObjectIdCounter(), 10);
    // Noting 5 changes nothing, as the counter already stands at 10. Noting 41 moves it to 42, one
    // past the noted id, so the next new id is 43 and 42 is skipped.
    NoteObjectId(5);
    EXPECT_EQ(CurrentObjectIdCounter(), 10);
    NoteObjectId(41);
    EXPECT_EQ(CurrentObjectIdCounter(), 42);
    EXPECT_EQ(NewObjectId(), 43);
    // Takes back the id handed out last, so 43 is given out a second time.
    ReturnObjectId();
    EXPECT_EQ(NewObjectId(), 43);
}

TEST(VectorObject, ConstructorTakesNewIdAndNoViewItem)
{
    ResetObjectIdCounter();
    TObjectInitRec init = MakeObjectInitRec(3, 4, GenKindUser, NoGeoPosition, 0, "noID", true, true);
    // The constructor must ignore both values: a gets id 1 instead of 777, and neither object may
    // claim a view item it doesn't have.
    init.Header.Id = 777;
    init.Header.ViewIndex = 5;
    const TTestObject a(init);
    const TTestObject b(init);
    EXPECT_EQ(a.GetId(), 1);
    EXPECT_EQ(b.GetId(), 2);
    EXPECT_EQ(a.GetViewIndex(), NoViewItem);
    EXPECT_EQ(a.GetZOrder(), -1);
    EXPECT_EQ(a.GetOpacity(), 100);
    EXPECT_EQ(a.GetPartnerId(), -1);
    EXPECT_TRUE(a.GetVisible());
}

TEST(VectorObject, TypeCodesAndKindsAreSymmetric)
{
    // Kinds 0 to 4 survive the round trip. Codes outside the known range fall back to text, as
    // does the unknown kind 9, whose code 1 is the code for text.
    for (uint8_t kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(TypeCodeToKind(KindToTypeCode(kind)), kind);
    for (int32_t code : {0, 6, -1, 1})
        EXPECT_EQ(TypeCodeToKind(code), KindText) << code;
    EXPECT_EQ(KindToTypeCode(9), 1);
}

TEST(VectorObject, MovedWhenOnlyYChangedAndAcceptPositionMakesItHome)
{
    auto o = MakeTestObject(GenKindTown, "S1", 10, 10);
    EXPECT_FALSE(o->IsMoved());
    EXPECT_TRUE(o->IsUnchanged());
    o->CurrentPos.Y = 11;
    EXPECT_TRUE(o->IsMoved());
    EXPECT_FALSE(o->IsUnchanged());
    o->AcceptPosition();
    EXPECT_FALSE(o->IsMoved());
}

TEST(VectorObject, GeneratorIdentity)
{
    auto town = MakeTestObject(GenKindTown, "S12");
    auto twin = MakeTestObject(GenKindTown, "S12");
    auto label = MakeTestObject(GenKindTown, "T12");
    auto grid = MakeTestObject(GenKindGraticule, "S12");
    auto user = MakeTestObject(GenKindUser, "noID");
    auto user2 = MakeTestObject(GenKindUser, "noID");
    EXPECT_TRUE(town->SameGenerator(*twin));
    EXPECT_FALSE(town->SameGenerator(*label));
    EXPECT_FALSE(town->SameGenerator(*grid));
    EXPECT_FALSE(user->SameGenerator(*user2));  // user objects have no generator
    EXPECT_TRUE(town->HasGenerator(GenKindTown, "S12"));
    EXPECT_FALSE(user->HasGenerator(GenKindUser, "noID"));

    // Both keys are cut before they are compared, so they meet as "B123456789012345" and the
    // different endings don't count.
    auto longKey = MakeTestObject(GenKindGraticule, "B1234567890123456789");
    EXPECT_TRUE(longKey->HasGenerator(GenKindGraticule, "B123456789012345XYZ"));

    // MakeUserObject also gives the object a new id, so an id read before the call no longer
    // matches it.
    const int32_t before = town->GetId();
    town->MakeUserObject();
    EXPECT_FALSE(town->IsGenerated());
    EXPECT_EQ(town->GetGenKey(), "noID");
    EXPECT_NE(town->GetId(), before);
}

TEST(VectorObject, PartnerLinks)
{
    auto symbol = MakeTestObject(GenKindTown, "S1");
    auto text = MakeTestObject(GenKindTown, "T1");
    // The two ends are written separately: SetFollower stores the text's id in the symbol, while
    // FollowPartner stores the symbol's id and the offset in the text.
    symbol->SetFollower(*text);
    text->FollowPartner(*symbol, 5, -7);
    EXPECT_TRUE(symbol->HasFollower);
    EXPECT_EQ(symbol->GetPartnerId(), text->GetId());
    EXPECT_TRUE(text->GetFollowsPartner());
    EXPECT_EQ(text->GetPartnerId(), symbol->GetId());
    EXPECT_EQ(text->PartnerOffsetX, 5);
    EXPECT_EQ(text->PartnerOffsetY, -7);
    text->SetPartnerOffset(1, 2);
    EXPECT_EQ(text->PartnerOffsetX, 1);
    EXPECT_EQ(text->PartnerOffsetY, 2);
    symbol->ReleaseFollower();
    EXPECT_FALSE(symbol->HasFollower);
    EXPECT_EQ(symbol->GetPartnerId(), -1);
}

TEST(VectorObject, TheLookIsCentredOnThePositionAndOwnedByEachCopy)
{
    TRG look;
    look.Allocate(10, 11, rgkRGB);
    TTestObject wide(look, MakeObjectInitRec(100, 100, GenKindUser, NoGeoPosition, 0, "noID", true, false));
    // With an even size the centre lies left of the middle: 100 - (10 - 1) / 2 = 96 in integer
    // division, while the odd height gives 100 - (11 - 1) / 2 = 95.
    EXPECT_EQ(wide.GetLeft(), 96);
    EXPECT_EQ(wide.GetTop(), 95);
    look.Fill(clRed);
    EXPECT_EQ(wide.GetBitmap().GetPixelColor(0, 0), 0);  // it keeps its own copy

    auto copy = wide.Clone();
    copy->GetBitmap().Fill(clWhite);
    EXPECT_EQ(wide.GetBitmap().GetPixelColor(0, 0), 0);
    // Unlike the constructor, Clone keeps the id, so a copy stands for the same object.
    EXPECT_EQ(copy->GetId(), wide.GetId());
}

TEST(VectorObject, DrawOnBitmapBlendsWithOpacityInsideTheMargins)
{
    TRG look;
    look.Allocate(1, 1, rgkRGB);
    look.Fill(0x0000FF);
    TTestObject dot(look, MakeObjectInitRec(2, 3, GenKindUser, NoGeoPosition, 0, "noID", true, false));
    TRG target;
    target.Allocate(10, 10, rgkRGB);
    dot.DrawOnBitmap(target, 4, 2, 0, 0);  // margins 4 x 2: the map starts at (2, 1)
    // Half of each margin is added to the position: 2 + 4 / 2 = 4 and 3 + 2 / 2 = 4.
    EXPECT_EQ(target.GetPixelColor(4, 4), 0x0000FF);
    dot.SetOpacity(0);
    // Clears the dot drawn before, which would otherwise hide that opacity 0 draws nothing.
    target.Fill(0);
    dot.DrawOnBitmap(target, 4, 2, 0, 0);
    EXPECT_EQ(target.GetPixelColor(4, 4), 0);
    // Full opacity again, so that invisibility alone can keep the dot from being drawn.
    dot.SetOpacity(100);
    dot.SetVisible(false);
    dot.DrawOnBitmap(target, 4, 2, 1, 1);
    EXPECT_EQ(target.GetPixelColor(3, 3), 0);
}
