#pragma once
// Tags that carry large binary payloads: the bitmap definitions DefineBits (6),
// DefineBitsJPEG2 (21), DefineBitsJPEG3 (35), DefineBitsLossless (20) and
// DefineBitsLossless2 (36); the sound tags DefineSound (14), SoundStreamHead
// (18) and SoundStreamHead2 (45); and VideoFrame (61).
//
// A payload either lies in Data, owned by the tag, or is produced at write time
// by the owner through OnDataWrite, which receives the tag and the engine of
// the tag body, so that image, sound and video characters can stream their
// compressed bytes straight into the body without a copy. Reading always
// fills Data.
//
// JPEG data in Data that is a complete JPEG stream (it begins with the
// start-of-image marker FF D8) is written as it is; other data is framed
// between FF D8 and FF D9. Reading keeps the JPEG stream with its markers and
// drops the FF D9 FF D8 prefix that movies before version 8 may carry.
#include <cstdint>
#include <functional>
#include <vector>

#include "flash/SWFObject.h"

class TSWFDataObject;
using TSWFDataWriteEvent = std::function<void(TSWFDataObject& sender, TBitsEngine& engine)>;

class TSWFDataObject : public TSWFObject {
public:
    using TSWFObject::TSWFObject;
    std::vector<uint8_t> Data;
    TSWFDataWriteEvent OnDataWrite;

    // A callback is copied as it is (without payload); else the payload is copied.
    void Assign(const TBasedSWFObject& source) override;

protected:
    // The callback's bytes or the Data bytes.
    void WritePayload(TBitsEngine& engine);
    // The rest of the body into Data.
    void ReadPayload(TBitsEngine& engine);
};

class TSWFImageTag : public TSWFDataObject {
public:
    using TSWFDataObject::TSWFDataObject;
    uint16_t CharacterId = 0;
    void Assign(const TBasedSWFObject& source) override;
};

class TSWFDefineBits : public TSWFImageTag {
public:
    TSWFDefineBits() : TSWFImageTag(6) {}
    void WriteTagBody(TBitsEngine& engine) override;
    // A body of fewer than 6 bytes cannot hold the id and the markers:
    // TSWFFormatError.
    void ReadFromStream(TBitsEngine& engine) override;

protected:
    explicit TSWFDefineBits(uint16_t tagID) : TSWFImageTag(tagID) {}
    void WriteJPEG(TBitsEngine& engine);
    // Reads size bytes of framed JPEG data into Data.
    void ReadJPEG(TBitsEngine& engine, size_t size);
};

class TSWFDefineBitsJPEG2 : public TSWFDefineBits {
public:
    TSWFDefineBitsJPEG2() : TSWFDefineBits(21) {}
    uint8_t MinVersion() const override { return 2; }

protected:
    explicit TSWFDefineBitsJPEG2(uint16_t tagID) : TSWFDefineBits(tagID) {}
};

class TSWFDefineBitsJPEG3 : public TSWFDefineBitsJPEG2 {
public:
    TSWFDefineBitsJPEG3() : TSWFDefineBitsJPEG2(35) {}
    std::vector<uint8_t> AlphaData; // the zlib-compressed alpha plane
    TSWFDataWriteEvent OnAlphaDataWrite;
    uint8_t MinVersion() const override { return 3; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFDefineBitsLossless : public TSWFImageTag {
public:
    TSWFDefineBitsLossless() : TSWFImageTag(20) {}
    uint8_t BitmapColorTableSize = 0; // colours - 1, format 3 only
    uint8_t BitmapFormat = 5;         // 3 colour-mapped, 4 15-bit, 5 32-bit
    uint16_t BitmapHeight = 0, BitmapWidth = 0;
    uint8_t MinVersion() const override { return 2; }
    void Assign(const TBasedSWFObject& source) override;
    // The payload is the zlib-compressed colour table and pixels.
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;

protected:
    explicit TSWFDefineBitsLossless(uint16_t tagID) : TSWFImageTag(tagID) {}
};

class TSWFDefineBitsLossless2 : public TSWFDefineBitsLossless {
public:
    TSWFDefineBitsLossless2() : TSWFDefineBitsLossless(36) {}
    uint8_t MinVersion() const override { return 3; }
};

class TSWFVideoFrame : public TSWFDataObject {
public:
    TSWFVideoFrame() : TSWFDataObject(61) {}
    uint16_t FrameNum = 0, StreamID = 0;
    uint8_t MinVersion() const override { return 6; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFDefineSound : public TSWFDataObject {
public:
    TSWFDefineSound() : TSWFDataObject(14) {}
    int16_t SeekSamples = 0; // MP3 only
    uint8_t SoundFormat = 0; // 0..15; 2 = MP3
    uint16_t SoundId = 0;
    uint8_t SoundRate = 0; // 0..3
    uint32_t SoundSampleCount = 0;
    bool SoundSize = false; // 16-bit
    bool SoundType = false; // stereo
    uint8_t MinVersion() const override;
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFSoundStreamHead : public TSWFObject {
public:
    TSWFSoundStreamHead() : TSWFObject(18) {}
    int16_t LatencySeek = 0;
    uint8_t PlaybackSoundRate = 0;
    bool PlaybackSoundSize = false, PlaybackSoundType = false;
    uint8_t StreamSoundCompression = 0; // 0..15; 2 = MP3
    uint8_t StreamSoundRate = 0;
    uint16_t StreamSoundSampleCount = 0;
    bool StreamSoundSize = false, StreamSoundType = false;
    uint8_t MinVersion() const override { return StreamSoundCompression == 2 ? 4 : 1; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;

protected:
    explicit TSWFSoundStreamHead(uint16_t tagID) : TSWFObject(tagID) {}
};

class TSWFSoundStreamHead2 : public TSWFSoundStreamHead {
public:
    TSWFSoundStreamHead2() : TSWFSoundStreamHead(45) {}
    uint8_t MinVersion() const override;
};
