#pragma once
// The number rules of the float spin edit (TBMSpinEdit), as pure functions so the
// dialogs and tests share them.
//
// Formatting: precision -1 is the general format with 4 significant digits (fixed
// point while the number has at most 4 digits before the separator and is at least
// 0.00001, else "1.235E4"; trailing zeros dropped); precision 0..6 is fixed point
// with that many decimals. A unit follows after one blank ("55 %").
//
// Parsing: with a unit, the number is the text before the unit when the unit starts
// at the third character or later, else the text before the first blank from the
// second character on. An empty text or "-" is 0. Blanks are removed and every
// other character that is no digit, "-" or the separator becomes the separator; a
// separator at either end gets a "0" beside it ("12a" reads 12). What is then no
// number ("12ab" has two separators) is unreadable.
#include <cstdint>
#include <optional>
#include <string>

namespace spinedit {

// Precision limited to -1..6.
int32_t ClampPrecision(int32_t precision);

// separator: the decimal separator (the user's locale's in the control).
std::string FormatValue(double value, int32_t precision, const std::string& unit, char separator = '.');
std::optional<double> ParseValue(const std::string& text, const std::string& unit, char separator = '.');

// The value limited to min..max; no limit when min equals max.
double LimitValue(double value, double minValue, double maxValue);

// The up and down buttons and arrow keys.
double StepUp(double value, double increment, double maxValue);
double StepDown(double value, double increment, double minValue);

// Multiples of step when step is above 0 (ties to even); the value as it is otherwise.
double RoundToIncrement(double value, double step);

// The gauge's range: GaugeMinValue..GaugeMaxValue unless both are 0.
struct TGaugeRange {
    double Start;
    double End;
    double Length() const { return End - Start; }
};
TGaugeRange GaugeRange(double gaugeMin, double gaugeMax, double minValue, double maxValue);

// The value for a mouse x position on a gauge of the given width (dragging);
// nullopt when the range is empty.
std::optional<double> GaugeValueAt(int32_t x, int32_t gaugeWidth, const TGaugeRange& range, double incrementGauge);

// The bar's end pixel for a value on a gauge of the width.
int32_t GaugeBarEnd(double value, int32_t width, const TGaugeRange& range);
// The centre's pixel (the bar grows from there when the centre is inside the range).
int32_t GaugeCentrePixel(double centre, int32_t width, const TGaugeRange& range);
bool CentreInside(double centre, const TGaugeRange& range);

// The bar colour blends from begin to end by t / 256 per channel (0xRRGGBB values).
uint32_t GaugeColour(double value, const TGaugeRange& range, double centre, uint32_t begin, uint32_t end);

// The pop-up track bar: its position 0..1000 for a value (vertical: from the bottom),
// and the value for a position.
int32_t TrackPosition(double value, const TGaugeRange& range, bool vertical);
double TrackValue(int32_t position, double minValue, double maxValue, bool vertical, double incrementGauge);

} // namespace spinedit
