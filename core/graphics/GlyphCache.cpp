/*
 * Renders the characters of a font as small coverage maps and keeps them by font and byte code. A
 * caller gets a slot from EnsureFont, then asks Glyph for a code; the first request runs
 * RenderGlyph, which draws the character enlarged and shrinks it with BoxReduce. Adding a font may
 * push out another one, and with the disk cache on the outgoing font is saved and the new one
 * loaded when a matching header exists. A slot number therefore stands for its font only until a
 * later add replaces it.
 */
#include "core/graphics/GlyphCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/graphics/FontDiskCache.h"
#include "core/graphics/GraphicsModule.h"
#include "core/graphics/TextArt.h"
#include "platform/BinaryStream.h"
#include "base/Win1252.h"
#include "base/RangeError.h"

namespace {

constexpr int64_t kWorkPixelsMax = 16000000;

} // namespace

int32_t BoundWorkFactor(int32_t n, int64_t width, int64_t height)
{
    // A cell of 3000 x 100 at n = 8 needs 24000 x 800 = 19.2 million pixels, so n drops to 4 (4.8
    // million). At n = 1 the loop ends even if the cell itself is over the limit.
    while (n > 1 && (width * n) * (height * n) > kWorkPixelsMax)
        n /= 2;
    return n;
}

int32_t GlyphFactor(int32_t cellHeight, int32_t width)
{
    const int32_t n = cellHeight <= 50 ? 16 : cellHeight <= 100 ? 8 : 4;
    return BoundWorkFactor(n, std::max(width, 1), std::max(cellHeight, 1));
}

void BoxReduce(const uint8_t* source, int64_t sourceStride, int32_t channels, int32_t width, int32_t height,
               int32_t n, uint8_t* target)
{
    const int32_t area = n * n;
    // One sum per target byte of a row, so the source is read in row order. At n = 16 a sum
    // reaches at most 256 x 255 = 65280.
    std::vector<uint32_t> sums(size_t(width) * channels);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* row = source + (int64_t(y) * n + k) * sourceStride;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* block = row + int64_t(x) * n * channels;
                uint32_t* sum = &sums[size_t(x) * channels];
                for (int32_t l = 0; l < n; ++l)
                    for (int32_t c = 0; c < channels; ++c)
                        sum[c] += block[l * channels + c];
            }
        }
        uint8_t* out = target + int64_t(y) * width * channels;
        // The division truncates: 192 white samples of 256 give 48960 / 256 = 191. A block of
        // equal samples keeps its exact value.
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<uint8_t>(sums[i] / area);
    }
}

int32_t TGlyphCache::FindCachedFont(const TSmoothFontKey& font) const
{
    return slots_.Find([&](const TSmoothFontEntry& e) { return SameFontKey(e.Font, font); });
}

int64_t TGlyphCache::GlyphMemoryInUse() const
{
    int64_t total = 0;
    slots_.ForEach([&](const TSmoothFontEntry& e) {
        for (const TGlyphEntry& g : e.Glyphs)
            if (g.Rendered())
                total += int64_t(g.Width) * g.Height;
    });
    return total;
}

// The old entry stays in its slot until AddCachedFont puts the new one there, so the save still
// finds its glyphs.
int32_t TGlyphCache::EvictCachedFont()
{
    const int32_t victim = slots_.NextVictim();
    if (settings_.UseDiskCache) {
        // A failed save raises before anything changed: the victim stays.
        SaveFontToDiskCache(victim);
        TrimDiskCache();
    }
    return victim;
}

int32_t TGlyphCache::AddCachedFont(const TSmoothFontKey& font)
{
    const int64_t inUse = GlyphMemoryInUse();
    auto entry = std::make_unique<TSmoothFontEntry>();
    // The whole key is copied: a height that a point size cannot express (-14 px is
    // 10.5 pt) would otherwise give the entry another key than the caller's, and the
    // font would be added again on every call.
    entry->Font = font;
    int32_t slot;
    // The count check keeps an empty cache from evicting. At most one font leaves per call,
    // however far the total is over the limit.
    if (slots_.Full() || (inUse > settings_.MemoryCacheSizeMax && slots_.Count() > 0))
        slot = slots_.ReplaceVictim(EvictCachedFont(), std::move(entry));
    else
        slot = slots_.Append(std::move(entry));
    if (settings_.UseDiskCache && DiskCacheHasFont(font))
        LoadFontFromDiskCache(slot);
    return slot;
}

int32_t TGlyphCache::EnsureFont(const TSmoothFontKey& font)
{
    const int32_t slot = FindCachedFont(font);
    return slot != 0 ? slot : AddCachedFont(font);
}

const TGlyphEntry& TGlyphCache::Glyph(int32_t slot, uint8_t code)
{
    TSmoothFontEntry* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: glyph cache slot");
    if (!entry->Glyphs[code].Rendered())
        RenderGlyph(slot, code);
    return entry->Glyphs[code];
}

void TGlyphCache::RenderGlyph(int32_t slot, uint8_t code)
{
    TSmoothFontEntry* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: glyph cache slot");
    const TSmoothFontKey& key = entry->Font;

    const QFontMetrics normal(SmoothQFont(key, 1));
    const int32_t h = normal.height();
    // The factor must be known before the large font can be measured, so the width is estimated at
    // normal size with 2 pixels to spare.
    const int32_t guessWidth = std::max(normal.horizontalAdvance(GlyphCharacter(code)), 1) + 2;
    const int32_t n = GlyphFactor(h, guessWidth);

    const QFont big = SmoothQFont(key, n);
    const QFontMetrics metrics(big);
    const QString ch = GlyphCharacter(code);
    const int32_t wb = metrics.horizontalAdvance(ch);
    // Rounds up unless the excess is tiny: at n = 16 an advance of 162 gives 11.025 and so 11
    // pixels, 161 gives 10.96 and so 10.
    int32_t w = checked::Trunc(double(wb) / n + 0.9);
    // Room for the slant, half the width of an f: 64 wide at n = 16 gives 2 pixels.
    const int32_t overhang = (key.Style & TextStyleItalic) != 0
                                 ? checked::Round(double(metrics.horizontalAdvance(QLatin1Char('f'))) / n / 2)
                                 : 0;
    w += overhang;
    w = std::max(w, 0);

    TGlyphEntry& glyph = entry->Glyphs[code];
    // The extra byte keeps the allocation non-empty for a glyph of zero width, which still counts
    // as rendered.
    glyph.Data.reset(new uint8_t[size_t(w) * size_t(h) + 1]);
    if (w > 0 && h > 0) {
        QImage work(w * n, h * n, QImage::Format_Grayscale8);
        work.fill(255);
        QPainter painter(&work);
        // Without antialiasing the samples are pure black or white, so the box filter alone makes
        // the grey levels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(big);
        painter.setPen(Qt::black);
        if ((key.Style & TextStyleUnderline) != 0) {
            // A space at the right edge carries the underline to the end of the cell.
            const int32_t sx = w * n - metrics.horizontalAdvance(QLatin1Char(' ')) / 2;
            painter.drawText(sx, metrics.ascent(), QStringLiteral(" "));
        }
        painter.drawText(0, metrics.ascent(), ch);
        painter.end();
        BoxReduce(work.constBits(), work.bytesPerLine(), 1, w, h, n, glyph.Data.get());
    }
    // Set last, because Rendered() goes by the sizes and must not accept a new glyph before its
    // data is filled.
    glyph.Width = w;
    glyph.Height = h;
    glyph.Overhang = overhang;
}

TGlyphCache& SmoothGlyphCache() { return GraphicsModule().GlyphCache(); }

// --- disk cache ---

QString TGlyphCache::DiskCacheStem(const TSmoothFontKey& font) const
{
    const std::string fields = std::to_string(font.Style) + "_" + std::to_string(font.Pitch) + "_" +
                               std::to_string(font.Size) + "_" + std::to_string(font.Height);
    return FontCacheStem(settings_.DiskCacheDirectory, fields, font.Name);
}

bool TGlyphCache::DiskCacheHasFont(const TSmoothFontKey& font) const
{
    const QString header = DiskCacheStem(font) + QStringLiteral(".Hdr");
    if (!QFileInfo(header).isFile())
        return false;
    try {
        const TFontCacheHeader stored = DecodeFontCacheHeader(ReadCacheFile(header, kFontCacheHeaderSize), header);
        // The stored name has been through the header's encoding, so the wanted name takes the
        // same way; otherwise a name that the header changes would not match.
        TSmoothFontKey wanted = font;
        wanted.Name = win1252::ToUtf8(HeaderFontName(font.Name));
        return SameFontKey(stored.Font, wanted);
    } catch (const std::exception&) {
        return false;   // unreadable or damaged: rendered afresh and written again
    }
}

// The data file holds the rendered glyphs back to back in code order, without offsets. A size of
// -1 x -1 marks a code that has no bytes there and is rendered on demand after a load.
void TGlyphCache::SaveFontToDiskCache(int32_t slot)
{
    const TSmoothFontEntry* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: glyph cache slot");
    TFontCacheHeader header;
    header.Font = entry->Font;
    QByteArray data;
    for (size_t c = 0; c < 256; ++c) {
        const TGlyphEntry& g = entry->Glyphs[c];
        header.Widths[c] = g.Rendered() ? g.Width : -1;
        header.Heights[c] = g.Rendered() ? g.Height : -1;
        if (g.Rendered())
            data.append(reinterpret_cast<const char*>(g.Data.get()), qsizetype(g.Width) * g.Height);
    }
    const QString stem = DiskCacheStem(entry->Font);
    WriteCacheFile(stem + QStringLiteral(".Hdr"), EncodeFontCacheHeader(header));
    WriteCacheFile(stem + QStringLiteral(".Dat"), data);
}

void TGlyphCache::LoadFontFromDiskCache(int32_t slot)
{
    TSmoothFontEntry* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: glyph cache slot");
    const QString stem = DiskCacheStem(entry->Font);
    const QString headerPath = stem + QStringLiteral(".Hdr");
    const QString dataPath = stem + QStringLiteral(".Dat");
    const TFontCacheHeader header =
        DecodeFontCacheHeader(ReadCacheFile(headerPath, kFontCacheHeaderSize), headerPath);
    const int64_t need = GlyphDataSize(header.Widths, header.Heights, 1);
    // Asks for one byte more than needed, so that a file that is too long fails the size check as
    // a short one does.
    const QByteArray data = ReadCacheFile(dataPath, need + 1);
    if (data.size() != need)
        throw StreamError("font cache data does not match its header: " + dataPath.toStdString());
    // Parsed in full before the entry changes; glyphs from disk have no overhang.
    std::array<TGlyphEntry, 256> glyphs;
    int64_t at = 0;
    for (size_t c = 0; c < 256; ++c) {
        TGlyphEntry& g = glyphs[c];
        g.Width = header.Widths[c];
        g.Height = header.Heights[c];
        if (!g.Rendered())
            continue;
        const size_t bytes = size_t(g.Width) * size_t(g.Height);
        g.Data.reset(new uint8_t[bytes + 1]);
        std::copy_n(data.constData() + at, bytes, g.Data.get());
        at += int64_t(bytes);
    }
    entry->Glyphs = std::move(glyphs);
}

void TGlyphCache::TrimDiskCache()
{
    TrimFontCacheFolder(settings_.DiskCacheDirectory, kFontCacheHeaderSize, settings_.DiskCacheSizeMax);
}

// Slots count from 1. A save that throws ends the loop and leaves the later fonts unsaved.
void TGlyphCache::WriteMemoryCacheToDiskCache()
{
    for (int32_t slot = 1; slot <= slots_.Count(); ++slot)
        SaveFontToDiskCache(slot);
}
