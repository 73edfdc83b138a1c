#pragma once
// Pictures saved in the formats the user can choose for a finished map:
// TIFF, BMP, JPEG, GIF, PCX, PNG, TGA and JPEG 2000 (".jp2" file form and
// ".j2k" codestream). The format follows the extension, in any letter case.
#include <QByteArray>
#include <QString>

#include <memory>

#include "core/graphics/TiffCodec.h"

class TRG;

enum class TPictureFormat { Unknown, Tiff, Bmp, Jpeg, Gif, Pcx, Png, Tga, Jp2, J2k };

struct TPictureSaveParams {
    int JpegQuality = 90;                            // 1..100
    TiffCompression Tiff = TiffCompression::LZW;
    int PngCompression = 6;                          // zlib level 0..9 (7..9: smallest, slow)
    double Jpeg2000Ratio = 0.0;                      // 0: lossless
};

TPictureFormat PictureFormatOfFile(const QString& fileName);
// The picture in the format, in memory. Throws PictureError for Unknown.
QByteArray EncodePicture(const TRG& raster, TPictureFormat format, const TPictureSaveParams& params);
// Writes the picture atomically: a failed write leaves an existing file as it
// was. Throws PictureError naming the file for an unknown extension or a
// failed write.
void SavePictureFile(const TRG& raster, const QString& fileName, const TPictureSaveParams& params = {});
// Reads a picture of any of the formats, recognised by its content.
std::unique_ptr<TRG> DecodePicture(const QByteArray& data, const QString& source);
std::unique_ptr<TRG> ReadPictureFile(const QString& fileName);
