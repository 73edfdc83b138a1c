#pragma once
// JPEG (through libjpeg) and GIF (through giflib) pictures of rasters, in
// memory. JPEG keeps no alpha; GIF keeps transparency as one palette entry
// (alpha below 128 becomes transparent) and at most 256 colours, reduced by
// median cut when the raster has more.
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/PictureCodec.h"

class TRG;

QByteArray EncodeJpeg(const TRG& raster, int quality);
std::unique_ptr<TRG> DecodeJpeg(const QByteArray& data, const QString& source);

QByteArray EncodeGif(const TRG& raster);
// The first image of the file, placed on its logical screen.
std::unique_ptr<TRG> DecodeGif(const QByteArray& data, const QString& source);

extern const TPictureCodec kJpegCodec;
extern const TPictureCodec kGifCodec;
