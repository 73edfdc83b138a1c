/*
 * Picks the next zoom from a fixed table and turns typed text into a percentage and back. The
 * functions keep no state; table steps are returned as they are, while computed or typed values
 * pass through ClampZoomPercent.
 */
#include "editor/ZoomSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"

int32_t ClampZoomPercent(int32_t percent) { return std::clamp(percent, MinZoomPercent, MaxZoomPercent); }

int32_t NextZoomUp(double currentPercent)
{
    // The table ascends, so the first larger entry is the nearest: 110 gives 150, and exactly 150
    // gives 200.
    for (int32_t step : ZoomStepPercents)
        if (step > currentPercent)
            return step;
    const double next = std::min(currentPercent * 1.5, double(MaxZoomPercent));
    return ClampZoomPercent(checked::Round(next));
}

int32_t NextZoomDown(double currentPercent)
{
    for (auto it = ZoomStepPercents.rbegin(); it != ZoomStepPercents.rend(); ++it)
        if (*it < currentPercent)
            return *it;
    const double next = std::clamp(currentPercent / 1.5, 0.0, double(MaxZoomPercent));
    return ClampZoomPercent(checked::Round(next));
}

int32_t ZoomTextToPercent(const std::string& text, int32_t previous)
{
    std::string s = RemovePercentSigns(text);
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return previous;
    const auto last = s.find_last_not_of(" \t");
    s = s.substr(first, last - first + 1);
    int64_t value = 0;
    const char* begin = s.data();
    // std::from_chars takes a minus but no plus, so a leading plus is skipped.
    if (*begin == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        return previous;
    // Clamped while still 64 bits wide, so 3000000000 becomes 10000 and not a wrapped number.
    return ClampZoomPercent(int32_t(std::clamp<int64_t>(value, MinZoomPercent, MaxZoomPercent)));
}

std::string PercentText(int32_t percent) { return std::to_string(percent) + "%"; }
