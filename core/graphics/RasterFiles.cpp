/*
 * Moves rasters between memory and files, streams and the clipboard. Every read decodes into a
 * fresh raster first and then swaps its planes into the caller's, so a decoder that throws leaves
 * the caller's raster alone. The stream form wraps an encoded TIFF in a short header, whose length
 * field tells the reader where the raster ends. Part files are found and recognised through the
 * suffixes that PartFileSuffix builds, and the suffix picks the decoder.
 */
#include "core/graphics/RasterFiles.h"

#include "core/graphics/Jpeg2000Codec.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/graphics/TiffCodec.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "platform/Clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        ThrowPictureError(fileName, "cannot open the file (" + f.errorString().toStdString() + ")");
    QByteArray data = f.readAll();
    // readAll hands back the bytes it got before a failure, so only this check keeps a truncated
    // file from the decoder.
    if (f.error() != QFileDevice::NoError)
        ThrowPictureError(fileName, "cannot read the file (" + f.errorString().toStdString() + ")");
    return data;
}

using Decoder = std::unique_ptr<TRG> (*)(const QByteArray&, const QString&);

// The raster takes the decoded one's planes without copying them (a big
// picture is never held twice), and its canvas font and brush are reset as a
// copy with AssignRG would reset them.
void TakeDecoded(TRG& raster, TRG& fresh)
{
    raster.Swap(fresh);
    if (!raster.IsEmpty()) {
        // Swap leaves each raster's canvas settings where they are, so the fresh raster still
        // holds its own font and brush to copy from.
        raster.Canvas().AssignFont(fresh.Canvas());
        raster.Canvas().AssignBrush(fresh.Canvas());
    }
}

void LoadWith(Decoder decode, TRG& raster, const QString& fileName)
{
    std::unique_ptr<TRG> fresh = decode(ReadWholeFile(fileName), fileName);
    TakeDecoded(raster, *fresh);
}

// The extension as the run time gives it: from the last dot of the file part.
QString ExtractFileExt(const QString& fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
    const qsizetype dot = fileName.lastIndexOf('.');
    // A last dot before the last separator belongs to a folder: "maps.old/tile" has its dot at 4
    // and its slash at 8, so it has no extension.
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot);
}

constexpr char StreamMagic[5] = {'T', 'I', 'F', 'F', 0};

void SaveStreamForm(const TRG& raster, BinaryStream& stream, TiffCompression compression)
{
    // Encoding before the first write means that an encoder that throws leaves the stream
    // untouched.
    const QByteArray tiff = EncodeTiff(raster, compression);
    // The header is written last, so that a failure in the middle never leaves
    // a header that promises data which is not there.
    const int64_t start = stream.Position();
    const char zeros[12] = {};
    stream.WriteBytes(zeros, 12);
    stream.WriteByteArray(tiff);
    const int64_t end = stream.Position();
    stream.Seek(start);
    stream.WriteBytes(StreamMagic, 5);
    stream.WriteBytes(zeros, 3);
    // The length leaves out the 12 header bytes: a start of 100 and an end of 5112 give 5000.
    stream.WriteInt32(checked::Store<int32_t>(end - start - 12));
    stream.Seek(end);
}

} // namespace

void LoadRGFromTIFF(TRG& raster, const QString& fileName) { LoadWith(DecodeTiff, raster, fileName); }
void LoadRGFromPNG(TRG& raster, const QString& fileName) { LoadWith(DecodePng, raster, fileName); }
void LoadRGFromJ2K(TRG& raster, const QString& fileName) { LoadWith(DecodeJpeg2000, raster, fileName); }

QString PartFileSuffix(int index)
{
    checked::InRange(index, 0, 4, "part file index");
    // The fixed "0" works because the checked index gives a single digit, 1 to 5.
    return QStringLiteral(".F0") + QString::number(index + 1);
}

int PartFileIndex(const QString& fileName)
{
    const QString ext = ExtractFileExt(fileName);
    for (int i = 0; i <= 4; ++i)
        if (ext == PartFileSuffix(i))
            return i;
    // This equals the index of ".F01", so the result alone does not tell a match from an unknown
    // extension.
    return 0;
}

void LoadRasterFile(TRG& raster, const QString& fileName)
{
    switch (PartFileIndex(fileName)) {
    case 0:
        LoadRGFromTIFF(raster, fileName);
        break;
    case 1:
        LoadRGFromPNG(raster, fileName);
        break;
    case 3:
        LoadRGFromJ2K(raster, fileName);
        break;
    default:
        break;   // parts 2 and 4 have no decoder
    }
}

void FindRasterFileExt(QString& name, const QString& folder)
{
    for (int i = 0; i <= 4; ++i) {
        const QString candidate = name + PartFileSuffix(i);
        // Folder and name are joined without a separator, so a folder that is not empty must end
        // with one. The name gets only the suffix, not the folder.
        if (QFileInfo::exists(folder + candidate)) {
            name = candidate;
            return;
        }
    }
}

bool RasterFileExists(const QString& baseName)
{
    // Only the five part files count: another file that merely matches the
    // pattern (".F06") is not a raster file of the base name.
    QString name = baseName;
    FindRasterFileExt(name, QString());
    // An unchanged name is the only sign that no part file was found, since a match always adds
    // four characters.
    if (name == baseName)
        return false;
    return QFileInfo(name).size() > 0;
}

void SaveRGToStream(const TRG& raster, BinaryStream& stream)
{
    SaveStreamForm(raster, stream, TiffCompression::None);
}

void SaveRGToStreamLZW(const TRG& raster, BinaryStream& stream)
{
    SaveStreamForm(raster, stream, TiffCompression::LZW);
}

void LoadRGFromStream(TRG& raster, BinaryStream& stream)
{
    const int64_t start = stream.Position();
    char header[8];
    stream.ReadBytes(header, 8);
    // Five bytes are compared, so the zero after "TIFF" must match too; the three padding bytes
    // are not checked.
    if (std::memcmp(header, StreamMagic, 5) != 0) {
        stream.Seek(start);
        stream.Fail("no raster here (the header does not spell \"TIFF\")");
    }
    const int32_t n = stream.ReadInt32();
    const int64_t left = stream.Remaining();
    // Checked before the read, so that a damaged length cannot ask for more bytes than the stream
    // holds. Going back to the start leaves the stream in front of the header.
    if (n < 0 || n > left) {
        stream.Seek(start);
        stream.Fail("raster length " + std::to_string(n) + " does not fit the " + std::to_string(left) +
                    " bytes that follow the header");
    }
    const int64_t q = stream.Position();
    const QByteArray tiff = stream.ReadByteArray(n);
    std::unique_ptr<TRG> fresh;
    // Fail must not return here, as fresh is still null when the decoder throws.
    try {
        fresh = DecodeTiff(tiff, stream.SourceName());
    } catch (const PictureError& e) {
        stream.Seek(start);
        stream.Fail(std::string("damaged raster: ") + e.what());
    }
    TakeDecoded(raster, *fresh);
    stream.Seek(q + n);
}

void LoadRGFromFileStream(TRG& raster, BinaryStream& stream) { LoadRGFromStream(raster, stream); }

bool CopyRGToClipboard(const TRG& raster) { return Clipboard().SetImage(RasterToQImage(raster)); }

void PasteRGFromClipboard(TRG& raster)
{
    ClipboardService& cb = Clipboard();
    // A null image counts as no picture, even when the clipboard announces one.
    if (!cb.HasImage() || cb.Image().isNull()) {
        raster.Allocate(0, 0, rgkRGB);
        throw PictureError("the clipboard holds no picture");
    }
    std::unique_ptr<TRG> fresh = QImageToRaster(cb.Image());
    TakeDecoded(raster, *fresh);
}

uint16_t ColorToWord(TColor colour)
{
    const int32_t hi = checked::InRange<int32_t>(colour / 256, 0, 255, "height colour");
    // Division truncates toward zero, so -1 gives hi = 0 and is caught only here, as lo = -1. The
    // colour 0x0134 gives hi = 1, lo = 52 and the result 308; 0x10000 already fails above with hi
    // = 256.
    const int32_t lo = checked::InRange<int32_t>(colour - hi * 256, 0, 255, "height colour");
    return static_cast<uint16_t>(hi * 256 + lo);
}
