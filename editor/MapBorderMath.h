#pragma once
// The arithmetic of the extract borders dialog, apart from its controls.
//
// A border is held in the extract's own coordinates (degrees relative to the
// rotation; projected degrees for the projections that are not rectangular) and
// shown as the geographic coordinate where it crosses the extract's centre line.
// A step of one degree, minute or second of that geographic coordinate is turned
// into a step of the border's own value by a few rounds of refinement through
// the inverse projection. All conversions use the extract the dialog opened with.
#include <cstdint>

#include "core/settings/MapSettingsRec.h"

// Borders in the dialog's order; latitude is positive to the south, so north is
// the extract's latitude minimum.
enum class TBorder : int32_t { North = 0, South = 1, East = 2, West = 3 };

constexpr bool IsLongitudeBorder(TBorder b) { return b == TBorder::East || b == TBorder::West; }

// The four border values, indexed by TBorder.
struct TBorderValues {
    double Value[4] = {0, 0, 0, 0};
    double& operator[](TBorder b) { return Value[static_cast<int32_t>(b)]; }
    double operator[](TBorder b) const { return Value[static_cast<int32_t>(b)]; }
};

// The borders of the record's extract.
TBorderValues BordersOfExtract(const TMapSettingsRec& settings);

// The geographic coordinate of a border value on the extract's centre line,
// before clamping and rotation (what the step refinement compares).
double BorderCentreLineCoordinate(const TMapSettingsRec& settings, TBorder border, double value);
// The coordinate shown: clamped to the world, the rotation added (longitudes
// wrapped into -180..180, latitudes folded over the poles).
double BorderShownCoordinate(const TMapSettingsRec& settings, TBorder border, double value);
// "steWest"/"steEast" or "steNorth"/"steSouth" for a shown coordinate g of a
// border with value v (a longitude of exactly 0 is west when v > 0).
const char* BorderHemisphereKey(TBorder border, double shown, double value);

// The step of the border's own value that moves its shown coordinate by step
// degrees (positive: up or right arrow, which is north for the latitude borders).
// 0 when the step cannot be converted.
double FindProjectedStep(const TMapSettingsRec& settings, TBorder border, double value, double step);
// value + q, kept within the poles (not for the azimuthal projections, where the
// borders are projected degrees) and within the projection's range.
double ApplyBorderStep(const TMapSettingsRec& settings, TBorder border, double value, double q);
// The stepped border kept at least 1 % away from its opposite: the latitude
// borders by 1 % of the opened extract's longitude span, the longitude borders by
// 1 % of its latitude span.
void KeepBorderGaps(const TMapSettingsRec& settings, TBorder border, TBorderValues& values);

struct TBorderSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

constexpr int32_t BorderSizeMin = 20;
constexpr int32_t BorderSizeMax = 10000;

// Pixels per degree of a size over borders: the geometric mean of both directions.
double BorderScale(const TBorderSize& size, const TBorderValues& values);
// |latitude span / longitude span| of the borders.
double BorderAspect(const TBorderValues& values);
// A size edit set to n (its digits plus delta): with raiseToMinimum at least 20
// and, when the other side would be below 20, raised until it is not; with
// lowerToMaximum at most 10000 and lowered likewise. The other side follows
// BorderAspect. width tells which edit was changed.
TBorderSize SizeEditChanged(bool width, int32_t n, double aspect, bool raiseToMinimum, bool lowerToMaximum);
// The size of a map that follows its extract after a border moved, at the scale
// the dialog keeps, held within 20..10000 with the other side following (held
// tells whether a limit was reached).
TBorderSize SizeFromBorders(const TBorderValues& values, double scale, double pixelAspect, bool* held = nullptr);
