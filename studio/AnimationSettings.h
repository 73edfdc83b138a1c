#pragma once
// How a film is written: its duration (whose frame rate is the film's rate), its
// size, AVI or a numbered picture series, the codec, the picture type, the
// target path, the preview choice and two output options. Part of every
// animation document and of the studio's undo entries.
#include <cstdint>
#include <string>

#include "studio/AVICodec.h"
#include "studio/VideoTime.h"

class BinaryStream;

enum : int32_t {
    FileFormatAvi = 0,
    FileFormatPictures = 1,
};

enum : int32_t {
    PictureTypeTiff = 0,
    PictureTypeTiffLzw = 1,
    PictureTypeBmp = 2,
    PictureTypeJpeg = 3,
    PictureTypePng = 4,
};

class TAnimationSettings {
public:
    // Largest film size a stored document may give (the SWF stage bounds a
    // Flash film; video films are smaller still).
    static constexpr int32_t MaxStoredSize = 65535;
    // The preview choices, in the order the film dialog lists them.
    static constexpr int32_t PreviewChoiceCount = 6;
    static const char* PreviewChoiceKey(int32_t index);  // "" outside the choices

    TAnimationSettings() { Duration.FrameRate = 50.0; }

    void Assign(const TAnimationSettings& other) { *this = other; }
    bool Equals(const TAnimationSettings& other) const;

    // The stored form (duration, width, height, file format, compressed, codec,
    // picture type, path, preview, preview rate, optimize, Flash JPEG). Reading
    // takes the whole record before it replaces this one: a truncated stream, a
    // bad duration, a negative or oversized film, or a file format or picture
    // type outside its choices is a StreamError and leaves the settings as
    // they were.
    void SaveToStream(BinaryStream& stream) const;
    void LoadFromStream(BinaryStream& stream);

    // Every k-th frame is written: 1 without preview; 2, 3, 5, 10, 20, 50 by
    // the preview choice; 1 for an index outside them.
    int32_t PreviewDivisor() const;
    // The total frames of the duration over the divisor, rounded, at least 1.
    int32_t FramesToWrite() const;
    // The AVI rate in thousandths of frames per second: the written frames
    // over the duration's seconds (at least 0.001) x 1000, rounded. A preview
    // keeps the film's length at a lower rate.
    int32_t AviRateMilli() const;

    TVideoTime Duration;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FileFormat = FileFormatAvi;
    bool Compressed = false;
    TAVICodec Codec;
    int32_t PictureType = PictureTypeTiff;
    std::string Path;     // target without extension and frame number (UTF-8)
    bool Preview = false;
    int32_t PreviewRate = 0;
    bool Optimize = false;
    bool FlashJpeg = false;
};
