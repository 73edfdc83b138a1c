#pragma once
// The byte stream under the SWF writer: a growable memory buffer with a
// position, written and read at that position. Tags write their bodies into one,
// the movie body is one, and the file is assembled from them.
//
// Reading never runs past the end: a read that wants more bytes than remain
// throws TSWFFormatError naming the offset, so truncated or lying input (a
// length past the end) is refused instead of read as garbage.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Malformed SWF input: truncated data, a length or count that does not fit the
// bytes that remain, an unknown style or filter kind.
class TSWFFormatError : public std::runtime_error {
public:
    explicit TSWFFormatError(const std::string& what) : std::runtime_error(what) {}
};

class TByteStream {
public:
    TByteStream() = default;
    explicit TByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Size() const { return bytes_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    // Moves the position; past the end is refused (TSWFFormatError).
    void Seek(size_t position);
    void SeekToEnd() { position_ = bytes_.size(); }

    // Writes at the position, overwriting and then extending the buffer.
    void Write(const void* data, size_t count);
    void WriteByte(uint8_t b) { Write(&b, 1); }
    // Reads count bytes at the position; fewer remaining throws TSWFFormatError.
    void Read(void* data, size_t count);
    uint8_t ReadByte();
    // Refuses (TSWFFormatError) when fewer than count bytes remain; what names the
    // field in the message.
    void Require(size_t count, const char* what) const;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes();
    void Clear();

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};
