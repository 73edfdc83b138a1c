#pragma once
// Writes one AVI file of a single video stream, frame by frame. Frames come as
// rows of 32-bit pixels 0xXXRRGGBB (the raster's and QImage::Format_RGB32's
// layout), top row first; the top byte is ignored.
//
// Uncompressed streams are written by our own AVI 1.0 writer exactly as video
// players expect a device-independent bitmap stream: a 40-byte bitmap header,
// 24 bits per pixel, rows stored bottom-up and padded to 4 bytes, every frame a
// key frame, an index at the end. Compressed streams go through libavformat's
// AVI muxer and the named libavcodec encoder; the handler code becomes the
// stream's codec tag.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TAviStreamSpec {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RateMilli = 25000;         // thousandths of frames per second
    bool Compressed = false;           // false: our uncompressed writer
    std::string Encoder;               // libavcodec encoder name (compressed only)
    uint32_t Handler = 0;              // the AVI handler code (first character in the low byte)
    uint32_t KeyFrameEvery = 0;        // 0: the encoder's default
    uint32_t BytesPerSecond = 0;       // 0: the encoder's default
    // Encoder options as given to libavcodec ("crf" = "23", ...).
    std::vector<std::pair<std::string, std::string>> Options;
};

// Bytes of one 24-bit row of the width, padded to 4.
int64_t AviRowBytes(int32_t width);

class TAviFileWriter {
public:
    virtual ~TAviFileWriter() = default;
    // Writes one frame: height rows of width pixels, top row first, rows
    // strideBytes apart. False with Error() set on failure.
    virtual bool WriteFrame(const uint8_t* pixels, int64_t strideBytes) = 0;
    // Completes the file (headers, index, trailer) and closes it; false when
    // anything failed on the way or now.
    virtual bool Close() = 0;
    // Frames written so far.
    virtual int64_t FrameCount() const = 0;
    const std::string& Error() const { return error_; }

protected:
    std::string error_;
};

// Creates the file (replacing one that exists) and prepares the stream; throws
// std::runtime_error with the reason when the file cannot be created or the
// encoder refuses the format.
std::unique_ptr<TAviFileWriter> CreateAviFileWriter(const std::string& fileName, const TAviStreamSpec& spec);
