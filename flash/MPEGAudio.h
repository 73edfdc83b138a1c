#pragma once
// MPEG audio (MP3 and its Layer I and II kin): the first frame header of a file,
// its VBR header ("Xing" or "VBRI") and the figures a movie's sound needs.
#include <cstdint>
#include <span>

#include "flash/ID3Tags.h"

struct TMPEGFrameHeader {
    bool Found = false;
    uint8_t VersionID = 0; // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    uint8_t LayerID = 0;   // 1 Layer III, 2 Layer II, 3 Layer I
    bool ProtectionBit = false;
    uint8_t BitRateID = 0, SampleRateID = 0;
    bool PaddingBit = false, PrivateBit = false;
    uint8_t ModeID = 0; // 3 mono
    uint8_t ModeExtensionID = 0;
    bool CopyrightBit = false, OriginalBit = false;
    uint8_t EmphasisID = 0;
    size_t Position = 0; // in the file
    int32_t Length = 0;  // bytes of the frame
    int32_t BitRate = 0; // kbit/s
    int32_t SampleRate = 0;
    int32_t SamplesPerFrame = 0;
};

// The header at the four bytes, or Found false when they are not a valid one.
TMPEGFrameHeader DecodeMPEGHeader(const uint8_t* b);

class TMPEGaudio {
public:
    size_t FileSize = 0;
    bool WaveHeader = false;
    TMPEGFrameHeader Frame;
    bool VBR = false;
    char VBRID[5] = {};
    uint32_t VBRFrames = 0, VBRBytes = 0;
    uint8_t Encoder[9] = {};
    TID3v1 ID3v1;
    TID3v2 ID3v2;

    void Reset();
    // False when a tag cannot be read or no frame is found.
    bool Read(std::span<const uint8_t> file);

    int32_t BitRate() const;    // kbit/s (from the VBR header when there is one)
    double Duration() const;    // seconds
    uint32_t FrameCount() const;
    size_t AudioBytes() const;  // the file without its tags
};
