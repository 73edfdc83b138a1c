#include "core/graphics/SymbolRender.h"

#include "core/graphics/GraphicsModule.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/ResourceManager.h"

TRG& BallWhite() { return GraphicsModule().BallWhite(); }
TRG& BallBlack() { return GraphicsModule().BallBlack(); }

void LoadBallGlyphs()
{
    RessourceManager().LoadBitmapRG(BallWhite(), "BallWhite");
    RessourceManager().LoadBitmapRG(BallBlack(), "BallBlack");
}
