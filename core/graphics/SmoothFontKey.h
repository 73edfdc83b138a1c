#pragma once
// The font of smooth text as the glyph caches know it. Two fonts that agree in
// every key field share one cache entry whatever their colour, so one set of
// rendered glyphs serves every colour of a label.
//
// Size and Height keep the meaning they have on the platform the styles were made
// on: Size is in points; Height in pixels, negative for the character height (the
// em size, what a style's point size becomes: Height = -MulDiv(Size, 96, 72)) and
// positive for the cell height. Rendering takes the pixel size from Height when it
// is set, else from Size.
//
// Glyphs are drawn without antialiasing (smoothing comes from supersampling),
// without kerning and with one hinting choice, so that advances are whole pixels
// and measuring and drawing agree.
#include <cstdint>
#include <string>

#include <QFont>

#include "core/graphics/ColorHelpers.h"

class TCanvas;

enum : uint8_t {
    fpDefault = 0,
    fpVariable = 1,
    fpFixed = 2,
};

struct TSmoothFontKey {
    std::string Name;          // face family (case-sensitive)
    int32_t Size = 0;          // points
    int32_t Height = 0;        // pixels, see above
    uint8_t Pitch = fpDefault;
    int32_t PixelsPerInch = 96;
    uint8_t Style = 0;         // TextStyle* bits of TextArt.h
    TColor Color = clBlack;    // not part of the key
};

// Every key field equal (colour not compared).
bool SameFontKey(const TSmoothFontKey& a, const TSmoothFontKey& b);

// The key of the canvas's current font and font colour.
TSmoothFontKey FontKeyOf(const TCanvas& canvas);

// The em size in pixels the key draws at, at least 1.
int32_t FontKeyPixelSize(const TSmoothFontKey& key);

// The Qt font for drawing the key at factor times its size (aliased, no kerning,
// no hinting, substituted face).
QFont SmoothQFont(const TSmoothFontKey& key, int32_t factor);

// Windows MulDiv: a x b / c rounded half away from zero (c != 0).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The Unicode text of one Windows-1252 byte, and a UTF-8 text as Windows-1252
// bytes (characters outside the code page as '?'): glyphs are cached by byte code.
QString GlyphCharacter(uint8_t code);
std::string GlyphCodes(const std::string& utf8);
