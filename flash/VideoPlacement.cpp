/*
 * Writes an FLV video into a movie: one tag that defines the video character, then, movie frame by
 * movie frame, the video data, the placement that shows it and a share of the sound. WriteFrame
 * must see the start frame first and the rest in order, because that first call writes the sound
 * stream head and resets the counters that later calls advance. Tags leave in the order head,
 * sound block, video frame, placement.
 */
#include "flash/VideoPlacement.h"

#include <cmath>

#include "base/RangeError.h"
#include "flash/DataTags.h"
#include "flash/MPEGAudio.h"

namespace {

class TRawTag : public TSWFObject {
public:
    explicit TRawTag(uint16_t code) : TSWFObject(code) {}
    std::vector<uint8_t> Body;
    void WriteTagBody(TBitsEngine& e) override { e.WriteBytes(Body.data(), Body.size()); }
};

constexpr uint32_t kRates[4] = {5512, 11025, 22050, 44100};

} // namespace

// The 16-bit fields go out low byte first, so a width of 320 becomes 64, 1. Source is only a
// reference, so the FLV must still exist when this runs.
void TFlashVideo::WriteToStream(TBitsEngine& engine)
{
    TRawTag tag(60);
    const uint16_t frames = Source.VideoCount();
    tag.Body = {uint8_t(GetCharacterId()), uint8_t(GetCharacterId() >> 8), uint8_t(frames), uint8_t(frames >> 8),
                uint8_t(Width), uint8_t(Width >> 8), uint8_t(Height), uint8_t(Height >> 8), 0, Source.VideoCodec};
    tag.WriteToStream(engine);
}

TVideoPlacement::TVideoPlacement(TFlashMovie* movie, std::unique_ptr<TFLVSource> source, TFlashVideo* video,
                                 uint16_t depth)
    : TFlashPlaceObject(movie, video, depth), Source(std::move(source)), Video(video)
{
}

std::vector<uint8_t> TVideoPlacement::VideoData(size_t index) const
{
    const TFLVTag& t = Source->VideoTag(index);
    const auto bytes = Source->Bytes(t);
    std::vector<uint8_t> out;
    switch (Source->VideoCodec) {
    case 3:
    case 6:
        // Puts one byte ahead of the packet, with the frame type in the high four bits and the
        // codec in the low: type 1 with codec 3 gives 19.
        out.push_back(static_cast<uint8_t>(Source->VideoFrameTypes.at(index) * 16 + Source->VideoCodec));
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    case 4:
    case 5:
        // Leaves out the packet's first byte; an empty packet stays empty, since begin() + 1 would
        // pass its end.
        if (!bytes.empty())
            out.assign(bytes.begin() + 1, bytes.end());
        break;
    default: out.assign(bytes.begin(), bytes.end());
    }
    return out;
}

void TVideoPlacement::WriteFrame(TBitsEngine& engine, uint16_t frameNo)
{
    if (frameNo < StartFrame)
        return;
    const uint16_t count = Source->VideoCount();
    if (count == 0)
        return;
    uint32_t k = frameNo - StartFrame;
    // StartFrame 10, 50 video frames and movie frame 75 give k = 65: nothing is written without
    // Loop, and video frame 15 with it.
    if (!Loop && k >= count)
        return;
    k %= std::max<uint32_t>(1, count);
    if (OnWriteFrame) {
        OnWriteFrame(*this, engine, frameNo);
        return;
    }
    TFlashPlaceObject place(Owner, Video, Tag.Depth);
    place.Assign(*this);
    const bool start = frameNo == StartFrame;
    const TSHeader& sound = Source->SoundHeader();
    if (start) {
        place.SetRatio(0);
        if (Source->AudioCount() > 0) {
            const float fps = Owner ? Owner->GetFPS() : 12;
            sampleRate_ = kRates[sound.SoundRate & 3];
            // Written as a negation so that a NaN rate is refused too.
            if (!(fps > 0))
                throw RangeError("range check error: a video's sound at " + std::to_string(fps) + " frames a second");
            // 44100 Hz at 12 frames a second gives 3675 samples per movie frame; with 1152 per MP3
            // frame the remainder stored in seekSamples_ is 219.
            samplesPerFrame_ = checked::Store<uint16_t>(checked::Round64(sampleRate_ / double(fps)));
            samplesPerMP3Frame_ = 1152;
            if (sound.SoundFormat == 2) {
                const auto first = Source->Bytes(Source->AudioTag(0));
                if (first.size() >= 4) {
                    const TMPEGFrameHeader h = DecodeMPEGHeader(first.data());
                    if (h.Found)
                        samplesPerMP3Frame_ = static_cast<uint32_t>(h.SamplesPerFrame);
                }
                seekSamples_ = static_cast<int16_t>(samplesPerFrame_ % samplesPerMP3Frame_);
            }
            TSWFSoundStreamHead head;
            head.StreamSoundCompression = sound.SoundFormat;
            head.StreamSoundRate = head.PlaybackSoundRate = sound.SoundRate;
            head.StreamSoundSize = head.PlaybackSoundSize = sound.Is16Bit;
            head.StreamSoundType = head.PlaybackSoundType = sound.IsStereo;
            head.StreamSoundSampleCount = checked::Store<uint16_t>(samplesPerFrame_);
            head.LatencySeek = seekSamples_;
            head.WriteToStream(engine);
            nextAudio_ = 0;
            samplesDue_ = samplesWritten_ = 0;
        }
    } else {
        place.SetMove(true);
        place.SetRatio(static_cast<uint16_t>(k));
    }
    if (nextAudio_ < Source->AudioCount() && samplesPerFrame_ > 0) {
        TRawTag block(19);
        if (sound.SoundFormat == 2) {
            samplesDue_ += samplesPerFrame_;
            // Counts the whole MP3 frames that fit the samples due. With 3675 samples per movie
            // frame and 1152 per MP3 frame, the start frame takes 3 + 1 = 4 (4608 samples), the
            // next (7350 - 4608) / 1152 = 2, the third (11025 - 6912) / 1152 = 3. The comparison
            // keeps the unsigned subtraction from wrapping when the sound written is ahead.
            uint64_t n = samplesDue_ > samplesWritten_ ? (samplesDue_ - samplesWritten_) / samplesPerMP3Frame_ : 0;
            if (n == 0 || start)
                ++n;
            std::vector<uint8_t> frames;
            uint32_t samples = 0;
            for (uint64_t i = 0; i < n && nextAudio_ < Source->AudioCount(); ++i, ++nextAudio_) {
                const auto b = Source->Bytes(Source->AudioTag(nextAudio_));
                frames.insert(frames.end(), b.begin(), b.end());
                samples += samplesPerMP3Frame_;
            }
            samplesWritten_ += samples;
            const uint16_t s = static_cast<uint16_t>(std::min<uint32_t>(samples, 65535));
            block.Body = {uint8_t(s), uint8_t(s >> 8), uint8_t(seekSamples_), uint8_t(uint16_t(seekSamples_) >> 8)};
            block.Body.insert(block.Body.end(), frames.begin(), frames.end());
        } else {
            // Other formats are not metered by samples: the block takes the run of tags sharing
            // one timestamp, so stamps 0, 0, 46 give two tags now and one next time.
            const uint32_t time = Source->AudioTag(nextAudio_).Timestamp;
            while (nextAudio_ < Source->AudioCount() && Source->AudioTag(nextAudio_).Timestamp == time) {
                const auto b = Source->Bytes(Source->AudioTag(nextAudio_++));
                block.Body.insert(block.Body.end(), b.begin(), b.end());
            }
        }
        block.WriteToStream(engine);
    }
    TSWFVideoFrame frame;
    frame.StreamID = Video ? Video->GetCharacterId() : 0;
    frame.FrameNum = static_cast<uint16_t>(k);
    frame.Data = VideoData(k);
    frame.WriteToStream(engine);
    if (OnAfterFrame)
        OnAfterFrame(*this, engine, frameNo);
    // Written last, so that the video frame the ratio selects is already in the stream.
    place.WriteToStream(engine);
}
