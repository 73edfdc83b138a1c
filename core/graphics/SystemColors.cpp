#include "core/graphics/SystemColors.h"

#include <array>

namespace {

constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Index 25 has no colour of its own in the scheme.
constexpr std::array<TColor, 31> kScheme = {
    Rgb(200, 200, 200), // scroll bar
    Rgb(0, 0, 0),       // desktop background
    Rgb(153, 180, 209), // active caption
    Rgb(191, 205, 219), // inactive caption
    Rgb(240, 240, 240), // menu
    Rgb(255, 255, 255), // window
    Rgb(100, 100, 100), // window frame
    Rgb(0, 0, 0),       // menu text
    Rgb(0, 0, 0),       // window text
    Rgb(0, 0, 0),       // caption text
    Rgb(180, 180, 180), // active border
    Rgb(244, 247, 252), // inactive border
    Rgb(171, 171, 171), // application workspace
    Rgb(0, 120, 215),   // highlight
    Rgb(255, 255, 255), // highlight text
    Rgb(240, 240, 240), // button face
    Rgb(160, 160, 160), // button shadow
    Rgb(109, 109, 109), // grey text
    Rgb(0, 0, 0),       // button text
    Rgb(0, 0, 0),       // inactive caption text
    Rgb(255, 255, 255), // button highlight
    Rgb(105, 105, 105), // 3D dark shadow
    Rgb(227, 227, 227), // 3D light
    Rgb(0, 0, 0),       // info text
    Rgb(255, 255, 225), // info background
    Rgb(0, 0, 0),       // (none)
    Rgb(0, 102, 204),   // hot light
    Rgb(185, 209, 234), // gradient of the active caption
    Rgb(215, 228, 242), // gradient of the inactive caption
    Rgb(0, 120, 215),   // menu highlight
    Rgb(240, 240, 240), // menu bar
};

} // namespace

TColor SystemColorValue(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kScheme.size()))
        return clBlack;
    return kScheme[static_cast<size_t>(index)];
}

TColor SysColorToRGB(TColor colour)
{
    if (colour >= 0)
        return colour;
    return SystemColorValue(colour & 0xFF);
}
