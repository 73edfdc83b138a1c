/*
 * Holds the arithmetic behind the map size controls: the width to height ratio of an extract, the
 * limits of each side, the step from one side to the other, and the reading of typed numbers. A
 * ratio from ExtractRatio feeds MapSizeLimits, HeightOfWidth and WidthOfHeight, so all of them
 * must be given the same one. The functions keep no state; only KeepMapSizeInLimits changes the
 * record passed to it.
 */
#include "editor/MapSizeRules.h"

#include <QLocale>

#include <algorithm>
#include <limits>

#include "core/settings/MapSettingsRec.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"

double ExtractRatio(const TMapSettingsRec& s)
{
    const double lonSpan = s.Extract.LonMax - s.Extract.LonMin;
    const double latSpan = s.Extract.LatMax - s.Extract.LatMin;
    // An extract of 40 by 20 degrees gives 2 with square pixels and 1 with a pixel aspect of 2.
    return lonSpan / latSpan / s.PixelAspect;
}

TMapSizeLimits MapSizeLimits(bool fitToExtract, double r)
{
    TMapSizeLimits limits;
    if (!fitToExtract)
        return limits;
    // Limits one side so that the other stays in range as well. At ratio 2 the width must be at
    // least twice MapSideMin and the height at most half of MapSideMax; at 0.5 the two sides swap
    // roles.
    if (r > 1) {
        limits.MinWidth = checked::Round(MapSideMin * r);
        limits.MaxHeight = checked::Round(MapSideMax / r);
    } else {
        limits.MaxWidth = checked::Round(MapSideMax * r);
        limits.MinHeight = checked::Round(MapSideMin / r);
    }
    return limits;
}

void KeepMapSizeInLimits(TMapSettingsRec& s)
{
    // Negative margins count as 0, and 64 bits keep the sums from overflowing.
    const int64_t marginX = std::max(s.MarginX, 0), marginY = std::max(s.MarginY, 0);
    int64_t totalW = int64_t(s.MapWidth) + marginX, totalH = int64_t(s.MapHeight) + marginY;
    if (s.FitToExtract && !s.FixedSize && (totalW > MapSideMax || totalH > MapSideMax) && totalW > 0 &&
        totalH > 0) {
        // The smaller factor is used for both sides, so the proportions survive: a total twice
        // MapSideMax wide and exactly MapSideMax high is halved both ways.
        const double k = std::min(double(MapSideMax) / double(totalW), double(MapSideMax) / double(totalH));
        totalW = std::min<int64_t>(MapSideMax, checked::Round(double(totalW) * k));
        totalH = std::min<int64_t>(MapSideMax, checked::Round(double(totalH) * k));
    }
    // The map keeps at least a pixel beside margins that are recomputed afterwards anyway.
    const auto least = [](int64_t margin) { return std::min<int64_t>(std::max<int64_t>(MapSideMin, margin + 1), MapSideMax); };
    // The lower bound is itself capped at MapSideMax, because std::clamp requires that it not
    // exceed the upper one.
    totalW = std::clamp<int64_t>(totalW, least(marginX), MapSideMax);
    totalH = std::clamp<int64_t>(totalH, least(marginY), MapSideMax);
    s.MapWidth = int32_t(totalW - marginX);
    s.MapHeight = int32_t(totalH - marginY);
}

int32_t ClampMapSide(int32_t value, int32_t minimum, int32_t maximum)
{
    // The minimum is checked last, so it wins if the two limits ever cross.
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

// Rounding makes this inexact to reverse: at ratio 3 a width of 100 gives a height of 33, which
// gives back 99.
int32_t HeightOfWidth(int32_t width, double r) { return checked::Round(width / r); }
int32_t WidthOfHeight(int32_t height, double r) { return checked::Round(height * r); }

int32_t SizeTextValue(const QString& text)
{
    try {
        return ExtractDigitsAsInt(text.toStdString());
    } catch (const RangeError&) {
        // A number out of range counts as the largest int, which ClampMapSide then brings down to
        // the maximum.
        return std::numeric_limits<int32_t>::max();
    }
}

double PixelAspectOfText(const QString& text)
{
    const QString t = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(QString(t).replace(',', '.'), &ok);
    // v == v is false only for NaN, which std::clamp would let through. Unreadable text counts as
    // 0 and so ends up at PixelAspectMin.
    if (!ok || !(v == v))
        v = 0;
    return std::clamp(v, PixelAspectMin, PixelAspectMax);
}
