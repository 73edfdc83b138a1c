#pragma once
// Pure numeric and geometric helpers of the map core. Their guards (NonZero,
// SafeSqrt) decide what the projections do at poles and singular points.
#include <cmath>
#include <cstdint>

#include "core/settings/GeoBounds.h"

constexpr double Pi = 3.1415926535897932385;

// The small guards and angle helpers are inline: the projections call them for
// every map pixel.
inline double NonZero(double x) { return x == 0.0 ? 1e-100 : x; }
inline double MaxFloat(double a, double b) { return a > b ? a : b; }
inline double SafeSqrt(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }
inline double Square(double x) { return x * x; }
inline double DegToRad(double x) { return x * Pi / 180.0; }
inline double RadToDeg(double x) { return x * 180.0 / Pi; }
inline double SinDeg(double x) { return std::sin(DegToRad(x)); }
inline double CosDeg(double x) { return std::cos(DegToRad(x)); }
inline double TanRad(double x) { return std::sin(x) / std::cos(x); }
inline double TanDeg(double x) { return TanRad(DegToRad(x)); }
inline double ArcTanDeg(double y) { return RadToDeg(std::atan(y)); }
inline double ArcSinDeg(double x) { return ArcTanDeg(x / NonZero(SafeSqrt(1.0 - x * x))); }
inline int32_t SignOf(double x) { return x >= 0.0 ? 1 : -1; }
inline double ArcCosDeg(double x)
{
    // At x = -1 the root vanishes and the quotient is -0, whose arc tangent would
    // not be negative; the angle there (and beyond, where the root is clamped) is 180.
    if (x <= -1.0)
        return 180.0;
    const double a = ArcTanDeg(SafeSqrt(1.0 - x * x) / NonZero(x));
    return a < 0.0 ? a + 180.0 : a;
}

double SafeDivide(double a, double b);
int32_t MaxOf3(int32_t a, int32_t b, int32_t c);
double Hypot(double a, double b);
int32_t SignOfFlag(bool flag);
double WrapLongitude(double x);
double WrapLatitude(double x);

// An integer rectangle: x min, x max, y min, y max.
struct TIntRectRec {
    int32_t XMin;
    int32_t XMax;
    int32_t YMin;
    int32_t YMax;
};

bool GeoBoundsOverlap(const TGeoBoundsRec& a, const TGeoBoundsRec& b);
bool GeoBoundsOverlapOneWay(const TGeoBoundsRec& a, const TGeoBoundsRec& b);
bool IntRectsOverlap(const TIntRectRec& a, const TIntRectRec& b);
TGeoBoundsRec IntersectGeoBounds(const TGeoBoundsRec& a, const TGeoBoundsRec& b);
TIntRectRec IntersectIntRects(const TIntRectRec& a, const TIntRectRec& b);
double GeoBoundsArea(const TGeoBoundsRec& a);

struct TDMSRec {
    int32_t Degrees;
    int32_t Minutes;
    int32_t Seconds;
};

// Degrees, minutes and seconds of |x|; callers add the hemisphere.
TDMSRec DegreesToDMS(double x);
double DMSToDegrees(const TDMSRec& r);

// Dialog list positions to stored levels.
uint8_t ToShadingLevel(int32_t index);
uint8_t ToDensityLevel(int32_t index);
double DensityDetailFactor(int32_t level);
uint8_t OppositeArrowKind(uint8_t kind);
