#pragma once
// The label and tick steps of the timeline's axes. The time axis chooses them
// from the film length, the plot width and the frame rate so that about one
// label falls on every 100 pixels, on round values of seconds or minutes; the
// percent axis from the plot height. All steps are in seconds (time) or
// percent; the major tick step of an axis always equals its label step.
#include <cstdint>

// x = mantissa x 10^exponent: the exponent is the integer part of log10 x for
// x >= 1 and of log10 x - 1 below 1 (so 0.1 gives the mantissa 10); both are
// 0 for x <= 0.
void SplitDecimal(double x, double& mantissa, int32_t& exponent);
// 1, 2, 5 or 10 times the power of ten of x.
double RoundToNiceStep(double x);
// Seconds to round times up to 20 minutes: 1, 2, 5, 10, 20, 30 s, 1, 2, 5, 10, 20 min.
double RoundToTimeStep(double x);
// The same up to 10 minutes, then 20 and 30 minutes.
double RoundToLongTimeStep(double x);

struct TTimeAxisSteps {
    double LabelStep = 1;  // labels and major ticks
    double MinorStep = 1;  // minor ticks
};

// durationSeconds: the film length; frameCount its frames (at least 1 is used);
// plotWidth the pixels between the percent axes.
TTimeAxisSteps TimeAxisSteps(double durationSeconds, int32_t frameCount, double frameRate, int32_t plotWidth);

struct TPercentAxisSteps {
    double LabelStep = 50;
    double MinorStep = 10;
};

// plotHeight: the pixels of the plot between the time axis and the top gap.
TPercentAxisSteps PercentAxisSteps(int32_t plotHeight);
