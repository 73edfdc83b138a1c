#pragma once
// Pictures saved in the formats the user can choose for a finished map:
// TIFF, BMP, JPEG, GIF, PCX, PNG, TGA and JPEG 2000 (".jp2" file form and
// ".j2k" codestream). The format follows the extension, in any letter case.
#include <QByteArray>
#include <QString>

#include <memory>
#include <span>

#include "core/graphics/PictureCodec.h"
#include "core/graphics/TiffCodec.h"

class TRG;

struct TPictureSaveParams {
    int JpegQuality = 90;                            // 1..100
    TiffCompression Tiff = TiffCompression::LZW;
    int PngCompression = 6;                          // zlib level 0..9 (7..9: smallest, slow)
    double Jpeg2000Ratio = 0.0;                      // 0: lossless
};

// Every picture format, in the order content is identified (TGA, which has no
// signature, last).
std::span<const TPictureCodec* const> PictureCodecs();
// The codec of the format; nullptr for Unknown.
const TPictureCodec* PictureCodecOf(TPictureFormat format);
// The codec whose extensions hold the file's extension (any letter case); nullptr for none.
const TPictureCodec* PictureCodecOfFile(const QString& fileName);
// The first codec that recognises the data; nullptr for none.
const TPictureCodec* IdentifyPicture(const QByteArray& data);

TPictureFormat PictureFormatOfFile(const QString& fileName);
// The picture in the format, in memory. Throws PictureError for Unknown.
QByteArray EncodePicture(const TRG& raster, TPictureFormat format, const TPictureSaveParams& params);
// Writes the picture atomically: a failed write leaves an existing file as it
// was. Throws PictureError naming the file for an unknown extension or a
// failed write.
void SavePictureFile(const TRG& raster, const QString& fileName, const TPictureSaveParams& params = {});
// Reads a picture of any of the formats, recognised by its content; data of no
// known format throws PictureError.
std::unique_ptr<TRG> DecodePicture(const QByteArray& data, const QString& source);
std::unique_ptr<TRG> ReadPictureFile(const QString& fileName);
