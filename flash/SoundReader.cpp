/*
 * Reads the format, size and length of a WAV or MP3 file held in memory. An MP3 is described by
 * its MPEG frames alone. A WAV is walked chunk by chunk and its format fields are decoded only
 * after the walk, so the format and data chunks may come in either order. MPEG data inside a WAV
 * goes through the same frame scan as an MP3.
 */
#include "flash/SoundReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "flash/MPEGAudio.h"

namespace {

uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t Le32(const uint8_t* b) { return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24); }

} // namespace

// Clears all fields first, so an object can be reused; the zero tests on SampleCount and Duration
// at the end depend on it.
void TWaveReader::Read(std::span<const uint8_t> file, const std::string& extension)
{
    *this = TWaveReader();
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!ext.empty() && ext[0] != '.')
        ext = "." + ext;
    // The rate found here replaces the one from a WAV's format chunk, while Channels stays with
    // the caller. FirstFramePosition counts from the start of the span passed in.
    auto takeMpeg = [&](std::span<const uint8_t> data) {
        TMPEGaudio mpeg;
        if (!mpeg.Read(data))
            throw TSoundError("no MPEG audio frame found in the sound file");
        SampleRate = static_cast<uint32_t>(mpeg.Frame.SampleRate);
        SamplesPerFrame = mpeg.Frame.SamplesPerFrame;
        FrameSize = mpeg.Frame.Length;
        FrameCount = mpeg.FrameCount();
        FirstFramePosition = mpeg.Frame.Position;
        Duration = mpeg.Duration();
        SampleCount = uint64_t(FrameCount) * static_cast<uint64_t>(SamplesPerFrame);
        return mpeg;
    };
    if (ext == ".MP3") {
        const TMPEGaudio mpeg = takeMpeg(file);
        FormatTag = wfMP3File;
        BitsPerSample = 16;
        Channels = mpeg.Frame.ModeID == 3 ? 1 : 2;
        DataOffset = 0;
        DataSize = file.size();
        return;
    }
    if (ext != ".WAV")
        throw TSoundError("sound format \"" + extension + "\" not supported");
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        throw TSoundError("not a WAV file (no RIFF WAVE form)");
    // Chunks count only up to the RIFF size plus its 8 header bytes: in a 1000-byte file with a
    // RIFF size of 500 the walk ends at 508.
    const size_t end = std::min<size_t>(file.size(), size_t(8) + Le32(file.data() + 4));
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= end;) {
        const uint32_t size = Le32(file.data() + at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body at or below end, so this subtraction cannot wrap.
        if (size > end - body)
            throw TSoundError("a WAV chunk of " + std::to_string(size) + " bytes runs past the end of the file");
        if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && !haveFormat) {
            if (size < 16)
                throw TSoundError("a WAV format chunk of " + std::to_string(size) + " bytes");
            FormatOffset = body;
            FormatSize = size;
            haveFormat = true;
        } else if (std::memcmp(file.data() + at, "data", 4) == 0 && !haveData) {
            DataOffset = body;
            DataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length and the size leaves out the pad byte: a chunk of 5
        // bytes moves on by 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        throw TSoundError(haveFormat ? "a WAV file without sound data" : "a WAV file without its format chunk");
    const uint8_t* f = file.data() + FormatOffset;
    FormatTag = Le16(f);
    Channels = Le16(f + 2);
    SampleRate = Le32(f + 4);
    BitsPerSample = Le16(f + 14);
    if (FormatTag == wfMPEG || FormatTag == wfMPEGLayer3) {
        const TMPEGaudio mpeg = takeMpeg(file.subspan(DataOffset, DataSize));
        if (BitsPerSample == 0)
            BitsPerSample = 16;
    } else if (FormatTag != wfPCM && FormatTag != wfADPCM) {
        throw TSoundError("WAV format " + std::to_string(FormatTag) + " not supported");
    }
    if (Channels == 0 || BitsPerSample == 0 || SampleRate == 0)
        throw TSoundError("a WAV file of " + std::to_string(Channels) + " channels, " + std::to_string(BitsPerSample) +
                          " bits, " + std::to_string(SampleRate) + " Hz");
    // PCM and ADPCM have no frame scan to fill this. 176400 bytes of 16-bit stereo give 1411200 /
    // 32 = 44100 samples per channel, one second at 44100 Hz.
    if (SampleCount == 0)
        SampleCount = uint64_t(DataSize) * 8 / (uint64_t(BitsPerSample) * Channels);
    if (Duration == 0)
        Duration = double(SampleCount) / SampleRate;
}
