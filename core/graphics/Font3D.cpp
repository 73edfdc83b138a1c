/*
 * Holds the settings of a 3D text style and passes word of changes upward through OnChange
 * callbacks. The border, gradient and shadow parts call their own OnChange, which the owning
 * TFont3D points at its own Changed, so one listener on the style hears of edits to its parts too.
 * Setters stay silent when the value is unchanged, while the parts' Assign methods notify even
 * when nothing differs.
 */
#include "core/graphics/Font3D.h"

#include "base/RangeError.h"

// The parts' setters: store, and notify when the value differs.
#define ORMELIND_SETTER(Class, Name, Type, field)                                                  \
    void Class::Set##Name(Type v)                                                                  \
    {                                                                                              \
        if (field == v)                                                                            \
            return;                                                                                \
        field = v;                                                                                 \
        Changed();                                                                                 \
    }

// These setters store what they are given without a range check; setting the height of a new
// border to 1.0 notifies nobody, since it is 1.0 already.
ORMELIND_SETTER(TSmoothFontBorder, Color, TColor, color_)
ORMELIND_SETTER(TSmoothFontBorder, Height, double, height_)
ORMELIND_SETTER(TSmoothFontBorder, EffectColor, double, effectColor_)
ORMELIND_SETTER(TSmoothFontGradient, Active, bool, active_)
ORMELIND_SETTER(TSmoothFontGradient, Kind, TSmoothFontGradientKind, kind_)
ORMELIND_SETTER(TSmoothFontGradient, BeginColor, TColor, begin_)
ORMELIND_SETTER(TSmoothFontGradient, EndColor, TColor, end_)
ORMELIND_SETTER(TSmoothFontShadow, Color, uint8_t, color_)
ORMELIND_SETTER(TSmoothFontShadow, Style, TSmoothFontShadowStyle, style_)
ORMELIND_SETTER(TFont3D, Altitude, double, altitude_)
ORMELIND_SETTER(TFont3D, Antialiasing, bool, antialiasing_)
ORMELIND_SETTER(TFont3D, CharacterMargin, int32_t, characterMargin_)
ORMELIND_SETTER(TFont3D, FrontColor, TColor, frontColor_)
ORMELIND_SETTER(TFont3D, Site, TSmoothFontSite, site_)

#undef ORMELIND_SETTER

void TSmoothFontBorder::Assign(const TSmoothFontBorder& other)
{
    color_ = other.color_;
    height_ = other.height_;
    effectColor_ = other.effectColor_;
    Changed();
}

void TSmoothFontGradient::Assign(const TSmoothFontGradient& other)
{
    active_ = other.active_;
    kind_ = other.kind_;
    begin_ = other.begin_;
    end_ = other.end_;
    Changed();
}

void TSmoothFontShadow::Assign(const TSmoothFontShadow& other)
{
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}

TFont3D::TFont3D() { ConnectParts(); }

// The lambdas keep this, which stays valid because a TFont3D cannot be copied. Replacing a part's
// OnChange elsewhere would cut the style off from that part's changes.
void TFont3D::ConnectParts()
{
    border_.OnChange = [this] { Changed(); };
    gradient_.OnChange = [this] { Changed(); };
    shadow_.OnChange = [this] { Changed(); };
}

void TFont3D::SetViewDirection(int32_t v)
{
    // Checked before anything is stored, so a refused value leaves the old one in place. 0 and 360
    // are both accepted and count as different values.
    if (v < 0 || v > 360)
        throw RangeError("range check error: view direction");
    if (viewDirection_ == v)
        return;
    viewDirection_ = v;
    Changed();
}

void TFont3D::SetBitmap(const QImage& v)
{
    // A deep copy, so later painting on the caller's image cannot alter the style without a
    // notification.
    bitmap_ = v.copy();
    Changed();
}

void TFont3D::Assign(const TFont3D& other)
{
    if (&other == this)
        return;
    // Each part's Assign below ends in this style's Changed, which does nothing while OnChange is
    // empty; the listener must be back before the final Changed.
    const auto notify = OnChange;
    OnChange = nullptr;   // one notification for the whole copy
    altitude_ = other.altitude_;
    antialiasing_ = other.antialiasing_;
    bitmap_ = other.bitmap_.copy();
    border_.Assign(other.border_);
    characterMargin_ = other.characterMargin_;
    frontColor_ = other.frontColor_;
    gradient_.Assign(other.gradient_);
    shadow_.Assign(other.shadow_);
    site_ = other.site_;
    viewDirection_ = other.viewDirection_;
    Lift = other.Lift;
    OnChange = notify;
    Changed();
}
