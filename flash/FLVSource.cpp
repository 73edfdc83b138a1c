/*
 * Indexes a Flash video file held in memory. The constructor walks the tags once, checks their
 * bounds and records positions into the kept bytes, so the accessors need no further parsing. The
 * codec, frame type and sound header come from the first non-empty tag of their kind.
 */
#include "flash/FLVSource.h"

#include "base/RangeError.h"

namespace {

// Numbers in the file are big-endian: 00 01 2C reads as 300.
uint32_t Be24(const uint8_t* b) { return (uint32_t(b[0]) << 16) | (b[1] << 8) | b[2]; }
uint32_t Be32(const uint8_t* b) { return (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]; }

} // namespace

TFLVSource::TFLVSource(std::vector<uint8_t> file) : file_(std::move(file))
{
    const std::vector<uint8_t>& f = file_;
    if (f.size() < 9 || f[0] != 'F' || f[1] != 'L' || f[2] != 'V')
        throw TFLVError("not a Flash video file (no \"FLV\" header)");
    const uint32_t header = Be32(f.data() + 5);
    if (header < 9 || header > f.size())
        throw TFLVError("a Flash video header of " + std::to_string(header) + " bytes");
    // With the usual header of 9 bytes the first tag starts at 13.
    size_t at = header + 4; // after the first previous-tag size
    bool firstAudio = true, firstVideo = true;
    while (at + 11 <= f.size()) {
        const uint8_t type = f[at] & 0x1F;
        const uint32_t size = Be24(f.data() + at + 1);
        // The fourth timestamp byte holds the top eight bits, after the lower 24.
        const uint32_t time = Be24(f.data() + at + 4) | (uint32_t(f[at + 7]) << 24);
        const size_t data = at + 11;
        // The loop condition keeps data within the file, so this subtraction cannot wrap.
        if (size > f.size() - data)
            throw TFLVError("a Flash video tag of " + std::to_string(size) + " bytes runs past the end of the file");
        // An empty tag has no codec byte to split off and is skipped; size - 1 would wrap.
        if (size >= 1 && type == 9) {
            const uint8_t b = f[data];
            if (firstVideo) {
                VideoCodec = b & 0x0F;
                FrameType = b >> 4;
                firstVideo = false;
            }
            Video.push_back({data + 1, size - 1, time});
            VideoFrameTypes.push_back(static_cast<uint8_t>(b >> 4));
        } else if (size >= 1 && type == 8) {
            const uint8_t b = f[data];
            if (firstAudio) {
                header_ = TSHeader{static_cast<uint8_t>(b >> 4), static_cast<uint8_t>((b >> 2) & 3), (b & 2) != 0,
                                   (b & 1) != 0};
                firstAudio = false;
            }
            Audio.push_back({data + 1, size - 1, time});
        }
        // Steps over the data and the four-byte previous-tag size.
        at = data + size + 4;
    }
    // From 1 to 10 leftover bytes are an error; a missing final previous-tag size is not, since at
    // then lies beyond the end.
    if (at < f.size())
        throw TFLVError("a Flash video file cut in a tag header");
}

uint16_t TFLVSource::VideoCount() const
{
    if (Video.size() > 65535)
        throw RangeError("range check error: a video of more than 65535 frames");
    return static_cast<uint16_t>(Video.size());
}
