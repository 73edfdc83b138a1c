#pragma once
// Drawing of symbol styles: the ball pictures, the renderer for a style's kind,
// the finished symbol with colour and alpha (through the symbol render cache)
// and a symbol blended centred onto a canvas.
#include <cstdint>
#include <memory>
#include <string>

#include "core/graphics/SymbolArt.h"

class TCanvas;
class TRG;

// The ball over white and over black (256 x 256, 24-bit), filled by
// LoadBallGlyphs from the program's bitmaps "BallWhite" and "BallBlack".
TRG& BallWhite();
TRG& BallBlack();
void LoadBallGlyphs();

class TSmoothSymbol;

// The renderer of the style's kind, holding a copy of the record: 0 circle,
// 1 square, 2 triangle, 3 rhomb, 4 star, 5 ball; any other kind the raster
// picture symbol when the style has a raster, else the vector picture symbol.
// The style's pictures are borrowed: the style must outlive the renderer.
std::unique_ptr<TSmoothSymbol> CreateSmoothSymbol(TConstSymbolArtRef art);
// The finished symbol with colour and alpha, of the renderer's total size (the
// shape with border and shadow); taken from the symbol render cache when it
// holds the style, else drawn over black and over white, matted and cached.
void RenderSymbolArt(TRG& target, TConstSymbolArtRef art);
// The symbol blended onto the canvas with its centre at (x, y).
void DrawSymbolArtCentered(TCanvas& canvas, TConstSymbolArtRef art, int32_t x, int32_t y);
// A picture file into the style's raster or metafile (the picture flags follow);
// false with the reason in *error when the file cannot be read, the style then
// unchanged.
bool LoadSymbolArtPicture(const std::string& fileName, TSymbolArtRef art, std::string* error = nullptr);
