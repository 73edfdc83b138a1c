/*
 * Exercises ownership, copying, lookup and ordering in the object list, and the link between a
 * town symbol and its label. The fixture sets a shared count of living test objects to zero before
 * each test and expects zero afterwards, so an object that is not freed fails the test. Most lists
 * are local and are gone before that check runs. The last test uses the global MapObjects, which
 * exists between StartObjectModule and StopObjectModule.
 */
#include <gtest/gtest.h>

#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "base/RangeError.h"
#include "tests/support/TestObject.h"

namespace {
class ObjectListTest : public ::testing::Test {
protected:
    void SetUp() override { TTestObject::Alive = 0; }
    void TearDown() override { EXPECT_EQ(TTestObject::Alive, 0) << "objects leaked"; }

    // Adds a copy of a new object and returns the list's copy.
    static TVectorObject& Add(TObjectList& list, uint8_t genKind = GenKindUser,
                              const char* key = "noID")
    {
        // The new object is a temporary that dies at the end of this statement, so just the list's
        // copy stays in the Alive count.
        return list.AddCopy(*MakeTestObject(genKind, key));
    }
};
} // namespace

TEST_F(ObjectListTest, OwnsItsObjects)
{
    {
        TObjectList list;
        Add(list);
        Add(list);
        Add(list);
        EXPECT_EQ(TTestObject::Alive, 3);
        list.DeleteAt(1);
        EXPECT_EQ(TTestObject::Alive, 2);
        // Two objects are left, so -1 and 2 lie just outside the list. DeleteAt ignores such an
        // index, whereas GetObject raises RangeError.
        list.DeleteAt(-1);
        list.DeleteAt(2);
        EXPECT_EQ(list.Count(), 2);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(TTestObject::Alive, 0);
        // Leaves one object for the destructor to free.
        Add(list);
    }
    EXPECT_EQ(TTestObject::Alive, 0);  // freeing the list frees its objects
}

TEST_F(ObjectListTest, GetObjectOutsideTheListRaises)
{
    TObjectList list;
    EXPECT_THROW(list.GetObject(0), RangeError);
    Add(list);
    EXPECT_NO_THROW(list.GetObject(0));
    EXPECT_THROW(list.GetObject(1), RangeError);
    EXPECT_THROW(list.GetObject(-1), RangeError);
}

TEST_F(ObjectListTest, CopiesKeepOrderAndIdentity)
{
    TObjectList source;
    const int32_t a = Add(source).GetId();
    const int32_t b = Add(source, GenKindTown, "S4").GetId();
    TObjectList target;
    Add(target);
    // Replaces the object already in the target. The copies keep their IDs, so the same ID can
    // occur in two lists.
    target.CopyFrom(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.GetObject(0).GetId(), a);
    EXPECT_EQ(target.GetObject(1).GetId(), b);
    EXPECT_NE(&target.GetObject(0), &source.GetObject(0));  // copies, not shared

    // Appends instead of replacing. The target now holds both IDs twice, and index 3 is the second
    // copy of b.
    target.AddCopies(source);
    EXPECT_EQ(target.Count(), 4);
    EXPECT_EQ(target.GetObject(3).GetId(), b);
}

TEST_F(ObjectListTest, CopyingAListOntoItselfKeepsItsObjects)
{
    TObjectList list;
    Add(list);
    Add(list);
    // Clearing the target before reading the source would lose everything here, as both are the
    // same list.
    list.CopyFrom(list);
    EXPECT_EQ(list.Count(), 2);
    // The list grows while it is its own source. Just the two objects present at the start may be
    // copied, or the loop would not end.
    list.AddCopies(list);
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(ObjectListTest, FindByViewIndex)
{
    TObjectList list;
    Add(list).Header.ViewIndex = 3;
    Add(list).Header.ViewIndex = 7;
    Add(list).Header.ViewIndex = 7;
    TVectorObject* found = nullptr;
    ASSERT_TRUE(list.FindByViewIndex(found, 7));
    EXPECT_EQ(found, &list.GetObject(1));  // the first one
    // A failed search also resets the pointer, so the result of the search before does not linger.
    EXPECT_FALSE(list.FindByViewIndex(found, 4));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(list.FindByViewIndex(found, NoViewItem));
}

TEST_F(ObjectListTest, FindByHeaderFallsBackToTheGeneratorKeyOfAnyKind)
{
    TObjectList list;
    Add(list);
    TVectorObject& label = Add(list, GenKindGraticule, "B30N");
    // The kind differs from the label's on purpose: the search by key compares the key alone.
    TObjectHeaderRec header = MakeObjectInitRec(0, 0, GenKindTown, 0, 0, "B30N", true, false).Header;
    // An ID that no object here has, which forces the search by key.
    header.Id = 99999;
    TVectorObject* found = nullptr;
    ASSERT_TRUE(list.FindByHeader(found, header));
    EXPECT_EQ(found, &label);

    // The header still carries the key B30N, but a matching ID wins over it.
    header.Id = list.GetObject(0).GetId();
    ASSERT_TRUE(list.FindByHeader(found, header));
    EXPECT_EQ(found, &list.GetObject(0));

    // A user object's key "noID" is never matched by key.
    TObjectHeaderRec user = MakeObjectInitRec(0, 0, GenKindUser, 0, 0, "noID", true, false).Header;
    user.Id = 99999;
    EXPECT_FALSE(list.FindByHeader(found, user));
    // Unlike the fallback above, this question compares the kind as well as the key.
    EXPECT_TRUE(list.HasGenerated(GenKindGraticule, "B30N"));
    EXPECT_FALSE(list.HasGenerated(GenKindTown, "B30N"));
}

TEST_F(ObjectListTest, DeletingATownLabelReleasesItsSymbolsAnchorMark)
{
    TObjectList list;
    TVectorObject& symbol = Add(list, GenKindTown, "S5");
    TVectorObject& label = Add(list, GenKindTown, "T5");
    // Links both sides: the symbol is marked as having a follower, and the label follows it at the
    // offset 0, 12.
    AttachTextToSymbol(list, &symbol, &label, 0, 12);
    ASSERT_TRUE(symbol.HasFollower);
    ASSERT_TRUE(label.GetFollowsPartner());
    EXPECT_EQ(label.PartnerOffsetY, 12);

    // The symbol must lose its mark and its partner ID along with the label, or it would refer to
    // an object that is gone.
    list.DeleteByHeader(label.GetHeader());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.GetObject(0).HasFollower);
    EXPECT_EQ(list.GetObject(0).GetPartnerId(), -1);
}

TEST_F(ObjectListTest, AttachTextToSymbolNeedsBothInTheList)
{
    TObjectList list;
    TVectorObject& symbol = Add(list, GenKindTown, "S5");
    auto outside = MakeTestObject(GenKindTown, "T5");
    // A label outside the list and a null label are both ignored, and neither side is left half
    // linked.
    AttachTextToSymbol(list, &symbol, outside.get(), 1, 1);
    AttachTextToSymbol(list, &symbol, nullptr, 1, 1);
    EXPECT_FALSE(symbol.HasFollower);
    EXPECT_FALSE(outside->GetFollowsPartner());
}

TEST_F(ObjectListTest, SortByZOrderKeepsTheOrderOfEqualZOrders)
{
    TObjectList list;
    const int32_t z[] = {2, 1, 2, 0, 1};
    for (int32_t v : z)
        Add(list).Header.ZOrder = v;
    // The IDs are noted before sorting, since an index no longer identifies an object afterwards.
    const int32_t ids[] = {list.GetObject(0).GetId(), list.GetObject(1).GetId(),
                           list.GetObject(2).GetId(), list.GetObject(3).GetId(),
                           list.GetObject(4).GetId()};
    list.SortByZOrder();
    // Z order 0 is at index 3, 1 at indices 1 and 4, and 2 at indices 0 and 2. Within each value
    // the earlier index stays in front.
    const int32_t expected[] = {ids[3], ids[1], ids[4], ids[0], ids[2]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetObject(i).GetId(), expected[i]) << i;
}

TEST_F(ObjectListTest, ClearObjectListEmptiesTheCurrentMapsObjects)
{
    StartObjectModule();
    Add(*MapObjects);
    Add(*MapObjects);
    ClearObjectList();
    EXPECT_EQ(MapObjects->Count(), 0);
    // Added after the clearing so that StopObjectModule has something to free. The fixture's count
    // would show it if it were left over.
    Add(*MapObjects);
    StopObjectModule();  // the module frees what is left
    EXPECT_EQ(MapObjects, nullptr);
}
