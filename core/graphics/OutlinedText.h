#pragma once
// Outlined text, one line at a time: the glyph outlines as a path, stroked thick in
// the outline colour with round joins and caps, filled, and the text drawn again
// over it. Smooth edges come from supersampling: the line is drawn N times larger
// over an enlarged copy of the background it covers and reduced back. Characters
// are drawn one by one, each followed by a gap of twice the outline size.
//
// The canvas font must be the style's (ApplyTextArtFont). Texts are UTF-8, drawn
// as their Windows-1252 characters.
#include <cstdint>
#include <string>

#include <QFont>

#include "core/graphics/TextArt.h"

class TCanvas;

// The supersampling factor of a style: 1 without antialiasing, else 8 up to
// 64 points, 4 up to 128, 2 above.
int32_t TextSupersampling(const TTextArtFontRec& font);
// The factor for a work raster of width x height at output size: TextSupersampling,
// halved while the N-fold raster would pass 16 million pixels.
int32_t BoundedTextSupersampling(const TTextArtFontRec& font, int64_t width, int64_t height);

// The canvas font at factor times its size, as text styles draw it (aliased, no
// kerning, one hinting choice for measuring and drawing).
QFont ScaledCanvasFont(const TCanvas& canvas, int32_t factor);
// A character's width: measured at N-fold size, divided by N, rounded.
int32_t SmoothCharWidth(const TCanvas& canvas, const QString& character, int32_t n);

// The characters of a UTF-8 text as its Windows-1252 characters, one QString each.
QStringList TextCharacters(const std::string& text);

int32_t OutlinedLineWidth(const TCanvas& canvas, const TTextArtRec& style);
int32_t OutlinedLineHeight(const TCanvas& canvas, const TTextArtRec& style);
// The style's text as one outlined line with its top-left corner at (x, y):
// supersampled when the style is smoothed, else drawn directly.
void DrawOutlinedLine(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);
void DrawOutlinedLineDirect(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);
void DrawOutlinedLineSmooth(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);
