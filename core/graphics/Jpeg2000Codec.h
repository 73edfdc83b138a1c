#pragma once
// JPEG 2000 pictures of rasters, in memory: the JP2 file form and the bare
// codestream (J2K). A raster with transparency gets a fourth (alpha) component.
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/PictureCodec.h"

class TRG;

enum class Jpeg2000Form { JP2, J2K };

// ratio <= 1 writes losslessly (reversible wavelet); a larger value is the
// target compression ratio of the one quality layer.
QByteArray EncodeJpeg2000(const TRG& raster, Jpeg2000Form form, double ratio = 0.0);
// Either form, recognised by its signature. Throws PictureError naming the source.
std::unique_ptr<TRG> DecodeJpeg2000(const QByteArray& data, const QString& source);

// The ".jp2" file form and the ".j2k" codestream.
extern const TPictureCodec kJp2Codec;
extern const TPictureCodec kJ2kCodec;
