/*
 * Turns numbers into the text of a spin edit and back, and maps values to gauge pixels, track bar
 * positions and colours. The functions keep no state, so the caller passes limits, unit and
 * separator with each call. Formatting builds the number with a "." and swaps the separator in at
 * the end; parsing checks the text with the separator and swaps the "." back before the
 * conversion. The gauge functions work on the range that GaugeRange picks and avoid dividing by
 * its length when that is not above 0.
 */
#include "platform/SpinEditText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace spinedit {
namespace {

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void UseSeparator(std::string& text, char separator)
{
    for (char& c : text)
        if (c == '.')
            c = separator;
}

// Four significant digits, the general way: fixed point for moderate numbers,
// scientific otherwise; no trailing zeros.
std::string General4(double value)
{
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    char buf[64];
    // Rounding first matters at the border: 9999.6 becomes "1.000e+04", so its exponent is 4 and
    // the result is "1E4", not "10000".
    std::snprintf(buf, sizeof buf, "%.3e", value);
    // The exponent after rounding to four digits decides the form.
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const double magnitude = std::fabs(value);
    std::string text;
    if (exponent < 4 && magnitude >= 0.00001) {
        // 3 - exponent decimals give four significant digits: 12.5 has exponent 1, prints as
        // "12.50" and ends as "12.5".
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 3 - exponent), value);
        text = buf;
        // Zeros are dropped only after a decimal point; without this test 1000 would shrink to
        // "1".
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text;
    }
    std::string mantissa(buf, std::strchr(buf, 'e'));
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + "E" + std::to_string(exponent);
}

} // namespace

int32_t ClampPrecision(int32_t precision) { return std::clamp(precision, -1, 6); }

std::string FormatValue(double value, int32_t precision, const std::string& unit, char separator)
{
    precision = ClampPrecision(precision);
    std::string text;
    if (precision < 0) {
        text = General4(value);
    } else {
        // Room for the largest double: a sign, 309 digits, the point and 6 decimals.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", precision, value);
        text = buf;
        // At precision 1, -0.04 prints as "-0.0" and becomes "0.0", while "-0.5" holds another
        // digit and keeps its sign.
        if (text == "-0" || text.rfind("-0.", 0) == 0) {
            // A negative value that shows as zero shows without its sign.
            if (text.find_first_not_of("-0.") == std::string::npos)
                text.erase(0, 1);
        }
    }
    // Done before the unit is added, so a "." inside the unit stays.
    UseSeparator(text, separator);
    if (!unit.empty())
        text += " " + unit;
    return text;
}

std::optional<double> ParseValue(const std::string& input, const std::string& unit, char separator)
{
    std::string text = input;
    if (!unit.empty()) {
        const size_t at = text.find(unit);
        // "12 %" has the unit at index 3 and is cut to "12". "5%" has it at index 1 and is not cut
        // here; its "%" becomes a separator below and "5.0" is read.
        if (at != std::string::npos && at >= 2) {
            text = Trim(text.substr(0, at));
        } else {
            const size_t blank = text.find(' ', 1);
            if (blank != std::string::npos)
                text = text.substr(0, blank);
        }
    }
    if (text.empty() || text == "-")
        return 0.0;
    std::string cleaned;
    for (char c : text) {
        if (c == ' ')
            continue;
        // Either decimal sign is accepted this way: with "." as separator, "1,5" turns into "1.5".
        const bool keep = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == separator;
        cleaned += keep ? c : separator;
    }
    if (cleaned.empty())
        return 0.0;
    // ".5" becomes "0.5". Only the very first character is looked at, so "-.5" gets no zero and is
    // unreadable.
    if (cleaned.front() == separator)
        cleaned.insert(0, "0");
    if (cleaned.back() == separator)
        cleaned += '0';
    // A number: an optional minus, digits, and at most one separator followed by digits.
    size_t i = 0;
    if (cleaned[i] == '-')
        ++i;
    const size_t digitsStart = i;
    while (i < cleaned.size() && std::isdigit(static_cast<unsigned char>(cleaned[i])))
        ++i;
    if (i == digitsStart)
        return std::nullopt;
    if (i < cleaned.size() && cleaned[i] == separator) {
        const size_t fractionStart = ++i;
        while (i < cleaned.size() && std::isdigit(static_cast<unsigned char>(cleaned[i])))
            ++i;
        if (i == fractionStart)
            return std::nullopt;
    }
    // The whole text must be used up: "1-2" stops at the minus and is unreadable.
    if (i != cleaned.size())
        return std::nullopt;
    std::string c = cleaned;
    for (char& ch : c)
        if (ch == separator)
            ch = '.';
    return std::strtod(c.c_str(), nullptr);
}

double LimitValue(double value, double minValue, double maxValue)
{
    if (minValue == maxValue)
        return value;
    // The limits may come in either order; std::clamp itself needs the lower one first.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

double StepUp(double value, double increment, double maxValue)
{
    // The last step is shortened to land on the limit: 9.5 plus 1 with a maximum of 10 gives 10.
    return value < maxValue - increment ? value + increment : maxValue;
}

double StepDown(double value, double increment, double minValue)
{
    return value > minValue + increment ? value - increment : minValue;
}

double RoundToIncrement(double value, double step)
{
    // Written as a negation so that a NaN step also leaves the value alone.
    if (!(step > 0))
        return value;
    return std::nearbyint(value / step) * step;
}

TGaugeRange GaugeRange(double gaugeMin, double gaugeMax, double minValue, double maxValue)
{
    if (gaugeMin == 0 && gaugeMax == 0)
        return {minValue, maxValue};
    return {gaugeMin, gaugeMax};
}

std::optional<double> GaugeValueAt(int32_t x, int32_t gaugeWidth, const TGaugeRange& range, double incrementGauge)
{
    if (!(range.Length() > 0) || gaugeWidth <= 2)
        return std::nullopt;
    // The gauge has a border of one pixel on each side, hence the 2. With width 102 and range
    // 0..50, x = 30 gives 15. An x outside the gauge gives a value outside the range, which the
    // caller has to limit.
    const double value = range.Start + range.Length() * x / (gaugeWidth - 2);
    return RoundToIncrement(value, incrementGauge);
}

int32_t GaugeBarEnd(double value, int32_t width, const TGaugeRange& range)
{
    const double length = range.Length() > 0 ? range.Length() : 100;
    // Start falls on pixel 1 and End on pixel width: with width 101 and range 0..100, the value 50
    // gives 51.
    const double v = std::nearbyint((value - range.Start) * (width - 1) / length + 1);
    // Tested before the cast, because converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0, double(width)));
}

int32_t GaugeCentrePixel(double centre, int32_t width, const TGaugeRange& range)
{
    const double length = range.Length() > 0 ? range.Length() : 100;
    // The same scale as GaugeBarEnd, so bar end and centre meet when value and centre are equal.
    const double v = std::nearbyint((width - 1) * (centre - range.Start) / length + 1);
    return static_cast<int32_t>(std::clamp(v, 0.0, double(width)));
}

bool CentreInside(double centre, const TGaugeRange& range) { return centre > range.Start && centre < range.End; }

uint32_t GaugeColour(double value, const TGaugeRange& range, double centre, uint32_t begin, uint32_t end)
{
    double t = 0;
    const double v = std::clamp(value, std::min(range.Start, range.End), std::max(range.Start, range.End));
    // The colour is begin at the centre and end at both ends of the range, each side scaled by its
    // own length. For -10..10 around 0, the value -5 gives t = 128, half way. CentreInside rules
    // out a division by 0 on either side.
    if (CentreInside(centre, range)) {
        if (v >= centre)
            t = (v - centre) * 256 / (range.End - centre);
        else
            t = (centre - v) * 256 / (centre - range.Start);
    } else if (range.Length() > 0) {
        t = (v - range.Start) * 256 / range.Length();
    }
    t = std::clamp(t, 0.0, 256.0);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (begin >> shift) & 0xFF;
        const double b = (end >> shift) & 0xFF;
        const double c = std::clamp(std::nearbyint(a + (b - a) * t / 256), 0.0, 255.0);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

int32_t TrackPosition(double value, const TGaugeRange& range, bool vertical)
{
    // In the range 0..10 the value 2.5 gives 250, or 750 when vertical.
    double p = range.Length() > 0 ? std::nearbyint((value - range.Start) * 1000 / range.Length()) : 0;
    p = std::clamp(std::isfinite(p) ? p : 0.0, 0.0, 1000.0);
    const int32_t position = static_cast<int32_t>(p);
    return vertical ? 1000 - position : position;
}

double TrackValue(int32_t position, double minValue, double maxValue, bool vertical, double incrementGauge)
{
    position = std::clamp(position, 0, 1000);
    if (vertical)
        position = 1000 - position;
    // Vertical position 250 counts as 750 here, so 0..10 gives 7.5; an increment of 1 then rounds
    // that to 8.
    return RoundToIncrement(minValue + (maxValue - minValue) * position / 1000.0, incrementGauge);
}

} // namespace spinedit
