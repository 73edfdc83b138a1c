#pragma once
// The lines of a style's text (TML): lines end at CR LF, CR or LF; a final line
// break adds no empty line; an empty text has no lines.
#include <cstdint>
#include <string>
#include <vector>

#include "core/graphics/TextArt.h"

class TCanvas;

using TML = std::vector<std::string>;

TML SplitTextLines(const std::string& text);
// The number of lines, at least 1.
int32_t LineCount(const TTextArtRec& style);
// Line k (1-based) when the text has more than one line, else the whole text.
std::string LineText(const TTextArtRec& style, int32_t k);
// The line of the greatest width at factor n of the canvas font (the last of equal
// widths); empty without lines.
std::string WidestLine(const TCanvas& canvas, const TTextArtRec& style, int32_t n = 1);
// The width of a text in the canvas font at factor n (platform text width).
int32_t CanvasTextWidth(const TCanvas& canvas, const std::string& text, int32_t n = 1);
// The height of a text in the canvas font at factor n (the cell height of a line).
int32_t CanvasTextHeight(const TCanvas& canvas, int32_t n = 1);
