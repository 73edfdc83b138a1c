/*
 * Turns a symbol style into pixels and loads picture files into a style. RenderSymbolArt asks the
 * shared render cache first; on a miss it has CreateSmoothSymbol choose a renderer, draws the
 * symbol on two backgrounds, derives colour and alpha from the pair and caches the result.
 * DrawSymbolArtCentered builds on it.
 */
#include "core/graphics/SymbolRender.h"

#include "core/graphics/GraphicsModule.h"
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureLoader.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RenderCaches.h"
#include "core/graphics/ResourceManager.h"
#include "core/graphics/SmoothSymbol.h"

TRG& BallWhite() { return GraphicsModule().BallWhite(); }
TRG& BallBlack() { return GraphicsModule().BallBlack(); }

void LoadBallGlyphs()
{
    RessourceManager().LoadBitmapRG(BallWhite(), "BallWhite");
    RessourceManager().LoadBitmapRG(BallBlack(), "BallBlack");
}

std::unique_ptr<TSmoothSymbol> CreateSmoothSymbol(TConstSymbolArtRef art)
{
    // A picture that is not both flagged and held is passed as null.
    const TRG* raster = art.HasRaster() ? art.Pictures.Raster.get() : nullptr;
    const TMetafile* metafile = art.HasMetafile() ? art.Pictures.Metafile.get() : nullptr;
    const TSymbolArtRec& rec = art.Rec;
    switch (rec.Kind) {
    case SymbolKindCircle: return std::make_unique<TSmoothSymbolCircle>(rec, raster, metafile);
    case SymbolKindSquare: return std::make_unique<TSmoothSymbolSquare>(rec, raster, metafile);
    case SymbolKindTriangle: return std::make_unique<TSmoothSymbolTriangle>(rec, raster, metafile);
    case SymbolKindRhomb: return std::make_unique<TSmoothSymbolRhomb>(rec, raster, metafile);
    case SymbolKindStar: return std::make_unique<TSmoothSymbolStar>(rec, raster, metafile);
    case SymbolKindBall: return std::make_unique<TSmoothSymbolBall>(rec, raster, metafile);
    default:
        // The raster wins when a style has both pictures.
        if (raster != nullptr)
            return std::make_unique<TSmoothSymbolRG>(rec, raster, metafile);
        return std::make_unique<TSmoothSymbolMF>(rec, raster, metafile);
    }
}

void RenderSymbolArt(TRG& target, TConstSymbolArtRef art)
{
    if (SymbolRenderCache().Lookup(art, target))
        return;
    const auto symbol = CreateSmoothSymbol(art);
    int32_t w = 0, h = 0;
    symbol->GetTotalSize(w, h);
    TRG result;
    result.Allocate(w, h, rgkRGB);
    // Two backgrounds are needed to recover alpha: an opaque pixel looks the same on both, an
    // untouched one stays black on one and white on the other, and partial cover lies between.
    auto onBlack = CloneRG(result);
    onBlack->Fill(clBlack);
    auto onWhite = CloneRG(result);
    onWhite->Fill(clWhite);
    symbol->Draw(onBlack->Canvas(), 0, 0);
    symbol->Draw(onWhite->Canvas(), 0, 0);
    MatteFromBlackWhite(result, *onBlack, *onWhite);
    // The target is replaced only once the symbol is finished, and must hold it before Add hands
    // it to the cache.
    target.Swap(result);
    SymbolRenderCache().Add(art, target);
}

void DrawSymbolArtCentered(TCanvas& canvas, TConstSymbolArtRef art, int32_t x, int32_t y)
{
    TRG symbol;
    RenderSymbolArt(symbol, art);
    // The halves are whole numbers: a symbol 17 wide starts 8 pixels left of x.
    DrawRGOnCanvas(symbol, canvas, x - symbol.Width() / 2, y - symbol.Height() / 2);
}

bool LoadSymbolArtPicture(const std::string& fileName, TSymbolArtRef art, std::string* error)
{
    std::unique_ptr<TRG> raster = std::move(art.Pictures.Raster);
    std::unique_ptr<TMetafile> metafile = std::move(art.Pictures.Metafile);
    const bool ok = LoadPictureFile(QString::fromStdString(fileName), raster, metafile, error);
    // Handed back before the result is looked at, so a failed load also returns the objects to the
    // style. Kind is not changed here; the caller has to set it for the picture to be drawn.
    art.Pictures.Raster = std::move(raster);
    art.Pictures.Metafile = std::move(metafile);
    if (ok) {
        art.Rec.HasRaster = art.Pictures.Raster ? 1 : 0;
        art.Rec.HasMetafile = art.Pictures.Metafile ? 1 : 0;
    }
    return ok;
}
