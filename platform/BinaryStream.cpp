/*
 * Implements a byte buffer with one position that reads and writes share. Multi-byte reads and
 * writes go through two little-endian helpers, and floating-point values travel as the integer
 * with the same bits. Reads check the remaining bytes before they touch the data or move the
 * position, while writes overwrite in place and grow the buffer only past its end. The position
 * thus stays between 0 and the size, which the bounds checks build on. Failures end in a
 * StreamError.
 */
#include "platform/BinaryStream.h"

#include "base/Win1252.h"
#include "platform/FileWrite.h"
#include "platform/SaveTarget.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

BinaryStream::BinaryStream(QByteArray data, QString sourceName)
    : m_data(std::move(data)), m_source(std::move(sourceName))
{
}

BinaryStream BinaryStream::FromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StreamError("cannot open \"" + path.toStdString() + "\": " + f.errorString().toStdString());
    QByteArray bytes = f.readAll();
    // readAll returns whatever it got, so only the error state tells a failed read from a short or
    // empty file.
    if (f.error() != QFileDevice::NoError)
        throw StreamError("cannot read \"" + path.toStdString() + "\": " + f.errorString().toStdString());
    return BinaryStream(std::move(bytes), path);
}

void BinaryStream::SaveToFile(const QString& path) const
{
    if (const std::string refused = platform::RefusedSaveReason(path); !refused.empty())
        throw StreamError("cannot create \"" + path.toStdString() + "\": " + refused);
    // The data goes to a temporary file that commit renames over the target. A throw before that
    // discards it and leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(platform::WriteMode))
        throw StreamError("cannot create \"" + path.toStdString() + "\": " + f.errorString().toStdString());
    std::string reason;
    // A failed write skips commit. When commit itself fails, reason is still empty and the text
    // comes from the file object.
    if (!platform::WriteAndFlush(f, m_data, reason) || !f.commit())
        throw StreamError("cannot write \"" + path.toStdString() +
                          "\": " + (reason.empty() ? platform::WriteFailureReason(f) : reason));
}

void BinaryStream::Fail(const std::string& reason) const
{
    const std::string src = m_source.isEmpty() ? std::string("stream") : "\"" + m_source.toStdString() + "\"";
    throw StreamError(src + ": " + reason + " at offset " + std::to_string(m_pos));
}

void BinaryStream::Seek(int64_t position)
{
    // The end itself is a valid position, where a write appends.
    if (position < 0 || position > Size())
        Fail("seek to " + std::to_string(position) + " outside the data of " + std::to_string(Size()) + " bytes");
    m_pos = position;
}

void BinaryStream::Need(int64_t count) const
{
    if (count < 0)
        Fail("negative length " + std::to_string(count));
    // Compares with what remains instead of adding count to the position, a sum that a huge count
    // could overflow.
    if (count > Remaining())
        Fail("truncated data: " + std::to_string(count) + " bytes needed, " + std::to_string(Remaining()) +
             " remain");
}

void BinaryStream::ReadBytes(void* target, int64_t count)
{
    Need(count);
    if (count > 0)
        std::memcpy(target, m_data.constData() + m_pos, static_cast<size_t>(count));
    m_pos += count;
}

QByteArray BinaryStream::ReadByteArray(int64_t count)
{
    Need(count);
    QByteArray out = m_data.mid(m_pos, count);
    m_pos += count;
    return out;
}

void BinaryStream::Skip(int64_t count)
{
    Need(count);
    m_pos += count;
}

uint8_t BinaryStream::ReadUInt8()
{
    Need(1);
    return static_cast<uint8_t>(m_data.constData()[m_pos++]);
}

namespace {
// Built byte by byte, so neither the alignment of p nor the host's byte order matters: bytes 34 12
// give 0x1234. The cast to uint8_t stops bytes from 0x80 up from extending their sign.
template <typename U>
U LoadLE(const char* p)
{
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<uint8_t>(p[i])) << (8 * i);
    return v;
}
template <typename U>
void StoreLE(char* p, U v)
{
    for (size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
} // namespace

uint16_t BinaryStream::ReadUInt16()
{
    Need(2);
    const uint16_t v = LoadLE<uint16_t>(m_data.constData() + m_pos);
    m_pos += 2;
    return v;
}

uint32_t BinaryStream::ReadUInt32()
{
    Need(4);
    const uint32_t v = LoadLE<uint32_t>(m_data.constData() + m_pos);
    m_pos += 4;
    return v;
}

uint64_t BinaryStream::ReadUInt64()
{
    Need(8);
    const uint64_t v = LoadLE<uint64_t>(m_data.constData() + m_pos);
    m_pos += 8;
    return v;
}

double BinaryStream::ReadDouble()
{
    const uint64_t bits = ReadUInt64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float BinaryStream::ReadFloat()
{
    const uint32_t bits = ReadUInt32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every refusal first puts the position back, so the offset in the message is that of the count
// itself and a caller that catches the error stands where it began.
int32_t BinaryStream::ReadCount(int64_t bytesPerItem, const char* what)
{
    const int64_t start = m_pos;
    const int32_t n = ReadInt32();
    if (n < 0) {
        m_pos = start;
        Fail(std::string("negative ") + what + " " + std::to_string(n));
    }
    const int64_t left = Remaining();
    // Dividing avoids an overflowing product: with 10 bytes left and 4 per item, at most 2 items
    // pass. A bytesPerItem of 0 or less turns this check off.
    if (bytesPerItem > 0 && static_cast<int64_t>(n) > left / bytesPerItem) {
        m_pos = start;
        Fail(std::string(what) + " " + std::to_string(n) + " does not fit the " + std::to_string(left) +
             " bytes that remain");
    }
    return n;
}

std::string BinaryStream::ReadRawString()
{
    const int64_t start = m_pos;
    const int32_t n = ReadInt32();
    const int64_t left = Remaining();
    // Checked before the string is allocated, so a corrupt length cannot ask for up to 2 GB of
    // memory.
    if (n < 0 || n > left) {
        m_pos = start;
        Fail("string length " + std::to_string(n) + " does not fit the " + std::to_string(left) +
             " bytes that remain");
    }
    std::string s(static_cast<size_t>(n), '\0');
    ReadBytes(s.data(), n);
    return s;
}

std::string BinaryStream::ReadString() { return win1252::ToUtf8(ReadRawString()); }

// Bytes beyond the written range keep their values, so a caller can seek back and patch a field
// without losing what follows. A count of 0 or less does nothing.
void BinaryStream::WriteBytes(const void* source, int64_t count)
{
    if (count <= 0)
        return;
    const int64_t end = m_pos + count;
    if (end > std::numeric_limits<qsizetype>::max())
        Fail("stream too large");
    if (end > Size())
        m_data.resize(static_cast<qsizetype>(end));
    std::memcpy(m_data.data() + m_pos, source, static_cast<size_t>(count));
    m_pos = end;
}

void BinaryStream::WriteUInt8(uint8_t v) { WriteBytes(&v, 1); }

void BinaryStream::WriteUInt16(uint16_t v)
{
    char b[2];
    StoreLE(b, v);
    WriteBytes(b, 2);
}

void BinaryStream::WriteUInt32(uint32_t v)
{
    char b[4];
    StoreLE(b, v);
    WriteBytes(b, 4);
}

void BinaryStream::WriteUInt64(uint64_t v)
{
    char b[8];
    StoreLE(b, v);
    WriteBytes(b, 8);
}

void BinaryStream::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt64(bits);
}

void BinaryStream::WriteFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt32(bits);
}

void BinaryStream::WriteRawString(const std::string& bytes)
{
    // Larger sizes would turn negative in the int32 prefix, which ReadRawString refuses.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        Fail("string too long for its int32 length");
    WriteInt32(static_cast<int32_t>(bytes.size()));
    WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Converted first, so the prefix counts encoded bytes: "é" takes two bytes in UTF-8 but is stored
// with length 1.
void BinaryStream::WriteString(const std::string& utf8) { WriteRawString(win1252::FromUtf8(utf8)); }
