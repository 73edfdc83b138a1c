#pragma once
// The video codec of a film: the name shown for it and its compression options
// in the form AVI codec choosers keep them (stream type and handler codes, key
// frame interval, quality, data rate, flags, interleave, and two opaque blocks
// that belong to the codec: its format and its parameters). A document keeps
// the options verbatim, so a film can be written again with the same codec.
//
// The handler code names the encoder through the AVI tag table
// (`EncoderName`); the uncompressed choice ("DIB ") has none.
#include <QByteArray>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BinaryStream;

struct TAVICompressOptions {
    uint32_t fccType = 0;
    uint32_t fccHandler = 0;
    uint32_t dwKeyFrameEvery = 0;
    uint32_t dwQuality = 0;
    uint32_t dwBytesPerSecond = 0;
    uint32_t dwFlags = 0;
    uint32_t dwInterleaveEvery = 0;
    QByteArray Format;  // the codec's format block (cbFormat bytes; empty: none)
    QByteArray Parms;   // the codec's parameter block (cbParms bytes; empty: none)

    // The seven plain fields and both blocks, byte for byte.
    bool operator==(const TAVICompressOptions&) const = default;
};

// A four-character code as stored: the first character in the low byte.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
std::string FourCCText(uint32_t fcc);

class TAVICodec {
public:
    // Largest block a stored codec may carry; larger ones are a damaged file.
    static constexpr int64_t MaxBlockBytes = 1 << 20;

    const std::string& GetName() const { return Name; }
    const TAVICompressOptions& GetOptions() const { return Options; }

    // The name and a copy of the options (blocks included).
    void SetOptions(const std::string& name, const TAVICompressOptions& options);
    void Assign(const TAVICodec& other) { SetOptions(other.Name, other.Options); }
    // Same name, same plain fields and the same blocks: two codecs whose
    // parameter blocks differ would write different films.
    bool Equals(const TAVICodec& other) const { return Name == other.Name && Options == other.Options; }

    // The stored form: name as a stream string, the seven plain fields in the
    // order fccType, fccHandler, key frames, quality, bytes per second, flags,
    // interleave; then cbFormat and the format block, cbParms and the parameter
    // block. Reading takes the whole codec before it replaces this one; a block
    // size past the remaining bytes (or past MaxBlockBytes) is a StreamError.
    void SaveToStream(BinaryStream& stream) const;
    void LoadFromStream(BinaryStream& stream);

    // The handler code is the uncompressed choice ("DIB" in any letter case).
    bool IsUncompressedHandler() const;
    // The FFmpeg encoder that writes the handler code's stream, found through
    // the AVI tag table; empty for the uncompressed choice and for codes no
    // installed encoder writes.
    std::string EncoderName() const;

    // Our own encoder options ride in the parameter block as lines of
    // "key=value" after EncoderOptionsMarker; blocks a codec chooser left
    // there (anything without the marker) carry none. An "encoder" key names
    // the encoder in place of the handler code's.
    static constexpr const char* EncoderOptionsMarker = "OrmelindEncoder\n";
    std::vector<std::pair<std::string, std::string>> EncoderOptions() const;
    void SetEncoderOptions(const std::vector<std::pair<std::string, std::string>>& options);
    // The codec of an installed libavcodec encoder ("mjpeg", "libx264"): the
    // encoder's name, stream type "vids", the AVI handler code of its codec,
    // and its name among the options. False when no such encoder is installed
    // or AVI has no code for it.
    bool SetEncoder(const std::string& encoderName);

    std::string Name;
    TAVICompressOptions Options;
};
