#include "core/graphics/PictureFiles.h"

#include "core/graphics/Jpeg2000Codec.h"
#include "core/graphics/JpegGifCodecs.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SimpleCodecs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

TPictureFormat PictureFormatOfFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == "tif" || ext == "tiff")
        return TPictureFormat::Tiff;
    if (ext == "bmp")
        return TPictureFormat::Bmp;
    if (ext == "jpg" || ext == "jpeg")
        return TPictureFormat::Jpeg;
    if (ext == "gif")
        return TPictureFormat::Gif;
    if (ext == "pcx")
        return TPictureFormat::Pcx;
    if (ext == "png")
        return TPictureFormat::Png;
    if (ext == "tga")
        return TPictureFormat::Tga;
    if (ext == "jp2")
        return TPictureFormat::Jp2;
    if (ext == "j2k")
        return TPictureFormat::J2k;
    return TPictureFormat::Unknown;
}

QByteArray EncodePicture(const TRG& raster, TPictureFormat format, const TPictureSaveParams& params)
{
    switch (format) {
    case TPictureFormat::Tiff:
        return EncodeTiff(raster, params.Tiff);
    case TPictureFormat::Bmp:
        return EncodeBmp(raster);
    case TPictureFormat::Jpeg:
        return EncodeJpeg(raster, params.JpegQuality);
    case TPictureFormat::Gif:
        return EncodeGif(raster);
    case TPictureFormat::Pcx:
        return EncodePcx(raster);
    case TPictureFormat::Png:
        return EncodePng(raster, params.PngCompression);
    case TPictureFormat::Tga:
        return EncodeTga(raster);
    case TPictureFormat::Jp2:
        return EncodeJpeg2000(raster, Jpeg2000Form::JP2, params.Jpeg2000Ratio);
    case TPictureFormat::J2k:
        return EncodeJpeg2000(raster, Jpeg2000Form::J2K, params.Jpeg2000Ratio);
    case TPictureFormat::Unknown:
        break;
    }
    throw PictureError("unknown picture format");
}

void SavePictureFile(const TRG& raster, const QString& fileName, const TPictureSaveParams& params)
{
    const TPictureFormat format = PictureFormatOfFile(fileName);
    if (format == TPictureFormat::Unknown)
        ThrowPictureError(fileName, "unknown picture format of the extension");
    QByteArray bytes;
    try {
        bytes = EncodePicture(raster, format, params);
    } catch (const PictureError& e) {
        ThrowPictureError(fileName, e.what());
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        ThrowPictureError(fileName, "cannot write the file (" + f.errorString().toStdString() + ")");
}

std::unique_ptr<TRG> DecodePicture(const QByteArray& d, const QString& source)
{
    auto starts = [&](const char* sig, int n) { return d.size() >= n && std::memcmp(d.constData(), sig, size_t(n)) == 0; };
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return DecodeTiff(d, source);
    if (starts("\x89PNG", 4))
        return DecodePng(d, source);
    if (starts("\xFF\xD8", 2))
        return DecodeJpeg(d, source);
    if (starts("GIF8", 4))
        return DecodeGif(d, source);
    if (starts("BM", 2))
        return DecodeBmp(d, source);
    if (starts("\0\0\0\x0CjP  ", 8) || starts("\xFF\x4F\xFF\x51", 4))
        return DecodeJpeg2000(d, source);
    if (starts("\x0A", 1))
        return DecodePcx(d, source);
    return DecodeTga(d, source);
}

std::unique_ptr<TRG> ReadPictureFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        ThrowPictureError(fileName, "cannot open the file (" + f.errorString().toStdString() + ")");
    return DecodePicture(f.readAll(), fileName);
}
