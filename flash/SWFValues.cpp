/*
 * Holds the small values that tags are made of: rectangles, colours, colour transforms and
 * matrices. Setters keep the values in order or in range and raise the Has flags that say which
 * parts are present. GetRec and SetRec move whole values to and from plain records. The flags
 * matter as much as the numbers, because a part whose flag is off may still hold an old value.
 */
#include "flash/SWFValues.h"

#include <algorithm>
#include <cmath>

void TSWFRect::SetRect(const TRect& r)
{
    XMin = r.Left;
    XMax = r.Right;
    YMin = r.Top;
    YMax = r.Bottom;
    Normalize(3);
}

void TSWFRect::SetRec(const TSWFRectRec& r)
{
    XMin = r.XMin;
    XMax = r.XMax;
    YMin = r.YMin;
    YMax = r.YMax;
    Normalize(3);
}

TRect TSWFRect::GetRect() const { return TRect{XMin, YMin, XMax, YMax}; }

TSWFRectRec TSWFRect::GetRec() const { return TSWFRectRec{XMin, XMax, YMin, YMax}; }

// Bit 1 of axes orders X and bit 2 orders Y, so 3 does both. XMin 100 with XMax 20 becomes 20 and
// 100.
void TSWFRect::Normalize(uint8_t axes)
{
    if ((axes & 1) && XMax < XMin)
        std::swap(XMin, XMax);
    if ((axes & 2) && YMax < YMin)
        std::swap(YMin, YMax);
}

void TSWFRGB::SetRGB(const TSWFRGBRec& color)
{
    R = color.R;
    G = color.G;
    B = color.B;
}

void TSWFRGB::Assign(const TSWFRGB& source) { SetRGB(source.GetRGB()); }

// A colour without alpha makes this one opaque, yet HasAlpha keeps its state, since SetA only ever
// raises it.
void TSWFRGBA::SetRGB(const TSWFRGBRec& color)
{
    TSWFRGB::SetRGB(color);
    SetA(255);
}

void TSWFRGBA::Assign(const TSWFRGB& source)
{
    // The runtime class of source decides: an RGBA source passed as TSWFRGB keeps its alpha, a
    // plain one gives 255.
    if (const auto* rgba = dynamic_cast<const TSWFRGBA*>(&source))
        SetRGBA(rgba->GetRGBA());
    else
        SetRGB(source.GetRGB());
}

void TSWFRGBA::SetA(uint8_t alpha)
{
    A = alpha;
    if (alpha != 255)
        HasAlpha = true;
}

// Dropping alpha also resets A, so no translucent value stays behind a cleared flag.
void TSWFRGBA::SetHasAlpha(bool value)
{
    HasAlpha = value;
    if (!value)
        A = 255;
}

// Red is in the lowest byte and alpha in the highest: 0x80FF0000 gives B 255 and A 128, with R and
// G 0.
void TSWFRGBA::SetRGBA(TSWFRGBA32 color)
{
    R = static_cast<uint8_t>(color);
    G = static_cast<uint8_t>(color >> 8);
    B = static_cast<uint8_t>(color >> 16);
    SetA(static_cast<uint8_t>(color >> 24));
}

namespace {
// Out-of-range terms are clamped, not refused: 300 is added as 255 and multiplied as 256, while -5
// is kept as an add term and becomes 0 as a multiplier.
int32_t AddTerm(int32_t v) { return std::clamp(v, -255, 255); }
int32_t MultTerm(int32_t v) { return std::clamp(v, 0, 256); }
} // namespace

void TSWFColorTransform::SetAddRed(int32_t v) { HasAddTerms = true; AddR = AddTerm(v); }
void TSWFColorTransform::SetAddGreen(int32_t v) { HasAddTerms = true; AddG = AddTerm(v); }
void TSWFColorTransform::SetAddBlue(int32_t v) { HasAddTerms = true; AddB = AddTerm(v); }
// HasAlpha is shared by both groups, so setting one alpha term makes GetRec deliver the other
// group's alpha as well when that group is present.
void TSWFColorTransform::SetAddAlpha(int32_t v) { HasAddTerms = true; HasAlpha = true; AddA = AddTerm(v); }
void TSWFColorTransform::SetMultRed(int32_t v) { HasMultTerms = true; MultR = MultTerm(v); }
void TSWFColorTransform::SetMultGreen(int32_t v) { HasMultTerms = true; MultG = MultTerm(v); }
void TSWFColorTransform::SetMultBlue(int32_t v) { HasMultTerms = true; MultB = MultTerm(v); }
void TSWFColorTransform::SetMultAlpha(int32_t v) { HasMultTerms = true; HasAlpha = true; MultA = MultTerm(v); }

TSWFColorTransformRec TSWFColorTransform::GetRec() const
{
    TSWFColorTransformRec r;
    r.HasAddTerms = HasAddTerms;
    r.HasMultTerms = HasMultTerms;
    r.HasAlpha = HasAlpha;
    // Groups that are switched off keep the record's initial values, whatever the fields still
    // hold.
    if (HasAddTerms) {
        r.AddR = static_cast<int16_t>(AddR);
        r.AddG = static_cast<int16_t>(AddG);
        r.AddB = static_cast<int16_t>(AddB);
        if (HasAlpha)
            r.AddA = static_cast<int16_t>(AddA);
    }
    if (HasMultTerms) {
        r.MultR = static_cast<int16_t>(MultR);
        r.MultG = static_cast<int16_t>(MultG);
        r.MultB = static_cast<int16_t>(MultB);
        if (HasAlpha)
            r.MultA = static_cast<int16_t>(MultA);
    }
    return r;
}

void TSWFColorTransform::SetRec(const TSWFColorTransformRec& r)
{
    // Set first, as it decides below whether the alpha terms are taken. A group absent from r only
    // loses its flag; its old numbers stay but GetRec leaves them out.
    HasAlpha = r.HasAlpha;
    if (r.HasAddTerms) {
        SetAddRed(r.AddR);
        SetAddGreen(r.AddG);
        SetAddBlue(r.AddB);
        if (HasAlpha)
            SetAddAlpha(r.AddA);
    } else {
        HasAddTerms = false;
    }
    if (r.HasMultTerms) {
        SetMultRed(r.MultR);
        SetMultGreen(r.MultG);
        SetMultBlue(r.MultB);
        if (HasAlpha)
            SetMultAlpha(r.MultA);
    } else {
        HasMultTerms = false;
    }
}

// HasScale covers both axes, so setting one alone also brings the other's current value into use;
// SetScale sets the pair. The skew setters share HasRotate in the same way.
void TSWFMatrix::SetScaleX(float v) { ScaleX = SingleToFixed(v); HasScale = true; }
void TSWFMatrix::SetScaleY(float v) { ScaleY = SingleToFixed(v); HasScale = true; }
void TSWFMatrix::SetScale(float x, float y) { SetScaleX(x); SetScaleY(y); }
void TSWFMatrix::SetRotateSkew0(float v) { RotateSkew0 = SingleToFixed(v); HasRotate = true; }
void TSWFMatrix::SetRotateSkew1(float v) { RotateSkew1 = SingleToFixed(v); HasRotate = true; }

void TSWFMatrix::SetTranslate(int32_t x, int32_t y)
{
    TranslateX = x;
    TranslateY = y;
}

void TSWFMatrix::SetRotate(float angle)
{
    const double r = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    // Combines the rotation with what the matrix already holds, a missing part counting as scale 1
    // or skew 0. All four values are read before the setters overwrite them. From scales 2 and 3
    // without skew, 90 degrees gives scales 0 and 0, RotateSkew1 3 and RotateSkew0 -2. A second
    // call turns further, and the translation stays.
    const float sx = HasScale ? GetScaleX() : 1.0f;
    const float sy = HasScale ? GetScaleY() : 1.0f;
    const float k0 = HasRotate ? GetRotateSkew0() : 0.0f;
    const float k1 = HasRotate ? GetRotateSkew1() : 0.0f;
    SetScaleX(c * sx + s * k0);
    SetScaleY(c * sy - s * k1);
    SetRotateSkew1(s * sy + c * k1);
    SetRotateSkew0(c * k0 - s * sx);
}

TSWFMatrixRec TSWFMatrix::GetRec() const
{
    return TSWFMatrixRec{HasScale, HasRotate, ScaleX, ScaleY, RotateSkew1, RotateSkew0, TranslateX, TranslateY};
}

// Copies the fixed-point numbers directly, with no rounding through float, and can clear flags
// that the single setters only raise.
void TSWFMatrix::SetRec(const TSWFMatrixRec& r)
{
    HasScale = r.HasScale;
    HasRotate = r.HasRotate;
    ScaleX = r.ScaleX;
    ScaleY = r.ScaleY;
    RotateSkew1 = r.RotateSkew1;
    RotateSkew0 = r.RotateSkew0;
    TranslateX = r.TranslateX;
    TranslateY = r.TranslateY;
}
