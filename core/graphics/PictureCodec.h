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

// A picture that cannot be decoded or encoded. The message names the source.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& what) : std::runtime_error(what) {}
};

// The largest picture side and area a file may declare; bigger ones are refused
// before allocation (maps and tiles stay far below).
constexpr int64_t MaxPictureSide = 65535;
constexpr int64_t MaxPicturePixels = int64_t(1) << 28;

[[noreturn]] void ThrowPictureError(const QString& source, const std::string& reason);
// Refuses empty, negative or oversized dimensions.
void CheckPictureSize(int64_t width, int64_t height, const QString& source);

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
// A new raster from samples: grey without alpha gives kind 1, everything else
// kind 3, with an alpha plane when the samples carry alpha.
std::unique_ptr<TRG> SamplesToRaster(const TSampleImage& image);
// Whether the raster has an alpha plane holding some value other than 255.
bool RasterHasTransparency(const TRG& raster);
