#pragma once
// The colour bar of the map type dialog's land and sea pages, apart from its
// controls: the bar is cut into one section per enabled gradient stop, each
// section shades from its stop's start limit to its end limit, an edit under
// every section boundary (and under both ends) shows and sets the limits there,
// and a click picks the stop under the mouse.
#include <cstdint>

#include "core/graphics/ColorHelpers.h"
#include "core/settings/MapSettingsRec.h"

struct TColorBarSection {
    int32_t X0 = 0;  // first and last column, both drawn
    int32_t X1 = 0;
};

// Section i (1..n) of a bar w pixels wide: from (i - 1) / n x w to i / n x w,
// both rounded (halves to even).
TColorBarSection ColorBarSection(int32_t width, int32_t n, int32_t i);
// The value drawn in column x of a section that runs from start to end (rounded).
int32_t ColorBarValue(double start, double end, int32_t x, const TColorBarSection& section);
// The stop (1..n) under column x.
int32_t ColorBarStopAt(int32_t x, int32_t width, int32_t n);
// Edit i of n + 1 (1..n + 1) under the bar: its left edge relative to the bar's,
// centred under the start of section i (the last one under the bar's end).
int32_t ColorBarEditLeft(int32_t width, int32_t n, int32_t i, int32_t editWidth);
// The limit shown by edit i: stop i's start, the last edit stop n's end (rounded).
int32_t ColorBarEditValue(const TColorStops& stops, int32_t n, int32_t i);
// A value typed into edit i: stop i's start limit (when i <= n) and stop i - 1's
// end limit (when i > 1), so the edit between two sections moves both.
void ApplyColorBarEdit(TColorStops& stops, int32_t n, int32_t i, int32_t value);
// Each channel + (position - 25), clamped to 0..255.
TRGBRec ShiftBrightness(int32_t position, const TRGBRec& colour);
// The text of a height or depth edit as a number (digits, a leading minus kept,
// 0 without digits; a number beyond the integers is held at their limit).
int32_t LimitEditValue(const std::string& text);
