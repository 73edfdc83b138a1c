#pragma once
// The uncompressed or simply run-length coded picture formats that we write
// and read ourselves: Windows BMP (24-bit), PCX (24-bit in three planes,
// run-length coded) and Truevision TGA (24-bit, or 32-bit with alpha).
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/PictureCodec.h"

class TRG;

QByteArray EncodeBmp(const TRG& raster);
QByteArray EncodePcx(const TRG& raster);
// 32 bits with an alpha channel when the raster has transparency, else 24.
QByteArray EncodeTga(const TRG& raster);

// Each throws PictureError naming the source for damaged or unsupported data.
// BMP: 1, 4, 8 bits with palette, 24 and 32 bits, uncompressed.
std::unique_ptr<TRG> DecodeBmp(const QByteArray& data, const QString& source);
// PCX: 8 bits in 1 plane with a 256-colour palette, or in 3 or 4 planes.
std::unique_ptr<TRG> DecodePcx(const QByteArray& data, const QString& source);
// TGA: true colour 24/32 bits and grey 8 bits, raw or run-length coded, either origin.
std::unique_ptr<TRG> DecodeTga(const QByteArray& data, const QString& source);

extern const TPictureCodec kBmpCodec;
extern const TPictureCodec kPcxCodec;
// TGA has no signature: it is recognised by a header that makes sense.
extern const TPictureCodec kTgaCodec;
