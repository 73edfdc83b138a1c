/*
 * Feeds TRG rasters into a Flash movie in three forms: as BMP bytes, as JPEG bytes, or as a 32-bit
 * bitmap with premultiplied alpha. The three Add functions each encode the raster first and hand
 * the result to the TFlashMaker together with the given object. The channel getters unpack
 * GetPixelColor, which holds red in the lowest byte, then green, then blue.
 */
#include "core/graphics/GraphicsFlash.h"

#include <cmath>

#include "core/graphics/JpegGifCodecs.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SimpleCodecs.h"

uint8_t GetPixelRed(const TRG& raster, int32_t x, int32_t y)
{
    return static_cast<uint8_t>(raster.GetPixelColor(x, y) & 0xFF);
}

uint8_t GetPixelGreen(const TRG& raster, int32_t x, int32_t y)
{
    return static_cast<uint8_t>((raster.GetPixelColor(x, y) >> 8) & 0xFF);
}

uint8_t GetPixelBlue(const TRG& raster, int32_t x, int32_t y)
{
    return static_cast<uint8_t>((raster.GetPixelColor(x, y) >> 16) & 0xFF);
}

void SaveRGToJPEGStream(const TRG& raster, std::vector<uint8_t>& stream)
{
    const QByteArray jpeg = EncodeJpeg(raster, 80);
    stream.insert(stream.end(), jpeg.begin(), jpeg.end());
}

TFlashBitmap PremultipliedBitmap(TRG& raster)
{
    TFlashBitmap b;
    b.Allocate(raster.Width(), raster.Height(), 32);
    for (int32_t y = 0; y < raster.Height(); ++y) {
        uint8_t* p = b.Row(y);
        for (int32_t x = 0; x < raster.Width(); ++x, p += 4) {
            const int32_t a = raster.GetAlpha(x, y);
            // The product stays within int (at most 65025) and is divided as a double so that
            // nearbyint can round it: channel 200 at alpha 128 gives 100.39, stored as 100.
            auto pre = [a](int32_t c) { return static_cast<uint8_t>(std::nearbyint(c * a / 255.0)); };
            p[0] = pre(GetPixelBlue(raster, x, y));
            p[1] = pre(GetPixelGreen(raster, x, y));
            p[2] = pre(GetPixelRed(raster, x, y));
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return b;
}

void AddIEBitmapImage(TFlashMaker& maker, TFlashObj& obj, const TRG& raster)
{
    const QByteArray bmp = EncodeBmp(raster);
    maker.AddGraphicImage(obj, std::span(reinterpret_cast<const uint8_t*>(bmp.constData()), size_t(bmp.size())));
}

void AddAlphaRasterImage(TFlashMaker& maker, TFlashObj& obj, TRG& raster)
{
    maker.AddBitmapHandleImage(obj, PremultipliedBitmap(raster));
}

void AddJpegRasterImage(TFlashMaker& maker, TFlashObj& obj, const TRG& raster)
{
    std::vector<uint8_t> jpeg;
    SaveRGToJPEGStream(raster, jpeg);
    maker.AddJpegImage(obj, jpeg, raster.Height(), raster.Width());
}
