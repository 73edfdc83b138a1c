#pragma once
// Pure numeric and geometric helpers of the map core. Their guards (NonZero,
// SafeSqrt) decide what the projections do at poles and singular points.
#include <cstdint>

#include "core/settings/GeoBounds.h"

constexpr double Pi = 3.1415926535897932385;

double NonZero(double x);
double SafeDivide(double a, double b);
int32_t MaxOf3(int32_t a, int32_t b, int32_t c);
double MaxFloat(double a, double b);
double SafeSqrt(double x);
double Square(double x);
double Hypot(double a, double b);
double DegToRad(double x);
double RadToDeg(double x);
double SinDeg(double x);
double CosDeg(double x);
double TanRad(double x);
double TanDeg(double x);
double ArcTanDeg(double y);
double ArcSinDeg(double x);
double ArcCosDeg(double x);
int32_t SignOf(double x);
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
