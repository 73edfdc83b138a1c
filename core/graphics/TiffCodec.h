#pragma once
// TIFF 6.0 files of rasters, in memory. A 24-bit raster whose alpha plane holds
// anything but 255 gets a fourth, unassociated alpha sample; grey and black-and-
// white rasters keep their pixel kind. The reader takes any baseline TIFF.
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/PictureCodec.h"

class TRG;

enum class TiffCompression {
    None,   // TIFF compression 1
    LZW,    // TIFF compression 5; horizontal differencing for RGB without alpha
};

QByteArray EncodeTiff(const TRG& raster, TiffCompression compression);
// Throws PictureError naming the source for anything that is not a readable TIFF.
std::unique_ptr<TRG> DecodeTiff(const QByteArray& data, const QString& source);

extern const TPictureCodec kTiffCodec;
