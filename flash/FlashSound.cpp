/*
 * Turns a sound file into movie data, written either as one event sound tag or as a stream cut
 * into blocks. Loading settles the format, rate and sample count and keeps the bare audio bytes in
 * Data, which both ways of writing read. For a stream, FillStreamHead must run first: it fixes the
 * samples per movie frame and rewinds the read position. Each WriteStreamBlock call then continues
 * where the previous one stopped.
 */
#include "flash/FlashSound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/RangeError.h"
#include "flash/MPEGAudio.h"
#include "flash/SoundResample.h"

namespace {

// A tag 19 whose body the caller assembles beforehand, so writing it only copies bytes.
class TSoundStreamBlock : public TSWFObject {
public:
    TSoundStreamBlock() : TSWFObject(19) {}
    std::vector<uint8_t> Body;
    void WriteTagBody(TBitsEngine& e) override { e.WriteBytes(Body.data(), Body.size()); }
};

} // namespace

TFlashSound::TFlashSound(TFlashMovie* movie, const std::string& fileName) : TFlashIDObject(movie)
{
    if (!fileName.empty())
        LoadFromFile(fileName);
}

void TFlashSound::LoadFromFile(const std::string& fileName)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f)
        throw TSoundError("cannot open the sound \"" + fileName + "\"");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The extension keeps its dot; a name without one passes an empty extension to the reader.
    const size_t dot = fileName.find_last_of('.');
    LoadFromMemory(bytes, dot == std::string::npos ? std::string() : fileName.substr(dot));
}

void TFlashSound::LoadFromMemory(std::span<const uint8_t> file, const std::string& extension)
{
    TWaveReader r;
    r.Read(file, extension);
    uint8_t format = 0;
    switch (r.FormatTag) {
    case TWaveReader::wfPCM: format = 0; break;
    case TWaveReader::wfADPCM: format = 1; break;
    case TWaveReader::wfMPEGLayer3:
    case TWaveReader::wfMP3File: format = 2; break;
    default: throw TSoundError("sound format " + std::to_string(r.FormatTag) + " cannot be carried by a movie");
    }
    // SampleCount is stored in 32 bits, so a larger count is refused before the casts below could
    // cut it.
    if (r.SampleCount > UINT32_MAX)
        throw TSoundError("a sound of more samples than a movie can count");
    const uint32_t coded = CodedSoundRate(r.SampleRate);
    if (coded != r.SampleRate) {
        // Written under another rate's code the sound would play too fast or too
        // slow: it is resampled, and carried as 16-bit samples.
        TResampledSound pcm = ResampleSound(file, extension, r.SampleRate, r.SampleCount, coded);
        if (pcm.SampleCount > UINT32_MAX)
            throw TSoundError("a sound of more samples than a movie can count");
        SoundFormat = 0;
        SoundRate = SoundRateCode(coded);
        Is16Bit = true;
        IsStereo = pcm.Channels == 2;
        SampleCount = static_cast<uint32_t>(pcm.SampleCount);
        SampleRate = coded;
        // Zero marks sound without MP3 frames, for which FillStreamHead leaves the seek value at
        // 0.
        MP3SamplesPerFrame = 0;
        Data = std::move(pcm.Data);
        return;
    }
    SoundFormat = format;
    SoundRate = SoundRateCode(coded);
    Is16Bit = r.BitsPerSample != 8;
    IsStereo = r.Channels == 2;
    SampleCount = static_cast<uint32_t>(r.SampleCount);
    SampleRate = r.SampleRate;
    MP3SamplesPerFrame = r.SamplesPerFrame;
    // MPEG data from its first frame on: the tags an MP3 file carries are no sound.
    size_t from = r.DataOffset, size = r.DataSize;
    if (format == 2) {
        from += r.FirstFramePosition;
        // Capped at size because the subtraction is unsigned and would otherwise wrap to a huge
        // length.
        size -= std::min(size, r.FirstFramePosition);
        TID3v1 tail;
        // Only a bare MP3 file is checked for the 128-byte ID3v1 tag at its end: 1000 bytes with
        // the first frame at 200 leave 800, then 672.
        if (r.FormatTag == TWaveReader::wfMP3File && file.size() >= 128 && tail.Read(file) && tail.Exists)
            size -= std::min<size_t>(size, 128);
    }
    if (format == 2) {
        // A Xing, Info or VBRI header fills a frame of its own that holds no sound:
        // players skip it, and a looping stream must not start every pass with it.
        TMPEGaudio mpeg;
        const std::span<const uint8_t> frames = file.subspan(from, size);
        // The header frame is dropped only when it starts the data and something follows it, so
        // Data never ends up empty through this step.
        if (mpeg.Read(frames) && mpeg.VBR && mpeg.Frame.Position == 0 && mpeg.Frame.Length > 0 &&
            size_t(mpeg.Frame.Length) < size) {
            from += size_t(mpeg.Frame.Length);
            size -= size_t(mpeg.Frame.Length);
        }
    }
    Data.assign(file.begin() + static_cast<std::ptrdiff_t>(from), file.begin() + static_cast<std::ptrdiff_t>(from + size));
}

uint8_t TFlashSound::MinVersion() const
{
    switch (SoundFormat) {
    case 2: case 3: return 4;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
    }
}

void TFlashSound::WriteToStream(TBitsEngine& engine)
{
    TSWFDefineSound tag;
    tag.SoundId = GetCharacterId();
    tag.SoundFormat = SoundFormat;
    tag.SoundRate = SoundRate;
    tag.SoundSize = Is16Bit;
    tag.SoundType = IsStereo;
    tag.SoundSampleCount = SampleCount;
    if (SoundFormat == 0 || SoundFormat == 2)
        tag.Data = Data;
    tag.WriteToStream(engine);
}

// Fills the stream header and resets all streaming state, so the same sound can be streamed again
// from its start.
void TFlashSound::FillStreamHead(TSWFSoundStreamHead2& head, float fps)
{
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(fps > 0))
        throw RangeError("range check error: a sound stream at " + std::to_string(fps) + " frames a second");
    // Uncompressed samples are announced as format 3, which SWF defines as little-endian, instead
    // of 0, which leaves the byte order to the platform.
    head.StreamSoundCompression = SoundFormat == 0 ? 3 : SoundFormat;
    head.StreamSoundRate = head.PlaybackSoundRate = SoundRate;
    head.StreamSoundSize = head.PlaybackSoundSize = Is16Bit;
    head.StreamSoundType = head.PlaybackSoundType = IsStereo;
    // Fractions are dropped: 44100 Hz at 12 frames a second gives 3675, at 24 it gives 1837. The
    // header field below has 16 bits, hence the limit.
    const double perFrame = std::trunc(SampleRate / double(fps));
    if (perFrame > 65535)
        throw RangeError("range check error: more than 65535 sound samples a frame");
    streamSamplesPerFrame_ = static_cast<uint32_t>(perFrame);
    head.StreamSoundSampleCount = static_cast<uint16_t>(streamSamplesPerFrame_);
    seekSamples_ = 0;
    // The remainder over whole MP3 frames: 3675 samples with 1152 per frame give 219. Every
    // non-empty MP3 block repeats this value.
    if (SoundFormat == 2 && MP3SamplesPerFrame > 0)
        seekSamples_ = static_cast<int16_t>(streamSamplesPerFrame_ % static_cast<uint32_t>(MP3SamplesPerFrame));
    head.LatencySeek = seekSamples_;
    blocks_ = samplesWritten_ = 0;
    position_ = 0;
}

// Call once per movie frame, after FillStreamHead.
void TFlashSound::WriteStreamBlock(TBitsEngine& engine)
{
    TSoundStreamBlock block;
    ++blocks_;
    if (SoundFormat == 2) {
        // The whole MP3 frames due by the end of this movie frame.
        const uint64_t due = blocks_ * streamSamplesPerFrame_;
        std::vector<uint8_t> frames;
        uint32_t count = 0;
        // The guard bounds the work of one block even if the decoded frames add no samples.
        for (int guard = 0; samplesWritten_ < due && guard < 1000; ++guard) {
            // A frame header takes 4 bytes, so a shorter rest counts as the end of the data.
            if (position_ + 4 > Data.size()) {
                if (!Loop || Data.empty())
                    break;
                position_ = 0;
            }
            const TMPEGFrameHeader h = DecodeMPEGHeader(Data.data() + position_);
            if (!h.Found || position_ + static_cast<size_t>(h.Length) > Data.size()) {
                // Damaged or cut data: the stream ends (or starts again) here.
                if (!Loop || position_ == 0)
                    break;
                position_ = 0;
                continue;
            }
            frames.insert(frames.end(), Data.begin() + static_cast<std::ptrdiff_t>(position_),
                          Data.begin() + static_cast<std::ptrdiff_t>(position_ + h.Length));
            position_ += static_cast<size_t>(h.Length);
            samplesWritten_ += static_cast<uint64_t>(h.SamplesPerFrame);
            count += static_cast<uint32_t>(h.SamplesPerFrame);
        }
        // A block without frames still carries a zero sample count and seek value. This happens
        // when earlier blocks ran ahead: at 735 samples a movie frame, two blocks write 2304, and
        // the third needs only 2205.
        block.Body = {0, 0, 0, 0};
        if (count > 0) {
            const uint16_t samples = static_cast<uint16_t>(std::min<uint32_t>(count, 65535));
            // Both values go low byte first: 4608 samples become 0x00, 0x12.
            block.Body = {uint8_t(samples), uint8_t(samples >> 8), uint8_t(seekSamples_), uint8_t(uint16_t(seekSamples_) >> 8)};
            block.Body.insert(block.Body.end(), frames.begin(), frames.end());
        }
    } else {
        // Each block has a fixed size here: 3675 samples in 16-bit stereo take 14700 bytes.
        const size_t bytes = size_t(streamSamplesPerFrame_) * (IsStereo ? 2 : 1) * (Is16Bit ? 2 : 1);
        block.Body.reserve(bytes);
        while (block.Body.size() < bytes) {
            // A looping sound shorter than a block wraps as often as needed to fill it. Without
            // looping, or with no data, zeros fill the rest, which also keeps empty data from
            // looping forever.
            if (position_ >= Data.size()) {
                if (!Loop || Data.empty()) {
                    block.Body.resize(bytes, 0);
                    break;
                }
                position_ = 0;
            }
            const size_t n = std::min(bytes - block.Body.size(), Data.size() - position_);
            block.Body.insert(block.Body.end(), Data.begin() + static_cast<std::ptrdiff_t>(position_),
                              Data.begin() + static_cast<std::ptrdiff_t>(position_ + n));
            position_ += n;
        }
    }
    block.WriteToStream(engine);
}
