#pragma once
// Measuring and drawing 3D text through the 3D glyph cache. Drawing lays the
// shadows of all glyphs first and darkens the background with them, then lays
// extrusion and face and paints them: the face in the front colour, a gradient or
// a tiled texture, the extrusion in the border colour or a colour derived from the
// face. The background is the canvas brush colour when the brush is solid, else the
// canvas's own pixels. The canvas's current font and the style together are the key.
#include <cstdint>
#include <string>

#include "core/graphics/GlyphCache3D.h"

class TCanvas;

// Alignment 0: (x, y) is the top-left corner; 1: the top-right corner; 2: the
// centre; other values act as 0.
void DrawSmoothText3D(TCanvas& canvas, int32_t x, int32_t y, const std::string& text, TFont3D& style,
                      uint8_t alignment = 0);
// Every character's Width + CharacterMargin, plus Lift between every two; 0 when empty.
int32_t SmoothTextWidth3D(TCanvas& canvas, const std::string& text, TFont3D& style);
// The rounded mean of the characters' Heights ("X" for an empty text).
int32_t SmoothTextHeight3D(TCanvas& canvas, const std::string& text, TFont3D& style);

void DrawSmoothText3DWith(TGlyphCache3D& cache, TCanvas& canvas, int32_t x, int32_t y, const std::string& text,
                          TFont3D& style, uint8_t alignment);
int32_t SmoothTextWidth3DWith(TGlyphCache3D& cache, TCanvas& canvas, const std::string& text, TFont3D& style);
int32_t SmoothTextHeight3DWith(TGlyphCache3D& cache, TCanvas& canvas, const std::string& text, TFont3D& style);

// The published face of the 3D cache (as TSmoothFontManager of the plain cache).
class TSmoothFontManager3D {
public:
    explicit TSmoothFontManager3D(TGlyphCache3D& cache = SmoothGlyphCache3D());
    ~TSmoothFontManager3D();
    TSmoothFontManager3D(const TSmoothFontManager3D&) = delete;
    TSmoothFontManager3D& operator=(const TSmoothFontManager3D&) = delete;

    TGlyphCacheSettings& Settings() { return cache_.Settings(); }
    void FillMemoryCacheChar(const TSmoothFontKey& font, TFont3D& style, uint8_t code);
    void FillMemoryCacheString(const TSmoothFontKey& font, TFont3D& style, const std::string& text);
    void FillMemoryCacheAlphaNumeric(const TSmoothFontKey& font, TFont3D& style);
    void WriteMemoryCacheToDiskCache() { cache_.WriteMemoryCacheToDiskCache(); }

private:
    TGlyphCache3D& cache_;
};
