#pragma once
// Drawing of symbol styles: the ball pictures, the renderer for a style's kind,
// the finished symbol with colour and alpha (through the symbol render cache)
// and a symbol blended centred onto a canvas.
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
