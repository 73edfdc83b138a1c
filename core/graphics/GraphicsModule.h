#pragma once
// The process-wide state of raster graphics: the two render caches, the plain and
// the 3D glyph cache of smooth text, the two
// ball pictures of the ball symbol and the two markers of path objects.
// StartGraphicsModule creates it (the pictures loaded from the program's resources); StopGraphicsModule frees it.
// Code that runs without a started core (tests, tools) gets a module created on
// first use.
#include <memory>

class TCacheRGSymbol;
class TCacheRGText;
class TGlyphCache;
class TGlyphCache3D;
class TRG;

class TGraphicsModule {
public:
    TGraphicsModule();
    ~TGraphicsModule();
    TGraphicsModule(const TGraphicsModule&) = delete;
    TGraphicsModule& operator=(const TGraphicsModule&) = delete;

    TCacheRGText& TextCache() { return *textCache_; }
    TCacheRGSymbol& SymbolCache() { return *symbolCache_; }
    TGlyphCache& GlyphCache() { return *glyphCache_; }
    TGlyphCache3D& GlyphCache3D() { return *glyphCache3D_; }
    // The ball drawn over white and over black; empty until LoadBallGlyphs.
    TRG& BallWhite() { return *ballWhite_; }
    TRG& BallBlack() { return *ballBlack_; }
    // The marker on each point of a path being edited and the placeholder of a path
    // not yet rendered; empty until LoadPathGlyphs.
    TRG& PathPoint() { return *pathPoint_; }
    TRG& PathPlaceholder() { return *pathPlaceholder_; }

private:
    std::unique_ptr<TCacheRGText> textCache_;
    std::unique_ptr<TCacheRGSymbol> symbolCache_;
    std::unique_ptr<TGlyphCache> glyphCache_;
    std::unique_ptr<TGlyphCache3D> glyphCache3D_;
    std::unique_ptr<TRG> ballWhite_;
    std::unique_ptr<TRG> ballBlack_;
    std::unique_ptr<TRG> pathPoint_;
    std::unique_ptr<TRG> pathPlaceholder_;
};

// Creates a fresh module (replacing one made on first use) and loads the ball
// pictures.
void StartGraphicsModule();
void StopGraphicsModule();
TGraphicsModule& GraphicsModule();
