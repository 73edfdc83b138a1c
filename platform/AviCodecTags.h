#pragma once
// The AVI video tag table of the installed FFmpeg: which encoder writes the
// stream a four-character handler code names.
#include <cstdint>
#include <string>
#include <vector>

// The name of an installed encoder for the handler code (first character in
// the low byte, letter case as stored); empty when the table has no codec for
// the code or no encoder for that codec is installed.
std::string AviEncoderForHandler(uint32_t fccHandler);
// The handler code the table gives an encoder's codec (0 when none).
uint32_t AviHandlerForEncoder(const std::string& encoderName);

struct TAviEncoderInfo {
    std::string Name;         // the encoder ("mjpeg", "libx264")
    std::string Description;  // its long name ("Motion JPEG")
    uint32_t Handler = 0;     // the AVI handler code of its codec
};
// Every installed software video encoder whose codec AVI can carry (the tag
// table has a handler code for it), by name; raw frames (our own uncompressed
// writer), experimental encoders and encoders of video hardware are left out.
std::vector<TAviEncoderInfo> AviVideoEncoders();

// Frames of the file's first video stream that its decoder reads back (the
// whole file decoded); -1 when the file cannot be opened or a frame fails.
int64_t DecodedVideoFrames(const std::string& fileName);

// Failures reach the user through our own messages: FFmpeg's log shows only
// errors from the first call on.
void UseCodecErrorLog();

// While one lives, FFmpeg's own log is silent (probes that fail are expected to).
class TQuietCodecLog {
public:
    TQuietCodecLog();
    ~TQuietCodecLog();
    TQuietCodecLog(const TQuietCodecLog&) = delete;
    TQuietCodecLog& operator=(const TQuietCodecLog&) = delete;

private:
    int level_;
};
