/*
 * Holds the single graphics module in a file-local pointer, which starting replaces, stopping
 * clears and GraphicsModule() fills on demand.
 */
#include "core/graphics/GraphicsModule.h"

#include "core/graphics/GlyphCache.h"
#include "core/graphics/GlyphCache3D.h"
#include "core/graphics/PathStyle.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RenderCaches.h"
#include "core/graphics/SymbolRender.h"

namespace {
std::unique_ptr<TGraphicsModule> g_module;
}

TGraphicsModule::TGraphicsModule()
    : textCache_(std::make_unique<TCacheRGText>()),
      symbolCache_(std::make_unique<TCacheRGSymbol>()),
      glyphCache_(std::make_unique<TGlyphCache>()),
      glyphCache3D_(std::make_unique<TGlyphCache3D>()),
      ballWhite_(std::make_unique<TRG>()),
      ballBlack_(std::make_unique<TRG>()),
      pathPoint_(std::make_unique<TRG>()),
      pathPlaceholder_(std::make_unique<TRG>())
{
}

// Defaulted here because unique_ptr needs the complete cache and raster types.
TGraphicsModule::~TGraphicsModule() = default;

void StartGraphicsModule()
{
    // Set before the loaders run, so a GraphicsModule() call from them finds it instead of
    // starting again.
    g_module = std::make_unique<TGraphicsModule>();
    LoadBallGlyphs();
    LoadPathGlyphs();
}

void StopGraphicsModule() { g_module.reset(); }

TGraphicsModule& GraphicsModule()
{
    if (!g_module)
        StartGraphicsModule();
    return *g_module;
}
