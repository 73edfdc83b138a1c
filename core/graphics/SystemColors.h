#pragma once
// System colours: a stored colour below zero, of the form 0xFF0000nn, names entry nn
// of the desktop's colour scheme. The program resolves them from one fixed scheme
// (the classic light desktop), so that maps look the same on every machine.
#include "core/graphics/ColorHelpers.h"

// Scheme indices the program uses by name.
enum TSystemColorIndex : int32_t {
    sciScrollBar = 0,
    sciBackground = 1,
    sciActiveCaption = 2,
    sciInactiveCaption = 3,
    sciMenu = 4,
    sciWindow = 5,
    sciWindowFrame = 6,
    sciMenuText = 7,
    sciWindowText = 8,
    sciCaptionText = 9,
    sciActiveBorder = 10,
    sciInactiveBorder = 11,
    sciAppWorkspace = 12,
    sciHighlight = 13,
    sciHighlightText = 14,
    sciButtonFace = 15,
    sciButtonShadow = 16,
    sciGrayText = 17,
    sciButtonText = 18,
    sciInactiveCaptionText = 19,
    sciButtonHighlight = 20,
    sciDarkShadow3D = 21,
    sciLight3D = 22,
    sciInfoText = 23,
    sciInfoBackground = 24,
    sciHotLight = 26,
    sciGradientActiveCaption = 27,
    sciGradientInactiveCaption = 28,
    sciMenuHighlight = 29,
    sciMenuBar = 30,
};

// The stored colour that names system colour index.
constexpr TColor SystemColor(int32_t index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index & 0xFF)); }

// The scheme's colour for an index; black for an index the scheme does not have.
TColor SystemColorValue(int32_t index);
// A negative colour resolved through the scheme (its low byte is the index); any
// other value unchanged.
TColor SysColorToRGB(TColor colour);
