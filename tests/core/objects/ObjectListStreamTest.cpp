/*
 * Exercises writing a whole object list to a binary stream and reading it back, together with the
 * list's questions about paths and their points. A stream starts with a four-byte count, followed
 * by the objects in list order. Lists are compared through the bytes they write, which also shows
 * whether a refused read has changed its target. The path tests build small lists and check them
 * after deletions and changes of display state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "platform/BinaryStream.h"
#include "tests/core/objects/SampleObjects.h"

namespace {

QByteArray Bytes(const TObjectList& list)
{
    BinaryStream stream;
    list.SaveToStream(stream);
    return stream.Data();
}

// Reading gives each object NoViewItem as its view index. The samples must hold that value before
// they are written, or the second write would differ from the first.
void FillMixed(TObjectList& list)
{
    for (const auto& object : samples::AllKinds())
        list.AddCopy(*object);
    for (int32_t i = 0; i < list.Count(); ++i)
        list.GetObject(i).Header.ViewIndex = NoViewItem;
}

} // namespace

TEST(ObjectListStream, MixedListStreamsOutAndBackByteIdentical)
{
    TObjectList list;
    FillMixed(list);
    const QByteArray written = Bytes(list);
    TObjectList read;
    BinaryStream in(written, "list");
    read.LoadFromStream(in);
    ASSERT_EQ(read.Count(), list.Count());
    for (int32_t i = 0; i < read.Count(); ++i) {
        EXPECT_EQ(read.GetObject(i).GetKind(), list.GetObject(i).GetKind());
        EXPECT_EQ(read.GetObject(i).GetViewIndex(), NoViewItem);
    }
    EXPECT_EQ(Bytes(read), written);
}

TEST(ObjectListStream, CountsWithinTheBytesEndAtTheEndOfTheStream)
{
    TObjectList two;
    two.AddCopy(*samples::Text("A"));
    two.AddCopy(*samples::PathPoint(3));
    QByteArray bytes = Bytes(two);
    // Raises the low byte of the count from 2 to 3. Reading ends quietly after the two objects
    // present.
    bytes[0] = 3;
    TObjectList read;
    BinaryStream in(bytes);
    read.LoadFromStream(in);
    EXPECT_EQ(read.Count(), 2);

    bytes[0] = 0;
    BinaryStream none(bytes);
    // Reads into the list that still holds two objects, so the zero count must also empty it.
    read.LoadFromStream(none);
    EXPECT_EQ(read.Count(), 0);
    EXPECT_FALSE(none.AtEnd());   // the rest is left unread
}

TEST(ObjectListStream, HostileListsAreRefusedAndTheListStaysAsItWas)
{
    TObjectList good;
    FillMixed(good);
    const QByteArray full = Bytes(good);

    TObjectList list;
    FillMixed(list);
    const QByteArray before = Bytes(list);

    std::vector<std::pair<const char*, QByteArray>> cases;
    // The smallest int32 is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign applies.
    for (int32_t count : {-1, -2147483647 - 1, 2147483647, 1 << 20}) {
        QByteArray b = full;
        BinaryStream patch(b);
        // Writing at the start replaces the count and leaves the objects behind it in place.
        patch.WriteInt32(count);
        cases.emplace_back("bad count", patch.Data());
    }
    // Cut inside every object (a cut exactly between two objects reads the
    // objects before it, as a count beyond the objects present does).
    std::vector<int> boundaries{4};
    for (int32_t i = 0; i < good.Count(); ++i) {
        BinaryStream one;
        good.GetObject(i).SaveToStream(one);
        // The first boundary is 4, just behind the count, and each object adds its own size to the
        // one before.
        boundaries.push_back(boundaries.back() + int(one.Size()));
    }
    // A step of 7 takes lengths 1, 8, 15 and so on, a sample of the cuts that keeps the number of
    // cases small.
    for (int n = 1; n < full.size(); n += 7)
        if (std::find(boundaries.begin(), boundaries.end(), n) == boundaries.end())
            cases.emplace_back("truncated", full.left(n));
    QByteArray badCode = full;
    // Byte 4 is the first one behind the count, where the first object's type code begins.
    badCode[4] = 9;
    cases.emplace_back("unknown type code", badCode);

    for (const auto& [what, bytes] : cases) {
        BinaryStream in(bytes, "hostile list");
        EXPECT_THROW(list.LoadFromStream(in), StreamError) << what << " " << bytes.size();
        // The same list serves as target for each case, so it must still write its old bytes after
        // every refusal.
        EXPECT_EQ(Bytes(list), before) << what;
    }
}

TEST(ObjectListStream, UserObjectVariantLeavesGeneratedOnesOut)
{
    TObjectList list;
    list.AddCopy(*samples::Text("Bern", GenKindTown, "T1"));
    list.AddCopy(*samples::Symbol(GenKindTown, "S1"));
    list.AddCopy(*samples::Text("mine"));
    list.AddCopy(*samples::Text("M8", GenKindGraticule, "M8"));
    list.AddCopy(*samples::Picture());
    BinaryStream s;
    // T1, S1 and M8 come from generators and are left out, which leaves the text "mine" and the
    // picture, in that order.
    list.SaveUserObjectsToStream(s);
    BinaryStream in(s.Data());
    EXPECT_EQ(in.ReadInt32(), 2);
    // The check above has consumed the count, and LoadFromStream needs to read it again.
    in.Seek(0);
    TObjectList read;
    read.LoadFromStream(in);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetObject(0).GetKind(), KindText);
    EXPECT_EQ(read.GetObject(1).GetKind(), KindPicture);
    EXPECT_EQ(list.GetGeneratedText("T1"), "Bern");
    EXPECT_EQ(list.GetGeneratedText("M8"), "");   // graticule labels are not town labels
    EXPECT_TRUE(list.HasMixedKinds());
}

TEST(ObjectListStream, PathPointListFollowsItsPointObjectsAfterDeletes)
{
    TObjectList list;
    // This reference is used after more objects are added, so the list must not move its objects
    // in memory as it grows.
    auto& path = static_cast<TPathObject&>(list.AddCopy(*samples::Path(0)));
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        auto& point = list.AddCopy(*samples::PathPoint(path.GetId()));
        point.CurrentPos.X = 100 + i;
        ids.push_back(point.GetId());
        // The entry gets an empty position on purpose: the 100 and 103 found later can only come
        // from the point objects.
        path.Points.Add(point.GetId(), TObjectPositionRec{});
    }
    EXPECT_FALSE(list.PathTooShort(path.GetId()));
    // Two neighbours deleted: the entry behind a removed one is still visited.
    list.DeleteAt(2);
    // Index 0 is the path and 1 to 4 are its points. After the first deletion the next point
    // slides to index 2, so the second and third points are gone.
    list.DeleteAt(2);
    // Drops the entries whose point objects no longer exist and copies the current positions of
    // the others.
    list.SyncPathPoints(path);
    ASSERT_EQ(path.Points.Count(), 2);
    int32_t id = 0;
    TObjectPositionRec pos{};
    path.Points.GetItem(0, id, pos);
    EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(pos.X, 100);
    path.Points.GetItem(1, id, pos);
    EXPECT_EQ(id, ids[3]);
    EXPECT_EQ(pos.X, 103);
    list.DeleteAt(1);
    // One point object is left. The answer follows the deletion without another SyncPathPoints
    // call.
    EXPECT_TRUE(list.PathTooShort(path.GetId()));
    EXPECT_EQ(list.CountPaths(), 1);
}

TEST(ObjectListStream, PathQueriesFollowKindsAndStates)
{
    TObjectList list;
    EXPECT_FALSE(list.HasPathsOrPoints());
    list.AddCopy(*samples::Text("a"));
    EXPECT_FALSE(list.HasMixedKinds());
    auto& point = list.AddCopy(*samples::PathPoint(1));
    EXPECT_TRUE(list.HasPathsOrPoints());
    EXPECT_TRUE(list.HasPathPoints());
    EXPECT_FALSE(list.HasSelectedPathPoint());
    // State 2 counts as selected. A selected point does not make HasSelectedPath true; the path
    // needs the state itself.
    point.DisplayState = 2;
    EXPECT_TRUE(list.HasSelectedPathPoint());
    auto& path = list.AddCopy(*samples::Path(0));
    EXPECT_FALSE(list.HasSelectedPath());
    path.DisplayState = 2;
    EXPECT_TRUE(list.HasSelectedPath());
}
