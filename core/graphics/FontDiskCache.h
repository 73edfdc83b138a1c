#pragma once
// The files of the glyph disk caches: per font a header file (".Hdr": the font key
// and the size of every glyph) and a data file (".Dat": the glyph data in code
// order). Both caches (plain and 3D) share the stem rule, the file writing and the
// trimming; each has its own header layout.
//
// Reading trusts nothing in the files: glyph sizes are range-checked, a data file
// must hold exactly the bytes its header promises, and a header whose key differs
// from the font asked for is ignored (another font whose stem looks the same).
#include <array>
#include <cstdint>
#include <string>

#include <QByteArray>
#include <QString>

#include "core/graphics/SmoothFontKey.h"

// Glyph cells larger than this (pixels) in a header are refused.
constexpr int32_t kDiskGlyphSideMax = 8192;

// A font name for a file stem: Windows-1252 letters, digits, space, '-', '.' and
// '_' kept, everything else '_'; at most 100 characters.
std::string SanitizedFontFileName(const std::string& name);

// The stem: the folder, "/", then the fields joined by '_' and the sanitised name.
QString FontCacheStem(const QString& folder, const std::string& fields, const std::string& name);

// The font name as stored in a header: Windows-1252, cut to 100 bytes.
std::string HeaderFontName(const std::string& utf8);

struct TFontCacheHeader {
    TSmoothFontKey Font;
    std::array<int32_t, 256> Widths{};
    std::array<int32_t, 256> Heights{};
};

// The 2164-byte header of the plain cache.
constexpr int32_t kFontCacheHeaderSize = 2164;
QByteArray EncodeFontCacheHeader(const TFontCacheHeader& header);
// StreamError naming the source for a short header or glyph sizes out of range.
TFontCacheHeader DecodeFontCacheHeader(const QByteArray& bytes, const QString& source);

// Bytes of data a header promises (bytesPerPixel per pixel of every rendered glyph).
int64_t GlyphDataSize(const std::array<int32_t, 256>& widths, const std::array<int32_t, 256>& heights,
                      int32_t bytesPerPixel);
// Checks one glyph's sizes (both -1, or both 0..kDiskGlyphSideMax); StreamError otherwise.
void CheckDiskGlyphSize(int32_t width, int32_t height, const QString& source);

// Writes a file atomically, creating its folder (one level) when missing;
// platform::FileError naming the file on failure.
void WriteCacheFile(const QString& path, const QByteArray& bytes);
// The whole file, at most limit bytes read; platform::FileError naming the file when
// it cannot be read.
QByteArray ReadCacheFile(const QString& path, int64_t limit);

// Deletes the oldest pairs (by the data file's modification time) until the data
// files plus one header each take at most sizeMax bytes. A pair that cannot be
// deleted is passed over, so the trim always ends.
void TrimFontCacheFolder(const QString& folder, int64_t headerSize, int64_t sizeMax);
