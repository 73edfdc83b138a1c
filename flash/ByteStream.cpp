/*
 * Reads and writes share one position, so data just written can be read only after a Seek back.
 * Each method here keeps position_ within the buffer size, which stops Remaining() from wrapping
 * around.
 */
#include "flash/ByteStream.h"

#include <cstring>

void TByteStream::Seek(size_t position)
{
    // The end itself is allowed; a Write there appends.
    if (position > bytes_.size())
        throw TSWFFormatError("SWF data: position " + std::to_string(position) +
                              " lies past the end (" + std::to_string(bytes_.size()) + " bytes)");
    position_ = position;
}

void TByteStream::Write(const void* data, size_t count)
{
    if (count == 0)
        return;
    // Grows only by what is missing: 4 bytes written at position 8 of a 10-byte buffer overwrite
    // two and extend it to 12.
    if (position_ + count > bytes_.size())
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
}

void TByteStream::Require(size_t count, const char* what) const
{
    if (count > Remaining())
        throw TSWFFormatError(std::string("SWF data ends early: ") + what + " needs " +
                              std::to_string(count) + " bytes at offset " + std::to_string(position_) +
                              ", only " + std::to_string(Remaining()) + " left");
}

void TByteStream::Read(void* data, size_t count)
{
    Require(count, "a read");
    if (count == 0)
        return;
    std::memcpy(data, bytes_.data() + position_, count);
    position_ += count;
}

uint8_t TByteStream::ReadByte()
{
    uint8_t b;
    Read(&b, 1);
    return b;
}

std::vector<uint8_t> TByteStream::TakeBytes()
{
    std::vector<uint8_t> out = std::move(bytes_);
    // A moved-from vector has unspecified contents; clearing it and the position makes the stream
    // reusable.
    Clear();
    return out;
}

void TByteStream::Clear()
{
    bytes_.clear();
    position_ = 0;
}
