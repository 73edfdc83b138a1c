/*
 * Checks the small lists that hold numbers, texts, positions and paths. It fixes their order, how
 * they treat repeated ids, and what happens on a bad index: a ListIndexError. The position list is
 * also written to a stream and read back, both intact and damaged. Where an operation fails, the
 * tests look at the old contents again, because callers may rely on them being unchanged.
 */
#include "platform/BinaryStream.h"
#include "core/graphics/GDIPlusPathList.h"
#include "core/settings/IntStringList.h"
#include "core/settings/IntegerList.h"
#include "core/settings/KooList.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<std::string> Texts(const TIntStringList& l)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out.push_back(l.GetObject(i).Text);
    return out;
}
TObjectPositionRec Pos(int32_t x, int32_t y, double lon, double lat) { return {x, y, lon, lat}; }
} // namespace

TEST(IntegerList, AddUniqueKeepsOneOfEachValue)
{
    TIntegerList l;
    l.Add(5);
    l.Add(5);
    // 5 is already there, twice even, so nothing is added. Together with the 7 that makes three
    // entries, with 0 to 2 as valid indexes.
    l.AddUnique(5);
    l.AddUnique(7);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetValue(2), 7);
    EXPECT_THROW(l.GetValue(3), ListIndexError);
    EXPECT_THROW(l.GetValue(-1), ListIndexError);
    DeleteListItem(l, 0);
    EXPECT_EQ(l.Count(), 2);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(IntStringList, AddSortedPlacesEveryNewTextCaseInsensitively)
{
    struct Case {
        std::vector<std::string> before;
        std::string text;
        std::vector<std::string> after;
    };
    // The lists of seven and six entries cover an odd and an even length, with the new text in the
    // middle, near the front and at the end. A longer text follows its own beginning: "dd" comes
    // after "D" and before "E".
    const Case cases[] = {
        {{}, "Bonn", {"Bonn"}},
        {{"bonn", "Celle"}, "Aachen", {"Aachen", "bonn", "Celle"}},
        {{"Aachen", "celle"}, "BONN", {"Aachen", "BONN", "celle"}},
        {{"Aachen", "Bonn"}, "celle", {"Aachen", "Bonn", "celle"}},
        {{"A", "B", "C", "D", "E", "F", "G"}, "dd", {"A", "B", "C", "D", "dd", "E", "F", "G"}},
        {{"A", "B", "C", "D", "E", "F"}, "a0", {"A", "a0", "B", "C", "D", "E", "F"}},
        {{"A", "B", "C", "D", "E", "F"}, "Zz", {"A", "B", "C", "D", "E", "F", "Zz"}},
        // Equal texts: the new one follows all of them.
        {{"Ulm", "ULM", "ulm"}, "uLm", {"Ulm", "ULM", "ulm", "uLm"}},
    };
    for (const Case& c : cases) {
        TIntStringList l;
        // The starting lists are built with AddSorted too, so "Ulm", "ULM" and "ulm" already have
        // to keep their order of arrival.
        for (const auto& t : c.before)
            l.AddSorted(0, t);
        l.AddSorted(1, c.text);
        EXPECT_EQ(Texts(l), c.after) << c.text;
    }
}

// The euro sign shows which bytes are compared. In UTF-8 it starts with 0xE2 and the umlaut with
// 0xC3, which would give the opposite order.
TEST(IntStringList, CompareTextFoldsOnlyAsciiLettersAndOrdersByCodePage)
{
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("ab", "abc"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    // Windows-1252 byte order: the euro sign (0x80) sorts before the umlaut (0xFC).
    EXPECT_LT(CompareText("\u20AC", "\u00FC"), 0);
    EXPECT_NE(CompareText("\u00FC", "\u00DC"), 0);   // no folding beyond A..Z

    TIntStringList l;
    l.Add(1, "x");
    int32_t v = 0;
    std::string t;
    l.SetItem(0, 9, "y");
    l.GetItem(0, v, t);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(t, "y");
    EXPECT_THROW(l.GetItem(1, v, t), ListIndexError);
}

TEST(KooList, LookupsByIdTakeTheLastAndDeletionsTheFirst)
{
    TKooList l;
    l.Add(1, Pos(1, 1, 10, 20));
    l.Add(2, Pos(2, 2, 11, 21));
    l.Add(1, Pos(3, 3, 12, 22));
    TObjectPositionRec p{};
    ASSERT_TRUE(l.GetById(1, p));
    EXPECT_EQ(p.X, 3);
    // A failed lookup must leave the caller's record as it was, so it is filled with values that
    // are easy to recognise.
    TObjectPositionRec untouched = Pos(-7, -7, -7, -7);
    EXPECT_FALSE(l.GetById(99, untouched));
    EXPECT_EQ(untouched.X, -7);

    // The offset applies to both entries with id 1, unlike the lookup: X goes from 1 to 11 and
    // from 3 to 13, while the entry with id 2 is skipped.
    l.OffsetById(1, Pos(10, 20, 0.5, -0.25));
    int32_t id = 0;
    l.GetItem(0, id, p);
    EXPECT_EQ(p.X, 11);
    EXPECT_EQ(p.Y, 21);
    EXPECT_DOUBLE_EQ(p.Lon, 10.5);
    EXPECT_DOUBLE_EQ(p.Lat, 19.75);
    l.GetItem(2, id, p);
    EXPECT_EQ(p.X, 13);

    // A pixel that would leave int32 is a range error; the point stays.
    TKooList edge;
    edge.Add(5, Pos(2147483600, -2147483600, 1, 2));
    // 2147483600 + 100 is 53 above the largest int32. The range is checked before anything is
    // written, so the longitude, which would fit, stays unchanged too.
    EXPECT_THROW(edge.OffsetById(5, Pos(100, 0, 1, 1)), RangeError);
    EXPECT_THROW(edge.OffsetById(5, Pos(0, -100, 1, 1)), RangeError);
    edge.GetItem(0, id, p);
    EXPECT_EQ(p.X, 2147483600);
    EXPECT_EQ(p.Y, -2147483600);
    EXPECT_DOUBLE_EQ(p.Lon, 1);

    // Removes the earlier entry with id 1, the one at X = 11. The later one at X = 13 moves up to
    // index 1.
    l.DeleteById(1);
    ASSERT_EQ(l.Count(), 2);
    l.GetItem(0, id, p);
    EXPECT_EQ(id, 2);
    l.GetItem(1, id, p);
    EXPECT_EQ(p.X, 13);

    l.SetById(2, Pos(0, 0, 0, 0));
    // InsertAt takes the id first and the index second, whereas SetItem takes the index first.
    l.InsertAt(5, 1, Pos(5, 5, 5, 5));
    l.GetItem(1, id, p);
    EXPECT_EQ(id, 5);
    EXPECT_THROW(l.InsertAt(6, 9, p), ListIndexError);
    l.SetItem(0, 8, Pos(8, 8, 8, 8));
    TKooList copy;
    copy.AssignFrom(l);
    EXPECT_TRUE(copy == l);
}

TEST(KooList, StreamFormRoundTripsAndIsByteExact)
{
    TKooList l;
    l.Add(7, Pos(1, -2, 13.25, -47.5));
    l.Add(-3, Pos(600, 300, NoGeoPosition, NoGeoPosition));
    BinaryStream s;
    l.SaveToStream(s);
    s.WriteInt32(0x55AA);   // data after the list
    // 4 bytes for the count, 28 for each point and 4 for the number written behind the list.
    ASSERT_EQ(s.Size(), 4 + 2 * 28 + 4);
    // The length is passed because the literal contains zero bytes. Count and id are stored with
    // the low byte first.
    EXPECT_EQ(s.Data().left(8), QByteArray("\x02\0\0\0\x07\0\0\0", 8));

    BinaryStream r(s.Data());
    TKooList back;
    back.Add(1, Pos(0, 0, 0, 0));   // loading replaces what was there
    back.LoadFromStream(r);
    EXPECT_TRUE(back == l);
    // Reading this number back proves that loading stops exactly behind the last point.
    EXPECT_EQ(r.ReadInt32(), 0x55AA);
}

TEST(KooList, DamagedStreamsAreRefusedAndLeaveTheListAsItWas)
{
    TKooList l;
    l.Add(1, Pos(1, 2, 3, 4));
    l.Add(2, Pos(5, 6, 7, 8));
    BinaryStream s;
    l.SaveToStream(s);
    const QByteArray good = s.Data();

    // Four kinds of damage: a last point that is 3 bytes short, a count of 3 for two points, and,
    // through the top byte of the count, a huge and a negative one.
    QByteArray cut = good.left(good.size() - 3);
    QByteArray lyingCount = good;
    lyingCount[0] = 3;
    QByteArray hugeCount = good;
    hugeCount[3] = 0x7F;
    QByteArray negative = good;
    negative[3] = static_cast<char>(0xFF);
    for (const QByteArray& bad : {cut, lyingCount, hugeCount, negative}) {
        TKooList target;
        target.Add(42, Pos(9, 9, 9, 9));
        BinaryStream r(bad, "map.OLR");
        EXPECT_THROW(target.LoadFromStream(r), StreamError);
        // The old entry has to survive even when the first points of the stream were readable, so
        // loading must not clear the list before it has succeeded.
        ASSERT_EQ(target.Count(), 1);
        EXPECT_EQ(target.At(0).ID, 42);
    }
}

TEST(GDIPlusPathList, SmoothingDefaultsAndIdRules)
{
    TGDIPlusPathList l;
    EXPECT_EQ(l.GetSmoothing(4), 1.0);
    EXPECT_EQ(l.GetPath(4), nullptr);
    l.AddId(4);
    EXPECT_EQ(l.GetSmoothing(4), 0.0);
    ASSERT_NE(l.GetPath(4), nullptr);
    EXPECT_TRUE(l.GetPath(4)->isEmpty());
    EXPECT_EQ(l.GetPath(4)->fillRule(), Qt::OddEvenFill);
    // Adding a known id again changes nothing. SetSmoothing, in contrast to GetSmoothing, creates
    // an entry for an unknown id.
    l.AddId(4);
    EXPECT_EQ(l.Count(), 1);
    l.SetSmoothing(5, 0.75);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.GetSmoothing(5), 0.75);
    l.GetPath(5)->lineTo(3, 3);
    l.DeleteId(4);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.GetItem(0).ID, 5);
    // Once the entry is gone, smoothing is back at the 1.0 of an unknown id, not at the 0.0 of a
    // fresh entry.
    l.DeleteAt(0);
    EXPECT_EQ(l.GetSmoothing(5), 1.0);
    EXPECT_THROW(l.DeleteAt(0), ListIndexError);
}
