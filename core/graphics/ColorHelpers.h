#pragma once
// Colours of the map settings and the drawing helpers. `TRGBRec` keeps three
// integer channels that may leave 0..255 while colours are mixed; `TColor` is the
// stored colour value 0x00BBGGRR (red in the low byte), negative for system colours.
#include <cstddef>
#include <cstdint>

#include <QColor>
#include <QRgb>

using TColor = int32_t;

struct TRGBRec {
    int32_t R;
    int32_t G;
    int32_t B;
};
static_assert(sizeof(TRGBRec) == 12);
static_assert(offsetof(TRGBRec, R) == 0 && offsetof(TRGBRec, G) == 4 && offsetof(TRGBRec, B) == 8);

struct TRGBBytes {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
};
static_assert(sizeof(TRGBBytes) == 3);

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;

void ColorToRGBRec(TColor colour, TRGBRec& rec);
TRGBRec ColorToRGBRec(TColor colour);
// Joins the channels without clamping; raises RangeError when the sum leaves 32 bits.
TColor RGBRecToColor(const TRGBRec& rec);
void ClearRGBRec(TRGBRec& rec);
void ColorToRGBBytes(TColor colour, TRGBBytes& bytes);
void MakeRGBRec(int32_t r, int32_t g, int32_t b, TRGBRec& rec);
TRGBRec MakeRGBRec(int32_t r, int32_t g, int32_t b);
void MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b, TRGBBytes& bytes);
void ClampRGBRec(TRGBRec& rec);
bool SameRGBRec(const TRGBRec& a, const TRGBRec& b);
// |dR| + |dG| + |dB| <= distance.
bool RGBRecWithin(const TRGBRec& a, const TRGBRec& b, int32_t distance);
void InterpolateRGBRec(const TRGBRec& from, const TRGBRec& to, TRGBRec& rec, double t);
void MixRGBRec(const TRGBRec& a, const TRGBRec& b, TRGBRec& rec, double w);
TColor MixColorWithRGB(TColor colour, const TRGBRec& rec, double w);
TColor ScaleColor(TColor colour, double factor);

// Conversions between stored colours and Qt's 0xAARRGGBB. A system colour (negative)
// is resolved through the fixed scheme first; the alpha of the Qt value is opaque.
QRgb TColorToQRgb(TColor colour);
TColor QRgbToTColor(QRgb rgb);
inline QColor TColorToQColor(TColor colour) { return QColor::fromRgb(TColorToQRgb(colour)); }
