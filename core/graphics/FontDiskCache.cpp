/*
 * Turns a font key into a file stem, converts the plain cache's header to and from bytes, and
 * reads, writes and trims the cache files. A header is decoded in full and its glyph sizes are
 * checked before it is returned; those sizes then give the length of the matching data file
 * through GlyphDataSize. Encoding and decoding must keep the same field order, as the format
 * carries no tags.
 */
#include "core/graphics/FontDiskCache.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/BinaryStream.h"
#include "base/Win1252.h"
#include "platform/FileError.h"

std::string HeaderFontName(const std::string& utf8)
{
    // Windows-1252 uses one byte per character, so the cut cannot split a character.
    std::string bytes = win1252::FromUtf8(utf8);
    if (bytes.size() > 100)
        bytes.resize(100);
    return bytes;
}

// Different names can end up the same: "A/B" and "A:B" both give "A_B", so a stem alone does not
// identify a font. An empty name gives "_" and ".." gives "_..".
std::string SanitizedFontFileName(const std::string& name)
{
    std::string out = HeaderFontName(name);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                          u == ' ' || u == '-' || u == '.' || u == '_';
        if (!keep)
            c = '_';
    }
    // A name of dots alone would name the folder or its parent.
    if (out.find_first_not_of('.') == std::string::npos)
        out = "_" + out;
    return out;
}

QString FontCacheStem(const QString& folder, const std::string& fields, const std::string& name)
{
    return folder + QLatin1Char('/') + QString::fromStdString(fields) + QLatin1Char('_') +
           QString::fromLatin1(SanitizedFontFileName(name).c_str());
}

void CheckDiskGlyphSize(int32_t width, int32_t height, const QString& source)
{
    // -1 for both sides marks a glyph without data. A mix such as -1 and 5 is refused, while 0 is
    // a valid side.
    const bool unrendered = width == -1 && height == -1;
    const bool sized = width >= 0 && height >= 0 && width <= kDiskGlyphSideMax && height <= kDiskGlyphSideMax;
    if (!unrendered && !sized)
        throw StreamError("glyph size out of range in " + source.toStdString());
}

int64_t GlyphDataSize(const std::array<int32_t, 256>& widths, const std::array<int32_t, 256>& heights,
                      int32_t bytesPerPixel)
{
    // Unrendered glyphs must be skipped, or -1 times -1 would count as one pixel. The sum needs 64
    // bits: a single glyph of 8192 by 8192 at 4 bytes per pixel already takes 268435456 bytes.
    int64_t total = 0;
    for (size_t i = 0; i < 256; ++i)
        if (widths[i] >= 0 && heights[i] >= 0)
            total += int64_t(widths[i]) * heights[i] * bytesPerPixel;
    return total;
}

QByteArray EncodeFontCacheHeader(const TFontCacheHeader& header)
{
    // The layout adds up to kFontCacheHeaderSize: 12 bytes of numbers, 101 of name (a length byte
    // and 100 characters, zero-filled), style, pitch and one padding byte, then 2 * 256 * 4 bytes
    // of sizes, 2164 in all.
    BinaryStream s;
    s.WriteInt32(header.Font.Height);
    s.WriteInt32(header.Font.Size);
    s.WriteInt32(header.Font.PixelsPerInch);
    const std::string name = HeaderFontName(header.Font.Name);
    char field[101] = {};
    field[0] = static_cast<char>(name.size());
    std::copy(name.begin(), name.end(), field + 1);
    s.WriteBytes(field, 101);
    s.WriteUInt8(header.Font.Style);
    s.WriteUInt8(header.Font.Pitch);
    s.WriteUInt8(0);
    for (int32_t w : header.Widths)
        s.WriteInt32(w);
    for (int32_t h : header.Heights)
        s.WriteInt32(h);
    return s.Data();
}

TFontCacheHeader DecodeFontCacheHeader(const QByteArray& bytes, const QString& source)
{
    BinaryStream s(bytes, source);
    TFontCacheHeader header;
    header.Font.Height = s.ReadInt32();
    header.Font.Size = s.ReadInt32();
    header.Font.PixelsPerInch = s.ReadInt32();
    char field[101];
    s.ReadBytes(field, 101);
    // The length byte can claim up to 255, but only 100 characters follow it in the field.
    const size_t length = std::min<size_t>(static_cast<unsigned char>(field[0]), 100);
    header.Font.Name = win1252::ToUtf8(std::string_view(field + 1, length));
    header.Font.Style = s.ReadUInt8();
    header.Font.Pitch = s.ReadUInt8();
    s.Skip(1);
    for (int32_t& w : header.Widths)
        w = s.ReadInt32();
    for (int32_t& h : header.Heights)
        h = s.ReadInt32();
    for (size_t i = 0; i < 256; ++i)
        CheckDiskGlyphSize(header.Widths[i], header.Heights[i], source);
    return header;
}

void WriteCacheFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    QDir folder = info.dir();
    if (!folder.exists() && !QDir().mkdir(folder.path()))
        throw platform::FileError(folder.path().toStdString(), "cannot create the font cache folder");
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed or short
    // write leaves an existing cache file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::FileError(path.toStdString(), "cannot write the font cache file");
}

QByteArray ReadCacheFile(const QString& path, int64_t limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileError(path.toStdString(), "cannot open the font cache file");
    // A longer file comes back cut at limit without an error, so a caller that must notice surplus
    // bytes has to ask for more than it expects. The returned array cannot signal a failure, hence
    // the check of error().
    const QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        throw platform::FileError(path.toStdString(), "cannot read the font cache file");
    return bytes;
}

void TrimFontCacheFolder(const QString& folder, int64_t headerSize, int64_t sizeMax)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    struct Pair {
        QString Data;
        int64_t Size;
        QDateTime Modified;
    };
    std::vector<Pair> pairs;
    int64_t total = 0;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.Dat")}, QDir::Files, QDir::Name)) {
        pairs.push_back({f.filePath(), f.size(), f.lastModified()});
        total += f.size() + headerSize;
    }
    // With 2164-byte headers, a limit of 10000 and three data files of 3000 bytes, the total
    // starts at 15492; two pairs go and it stops at 5164.
    while (total > sizeMax && !pairs.empty()) {
        auto oldest = pairs.begin();
        for (auto it = pairs.begin(); it != pairs.end(); ++it)
            if (it->Modified < oldest->Modified)
                oldest = it;
        // Drops the four characters of ".Dat" to reach the header. The header goes first because
        // the listing looks for data files: a leftover data file is found by the next trim, a
        // leftover header would not be.
        const QString stem = oldest->Data.left(oldest->Data.size() - 4);
        QFile::remove(stem + QStringLiteral(".Hdr"));
        QFile::remove(oldest->Data);
        // Whether or not it could be deleted, it is not counted again: the trim ends.
        total -= oldest->Size + headerSize;
        pairs.erase(oldest);
    }
}
