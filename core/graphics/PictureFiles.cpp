/*
 * Looks up picture codecs in one fixed table and passes saving and reading on to the function
 * pointers found there. Saving picks the codec by the file's extension, while reading ignores the
 * name and picks it by the first bytes. Both paths report failures as PictureError with the file
 * or source named in the message.
 */
#include "core/graphics/PictureFiles.h"

#include "core/graphics/Jpeg2000Codec.h"
#include "core/graphics/JpegGifCodecs.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SimpleCodecs.h"
#include "platform/FileWrite.h"
#include "platform/SaveTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


std::span<const TPictureCodec* const> PictureCodecs()
{
    // Static because the returned span only points at this array. IdentifyPicture stops at the
    // first match, so the order of the entries decides which codec gets the data.
    static const TPictureCodec* const codecs[] = {&kTiffCodec, &kPngCodec, &kJpegCodec, &kGifCodec, &kBmpCodec,
                                                  &kJp2Codec,  &kJ2kCodec, &kPcxCodec,  &kTgaCodec};
    return codecs;
}

const TPictureCodec* PictureCodecOf(TPictureFormat format)
{
    for (const TPictureCodec* codec : PictureCodecs())
        if (codec->Format == format)
            return codec;
    return nullptr;
}

const TPictureCodec* PictureCodecOfFile(const QString& fileName)
{
    // suffix() gives what follows the last dot, so "map.v2.TIF" is looked up as "tif".
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext.isEmpty())
        return nullptr;
    // The extension must equal a whole word of the list: "ti" matches neither "tif" nor "tiff".
    for (const TPictureCodec* codec : PictureCodecs())
        if (QString::fromLatin1(codec->Extensions).split(' ').contains(ext))
            return codec;
    return nullptr;
}

const TPictureCodec* IdentifyPicture(const QByteArray& data)
{
    for (const TPictureCodec* codec : PictureCodecs())
        if (codec->Identify(data))
            return codec;
    return nullptr;
}

TPictureFormat PictureFormatOfFile(const QString& fileName)
{
    const TPictureCodec* codec = PictureCodecOfFile(fileName);
    return codec ? codec->Format : TPictureFormat::Unknown;
}

QByteArray EncodePicture(const TRG& raster, TPictureFormat format, const TPictureSaveParams& params)
{
    const TPictureCodec* codec = PictureCodecOf(format);
    // No file is known here, so the message names none; SavePictureFile adds the name when it
    // catches this.
    if (!codec)
        throw PictureError("unknown picture format");
    return codec->Encode(raster, params);
}

void SavePictureFile(const TRG& raster, const QString& fileName, const TPictureSaveParams& params)
{
    const TPictureFormat format = PictureFormatOfFile(fileName);
    if (format == TPictureFormat::Unknown)
        ThrowPictureError(fileName, "unknown picture format of the extension");
    QByteArray bytes;
    // The picture is encoded completely in memory before the file is touched, so an encoder that
    // throws leaves an existing file alone.
    try {
        bytes = EncodePicture(raster, format, params);
    } catch (const PictureError& e) {
        ThrowPictureError(fileName, e.what());
    }
    // An empty reason means that the write succeeded.
    if (const std::string reason = platform::SaveFileAtomically(fileName, bytes); !reason.empty())
        ThrowPictureError(fileName, "cannot write the file (" + reason + ")");
}

std::unique_ptr<TRG> DecodePicture(const QByteArray& data, const QString& source)
{
    const TPictureCodec* codec = IdentifyPicture(data);
    if (!codec)
        ThrowPictureError(source, "not a picture of a known format");
    return codec->Decode(data, source);
}

std::unique_ptr<TRG> ReadPictureFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        ThrowPictureError(fileName, "cannot open the file (" + f.errorString().toStdString() + ")");
    return DecodePicture(f.readAll(), fileName);
}
