#pragma once
// The byte stream of every document codec: a memory buffer with a position,
// read and written in the document convention (integers little-endian, doubles
// as IEEE 754 little-endian, strings as an int32 byte count followed by the
// Windows-1252 bytes).
//
// Reading never trusts a length from the data: every read is checked against
// the bytes that remain, and a count of items is refused before anything is
// allocated when the remaining bytes cannot hold that many items. A short read
// throws StreamError naming the source (usually the file) and the offset.
//
// Files are read whole into the buffer and written whole through a temporary
// file that replaces the old one only when everything was written.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

class StreamError : public std::runtime_error {
public:
    explicit StreamError(const std::string& what) : std::runtime_error(what) {}
};

class BinaryStream {
public:
    BinaryStream() = default;
    // A stream over existing bytes, positioned at 0. The source name appears in
    // error messages (a file name, or a description of the embedding record).
    explicit BinaryStream(QByteArray data, QString sourceName = {});

    // Reads a whole file; throws StreamError naming the file when it cannot be read.
    static BinaryStream FromFile(const QString& path);
    // Writes the whole buffer to a file atomically (a half-written file never
    // replaces a good one); throws StreamError naming the file on failure.
    void SaveToFile(const QString& path) const;

    const QByteArray& Data() const { return m_data; }
    int64_t Size() const { return m_data.size(); }
    int64_t Position() const { return m_pos; }
    int64_t Remaining() const { return Size() - m_pos; }
    bool AtEnd() const { return m_pos >= Size(); }
    // Moves the position; anywhere from 0 to the end of the data is allowed.
    void Seek(int64_t position);
    const QString& SourceName() const { return m_source; }
    void SetSourceName(const QString& name) { m_source = name; }

    // --- reading ---
    void ReadBytes(void* target, int64_t count);
    QByteArray ReadByteArray(int64_t count);
    void Skip(int64_t count);
    uint8_t ReadUInt8();
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    uint16_t ReadUInt16();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint64_t ReadUInt64();
    int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    double ReadDouble();
    float ReadFloat();
    // An int32 count of items that each take at least bytesPerItem bytes of the
    // remaining data; a negative count or one the data cannot hold is refused.
    int32_t ReadCount(int64_t bytesPerItem, const char* what = "item count");
    // An int32 byte length followed by that many bytes, returned as they are.
    std::string ReadRawString();
    // The same, decoded from Windows-1252 to UTF-8.
    std::string ReadString();
    // A record stored as its byte image (only for trivially copyable records).
    template <typename T>
    void ReadRecord(T& record)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T tmp;
        ReadBytes(&tmp, sizeof(T));
        record = tmp;
    }

    // --- writing (at the position; the buffer grows as needed) ---
    void WriteBytes(const void* source, int64_t count);
    void WriteByteArray(const QByteArray& bytes) { WriteBytes(bytes.constData(), bytes.size()); }
    void WriteUInt8(uint8_t v);
    void WriteInt8(int8_t v) { WriteUInt8(static_cast<uint8_t>(v)); }
    void WriteUInt16(uint16_t v);
    void WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }
    void WriteUInt32(uint32_t v);
    void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
    void WriteUInt64(uint64_t v);
    void WriteInt64(int64_t v) { WriteUInt64(static_cast<uint64_t>(v)); }
    void WriteDouble(double v);
    void WriteFloat(float v);
    // Int32 byte length and the bytes as they are.
    void WriteRawString(const std::string& bytes);
    // UTF-8 text encoded to Windows-1252, with its int32 byte length.
    void WriteString(const std::string& utf8);
    template <typename T>
    void WriteRecord(const T& record)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBytes(&record, sizeof(T));
    }

    // Throws StreamError with the source name and the current offset.
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void Need(int64_t count) const;

    QByteArray m_data;
    int64_t m_pos = 0;
    QString m_source;
};
