#pragma once
// Line, rectangle and triangle drawing in TRGBRec colours on a canvas, with the
// pixel rules of a device canvas: a line leaves out its end pixel, a rectangle
// excludes its right and bottom limits. The line operations set a solid pen in
// copy mode. Also a raster shown centred in a box and a contrasting text colour.
#include <cstdint>

#include "core/graphics/ColorHelpers.h"

class TCanvas;
class TRG;

// Pen colour and width; a line from the current position to (x, y).
void LineToRGB(TCanvas& canvas, int32_t x, int32_t y, const TRGBRec& colour, int32_t width);
// A one-pixel line from (x1, y1) to (x2, y2) without its end pixel.
void DrawLineRGB(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRGBRec& colour);
// The line with pen width w; the pen is back at width 1 afterwards.
void DrawWideLineRGB(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRGBRec& colour,
                     int32_t width);
// Pen and solid brush of the colour; the rectangle (x, y)-(x + w, y + h).
void FillRectRGB(TCanvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const TRGBRec& colour);
// A filled isosceles triangle of 2h + 1 one-pixel lines, h = size div 2, line k
// reaching k pixels to each side of the axis (end pixel left out): kind 0 points
// up (rows y - h - 1 + k), 1 down (rows y + h - 1 - k), 2 right (columns
// x + h - 1 - k), 3 left (columns x - h - 1 + k). Any other kind draws nothing.
void FillTriangleRGB(TCanvas& canvas, int32_t kind, int32_t x, int32_t y, int32_t size, const TRGBRec& colour);

// Copies the raster onto the box's canvas at ((box width - width) div 2,
// (box height - height) div 2); the box is the canvas's whole surface.
void DrawRGCentered(TCanvas& box, const TRG& raster);

// Black when R + G + B >= 128 (the sum, not the mean), else white.
TColor ContrastColor(TColor colour);
