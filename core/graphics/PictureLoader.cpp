/*
 * Turns a picture file or its bytes into either a raster or a metafile for a style. The leading
 * bytes are sorted into a content class, and the class decides whether our own codecs, Qt's image
 * reader or the metafile code gets the data. Decoders throw, and the loader turns that into false
 * and a message. Results are held in local pointers until everything has succeeded, so the
 * caller's pictures change only at the very end.
 */
#include "core/graphics/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

#include "core/graphics/Metafile.h"
#include "core/graphics/MetafileRenderer.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"

namespace {

// A user's picture file larger than this is refused before it is read.
constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

enum class TContent { Raster, QtRaster, Emf, Wmf, Other };

TContent Classify(const QByteArray& d)
{
    // Compares by length with memcmp because several signatures contain zero bytes, at which a
    // string comparison would stop.
    auto starts = [&](const char* sig, int n) {
        return d.size() >= n && std::memcmp(d.constData(), sig, size_t(n)) == 0;
    };
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("\x89PNG", 4) || starts("\xFF\xD8", 2) ||
        starts("GIF8", 4) || starts("BM", 2) || starts("\0\0\0\x0CjP  ", 8) || starts("\xFF\x4F\xFF\x51", 4))
        return TContent::Raster;
    // PCX: manufacturer 10, a known version, 1 encoding.
    if (d.size() >= 128 && d[0] == '\x0A' && (d[1] == 0 || d[1] == 2 || d[1] == 3 || d[1] == 4 || d[1] == 5) &&
        d[2] == 1)
        return TContent::Raster;
    // Windows icon; portable bitmap, greymap and pixmap.
    if (starts("\0\0\1\0", 4) || (d.size() >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6'))
        return TContent::QtRaster;
    // The second mark sits at bytes 40 to 43, hence the minimum of 44 bytes before it is read.
    if (d.size() >= 44 && starts("\1\0\0\0", 4) && std::memcmp(d.constData() + 40, " EMF", 4) == 0)
        return TContent::Emf;
    if (starts("\xD7\xCD\xC6\x9A", 4) || starts("\1\0\x09\0", 4) || starts("\2\0\x09\0", 4))
        return TContent::Wmf;
    return TContent::Other;
}

std::unique_ptr<TRG> DecodeWithQt(const QByteArray& data, const QString& source)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Refuses an oversized picture before read() allocates its pixels. Not every reader can tell
    // the size in advance, so the decoded image is checked again below.
    if (size.isValid())
        CheckPictureSize(size.width(), size.height(), source);
    const QImage image = reader.read();
    if (image.isNull())
        ThrowPictureError(source, "cannot decode the picture (" + reader.errorString().toStdString() + ")");
    CheckPictureSize(image.width(), image.height(), source);
    return QImageToRaster(image);
}

// A vector picture that can be drawn, or null.
std::unique_ptr<TMetafile> AsMetafile(const QByteArray& data)
{
    auto metafile = std::make_unique<TMetafile>();
    SetMetafileBytes(*metafile, std::vector<uint8_t>(data.begin(), data.end()));
    // Null stands for both an unrecognised format and one that cannot be drawn; the caller decides
    // whether that is an error or a reason to try a raster.
    if (metafile->Format == TMetafileFormat::Unknown || !CanRenderMetafile(*metafile))
        return nullptr;
    return metafile;
}

void Fail(std::string* error, const std::string& reason)
{
    // The message is optional: callers may pass null and rely on the false result alone.
    if (error != nullptr)
        *error = reason;
}

} // namespace

bool LoadPictureData(const QByteArray& data, const QString& source, std::unique_ptr<TRG>& raster,
                     std::unique_ptr<TMetafile>& metafile, std::string* error)
{
    const std::string name = source.toStdString();
    std::unique_ptr<TRG> newRaster;
    std::unique_ptr<TMetafile> newMetafile;
    try {
        switch (Classify(data)) {
        case TContent::Raster:
            newRaster = DecodePicture(data, source);
            break;
        case TContent::QtRaster:
            newRaster = DecodeWithQt(data, source);
            break;
        case TContent::Emf:
            newMetafile = AsMetafile(data);
            if (!newMetafile) {
                Fail(error, name + ": the enhanced metafile cannot be drawn");
                return false;
            }
            break;
        case TContent::Wmf:
            Fail(error, name + ": Windows metafiles are not supported; save the picture as SVG or EMF");
            return false;
        case TContent::Other:
            // The vector attempt comes first because it answers null when it does not fit, which
            // leaves room for the raster attempt. DecodePicture throws when no codec recognises
            // the data, and that ends in the catch below.
            newMetafile = AsMetafile(data);
            if (!newMetafile)
                newRaster = DecodePicture(data, source);
            break;
        }
    } catch (const std::exception& e) {
        Fail(error, e.what());
        return false;
    }
    // A decoder can return without throwing and still give a raster with no pixels; that counts as
    // a failure.
    if (newRaster && newRaster->IsEmpty()) {
        Fail(error, name + ": the picture is empty");
        return false;
    }
    // Both pointers are assigned although one of the new ones is null: this releases the old
    // picture of the other kind.
    raster = std::move(newRaster);
    metafile = std::move(newMetafile);
    return true;
}

bool LoadPictureFile(const QString& fileName, std::unique_ptr<TRG>& raster, std::unique_ptr<TMetafile>& metafile,
                     std::string* error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        Fail(error, fileName.toStdString() + ": no such picture file");
        return false;
    }
    // Tested on the size on disk, before readAll() takes the memory. A file of exactly 1073741824
    // bytes is still accepted.
    if (info.size() > kMaxPictureFileBytes) {
        Fail(error, fileName.toStdString() + ": the picture file is too large");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, fileName.toStdString() + ": cannot open the file (" + file.errorString().toStdString() + ")");
        return false;
    }
    return LoadPictureData(file.readAll(), fileName, raster, metafile, error);
}
