#pragma once
// What the picture codecs share: the error they raise, the size limit that is
// checked before any pixel memory is allocated, and the conversion between a
// raster and interleaved 8-bit samples (rows top to bottom, no padding).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TRG;
struct TPictureSaveParams;

enum class TPictureFormat { Unknown, Tiff, Bmp, Jpeg, Gif, Pcx, Png, Tga, Jp2, J2k };

// One picture format: what its files are called, how its bytes are
// recognised, and its writer and reader. Each codec file defines the
// descriptors of its formats; PictureCodecs() (PictureFiles.h) lists them all,
// and choosing a format by extension or by content loops over that list.
struct TPictureCodec {
    TPictureFormat Format;
    const char* Name;                               // "TIFF", as messages name it
    const char* Extensions;                         // lower case, space separated: "tif tiff"
    bool (*Identify)(const QByteArray& data);       // the first bytes are this format's
    QByteArray (*Encode)(const TRG& raster, const TPictureSaveParams& params);
    std::unique_ptr<TRG> (*Decode)(const QByteArray& data, const QString& source);
};

// Whether the data starts with the bytes of the signature.
bool StartsWith(const QByteArray& data, const char* signature, int length);

// A picture that cannot be decoded or encoded. The message names the source.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& what) : std::runtime_error(what) {}
};

// The largest picture side and area a file may declare; bigger ones are refused
// before allocation. Every picture up to 20,000 x 20,000 pixels is read, in
// memory proportional to it (one raster, rows of a few lines besides).
constexpr int64_t MaxPictureSide = 65535;
constexpr int64_t MaxPicturePixels = int64_t(20000) * 20000;

// The most bytes (or pixels) one byte of a coding can give, for
// CheckPictureData: what a file's data can hold is known before it is decoded.
constexpr int64_t kUncodedExpansion = 1;
constexpr int64_t kDeflateExpansion = 1032;   // zlib's stated limit
// An LZW code of b bits names a string of fewer than 2^b entries: at most
// 4096 / 12 per bit, 2731 per byte.
constexpr int64_t kLzwExpansion = 2731;
constexpr int64_t kPackBitsExpansion = 64;    // 2 bytes for a run of 128
// Codings that can pack a flat picture into next to nothing (JPEG 2000 codes
// empty code-blocks in a bit, arithmetic coding adapts to any run): a loose
// bound that real pictures stay below (a flat 4096 x 4096 JPEG 2000 takes
// about 12,000 pixels a byte), in pixels.
constexpr int64_t kFlatCodingExpansion = 16384;

[[noreturn]] void ThrowPictureError(const QString& source, const std::string& reason);
// Refuses empty, negative or oversized dimensions.
void CheckPictureSize(int64_t width, int64_t height, const QString& source);
// CheckPictureSize, then refuses a picture whose decoded data (decodedBytes for
// the declared width x height) cannot come out of the bytes the file has left
// at the given expansion: a few bytes claiming a huge picture are refused
// before its memory is allocated.
void CheckPictureData(int64_t width, int64_t height, int64_t decodedBytes, int64_t bytesLeft, int64_t maxExpansion,
                      const QString& source);

// Interleaved samples: 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) per pixel.
struct TSampleImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Channels = 0;
    std::vector<uint8_t> Samples;
    const uint8_t* Row(int32_t y) const { return Samples.data() + size_t(y) * Width * Channels; }
    uint8_t* Row(int32_t y) { return Samples.data() + size_t(y) * Width * Channels; }
};

// The raster's colours as RGB or, with alpha, RGBA samples (alpha 255 where the
// raster has no plane). Grey and black-and-white rasters give their grey as RGB.
TSampleImage RasterToSamples(const TRG& raster, bool withAlpha);
// One row of those samples (3 or 4 bytes a pixel) written to out.
void RasterRowToSamples(const TRG& raster, int32_t y, bool withAlpha, uint8_t* out);
// A new raster from samples: grey without alpha gives kind 1, everything else
// kind 3, with an alpha plane when the samples carry alpha.
std::unique_ptr<TRG> SamplesToRaster(const TSampleImage& image);
// Whether the raster has an alpha plane holding some value other than 255.
bool RasterHasTransparency(const TRG& raster);
