/*
 * Converts the font set on a canvas into a plain key that a cache can compare, and that key back
 * into a Qt font for drawing enlarged glyphs. FontKeyOf fills the key, SameFontKey decides whether
 * two keys match, and SmoothQFont takes its pixel size from FontKeyPixelSize. The last two
 * functions translate between Windows-1252 bytes and Unicode text.
 */
#include "core/graphics/SmoothFontKey.h"

#include <algorithm>
#include <cstdlib>

#include "core/graphics/Canvas.h"
#include "core/graphics/FontSubstitution.h"
#include "core/graphics/TextArt.h"
#include "base/Win1252.h"

bool SameFontKey(const TSmoothFontKey& a, const TSmoothFontKey& b)
{
    return a.Height == b.Height && a.Size == b.Size && a.Name == b.Name && a.Pitch == b.Pitch &&
           a.PixelsPerInch == b.PixelsPerInch && a.Style == b.Style;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    const int64_t p = int64_t(a) * b;
    const int64_t q = c;
    // Half the divisor is added to the magnitude and the sign goes back on last: for -10, 96, 72
    // this is (960 + 36) / 72 = 13, then -13.
    const int64_t half = std::abs(q) / 2;
    const bool negative = (p < 0) != (q < 0);
    const int64_t r = (std::abs(p) + half) / std::abs(q);
    return static_cast<int32_t>(negative ? -r : r);
}

TSmoothFontKey FontKeyOf(const TCanvas& canvas)
{
    const QFont& f = canvas.Font();
    TSmoothFontKey key;
    key.Name = f.family().toStdString();
    // A QFont holds either a pixel or a point size and reports -1 for the other, so the missing
    // one is derived at 96 dpi, the PixelsPerInch the key keeps by default: 16 pixels give Height
    // -16 and Size 12.
    if (f.pixelSize() > 0) {
        key.Height = -f.pixelSize();
        key.Size = MulDiv(f.pixelSize(), 72, 96);
    } else {
        key.Size = std::max(1, static_cast<int32_t>(f.pointSize()));
        key.Height = -MulDiv(key.Size, 96, 72);
    }
    key.Pitch = f.fixedPitch() ? fpFixed : fpDefault;
    key.Style = static_cast<uint8_t>((f.bold() ? TextStyleBold : 0) | (f.italic() ? TextStyleItalic : 0) |
                                     (f.underline() ? TextStyleUnderline : 0) |
                                     (f.strikeOut() ? TextStyleStrikeOut : 0));
    key.Color = canvas.FontColor();
    return key;
}

int32_t FontKeyPixelSize(const TSmoothFontKey& key)
{
    int64_t pixels;
    if (key.Height != 0)
        pixels = std::abs(int64_t(key.Height));
    else
        pixels = std::abs(int64_t(MulDiv(key.Size, key.PixelsPerInch > 0 ? key.PixelsPerInch : 96, 72)));
    return static_cast<int32_t>(std::clamp<int64_t>(pixels, 1, 1000000));
}

QFont SmoothQFont(const TSmoothFontKey& key, int32_t factor)
{
    QFont f(QString::fromStdString(SubstituteFontFamily(key.Name)));
    const int64_t pixels = int64_t(FontKeyPixelSize(key)) * std::max(1, factor);
    // The product is formed in 64 bits and capped at 2^24 before it is narrowed to int.
    f.setPixelSize(static_cast<int>(std::min<int64_t>(pixels, 1 << 24)));
    f.setBold((key.Style & TextStyleBold) != 0);
    f.setItalic((key.Style & TextStyleItalic) != 0);
    f.setUnderline((key.Style & TextStyleUnderline) != 0);
    f.setStrikeOut((key.Style & TextStyleStrikeOut) != 0);
    f.setFixedPitch(key.Pitch == fpFixed);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return f;
}

QString GlyphCharacter(uint8_t code)
{
    const char byte = static_cast<char>(code);
    return QString::fromStdString(win1252::ToUtf8(std::string_view(&byte, 1)));
}

std::string GlyphCodes(const std::string& utf8) { return win1252::FromUtf8(utf8); }
