/*
 * Shared groundwork for picture reading and writing: signature and size checks, one way of
 * reporting errors, and conversion between TRG rasters and packed 8-bit samples. The size and data
 * checks take plain numbers, so they can run before memory for the pixels is allocated. Samples
 * run row by row in the order red, green, blue, then alpha if present, whatever the raster's own
 * pixel layout is.
 */
#include "core/graphics/PictureCodec.h"

#include "core/graphics/RasterImage.h"

#include <algorithm>
#include <cstring>

// The length test comes first so that the comparison does not read past the end of short data.
bool StartsWith(const QByteArray& data, const char* signature, int length)
{
    return data.size() >= length && std::memcmp(data.constData(), signature, size_t(length)) == 0;
}

// Does not return, so callers need no exit of their own after it. A named source appears in quotes
// before the reason; an empty name becomes the word picture.
void ThrowPictureError(const QString& source, const std::string& reason)
{
    const std::string src = source.isEmpty() ? std::string("picture") : "\"" + source.toStdString() + "\"";
    throw PictureError(src + ": " + reason);
}

void CheckPictureSize(int64_t width, int64_t height, const QString& source)
{
    if (width <= 0 || height <= 0)
        ThrowPictureError(source, "empty or negative picture size " + std::to_string(width) + " x " +
                                      std::to_string(height));
    // The sides are tested before the product, and the short circuit means the multiplication
    // happens only for sides within the limit.
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
        ThrowPictureError(source, "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                      " is larger than allowed");
}

// Rejects a header that promises more than its data could unpack to. With 100 bytes left and an
// expansion limit of 1000, up to 100000 decoded bytes pass. A negative remainder fails even when
// decodedBytes is 0.
void CheckPictureData(int64_t width, int64_t height, int64_t decodedBytes, int64_t bytesLeft, int64_t maxExpansion,
                      const QString& source)
{
    CheckPictureSize(width, height, source);
    // Both factors are below 2^40 here, so the product cannot overflow.
    if (bytesLeft < 0 || decodedBytes > std::max<int64_t>(bytesLeft, 0) * maxExpansion)
        ThrowPictureError(source, "damaged data: " + std::to_string(std::max<int64_t>(bytesLeft, 0)) +
                                      " bytes cannot hold a picture of " + std::to_string(width) + " x " +
                                      std::to_string(height) + " pixels");
}

bool RasterHasTransparency(const TRG& raster) { return raster.HasAlpha() && raster.HasTransparency(); }

// The caller's buffer must hold three bytes per pixel, or four with alpha.
void RasterRowToSamples(const TRG& raster, int32_t y, bool withAlpha, uint8_t* out)
{
    // May be null when the raster has no alpha plane; the alpha samples are then written as 255,
    // opaque.
    const uint8_t* alpha = raster.ExistingAlphaRow(y);
    const int32_t w = raster.Width();
    if (raster.Kind() == rgkRGB) {
        const uint32_t* row = raster.RGBRow(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            *out++ = static_cast<uint8_t>(p >> 16);
            *out++ = static_cast<uint8_t>(p >> 8);
            *out++ = static_cast<uint8_t>(p);
            if (withAlpha)
                *out++ = alpha ? alpha[x] : 255;
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x) {
        // Other raster kinds go through the pixel's colour. TColor keeps red in the low byte, the
        // reverse of the RGB rows above, hence the opposite shifts.
        const TColor c = raster.GetPixelColor(x, y);
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>((c >> 8) & 0xFF);
        *out++ = static_cast<uint8_t>((c >> 16) & 0xFF);
        if (withAlpha)
            *out++ = alpha ? alpha[x] : 255;
    }
}

TSampleImage RasterToSamples(const TRG& raster, bool withAlpha)
{
    TSampleImage img;
    img.Width = raster.Width();
    img.Height = raster.Height();
    img.Channels = withAlpha ? 4 : 3;
    // The first factor is widened so that the whole product is formed in size_t: 100 x 50 with
    // alpha needs 20000 bytes.
    img.Samples.resize(size_t(img.Width) * img.Height * img.Channels);
    for (int32_t y = 0; y < img.Height; ++y)
        RasterRowToSamples(raster, y, withAlpha, img.Row(y));
    return img;
}

// The channel count picks the layout: 1 is grey, 2 grey with alpha, 3 colour, 4 colour with alpha.
// Plain grey stays an 8-bit raster; the others become RGB.
std::unique_ptr<TRG> SamplesToRaster(const TSampleImage& img)
{
    auto raster = std::make_unique<TRG>();
    const bool alpha = img.Channels == 2 || img.Channels == 4;
    if (img.Channels == 1) {
        raster->Allocate(img.Width, img.Height, rgkGrey8);
        for (int32_t y = 0; y < img.Height; ++y)
            std::copy_n(img.Row(y), img.Width, raster->Row8(y));
        return raster;
    }
    raster->Allocate(img.Width, img.Height, rgkRGB);
    for (int32_t y = 0; y < img.Height; ++y) {
        const uint8_t* in = img.Row(y);
        uint32_t* row = raster->RGBRow(y);
        // The alpha row is requested only for images that carry alpha.
        uint8_t* a = alpha ? raster->AlphaRow(y) : nullptr;
        for (int32_t x = 0; x < img.Width; ++x) {
            uint32_t r, g, b;
            if (img.Channels <= 2) {
                r = g = b = in[0];
            } else {
                r = in[0];
                g = in[1];
                b = in[2];
            }
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            // Alpha is the last sample of a pixel: index 1 for grey with alpha, index 3 for colour
            // with alpha.
            if (a)
                a[x] = in[img.Channels - 1];
            in += img.Channels;
        }
    }
    return raster;
}
