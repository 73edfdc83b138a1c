/*
 * Turns a film length, a plot size and a frame rate into round distances between axis labels and
 * ticks. TimeAxisSteps first finds the ideal seconds per label and then rounds them, to decimal
 * steps for films under 100 s and to clock-like ones from there on. The minor step follows from
 * the rounded label step, so the label step has to be set first.
 */
#include "studio/TimelineSteps.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The step of the first row whose bound x lies below, else the last step.
double FromTable(double x, std::initializer_list<std::pair<double, double>> rows, double otherwise)
{
    // Rows must come in ascending order of their bounds, because the first match wins. A value
    // equal to a bound falls to the next row.
    for (const auto& [below, step] : rows)
        if (x < below)
            return step;
    return otherwise;
}

} // namespace

void SplitDecimal(double x, double& mantissa, int32_t& exponent)
{
    if (!(x > 0) || !std::isfinite(x)) {
        mantissa = 0;
        exponent = 0;
        return;
    }
    const double l = std::log10(x);
    // Truncation goes toward zero, so values below 1 need the extra -1: 0.05 has log10 of about
    // -1.3, which becomes -2.3, then -2, and the mantissa is 5.
    exponent = int32_t(std::trunc(x >= 1 ? l : l - 1));
    mantissa = x / std::pow(10.0, exponent);
}

// 42 splits into 4.2 and 1 and becomes 50. Zero, negative and non-finite input has mantissa 0 and
// exponent 0 and so gives 1.
double RoundToNiceStep(double x)
{
    double m = 0;
    int32_t e = 0;
    SplitDecimal(x, m, e);
    const double unit = std::pow(10.0, e);
    return unit * FromTable(m, {{1.5, 1}, {3.5, 2}, {7, 5}}, 10);
}

double RoundToTimeStep(double x)
{
    return FromTable(x, {{1.5, 1}, {3.5, 2}, {7, 5}, {15, 10}, {25, 20}, {45, 30}, {90, 60}, {200, 120},
                         {450, 300}, {900, 600}},
                     1200);
}

double RoundToLongTimeStep(double x)
{
    if (x < 900)
        return RoundToTimeStep(x);
    return x < 1500 ? 1200 : 1800;
}

TTimeAxisSteps TimeAxisSteps(double durationSeconds, int32_t frameCount, double frameRate, int32_t plotWidth)
{
    const int32_t w = std::max(plotWidth, 0);
    const double pixelsPerFrame = double(w) / std::max(frameCount, 1);
    // Two intervals at least, which also keeps the division below valid for a plot of no width.
    const int32_t intervals = std::max(w / 100, 2);
    const double d = std::max(durationSeconds, 1.0);
    const double s = d / intervals;
    const double oneFrame = frameRate > 0 ? 1.0 / frameRate : 1.0;
    TTimeAxisSteps steps;
    if (d < 100) {
        // 60 s on 800 pixels make 8 intervals of 7.5 s, so labels stand every 10 s with ticks
        // every second.
        steps.LabelStep = std::max(1.0, RoundToNiceStep(s));
        // Single frames get ticks only where they lie at least 3 pixels apart.
        steps.MinorStep = steps.LabelStep <= 1.1 && pixelsPerFrame >= 3 ? oneFrame : 1;
    } else if (d < 1000) {
        steps.LabelStep = RoundToTimeStep(s);
        const double t = steps.LabelStep;
        if (t <= 1.1 && pixelsPerFrame >= 3)
            steps.MinorStep = oneFrame;
        else
            steps.MinorStep = FromTable(t, {{15, 1}, {30, 2}, {70, 5}, {150, 10}, {250, 20}, {450, 30}}, 60);
    } else {
        steps.LabelStep = RoundToLongTimeStep(s);
        const double t = steps.LabelStep;
        if (t <= 1.1 && pixelsPerFrame >= 3)
            steps.MinorStep = 1;
        else
            steps.MinorStep = FromTable(t, {{15, 1}, {30, 2}, {70, 5}, {150, 10}, {250, 20}, {450, 30}, {900, 60},
                                            {2000, 120}, {4500, 300}, {9000, 600}, {15000, 1200}},
                                        1800);
    }
    return steps;
}

TPercentAxisSteps PercentAxisSteps(int32_t plotHeight)
{
    if (plotHeight < 100)
        return {50, 10};
    if (plotHeight < 300)
        return {25, 5};
    return {10, 1};
}
