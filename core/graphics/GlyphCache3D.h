#pragma once
// The 3D glyph cache: every character of a font and 3D style rendered once, at N
// times its size, into a cell with three coverage channels (shadow, extrusion,
// face) and kept. The slots, eviction, size limit and disk cache work as in the
// plain glyph cache, with settings of their own; the key adds the 3D part of the
// style (altitude and border height to hundredths, shadow darkness and style,
// site, view direction, antialiasing). Colours are applied when drawing.
#include <array>
#include <cstdint>
#include <memory>

#include "core/graphics/Font3D.h"
#include "core/graphics/FontDiskCache.h"
#include "core/graphics/GlyphCache.h"

struct TGlyphEntry3D {
    std::unique_ptr<uint8_t[]> Data;   // Width x Height x 3 bytes: shadow, extrusion, face (0 none .. 255 full)
    int32_t Height = -1;
    int32_t Width = -1;
    bool Rendered() const { return Width >= 0 && Height >= 0; }
};

// The 3D part of the key.
struct TFont3DKey {
    int32_t Altitude100 = 0;       // Round(Altitude x 100)
    int32_t BorderHeight100 = 0;   // Round(Border.Height x 100)
    uint8_t ShadowColor = 0;
    TSmoothFontShadowStyle ShadowStyle = TSmoothFontShadowStyle::sfssNone;
    TSmoothFontSite Site = TSmoothFontSite::sfpFlying;
    int32_t ViewDirection = 0;
    bool Antialiasing = false;
    bool operator==(const TFont3DKey&) const = default;
};

// Altitude and border height as rendering uses them: values beyond +-1000 pixels
// are cut to that, not-a-number and infinities count as the defaults (3 and 1).
double Bounded3DAltitude(double altitude);
double Bounded3DBorderHeight(double height);
TFont3DKey Font3DKeyOf(const TFont3D& style);

struct TSmoothFontEntry3D {
    TSmoothFontKey Font;
    TFont3DKey Style;
    int32_t Lift = 0;
    std::array<TGlyphEntry3D, 256> Glyphs;
};

// The displacement of length a (already in N-fold pixels, rounded) in the view
// direction vd (0..359): round a square, its larger component always a.
void ViewVector(int32_t vd, int32_t a, int32_t& dx, int32_t& dy);

class TGlyphCache3D {
public:
    TGlyphCache3D() { settings_.DiskCacheDirectory = QStringLiteral("FontCache3D"); }
    TGlyphCacheSettings& Settings() { return settings_; }
    const TGlyphCacheSettings& Settings() const { return settings_; }

    // The lookups copy the entry's Lift into the caller's style.
    bool IsFontCached3D(const TSmoothFontKey& font, TFont3D& style) const { return FindCachedFont3D(font, style) != 0; }
    int32_t FindCachedFont3D(const TSmoothFontKey& font, TFont3D& style) const;
    int32_t AddCachedFont3D(const TSmoothFontKey& font, TFont3D& style);
    int32_t EvictCachedFont3D();
    int64_t GlyphMemoryInUse3D() const;
    void Render3DGlyph(TFont3D& style, int32_t slot, uint8_t code);

    int32_t EnsureFont3D(const TSmoothFontKey& font, TFont3D& style);
    const TGlyphEntry3D& Glyph(TFont3D& style, int32_t slot, uint8_t code);
    TSmoothFontEntry3D* Entry(int32_t slot) const { return slots_.At(slot); }
    int32_t CachedFontCount() const { return slots_.Count(); }

    QString DiskCacheStem(const TSmoothFontKey& font, const TFont3DKey& style) const;
    void SaveFontToDiskCache3D(int32_t slot);
    void LoadFontFromDiskCache3D(int32_t slot);
    bool DiskCacheHasFont3D(const TSmoothFontKey& font, const TFont3DKey& style) const;
    void TrimDiskCache3D();
    void WriteMemoryCacheToDiskCache();

private:
    TGlyphCacheSettings settings_;
    TFontSlots<TSmoothFontEntry3D> slots_;
};

// The process-wide 3D cache (held by the graphics module).
TGlyphCache3D& SmoothGlyphCache3D();

// The 2188-byte header of the 3D disk cache.
constexpr int32_t kFontCacheHeader3DSize = 2188;
struct TFontCacheHeader3D {
    TFontCacheHeader Plain;
    TFont3DKey Style;
    int32_t Lift = 0;
};
QByteArray EncodeFontCacheHeader3D(const TFontCacheHeader3D& header);
TFontCacheHeader3D DecodeFontCacheHeader3D(const QByteArray& bytes, const QString& source);
