/*
 * Checks the stream form of a list of text lines: a 32-bit byte count, then single-byte text with
 * CR LF after each line. Saved bytes are compared exactly, and loading is tried on saved and
 * hand-made streams.
 */
#include "platform/BinaryStream.h"
#include "core/settings/GenEditListStream.h"

#include <gtest/gtest.h>

TEST(GenEditListStream, LinesEndWithCrLfAfterAByteCount)
{
    const std::vector<std::string> lines = {"IS12", "DT7", "BM\u00FCnster 10\u00B0"};
    BinaryStream s;
    SaveGenEditListToStream(s, lines);
    // A marker behind the list: reading it back proves that loading consumed exactly the counted 6
    // + 5 + 14 = 25 bytes.
    s.WriteInt32(-1);
    const std::string text = "IS12\r\nDT7\r\nBM\xFCnster 10\xB0\r\n";
    ASSERT_EQ(s.Size(), 4 + static_cast<int64_t>(text.size()) + 4);
    BinaryStream r(s.Data());
    EXPECT_EQ(r.ReadInt32(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(r.ReadByteArray(text.size()).toStdString(), text);

    BinaryStream back(s.Data());
    std::vector<std::string> read = {"old"};
    LoadGenEditListFromStream(back, read);
    EXPECT_EQ(read, lines);
    EXPECT_EQ(back.ReadInt32(), -1);
}

TEST(GenEditListStream, AnEmptyListIsACountOfZero)
{
    BinaryStream s;
    SaveGenEditListToStream(s, {});
    EXPECT_EQ(s.Data(), QByteArray("\0\0\0\0", 4));

    // A count of 0 (or less) clears the list and reads nothing more.
    for (const char* count : {"\0\0\0\0", "\xF0\xFF\xFF\xFF"}) {
        // The length is passed because the bytes contain zeros; the second count is -16.
        QByteArray bytes(count, 4);
        bytes.append("IX\r\n");
        BinaryStream r(bytes);
        std::vector<std::string> lines = {"DS1"};
        LoadGenEditListFromStream(r, lines);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(r.Position(), 4);
    }
}

TEST(GenEditListStream, TextWithOtherLineBreaksAndACountPastTheEnd)
{
    EXPECT_EQ(SplitGenEditListText("IS1\nDS2\rIT3\r\n\r\nMx"),
              (std::vector<std::string>{"IS1", "DS2", "IT3", "", "Mx"}));
    // The count promises 32 bytes but 5 follow; the list must survive the exception unchanged.
    QByteArray bytes("\x20\0\0\0IS1\r\n", 9);
    BinaryStream r(bytes, "map.OLR");
    std::vector<std::string> lines = {"DS1"};
    EXPECT_THROW(LoadGenEditListFromStream(r, lines), StreamError);
    EXPECT_EQ(lines, std::vector<std::string>{"DS1"});
}
