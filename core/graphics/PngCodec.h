#pragma once
// PNG files of rasters, in memory. A raster with transparency is written as
// RGBA, otherwise RGB (grey rasters as grey).
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/PictureCodec.h"

class TRG;

// Compression level 0..9.
QByteArray EncodePng(const TRG& raster, int compression = 9);
// Throws PictureError naming the source. Grey pictures without alpha give kind
// 1 rasters, all others kind 3 with an alpha plane when the file has alpha.
std::unique_ptr<TRG> DecodePng(const QByteArray& data, const QString& source);

extern const TPictureCodec kPngCodec;
