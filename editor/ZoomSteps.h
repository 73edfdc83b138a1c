#pragma once
// The zoom steps of the editor's map view: the percentages of the zoom box, the
// next step up and down, and the zoom typed into the box.
#include <array>
#include <cstdint>
#include <string>

// The zoom range of the map view in percent.
inline constexpr int32_t MinZoomPercent = 1;
inline constexpr int32_t MaxZoomPercent = 10000;

// The fixed percentages of the zoom box (its entries from the fourth on).
inline constexpr std::array<int32_t, 16> ZoomStepPercents{5,   10,  15,  25,  33,  50,   75,   100,
                                                          150, 200, 300, 400, 600, 800, 1200, 1600};

int32_t ClampZoomPercent(int32_t percent);
// The first step above the zoom; past the last step the zoom x 1.5, rounded
// (halves to even), within the zoom range.
int32_t NextZoomUp(double currentPercent);
// The last step below the zoom; below the first the zoom / 1.5, rounded, at least 1.
int32_t NextZoomDown(double currentPercent);

// The percentage in a zoom box text: every "%" removed, blanks around it
// ignored. A text that is no whole number gives `previous`, so a typing slip
// keeps the zoom the map had.
int32_t ZoomTextToPercent(const std::string& text, int32_t previous = 100);
// "250%".
std::string PercentText(int32_t percent);
