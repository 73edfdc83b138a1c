#pragma once
// TFlashSound, the sound character of the movie builder: a WAV (PCM, ADPCM or
// MPEG inside) or MP3 file, written as an event sound (DefineSound) or as the
// movie's sound stream (a SoundStreamHead2 and one SoundStreamBlock per frame).
// The sound data is held in memory, so copies never share a file.
//
// A sound at a rate a movie cannot code (anything but 5512, 11025, 22050 and
// 44100 Hz) is resampled to the next higher coded rate and carried as 16-bit
// samples; formats other than PCM, ADPCM and MP3 raise TSoundError.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flash/DataTags.h"
#include "flash/FlashObjects.h"
#include "flash/SoundReader.h"

class TFlashSound : public TFlashIDObject {
public:
    // With a file name the file is loaded.
    explicit TFlashSound(TFlashMovie* movie, const std::string& fileName = {});

    std::vector<uint8_t> Data;
    uint8_t SoundFormat = 0; // 0 uncompressed, 1 ADPCM, 2 MP3
    uint8_t SoundRate = 0;   // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool Is16Bit = true, IsStereo = false;
    uint32_t SampleCount = 0;
    uint32_t SampleRate = 0;
    int32_t MP3SamplesPerFrame = 0;
    bool Loop = false;
    uint16_t StartFrame = 0;

    void LoadFromFile(const std::string& fileName);
    // A file image; extension ".WAV" or ".MP3".
    void LoadFromMemory(std::span<const uint8_t> file, const std::string& extension);

    uint8_t MinVersion() const override;
    // The event sound: a DefineSound with the data (uncompressed and MP3 only).
    void WriteToStream(TBitsEngine& engine) override;

    // The head of the sound stream at fps frames a second; resets the streaming.
    void FillStreamHead(TSWFSoundStreamHead2& head, float fps);
    // The stream's block of the next movie frame.
    void WriteStreamBlock(TBitsEngine& engine);
    uint32_t StreamSamplesPerFrame() const { return streamSamplesPerFrame_; }

private:
    uint32_t streamSamplesPerFrame_ = 0;
    uint64_t blocks_ = 0, samplesWritten_ = 0;
    size_t position_ = 0; // next byte of Data for the stream
    int16_t seekSamples_ = 0;
};
