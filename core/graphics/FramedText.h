#pragma once
// Framed text: all lines of a style inside one frame (angled, rounded or round),
// with a filling that tints the background, a frame line and a diagonal border
// below and right of the frame. Supersampled like outlined text: drawn N times
// larger over an enlarged copy of the background and reduced back. Rounded corners
// follow the platform's rounded-rectangle rule (corner ellipse width and height,
// right and bottom edges exclusive).
#include <cstdint>

#include "core/graphics/TextArt.h"

class TCanvas;
class TRG;

int32_t FramePadding(const TCanvas& canvas, const TTextArtRec& style);
int32_t FramedTextWidth(const TCanvas& canvas, const TTextArtRec& style);
int32_t FramedTextHeight(const TCanvas& canvas, const TTextArtRec& style);
void DrawFramedText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);

// The rounded rectangle (x1, y1)-(x2, y2), right and bottom exclusive, with a
// corner ellipse of cw x ch, filled with the canvas brush and outlined with its pen.
void RoundRectOnCanvas(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cw, int32_t ch);

// The lines of a rounded frame: count + 1 nested rounded rectangles of w x h output
// pixels at factor n, starting with corner size r0.
void DrawRoundFrameLines(TCanvas& canvas, int32_t w, int32_t h, int32_t n, int32_t count, double r0);
