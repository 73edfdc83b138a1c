#pragma once
// Measuring and drawing text styles by kind: plain (the glyph cache when smoothed,
// else the platform's text output), outlined and framed (supersampled, their
// rasters kept in the text cache) and 3D (the 3D glyph cache). Every styled text of
// the system goes through here: town and graticule labels, text objects, previews.
//
// Style values are used as stored, except that drawing and measuring bound them to
// the ranges the text style dialog allows (font size 1..512 points, outline, frame
// and 3D sizes 0..99, opacities 0..100), so a damaged or hostile style cannot ask
// for a raster without end.
#include <cstdint>

#include "core/graphics/TextArt.h"

class TCanvas;
class TFont3D;
class TRG;

// The style with its sizes bounded as above (the text and colours unchanged).
TTextArtRec BoundedTextArt(const TTextArtRec& style);

// Plain text (the canvas font must be the style's).
int32_t PlainTextWidth(TCanvas& canvas, const TTextArtRec& style);
int32_t PlainTextHeight(TCanvas& canvas, const TTextArtRec& style);
void DrawPlainText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);
// Outlined text, line by line.
int32_t OutlinedTextWidth(TCanvas& canvas, const TTextArtRec& style);
int32_t OutlinedTextHeight(TCanvas& canvas, const TTextArtRec& style);
void DrawOutlinedText(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);
// 3D text: a 3D style made from the text style for each call.
void SetupFont3D(TFont3D& font3D, const TTextArtRec& style);
int32_t Text3DWidth(TCanvas& canvas, const TTextArtRec& style);
int32_t Text3DHeight(TCanvas& canvas, const TTextArtRec& style);
void DrawText3D(TCanvas& canvas, int32_t x, int32_t y, const TTextArtRec& style);

// Applies the style's font to the canvas, then measures by kind; 0 for a kind
// outside 0..3.
int32_t TextArtWidth(TCanvas& canvas, const TTextArtRec& style);
int32_t TextArtHeight(TCanvas& canvas, const TTextArtRec& style);
// The same on the measuring raster.
int32_t MeasureTextArtWidth(const TTextArtRec& style);
int32_t MeasureTextArtHeight(const TTextArtRec& style);

// Makes the raster hold the rendered text with colour and alpha, sized to the
// text (drawn over black and over white and matted). An unknown kind leaves a
// 10 x 10 raster that is fully transparent.
void RenderTextArt(TRG& raster, const TTextArtRec& style);
// Draws the text centred on (x, y).
void DrawTextArtCentered(TCanvas& canvas, const TTextArtRec& style, int32_t x, int32_t y);
