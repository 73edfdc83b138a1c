/*
 * Checks BinaryStream by writing values into a stream in memory and reading its bytes back through
 * a second one, or by feeding it hand-made bytes that are too short or carry false lengths. Reads
 * have to repeat the order and widths of the writes, since the plain values carry no type marks. A
 * refused operation must raise StreamError, and where the position is checked after a failed read
 * it has not moved. The last test takes the same round trip through files in a temporary folder.
 */
#include "platform/BinaryStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(BinaryStream, WritesTheDocumentConventionLittleEndian)
{
    BinaryStream s;
    s.WriteInt32(0x01020304);
    s.WriteInt32(-2);
    s.WriteDouble(1.5);
    s.WriteString("M\u00FCnster");
    const QByteArray& d = s.Data();
    // Two integers, a double, the length prefix and the text: the umlaut takes one byte on disk,
    // so the text counts 7 bytes where UTF-8 needs 8.
    ASSERT_EQ(d.size(), 4 + 4 + 8 + 4 + 7);
    EXPECT_EQ(QByteArray(d.constData(), 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(QByteArray(d.constData() + 4, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
    // 1.5 is 0x3FF8000000000000, stored lowest byte first. The explicit size is needed because
    // QByteArray would otherwise stop at the first zero byte.
    EXPECT_EQ(QByteArray(d.constData() + 8, 8), QByteArray("\0\0\0\0\0\0\xF8\x3F", 8));
    EXPECT_EQ(QByteArray(d.constData() + 16, 4), QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(QByteArray(d.constData() + 20, 7), QByteArray("M\xFCnster"));   // Windows-1252 on disk

    BinaryStream r(d, "doc.OLR");
    EXPECT_EQ(r.ReadInt32(), 0x01020304);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadDouble(), 1.5);
    EXPECT_EQ(r.ReadString(), "M\u00FCnster");
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryStream, RoundTripsEveryWidthAndSpecialDoubles)
{
    BinaryStream s;
    s.WriteUInt8(0xAB);
    s.WriteInt16(-12345);
    s.WriteUInt16(0xBEEF);
    s.WriteUInt32(0xDEADBEEF);
    s.WriteInt64(std::numeric_limits<int64_t>::min());
    s.WriteFloat(-0.25f);
    s.WriteDouble(std::numeric_limits<double>::infinity());
    s.WriteDouble(-0.0);
    // The explicit length keeps the zero byte and the b behind it in the string.
    s.WriteRawString(std::string("a\0b", 3));
    s.WriteString("");
    BinaryStream r(s.Data());
    EXPECT_EQ(r.ReadUInt8(), 0xAB);
    EXPECT_EQ(r.ReadInt16(), -12345);
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r.ReadFloat(), -0.25f);
    EXPECT_TRUE(std::isinf(r.ReadDouble()));
    // -0.0 compares equal to 0.0, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(r.ReadDouble()));
    EXPECT_EQ(r.ReadRawString(), std::string("a\0b", 3));
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(BinaryStream, SeekingBackOverwritesInPlace)
{
    BinaryStream s;
    s.WriteInt32(0);
    s.WriteInt32(7);
    s.Seek(0);
    s.WriteInt32(99);
    // Writing inside the stream replaces bytes without inserting or cutting: the position moves to
    // 4 while the size stays 8.
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(s.Size(), 8);
    // Without this seek the next byte would land at position 4 and spoil the 7.
    s.Seek(s.Size());
    s.WriteUInt8(1);
    BinaryStream r(s.Data());
    EXPECT_EQ(r.ReadInt32(), 99);
    EXPECT_EQ(r.ReadInt32(), 7);
    EXPECT_EQ(r.ReadUInt8(), 1);
    // The stream holds 4 + 4 + 1 = 9 bytes, so 10 lies just past the end position.
    EXPECT_THROW(r.Seek(10), StreamError);
    EXPECT_THROW(r.Seek(-1), StreamError);
}

TEST(BinaryStream, TruncatedReadsThrowNamingTheSourceAndKeepThePosition)
{
    BinaryStream r(QByteArray("\x01\x02\x03", 3), "tiles/N45E010.F01");
    try {
        r.ReadInt32();
        FAIL() << "no error";
    } catch (const StreamError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("tiles/N45E010.F01"), std::string::npos) << what;
        EXPECT_NE(what.find("truncated"), std::string::npos) << what;
    }
    EXPECT_EQ(r.Position(), 0);
    // The failed read consumed nothing, so the bytes 01 02 are still there and give 0x0201. One
    // byte then remains, too few for the double or for Skip(2).
    EXPECT_EQ(r.ReadUInt16(), 0x0201);
    EXPECT_THROW(r.ReadDouble(), StreamError);
    EXPECT_THROW(r.Skip(2), StreamError);
    EXPECT_THROW(r.ReadByteArray(-1), StreamError);
}

TEST(BinaryStream, LengthsAndCountsAreBoundedByTheRemainingBytes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case lying[] = {
        {"length past the end", QByteArray("\x10\0\0\0abc", 7)},
        {"huge length", QByteArray("\xFF\xFF\xFF\x7F", 4)},
        {"negative length", QByteArray("\xFF\xFF\xFF\xFF" "abcd", 8)},
    };
    for (const Case& c : lying) {
        BinaryStream r(c.bytes);
        EXPECT_THROW(r.ReadString(), StreamError) << c.name;
        // Position 0, not 4: the length prefix is given back too when the length is refused.
        EXPECT_EQ(r.Position(), 0) << c.name;
    }

    // 3 items of 4 bytes fit into 12 remaining bytes, 4 do not.
    QByteArray fits("\x03\0\0\0", 4);
    fits.append(12, 'x');
    BinaryStream ok(fits);
    EXPECT_EQ(ok.ReadCount(4), 3);
    QByteArray tooMany("\x04\0\0\0", 4);
    tooMany.append(12, 'x');
    BinaryStream bad(tooMany, "points");
    EXPECT_THROW(bad.ReadCount(4), StreamError);
    // These bytes are -2 as a signed count, which must be refused rather than pass as a small
    // product.
    BinaryStream negative(QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_THROW(negative.ReadCount(1), StreamError);
}

TEST(BinaryStream, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.bin");
    BinaryStream s;
    s.WriteInt32(42);
    s.SaveToFile(path);
    BinaryStream r = BinaryStream::FromFile(path);
    EXPECT_EQ(r.SourceName(), path);
    EXPECT_EQ(r.ReadInt32(), 42);

    // A failed save leaves the good file in place and names the target.
    try {
        BinaryStream other;
        other.WriteInt32(1);
        // The folder "missing" is never created, so the save cannot succeed.
        other.SaveToFile(dir.filePath("missing/b.bin"));
        FAIL() << "no error";
    } catch (const StreamError& e) {
        EXPECT_NE(std::string(e.what()).find("missing/b.bin"), std::string::npos);
    }
    EXPECT_THROW(BinaryStream::FromFile(dir.filePath("none.bin")), StreamError);
    EXPECT_EQ(BinaryStream::FromFile(path).ReadInt32(), 42);
}
