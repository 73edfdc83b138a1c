#pragma once
// A Flash video (FLV) embedded in a movie: the video character (a
// DefineVideoStream) and its placement, which writes for every movie frame from
// its start frame a PlaceObject2 advancing the ratio, the VideoFrame with the
// frame's data and, when the video has sound, the sound stream head and blocks.
#include <cstdint>
#include <functional>
#include <memory>

#include "flash/FLVSource.h"
#include "flash/FlashObjects.h"

// The video character.
class TFlashVideo : public TFlashIDObject {
public:
    TFlashVideo(TFlashMovie* movie, const TFLVSource& source, uint16_t width, uint16_t height)
        : TFlashIDObject(movie), Source(source), Width(width), Height(height)
    {
    }
    const TFLVSource& Source;
    uint16_t Width, Height;
    uint8_t MinVersion() const override { return 6; }
    void WriteToStream(TBitsEngine& engine) override;
};

class TVideoPlacement : public TFlashPlaceObject {
public:
    TVideoPlacement(TFlashMovie* movie, std::unique_ptr<TFLVSource> source, TFlashVideo* video, uint16_t depth);
    std::unique_ptr<TFLVSource> Source;
    TFlashVideo* Video = nullptr; // owned by the movie
    uint16_t StartFrame = 0;
    bool Loop = false;
    // Replaces the whole writing of a frame.
    std::function<void(TVideoPlacement& video, TBitsEngine& engine, uint16_t frame)> OnWriteFrame;
    // Called after the VideoFrame tag.
    std::function<void(TVideoPlacement& video, TBitsEngine& engine, uint16_t frame)> OnAfterFrame;

    // The frame of movie frame frameNo (called at each ShowFrame).
    void WriteFrame(TBitsEngine& engine, uint16_t frameNo);
    // The data of a VideoFrame: the codec's packet of video tag index.
    std::vector<uint8_t> VideoData(size_t index) const;

private:
    uint32_t sampleRate_ = 0, samplesPerFrame_ = 0, samplesPerMP3Frame_ = 0;
    size_t nextAudio_ = 0;
    uint64_t samplesDue_ = 0, samplesWritten_ = 0;
    int16_t seekSamples_ = 0;
};
