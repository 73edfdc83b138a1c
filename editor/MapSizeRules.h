#pragma once
// The arithmetic of the map size frame, apart from its controls: the limits of
// the width and height edits, clamping, one side following the other with the
// extract's proportions, and reading the size and pixel-aspect texts.
#include <QString>

#include <cstdint>

struct TMapSettingsRec;

constexpr int32_t MapSideMin = 10;
constexpr int32_t MapSideMax = 10000;
constexpr double PixelAspectMin = 0.01;
constexpr double PixelAspectMax = 100.0;

struct TMapSizeLimits {
    int32_t MinWidth = MapSideMin;
    int32_t MaxWidth = MapSideMax;
    int32_t MinHeight = MapSideMin;
    int32_t MaxHeight = MapSideMax;
};

// Width over height in pixels that the extract needs: its longitude span over its
// latitude span, over the pixel aspect ratio.
double ExtractRatio(const TMapSettingsRec& settings);
// 10..10000 on both sides; when the size follows the extract, the side that
// would break the other's range is narrowed, so the fitted size keeps its aspect
// inside 10..10000 on both sides (rounded, halves to even).
TMapSizeLimits MapSizeLimits(bool fitToExtract, double extractRatio);
// Down to the maximum first, then up to the minimum (the minimum wins when they cross).
int32_t ClampMapSide(int32_t value, int32_t minimum, int32_t maximum);
// Brings the map's size, margins included, into 10..10000 on both sides, whatever
// produced it: a map that follows the extract shrinks on both sides alike so it
// keeps its proportions, any other side is clamped on its own. The margins stay.
void KeepMapSizeInLimits(TMapSettingsRec& settings);
// The other side of a map that follows the extract (rounded, halves to even).
int32_t HeightOfWidth(int32_t width, double extractRatio);
int32_t WidthOfHeight(int32_t height, double extractRatio);
// The integer of the text's digits (0 without digits). A number too long for an
// integer counts as the largest one, which the limits then bring down.
int32_t SizeTextValue(const QString& text);
// The pixel-aspect text ("0" when empty) as a number, within 0.01..100. Both the
// locale's decimal separator and the point are read.
double PixelAspectOfText(const QString& text);
