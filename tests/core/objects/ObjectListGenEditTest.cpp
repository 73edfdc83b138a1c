#include "core/settings/ObjectListGenEdit.h"

#include "core/objects/ObjectList.h"
#include "tests/support/TestObject.h"

#include "platform/BinaryStream.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kTown = 1;
constexpr uint8_t kUser = 0;

std::vector<std::string> Lines(const TObjectListGenEdit& list) { return list.Lines(); }

// Stores the lines exactly as given. Add neither cancels opposites nor drops repeats, so {"IS1",
// "DS1", "IS1"} really gives three lines, which the AddDeleteKey and AddInsertKey route would not.
TObjectListGenEdit ListOf(std::initializer_list<const char*> lines)
{
    TObjectListGenEdit list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

} // namespace

TEST(ObjectListGenEdit, DeletionAndInsertionCancelEachOther)
{
    TObjectListGenEdit list;
    list.AddDeleteKey(kTown, "T7");
    list.AddDeleteKey(kTown, "T7");
    // The second deletion of the same key adds no line.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"DT7"}));
    list.AddInsertKey(kTown, "T7");
    // The insertion takes DT7 out and adds no IT7, leaving the list empty.
    EXPECT_EQ(list.Count(), 0);

    list.AddInsertKey(kTown, "S3");
    list.AddInsertKey(kTown, "S3");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"IS3"}));
    list.AddDeleteKey(kTown, "S3");
    EXPECT_EQ(list.Count(), 0);

    list.AddDeleteKey(kUser, "noID");
    list.AddInsertKey(kUser, "noID");
    EXPECT_EQ(list.Count(), 0);
}

TEST(ObjectListGenEdit, KeysAreCutToSixteenCharactersAndComparedExactly)
{
    TObjectListGenEdit list;
    // The cut counts characters, not bytes: "M10° östlicher L" has 16 characters, although the
    // degree sign and the umlaut take two bytes each in UTF-8.
    list.AddDeleteKey(2, "M10\u00B0 \u00F6stlicher L\u00E4nge");   // 20 characters
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetGenID(0), "M10\u00B0 \u00F6stlicher L");
    // The key asked for is cut in the same way before comparing, so a longer text with the same
    // first 16 characters matches.
    EXPECT_TRUE(list.DeleteObjectExists("M10\u00B0 \u00F6stlicher L\u00E4ngengrad"));
    // Differs in the case of its first letter alone.
    EXPECT_FALSE(list.DeleteObjectExists("m10\u00B0 \u00F6stlicher L"));
    EXPECT_FALSE(list.InsertObjectExists("M10\u00B0 \u00F6stlicher L"));
    EXPECT_TRUE(list.ObjectExists("M10\u00B0 \u00F6stlicher L"));
}

TEST(ObjectListGenEdit, LineQueries)
{
    // In a town line S marks a symbol and T a text, while B and M mark grid labels. "IS125"
    // therefore reads as inserted, town symbol, number 125.
    const TObjectListGenEdit list = ListOf({"IS125", "DT3", "DB12", "IM5", "X", ""});
    EXPECT_EQ(list.GetCityNo(0), 125);
    EXPECT_EQ(list.GetCityNo(1), 3);
    EXPECT_TRUE(list.ObjectIsCitySymbol(0));
    EXPECT_TRUE(list.ObjectIsInsertedCity(0));
    EXPECT_FALSE(list.ObjectIsDeletedCity(0));
    EXPECT_TRUE(list.ObjectIsCityText(1));
    EXPECT_TRUE(list.ObjectIsDeletedCity(1));
    EXPECT_FALSE(list.ObjectIsCity(2));
    EXPECT_TRUE(list.ObjectIsGridText(2));
    EXPECT_TRUE(list.ObjectIsGridText(3));
    EXPECT_EQ(list.GetGenID(2), "B12");
    // Lines too short for an action and a kind match nothing.
    for (int i : {4, 5}) {
        EXPECT_FALSE(list.ObjectIsCity(i));
        EXPECT_FALSE(list.ObjectIsGridText(i));
    }
    EXPECT_TRUE(list.HasInsertedCity());
    // Action and kind must meet in one line: DS1 is a town but deleted, and IB2 is inserted but a
    // grid label.
    EXPECT_FALSE(ListOf({"DS1", "IB2"}).HasInsertedCity());
}

TEST(ObjectListGenEdit, BadTownNumbersAndIndicesRaiseRangeError)
{
    // Four ways to have no usable number: letters, nothing at all, a digit run with a trailing
    // letter, and a value too large for 32 bits.
    const TObjectListGenEdit list = ListOf({"ISabc", "IS", "IS12x", "DT99999999999"});
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_THROW(list.GetCityNo(i), RangeError) << list.Strings(i);
    EXPECT_THROW(list.Strings(4), RangeError);
    EXPECT_THROW(list.ObjectIsCity(-1), RangeError);
    // Delete changes the list, so it needs a copy that is not const. With four lines, index 4 is
    // the first one past the end.
    TObjectListGenEdit copy = list;
    EXPECT_THROW(copy.Delete(4), RangeError);
}

TEST(ObjectListGenEdit, ClearingTownDeletionsAndGridLabels)
{
    TObjectListGenEdit list = ListOf({"DS1", "IS2", "DT3", "DB4"});
    // Removes D lines of both town kinds, DS1 and DT3. IS2 stays because it is an insertion, DB4
    // because it is a grid label.
    list.ClearDeletedCities();
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"IS2", "DB4"}));
    list.ClearGridText();
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"IS2"}));

    TObjectListGenEdit removals = ListOf({"IS1", "DS1", "IS1"});
    // One call removes one line, the first match. Had the last IS1 gone instead, the order would
    // be IS1, DS1.
    removals.RemoveInsertObject("S1");
    EXPECT_EQ(Lines(removals), (std::vector<std::string>{"DS1", "IS1"}));
    removals.RemoveDeleteObject("S1");
    // The repeated call finds no DS1 any more and changes nothing.
    removals.RemoveDeleteObject("S1");
    EXPECT_EQ(Lines(removals), (std::vector<std::string>{"IS1"}));
}

TEST(ObjectListGenEdit, AssignCopiesTheLinesIntoAnIndependentList)
{
    TObjectListGenEdit a = ListOf({"DS1", "IT2"});
    TObjectListGenEdit b = ListOf({"IB9"});
    // The old line IB9 is replaced, not kept in front of the new ones.
    b.Assign(a);
    EXPECT_TRUE(a == b);
    a.Clear();
    EXPECT_EQ(b.Count(), 2);
    EXPECT_FALSE(a == b);
}

TEST(ObjectListGenEdit, StreamRoundTripAndDamagedCounts)
{
    const TObjectListGenEdit list = ListOf({"DS1", "IM10\u00B0 E"});
    BinaryStream out;
    list.Save(out);
    // Byte count, then every line with CR LF, in Windows-1252.
    EXPECT_EQ(out.Data(), QByteArray("\x0E\x00\x00\x00" "DS1\r\nIM10\xB0 E\r\n", 18));

    BinaryStream in(out.Data());
    TObjectListGenEdit read = ListOf({"IS5"});
    // Loading replaces what the list held, so IS5 must be gone.
    read.Load(in);
    EXPECT_TRUE(read == list);
    EXPECT_TRUE(in.AtEnd());

    TObjectListGenEdit empty;
    BinaryStream emptyOut;
    empty.Save(emptyOut);
    EXPECT_EQ(emptyOut.Data(), QByteArray("\0\0\0\0", 4));

    // A zero count and a negative one (FF FF FF FF is -1) both mean an empty list. In the second
    // case the bytes of DS1 stay unread.
    for (const QByteArray& data : {QByteArray("\0\0\0\0", 4), QByteArray("\xFF\xFF\xFF\xFF" "DS1", 7)}) {
        BinaryStream s(data);
        TObjectListGenEdit cleared = ListOf({"IS5"});
        cleared.Load(s);
        EXPECT_EQ(cleared.Count(), 0);
        EXPECT_EQ(s.Position(), 4);   // nothing more is read
    }

    // The count promises 16 bytes but 5 follow. The error has to come before the old lines are
    // dropped, and its message has to carry the stream's name.
    BinaryStream truncated(QByteArray("\x10\x00\x00\x00" "DS1\r\n", 9), "Karte.OLR");
    TObjectListGenEdit kept = ListOf({"IS5"});
    try {
        kept.Load(truncated);
        FAIL() << "a count past the end must be refused";
    } catch (const StreamError& e) {
        EXPECT_NE(std::string(e.what()).find("Karte.OLR"), std::string::npos);
    }
    EXPECT_EQ(Lines(kept), (std::vector<std::string>{"IS5"}));
}

TEST(ObjectListGenEdit, ObjectsAreRecordedByTheirGenerator)
{
    // The inner block destroys the lists before the final check, so a count other than zero there
    // means a leaked object.
    TTestObject::Alive = 0;
    {
        TObjectList deleted;
        deleted.AddCopy(*MakeTestObject(GenKindTown, "T7"));
        deleted.AddCopy(*MakeTestObject(GenKindUser, "noID"));
        deleted.AddCopy(*MakeTestObject(GenKindGraticule, "B10"));
        deleted.AddCopy(*MakeTestObject(GenKindTown, "T7"));
        TObjectListGenEdit list;
        list.AddDeleteList(deleted);
        // The user object leaves no line, and the second T7 is not recorded again.
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"DT7", "DB10"}));

        TObjectList inserted;
        inserted.AddCopy(*MakeTestObject(GenKindGraticule, "B10"));
        inserted.AddCopy(*MakeTestObject(GenKindTown, "S5"));
        inserted.AddCopy(*MakeTestObject(GenKindUser, "noID"));
        list.AddInsertList(inserted);
        // B10 cancels DB10, S5 becomes a new line, and the user object is passed over again.
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"DT7", "IS5"}));
        list.AddDeleteObject(inserted.GetObject(1));
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"DT7"}));
        list.AddInsertObject(deleted.GetObject(0));
        EXPECT_EQ(list.Count(), 0);
    }
    EXPECT_EQ(TTestObject::Alive, 0);
}

TEST(ObjectListGenEdit, CheckListDropsDeletedGeneratedObjectsOnly)
{
    TTestObject::Alive = 0;
    {
        TObjectList objects;
        objects.AddCopy(*MakeTestObject(GenKindTown, "T7"));
        objects.AddCopy(*MakeTestObject(GenKindUser, "noID"));
        objects.AddCopy(*MakeTestObject(GenKindTown, "S7"));
        objects.AddCopy(*MakeTestObject(GenKindGraticule, "M20"));
        objects.AddCopy(*MakeTestObject(GenKindTown, "T7"));
        objects.AddCopy(*MakeTestObject(GenKindTown, "T8"));
        // Both T7 objects and M20 go. "noID" stays in spite of its D line because it belongs to a
        // user object, and S7 stays because its line is an insertion.
        const TObjectListGenEdit list = ListOf({"DT7", "DnoID", "IS7", "DM20"});
        list.CheckList(objects);
        ASSERT_EQ(objects.Count(), 3);
        EXPECT_EQ(objects.GetObject(0).GetGenKey(), "noID");
        EXPECT_EQ(objects.GetObject(1).GetGenKey(), "S7");
        EXPECT_EQ(objects.GetObject(2).GetGenKey(), "T8");
        // Three living objects show that the dropped ones were freed, not just taken out of the
        // list.
        EXPECT_EQ(TTestObject::Alive, 3);
    }
    EXPECT_EQ(TTestObject::Alive, 0);
}
