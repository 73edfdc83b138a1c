#pragma once
// The SWF file around a body of tags. TBasedSWFStream holds the header fields
// (signature, version, file length, frame rectangle, frame rate, frame count),
// owns the body stream into which a movie writes its tags (MakeStream, supplied
// by the movie builder), and saves header and body as an uncompressed ("FWS")
// or zlib-compressed ("CWS") file.
//
// File layout, integers little-endian:
//   0  3  "FWS" or "CWS"
//   3  1  version
//   4  4  file length, uncompressed, header included
//   8  n  frame RECT (twips), n = ceil((5 + 4 Nbits) / 8)
//   8+n  2  frame rate, 8.8 fixed
//   10+n 2  frame count
//   12+n    the tags, ending with the End tag
// In a CWS file the bytes from offset 8 on are one zlib stream of the
// uncompressed bytes from offset 8 on; compression needs version 6 or more.
//
// SaveToFile writes a temporary file beside the target and renames it over the
// target only when everything was written, so a good movie is never replaced by
// a half-written one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flash/BitsEngine.h"
#include "flash/ByteStream.h"

// Kind 1: the builder writes the body; Kind 2: the body is compressed.
using TSWFProgressEvent = std::function<void(uint8_t percent, uint8_t kind)>;

class TBasedSWFStream {
public:
    // Version 5, twips, everything else zero.
    TBasedSWFStream() = default;
    // The frame in pixels when systemCoord (times 20), else in twips.
    TBasedSWFStream(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, float fps, bool systemCoord);
    virtual ~TBasedSWFStream() = default;

    bool Compressed = false;
    uint8_t UnitMultiplier = 1;
    TSWFProgressEvent OnProgress;
    bool SystemCoord = false;
    std::string Signature = "FWS";
    uint8_t Version = 5;
    uint32_t FileLength = 0;
    TRect FrameRect;            // twips: Left = XMin, Top = YMin, Right = XMax, Bottom = YMax
    uint16_t FrameRateWord = 0; // 8.8 fixed
    uint16_t FrameCount = 0;

    // Fills the body and sets the frame count and version; the movie builder supplies it.
    virtual void MakeStream() = 0;

    TByteStream& GetBodyStream() { return body_; }
    void SetSystemCoord(bool value);
    // Compression lifts the version to 6 at least.
    void SetCompressed(bool value);
    void SetVersion(uint8_t value);
    // Through the 8.8 conversions; a rate below 0 or from 256 on raises RangeError.
    void SetFPS(float value);
    float GetFPS() const { return WordToSingle(FrameRateWord); }
    // 12 + the RECT's byte count.
    uint32_t GetHeaderSize() const;

    // Writes the movie; see the head of this file. File errors throw
    // std::runtime_error naming the file; the old file then stays as it was.
    void SaveToFile(const std::string& fileName);
    void SaveToStream(TByteStream& stream);
    // Part 0 the whole header, 1 the first 8 bytes, 2 the RECT, rate and count.
    void WriteHeader(TByteStream& stream, int part);

private:
    TByteStream body_;
};

// A SWF file read back: the header fields and the uncompressed body (the tags).
struct TSWFFileImage {
    std::string Signature;
    uint8_t Version = 0;
    uint32_t FileLength = 0;
    TSWFRectRec FrameRect;
    uint16_t FrameRateWord = 0;
    uint16_t FrameCount = 0;
    // The uncompressed file from offset 8 on (header rest and tags).
    std::vector<uint8_t> Uncompressed;
    uint32_t HeaderSize = 0; // offset of the first tag in the whole file
};

// Reads the header of an FWS or CWS file and inflates a CWS body. Refuses
// (TSWFFormatError) an unknown signature, a file length that disagrees with
// the data (more or fewer bytes), a damaged zlib stream and a header that runs
// past the data.
TSWFFileImage ReadSWFFileImage(const std::vector<uint8_t>& file);
