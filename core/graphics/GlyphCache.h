#pragma once
// The glyph cache of smooth text: every character of a font is drawn once, black
// on white at N times its size, reduced by a box filter to a coverage map and
// kept. Up to 1000 fonts of 256 byte codes (Windows-1252) each; fonts leave by
// round-robin eviction when every slot is taken or when the cached glyph data has
// grown past MemoryCacheSizeMax (checked only when a font is added, so the data
// may stay above the limit). The cache can also keep fonts on disk, one header
// and one data file per font; that stays off unless a caller switches it on.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QString>

#include "core/graphics/FontSlots.h"
#include "core/graphics/SmoothFontKey.h"

// One glyph. Width = Height = -1 marks a glyph not rendered yet (no data).
struct TGlyphEntry {
    std::unique_ptr<uint8_t[]> Data;   // Width x Height coverage bytes, rows top-down: 255 no ink, 0 full ink
    int32_t Height = -1;
    int32_t Width = -1;
    int32_t Overhang = 0;              // pixels the next glyph moves back onto this one (italic)
    bool Rendered() const { return Width >= 0 && Height >= 0; }
};

// One cached font (its key and its 256 glyphs).
struct TSmoothFontEntry {
    TSmoothFontKey Font;
    std::array<TGlyphEntry, 256> Glyphs;
};

struct TGlyphCacheSettings {
    int32_t MemoryCacheSizeMax = 1000000;
    int32_t DiskCacheSizeMax = 5000000;
    QString DiskCacheDirectory = QStringLiteral("FontCache");
    bool UseDiskCache = false;
};

class TGlyphCache {
public:
    TGlyphCacheSettings& Settings() { return settings_; }
    const TGlyphCacheSettings& Settings() const { return settings_; }

    bool IsFontCached(const TSmoothFontKey& font) const { return FindCachedFont(font) != 0; }
    // Slot (1-based) of the font's entry, 0 when it has none.
    int32_t FindCachedFont(const TSmoothFontKey& font) const;
    // A new entry for the font, in the first free slot or in place of an evicted
    // font; taken from the disk cache when that is on and holds the font.
    int32_t AddCachedFont(const TSmoothFontKey& font);
    // Frees the next font in round-robin order (saving it first when the disk cache
    // is on) and returns its slot, which the caller refills at once.
    int32_t EvictCachedFont();
    // Bytes of coverage data of every rendered glyph.
    int64_t GlyphMemoryInUse() const;
    void RenderGlyph(int32_t slot, uint8_t code);

    // The slot of the font, added when missing.
    int32_t EnsureFont(const TSmoothFontKey& font);
    // The glyph of a code in an occupied slot, rendered when needed.
    const TGlyphEntry& Glyph(int32_t slot, uint8_t code);
    TSmoothFontEntry* Entry(int32_t slot) const { return slots_.At(slot); }
    int32_t CachedFontCount() const { return slots_.Count(); }
    int32_t EvictionCursor() const { return slots_.Cursor(); }

    // The disk cache (files in Settings().DiskCacheDirectory).
    QString DiskCacheStem(const TSmoothFontKey& font) const;
    void SaveFontToDiskCache(int32_t slot);
    void LoadFontFromDiskCache(int32_t slot);
    bool DiskCacheHasFont(const TSmoothFontKey& font) const;
    void TrimDiskCache();
    // Saves every cached font, whatever UseDiskCache says, without trimming.
    void WriteMemoryCacheToDiskCache();

private:
    TGlyphCacheSettings settings_;
    TFontSlots<TSmoothFontEntry> slots_;
};

// The process-wide cache of smooth text (held by the graphics module).
TGlyphCache& SmoothGlyphCache();

// The supersampling factor of a glyph whose cell ("X") height at normal size is h:
// 16 up to 50 pixels, 8 up to 100, 4 above; then halved while the N-fold work
// raster of a cell of width x h would pass 16 million pixels.
int32_t GlyphFactor(int32_t cellHeight, int32_t width);
// Halves n (not below 1) while (width x n) x (height x n) exceeds 16 million pixels.
int32_t BoundWorkFactor(int32_t n, int64_t width, int64_t height);

// Box filter: each target sample is the integer sum of the n x n source samples of
// its block divided by n x n. Rows of channels bytes a pixel, source rows of
// sourceStride bytes, target rows packed (width x channels).
void BoxReduce(const uint8_t* source, int64_t sourceStride, int32_t channels, int32_t width, int32_t height,
               int32_t n, uint8_t* target);
