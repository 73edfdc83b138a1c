// Glyph disk cache files: the first byte chooses the plain (even) or the 3D cache
// (odd); the next bytes up to the header's size are the header file, the rest the
// data file. Both are written under the stem of a fixed font and loaded into a
// cache entry, which checks every glyph size and the data length.
#include <QDir>

#include "core/graphics/FontDiskCache.h"
#include "core/graphics/GlyphCache.h"
#include "core/graphics/GlyphCache3D.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const bool threeD = data[0] % 2 != 0;
    const int32_t headerSize = threeD ? kFontCacheHeader3DSize : kFontCacheHeaderSize;
    const QByteArray header = data.mid(1, headerSize);
    const QByteArray glyphs = data.mid(1 + headerSize);
    const QString folder = QString::fromStdString(fuzz::InputFolder()) + QStringLiteral("FontCache");
    QDir().mkpath(folder);

    TSmoothFontKey key;
    key.Name = "Liberation Sans";
    key.Size = 12;
    key.Height = -16;
    if (threeD) {
        TGlyphCache3D cache;
        cache.Settings().DiskCacheDirectory = folder;
        TFont3D style;
        const int32_t slot = cache.AddCachedFont3D(key, style);
        const QString stem = cache.DiskCacheStem(key, Font3DKeyOf(style));
        WriteCacheFile(stem + QStringLiteral(".Hdr"), header);
        WriteCacheFile(stem + QStringLiteral(".Dat"), glyphs);
        cache.DiskCacheHasFont3D(key, Font3DKeyOf(style));
        cache.LoadFontFromDiskCache3D(slot);
    } else {
        TGlyphCache cache;
        cache.Settings().DiskCacheDirectory = folder;
        const int32_t slot = cache.AddCachedFont(key);
        const QString stem = cache.DiskCacheStem(key);
        WriteCacheFile(stem + QStringLiteral(".Hdr"), header);
        WriteCacheFile(stem + QStringLiteral(".Dat"), glyphs);
        cache.DiskCacheHasFont(key);
        cache.LoadFontFromDiskCache(slot);
        cache.GlyphMemoryInUse();
    }
}
