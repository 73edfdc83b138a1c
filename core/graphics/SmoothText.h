#pragma once
// Anti-aliased text on canvases through the glyph cache. A text is drawn by laying
// the cached coverage maps of its characters side by side and blending the canvas
// font colour through them onto the background: the brush colour when the brush is
// solid, else the canvas's own pixels. Measuring uses the same glyphs, so measured
// and drawn sizes agree. Texts are UTF-8; glyphs are looked up by their
// Windows-1252 byte. The canvas's current font is the font.
#include <cstdint>
#include <string>

#include "core/graphics/GlyphCache.h"

class TCanvas;

// Alignment 0: (x, y) is the top-left corner; 1: the top-right corner; 2: the
// centre; other values act as 0.
void DrawSmoothText(TCanvas& canvas, int32_t x, int32_t y, const std::string& text, uint8_t alignment = 0);
// Width: every character's Width less its Overhang, the last one's full Width; 0
// for an empty text.
int32_t SmoothTextWidth(TCanvas& canvas, const std::string& text);
// Height: the rounded mean of the characters' Heights ("X" for an empty text).
int32_t SmoothTextHeight(TCanvas& canvas, const std::string& text);

// The same on a chosen cache (tests use fresh ones).
void DrawSmoothTextWith(TGlyphCache& cache, TCanvas& canvas, int32_t x, int32_t y, const std::string& text,
                        uint8_t alignment);
int32_t SmoothTextWidthWith(TGlyphCache& cache, TCanvas& canvas, const std::string& text);
int32_t SmoothTextHeightWith(TGlyphCache& cache, TCanvas& canvas, const std::string& text);

// The published face of the glyph cache: its four settings and some fill
// operations. Creating one switches the disk cache on (as the platform's stored
// settings would then switch it off again: call SetUseDiskCache(false) after);
// destroying one saves every cached font and trims the folder when the disk cache
// is on. The cache itself outlives the manager.
class TSmoothFontManager {
public:
    explicit TSmoothFontManager(TGlyphCache& cache = SmoothGlyphCache());
    ~TSmoothFontManager();
    TSmoothFontManager(const TSmoothFontManager&) = delete;
    TSmoothFontManager& operator=(const TSmoothFontManager&) = delete;

    int32_t MemoryCacheSizeMax() const { return cache_.Settings().MemoryCacheSizeMax; }
    void SetMemoryCacheSizeMax(int32_t v) { cache_.Settings().MemoryCacheSizeMax = v; }
    int32_t DiskCacheSizeMax() const { return cache_.Settings().DiskCacheSizeMax; }
    void SetDiskCacheSizeMax(int32_t v) { cache_.Settings().DiskCacheSizeMax = v; }
    QString DiskCacheDirectory() const { return cache_.Settings().DiskCacheDirectory; }
    void SetDiskCacheDirectory(const QString& v) { cache_.Settings().DiskCacheDirectory = v; }
    bool UseDiskCache() const { return cache_.Settings().UseDiskCache; }
    void SetUseDiskCache(bool v) { cache_.Settings().UseDiskCache = v; }

    void FillMemoryCacheChar(const TSmoothFontKey& font, uint8_t code);
    void FillMemoryCacheString(const TSmoothFontKey& font, const std::string& text);
    // Codes 32 to 122.
    void FillMemoryCacheAlphaNumeric(const TSmoothFontKey& font);
    void WriteMemoryCacheToDiskCache() { cache_.WriteMemoryCacheToDiskCache(); }

private:
    TGlyphCache& cache_;
};
