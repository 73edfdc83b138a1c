/*
 * Finds the picture that lies next to a map document. FindMapPicture reads a four-character
 * extension stored inside the document, first at offset 1 and then at offset 4833, and looks for a
 * file with the document's base name and that extension. If neither leads to a file, it scans the
 * old extension list. The helpers report failure as an empty string, which FindMapPicture turns
 * into the unchanged input name.
 */
#include "core/graphics/MapPictureLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const MapPictureExts[] = {".BMP", ".JPG", ".GIF", ".TIF", ".PCX", ".PNG", ".TGA", ".JP2", ".J2K"};
const char* const OldMapPictureExts[] = {".BMP", ".JPG", ".PBM", ".PGM", ".PNG", ".PPM", ".TGA", ".TIF"};

// The four bytes at the offset, or an empty string when the file is shorter.
QString ReadFourAt(const QString& fileName, qint64 offset)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() < offset + 4 || !f.seek(offset))
        return {};
    const QByteArray b = f.read(4);
    if (b.size() != 4)
        return {};
    return QString::fromLatin1(b);
}

// The file on disk whose name equals base + ext with the extension in any
// letter case; empty when there is none.
QString ExistingWithExt(const QString& base, const QString& ext)
{
    const QString exact = base + ext;
    if (QFileInfo(exact).isFile())
        return exact;
    const QFileInfo bi(base);
    const QDir dir = bi.dir();
    const QString wanted = bi.fileName() + ext;
    const QStringList entries = dir.entryList(QDir::Files);
    // The prefix test is case-sensitive, so just the extension may differ in case: for base "Map"
    // and ".JPG", "Map.jpg" matches but "map.jpg" does not.
    for (const QString& e : entries)
        if (e.startsWith(bi.fileName()) && e.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

bool InList(const QString& ext, const char* const* list, size_t n)
{
    const QString up = ext.toUpper();
    for (size_t i = 0; i < n; ++i)
        if (up == QLatin1String(list[i]))
            return true;
    return false;
}

} // namespace

bool IsMapPictureExt(const QString& ext) { return InList(ext, MapPictureExts, std::size(MapPictureExts)); }

bool IsOldMapPictureExt(const QString& ext) { return InList(ext, OldMapPictureExts, std::size(OldMapPictureExts)); }

QString ReadDocumentPictureExt(const QString& fileName) { return ReadFourAt(fileName, 1); }

QString FindPictureBeside(const QString& base)
{
    QString found;
    // The loop runs on after a match, so a later entry wins: with both .BMP and .PNG present the
    // result is ".PNG".
    for (const char* ext : OldMapPictureExts)
        if (!ExistingWithExt(base, QLatin1String(ext)).isEmpty())
            found = QLatin1String(ext);
    return found;
}

QString FindMapPicture(const QString& fileName)
{
    QString picture = fileName;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return picture;
    // completeBaseName drops just the last suffix, so "a.b.map" looks for pictures named "a.b".
    const QString base = info.path() + "/" + info.completeBaseName();

    const QString current = ReadDocumentPictureExt(fileName);
    if (current.isEmpty())
        return picture;   // too short for the field
    if (IsMapPictureExt(current)) {
        const QString found = ExistingWithExt(base, current);
        if (!found.isEmpty())
            return found;
    }

    // Needs a file of at least 4837 bytes; a shorter one ends the search here, before the scan
    // below.
    const QString old = ReadFourAt(fileName, 4833);
    if (old.isEmpty())
        return picture;
    if (IsOldMapPictureExt(old)) {
        const QString found = ExistingWithExt(base, old);
        if (!found.isEmpty())
            return found;
    }

    const QString beside = FindPictureBeside(base);
    if (!beside.isEmpty()) {
        const QString found = ExistingWithExt(base, beside);
        if (!found.isEmpty())
            picture = found;
    }
    return picture;
}
