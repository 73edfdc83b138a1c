/*
 * Copies pixels row by row between a TRG and a 32-bit ARGB QImage, in both directions. A TRG keeps
 * alpha in a separate plane and ARGB32 keeps it in the top byte, so each direction joins or splits
 * the two.
 */
#include "core/graphics/RasterQImage.h"

#include "core/graphics/RasterImage.h"

QImage RasterToQImage(const TRG& raster)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        return QImage();
    QImage img(raster.Width(), raster.Height(), QImage::Format_ARGB32);
    for (int32_t y = 0; y < raster.Height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        // nullptr without a plane; the loops then use 255, and the const raster is not given a
        // plane just by being read.
        const uint8_t* a = raster.ExistingAlphaRow(y);
        if (raster.Kind() == rgkRGB) {
            const uint32_t* row = raster.RGBRow(y);
            for (int32_t x = 0; x < raster.Width(); ++x)
                out[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(a ? a[x] : 255) << 24);
        } else {
            for (int32_t x = 0; x < raster.Width(); ++x) {
                const TColor c = raster.GetPixelColor(x, y);
                // A stored colour is 0x00BBGGRR, so red is the low byte.
                out[x] = qRgba(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, a ? a[x] : 255);
            }
        }
    }
    return img;
}

std::unique_ptr<TRG> QImageToRaster(const QImage& image)
{
    auto raster = std::make_unique<TRG>();
    if (image.isNull()) {
        raster->Allocate(0, 0, rgkRGB);
        return raster;
    }
    // Asked of the original picture, because after the conversion to ARGB32 the answer would be
    // true for every picture.
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    raster->Allocate(src.width(), src.height(), rgkRGB);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uint32_t* row = raster->RGBRow(y);
        uint8_t* a = alpha ? raster->AlphaRow(y) : nullptr;
        for (int x = 0; x < src.width(); ++x) {
            row[x] = 0xFF000000u | (in[x] & 0x00FFFFFFu);
            if (a)
                a[x] = static_cast<uint8_t>(qAlpha(in[x]));
        }
    }
    return raster;
}
