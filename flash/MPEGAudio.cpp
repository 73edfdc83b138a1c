/*
 * Finds the first believable MPEG audio frame in a file held in memory and works out bit rate,
 * length and frame count from it. Read takes the tags at both ends first, searches for a frame
 * behind the leading tag, and then looks inside that frame for a variable-rate header. The figures
 * are computed on demand from what Read stored: the counts of the variable-rate header when it has
 * a frame count, otherwise the first frame's header and the file size.
 */
#include "flash/MPEGAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer I, II, III][index].
constexpr int16_t kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Hz by version id (0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1) and index.
constexpr int32_t kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// b[0] is widened before the shift because a set top bit would not fit in a signed int.
uint32_t Be32(const uint8_t* b) { return (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]; }

// The factor between bit rate over sample rate and the frame length in bytes. For MPEG-1 Layer III
// a frame has 1152 samples, and 1152 / 8 bits is 144.
int32_t Coefficient(const TMPEGFrameHeader& h)
{
    const bool mpeg1 = h.VersionID == 3;
    if (h.LayerID == 3)
        return mpeg1 ? 48 : 24;
    return mpeg1 ? 144 : 72;
}

} // namespace

TMPEGFrameHeader DecodeMPEGHeader(const uint8_t* b)
{
    TMPEGFrameHeader h;
    // A header starts with eleven set bits: all of the first byte and the top three of the second.
    if (b[0] != 0xFF || b[1] < 0xE0)
        return h;
    h.VersionID = (b[1] >> 3) & 3;
    h.LayerID = (b[1] >> 1) & 3;
    h.ProtectionBit = b[1] & 1;
    h.BitRateID = b[2] >> 4;
    h.SampleRateID = (b[2] >> 2) & 3;
    h.PaddingBit = (b[2] >> 1) & 1;
    h.PrivateBit = b[2] & 1;
    h.ModeID = b[3] >> 6;
    h.ModeExtensionID = (b[3] >> 4) & 3;
    h.CopyrightBit = (b[3] >> 3) & 1;
    h.OriginalBit = (b[3] >> 2) & 1;
    h.EmphasisID = b[3] & 3;
    // Reserved values and the free bit rate (index 0) are turned down here, before the ids index
    // the tables. The raw fields stay filled in, so callers must go by Found.
    if (h.VersionID == 1 || h.LayerID == 0 || h.BitRateID == 0 || h.BitRateID == 15 || h.SampleRateID == 3 ||
        h.EmphasisID == 2)
        return h;
    const bool mpeg1 = h.VersionID == 3;
    h.BitRate = kBitRates[mpeg1 ? 0 : 1][3 - h.LayerID][h.BitRateID];
    h.SampleRate = kSampleRates[h.VersionID][h.SampleRateID];
    h.SamplesPerFrame = h.LayerID == 3 ? 384 : (h.LayerID == 2 || mpeg1) ? 1152 : 576;
    const int32_t padding = h.PaddingBit ? (h.LayerID == 3 ? 4 : 1) : 0;
    // MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144 * 128 * 1000 / 44100 = 417 bytes, or
    // 418 with the padding byte. The product is formed in 64 bits and the division rounds down.
    h.Length = static_cast<int32_t>(int64_t(Coefficient(h)) * h.BitRate * 1000 / h.SampleRate) + padding;
    h.Found = h.Length > 0;
    return h;
}

void TMPEGaudio::Reset() { *this = TMPEGaudio(); }

bool TMPEGaudio::Read(std::span<const uint8_t> file)
{
    // An object can be used for several files; nothing of an earlier one remains, even when this
    // call fails.
    Reset();
    FileSize = file.size();
    try {
        ID3v1.Read(file);
    } catch (const std::runtime_error&) {
        return false;
    }
    if (!ID3v2.Read(file))
        return false;
    const size_t start = static_cast<size_t>(ID3v2.Size);
    // Searches one block of at most 3458 bytes and stores the first frame that passes.
    auto search = [&](size_t from) {
        const size_t block = std::min<size_t>(3458, file.size() - std::min(from, file.size()));
        const uint8_t* d = file.data() + from;
        if (from == start && block >= 12 && std::memcmp(d + 8, "WAVE", 4) == 0)
            WaveHeader = true;
        for (size_t i = 0; i + 4 <= block; ++i) {
            TMPEGFrameHeader h = DecodeMPEGHeader(d + i);
            if (!h.Found)
                continue;
            // A sync pattern can turn up by chance in other data, so a header counts only if
            // another valid one stands exactly Length bytes further on, inside the same block.
            const size_t next = i + static_cast<size_t>(h.Length);
            if (next + 4 > block)
                continue;
            const TMPEGFrameHeader n = DecodeMPEGHeader(d + next);
            if (!n.Found)
                continue;
            h.Position = from + i;
            Frame = h;
            return true;
        }
        return false;
    };
    // The tag may state a size beyond the end of the file; this must be ruled out before search
    // forms a pointer from start.
    if (start > file.size())
        return false;
    // A full first block without a frame: the search goes on in the middle of the file.
    if (!search(start) && file.size() - start >= 3458)
        search(start + (file.size() - start) / 2);
    if (!Frame.Found)
        return false;
    // The VBR header inside the first frame.
    const bool mpeg1 = Frame.VersionID == 3, mono = Frame.ModeID == 3;
    // The header follows the 4 header bytes and the side information, whose size depends on
    // version and channels: 4 + 32 = 36 for MPEG-1 stereo, 4 + 17 = 21 for mono.
    const size_t offset = mpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    const size_t at = Frame.Position + offset;
    // "Info" is the same header in a constant-rate file (its frame is often wider than the others).
    if (at + 16 <= file.size() &&
        (std::memcmp(file.data() + at, "Xing", 4) == 0 || std::memcmp(file.data() + at, "Info", 4) == 0)) {
        VBR = true;
        // Four characters are copied; the fifth byte of VBRID is still zero from Reset and ends
        // the string.
        std::memcpy(VBRID, file.data() + at, 4);
        VBRFrames = Be32(file.data() + at + 8);
        VBRBytes = Be32(file.data() + at + 12);
        if (at + 119 + 9 <= file.size())
            std::memcpy(Encoder, file.data() + at + 119, 9);
    } else if (Frame.Position + 36 + 18 <= file.size() && std::memcmp(file.data() + Frame.Position + 36, "VBRI", 4) == 0) {
        VBR = true;
        std::memcpy(VBRID, "VBRI", 4);
        VBRBytes = Be32(file.data() + Frame.Position + 36 + 10);
        VBRFrames = Be32(file.data() + Frame.Position + 36 + 14);
    }
    return true;
}

int32_t TMPEGaudio::BitRate() const
{
    if (VBR && VBRFrames > 0)
        return static_cast<int32_t>(
            std::min(2e9, double(VBRBytes) / VBRFrames * Frame.SampleRate / Coefficient(Frame) / 1000));
    return Frame.BitRate;
}

size_t TMPEGaudio::AudioBytes() const
{
    // Both subtractions are limited to what is left, so a tag size larger than the file gives 0
    // and not a wrapped value. The trailing tag is 128 bytes long.
    size_t n = FileSize - std::min<size_t>(FileSize, static_cast<size_t>(ID3v2.Size));
    if (ID3v1.Exists)
        n -= std::min<size_t>(n, 128);
    return n;
}

uint32_t TMPEGaudio::FrameCount() const
{
    if (VBR && VBRFrames > 0)
        return VBRFrames;
    if (!Frame.Found || Frame.Length <= 0)
        return 0;
    // An estimate that takes the first frame's length for the others and leaves out bytes between
    // the tag and that frame. With 8872 audio bytes, no gap and a length of 417 it gives 21.
    return static_cast<uint32_t>((AudioBytes() - std::min(AudioBytes(), Frame.Position - std::min<size_t>(Frame.Position, ID3v2.Size))) / Frame.Length);
}

double TMPEGaudio::Duration() const
{
    if (!Frame.Found || Frame.SampleRate == 0)
        return 0;
    if (VBR && VBRFrames > 0)
        return double(VBRFrames) * Coefficient(Frame) * 8 / Frame.SampleRate;
    // Bits divided by kbit/s and by 1000: 1600000 bytes at 128 kbit/s last 100 seconds.
    return Frame.BitRate > 0 ? double(AudioBytes()) * 8 / Frame.BitRate / 1000 : 0;
}
