#pragma once
// The Flash video file (FLV) a movie can embed: the positions of its video and
// audio tags, the video codec and the audio header. Every tag size is checked
// against the bytes present; a damaged file raises TFLVError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TFLVError : public std::runtime_error {
public:
    explicit TFLVError(const std::string& what) : std::runtime_error(what) {}
};

// The first byte of the audio tags.
struct TSHeader {
    uint8_t SoundFormat = 0; // bits 4..7; 2 MP3, 6 Nellymoser
    uint8_t SoundRate = 0;   // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool Is16Bit = false;
    bool IsStereo = false;
};

struct TFLVTag {
    size_t Position = 0; // of the data after the tag's first byte (codec or sound header)
    size_t Size = 0;
    uint32_t Timestamp = 0; // milliseconds
};

class TFLVSource {
public:
    // Reads the file image; the source keeps its bytes.
    explicit TFLVSource(std::vector<uint8_t> file);

    uint8_t VideoCodec = 0; // 2 H.263, 3 screen video, 4 VP6, 5 VP6 with alpha, 6 screen video 2
    uint8_t FrameType = 0;  // of the first video tag: 1 key frame, 2 inter frame
    std::vector<TFLVTag> Video, Audio;
    std::vector<uint8_t> VideoFrameTypes; // per video tag

    // At most 65535 frames (RangeError beyond).
    uint16_t VideoCount() const;
    size_t AudioCount() const { return Audio.size(); }
    const TFLVTag& VideoTag(size_t index) const { return Video.at(index); }
    // The index taken modulo the count.
    const TFLVTag& AudioTag(size_t index) const { return Audio.at(index % Audio.size()); }
    const TSHeader& SoundHeader() const { return header_; }
    std::span<const uint8_t> Bytes(const TFLVTag& tag) const { return {file_.data() + tag.Position, tag.Size}; }

private:
    std::vector<uint8_t> file_;
    TSHeader header_;
};
