#pragma once
// The format of a sound file for the movie's sound characters: WAV (a RIFF
// "WAVE" form with its "fmt " and "data" chunks; PCM, ADPCM or MPEG inside) or
// MP3. Every chunk size is checked against the bytes present.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class TSoundError : public std::runtime_error {
public:
    explicit TSoundError(const std::string& what) : std::runtime_error(what) {}
};

class TWaveReader {
public:
    enum : uint16_t { wfPCM = 1, wfADPCM = 2, wfMPEG = 80, wfMPEGLayer3 = 85, wfMP3File = 336 };
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SampleRate = 0;
    uint16_t BitsPerSample = 0;
    uint64_t SampleCount = 0;
    size_t FormatOffset = 0, FormatSize = 0;
    size_t DataOffset = 0, DataSize = 0;
    // MPEG data
    int32_t SamplesPerFrame = 0, FrameSize = 0;
    uint32_t FrameCount = 0;
    size_t FirstFramePosition = 0; // within the data
    double Duration = 0;

    // By the extension (".WAV" or ".MP3", any case); TSoundError for anything else
    // and for a damaged file.
    void Read(std::span<const uint8_t> file, const std::string& extension);
};
