#pragma once
// How a text looks in 3D: a face, an extrusion ("border") of some depth seen from
// a view direction, and a sharp or diffuse shadow, for letters that fly above the
// ground, are raised from it or are engraved into it. Colours (face colour,
// gradient, texture, border colour) are applied when drawing; the rest, with the
// font, is the key of the 3D glyph cache.
//
// Every setter stores its value and notifies only when the value differs (the
// bitmap and the border assignment always notify); a change of a part notifies its
// TFont3D, whose OnChange a label uses to repaint.
#include <cstdint>
#include <functional>

#include <QImage>

#include "core/graphics/ColorHelpers.h"

enum class TSmoothFontSite : uint8_t { sfpFlying = 0, sfpLowered = 1, sfpRaised = 2 };
enum class TSmoothFontShadowStyle : uint8_t { sfssNone = 0, sfssDiffuse = 1, sfssSharp = 2 };
enum class TSmoothFontGradientKind : uint8_t { sfgkVertical = 0, sfgkHorizontal = 1 };

class TChangeNotifier {
public:
    std::function<void()> OnChange;

protected:
    void Changed() const
    {
        if (OnChange)
            OnChange();
    }
};

class TSmoothFontBorder : public TChangeNotifier {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    // Depth of the extrusion in pixels (also the shadow distance of raised and
    // lowered letters).
    double Height() const { return height_; }
    void SetHeight(double v);
    // A divisor deriving the border colour from textured or gradient faces; 0 or
    // less switches it off.
    double EffectColor() const { return effectColor_; }
    void SetEffectColor(double v);
    // Copies colour, height and effect colour, and notifies.
    void Assign(const TSmoothFontBorder& other);

private:
    TColor color_ = clGray;
    double height_ = 1.0;
    double effectColor_ = -1.0;
};

class TSmoothFontGradient : public TChangeNotifier {
public:
    bool Active() const { return active_; }
    void SetActive(bool v);
    TSmoothFontGradientKind Kind() const { return kind_; }
    void SetKind(TSmoothFontGradientKind v);
    TColor BeginColor() const { return begin_; }
    void SetBeginColor(TColor v);
    TColor EndColor() const { return end_; }
    void SetEndColor(TColor v);
    void Assign(const TSmoothFontGradient& other);

private:
    bool active_ = false;
    TSmoothFontGradientKind kind_ = TSmoothFontGradientKind::sfgkVertical;
    TColor begin_ = clBlack;
    TColor end_ = clWhite;
};

class TSmoothFontShadow : public TChangeNotifier {
public:
    // Darkness of a full shadow: 255 black, 0 invisible.
    uint8_t Color() const { return color_; }
    void SetColor(uint8_t v);
    TSmoothFontShadowStyle Style() const { return style_; }
    void SetStyle(TSmoothFontShadowStyle v);
    void Assign(const TSmoothFontShadow& other);

private:
    uint8_t color_ = 32;
    TSmoothFontShadowStyle style_ = TSmoothFontShadowStyle::sfssSharp;
};

class TFont3D : public TChangeNotifier {
public:
    TFont3D();
    TFont3D(const TFont3D&) = delete;
    TFont3D& operator=(const TFont3D&) = delete;
    // Copies every property (and Lift) of another style; the parts stay this
    // style's own objects.
    void Assign(const TFont3D& other);

    // Distance of the shadow behind the extrusion (flying letters), pixels.
    double Altitude() const { return altitude_; }
    void SetAltitude(double v);
    bool Antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool v);
    // Texture of the faces when not empty (copied in).
    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& v);
    TSmoothFontBorder& Border() { return border_; }
    const TSmoothFontBorder& Border() const { return border_; }
    void SetBorder(const TSmoothFontBorder& v) { border_.Assign(v); }
    // Extra pixels after every character.
    int32_t CharacterMargin() const { return characterMargin_; }
    void SetCharacterMargin(int32_t v);
    TColor FrontColor() const { return frontColor_; }
    void SetFrontColor(TColor v);
    TSmoothFontGradient& Gradient() { return gradient_; }
    const TSmoothFontGradient& Gradient() const { return gradient_; }
    TSmoothFontShadow& Shadow() { return shadow_; }
    const TSmoothFontShadow& Shadow() const { return shadow_; }
    TSmoothFontSite Site() const { return site_; }
    void SetSite(TSmoothFontSite v);
    // Degrees clockwise from up (0..360) in which extrusion and shadow extend.
    int32_t ViewDirection() const { return viewDirection_; }
    void SetViewDirection(int32_t v);

    // Minus the extra margin of a glyph cell, added to every advance; set by glyph
    // rendering and by every cache lookup.
    int32_t Lift = 0;

private:
    void ConnectParts();

    double altitude_ = 3.0;
    bool antialiasing_ = false;
    QImage bitmap_;
    TSmoothFontBorder border_;
    int32_t characterMargin_ = 0;
    TColor frontColor_ = clBlack;
    TSmoothFontGradient gradient_;
    TSmoothFontShadow shadow_;
    TSmoothFontSite site_ = TSmoothFontSite::sfpFlying;
    int32_t viewDirection_ = 135;
};
