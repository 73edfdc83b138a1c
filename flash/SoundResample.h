#pragma once
// Sounds at rates a movie cannot code. A movie codes only 5512, 11025, 22050 and
// 44100 Hz; a sound at any other rate would play at the wrong speed under a
// neighbouring rate's code, so it is decoded and resampled to the next higher rate
// a movie codes (44100 Hz above that) through FFmpeg, as 16-bit samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The rate a movie writes a sound of `rate` Hz at: the rate itself when a movie
// codes it, else the next higher coded rate, 44100 above it.
uint32_t CodedSoundRate(uint32_t rate);
// The movie's rate code of a coded rate (0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz).
uint8_t SoundRateCode(uint32_t codedRate);

struct TResampledSound {
    std::vector<uint8_t> Data;   // 16-bit little-endian samples, channels interleaved
    uint32_t Channels = 1;       // 1 or 2 (more are mixed down to two)
    uint32_t SampleRate = 0;
    uint64_t SampleCount = 0;    // per channel
};

// Decodes the sound file image (a WAV or an MP3 file by its extension) and
// resamples it to `rate` Hz. `expectedFrames` and `sourceRate` (from the file's
// headers) bound the work before anything is decoded. TSoundError for data the
// decoder refuses, for rates outside 1000..384000 Hz and for a sound too long to
// hold resampled.
TResampledSound ResampleSound(std::span<const uint8_t> file, const std::string& extension, uint32_t sourceRate,
                              uint64_t expectedFrames, uint32_t rate);
