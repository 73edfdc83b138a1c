#pragma once
// The renderers of symbol styles, one class per kind. Geometric shapes (circle,
// triangle, rhomb, star) are drawn eight times larger and shrunk, the square
// directly and pixel-exact, the ball from the two ball pictures tinted with the
// symbol colour, picture symbols from their raster or vector picture. Every
// kind gets the same decorations through Compose: a shadow darkening toward
// black, a border of diagonal copies toward the lower right, then the shape
// blended by its own coverage.
//
// A renderer keeps a copy of the record with every size, aspect and colour
// brought into the range the symbol dialog allows (sizes 2..999, frame, border
// and shadow 0..99, opacity 0..100, aspect 0.05..20, system colours resolved),
// so that a hostile style from a file cannot ask for a giant drawing. Pictures
// are borrowed from the caller's style and must outlive the renderer.
#include <cstdint>
#include <memory>

#include "core/graphics/SymbolArt.h"

class TCanvas;
class TRG;
struct TMetafile;

// The largest side of a symbol's shape in pixels.
constexpr int32_t kMaxSymbolShapeSide = 4000;

// The record as a renderer uses it (see above).
TSymbolArtRec BoundedSymbolArtRec(const TSymbolArtRec& rec);

class TSmoothSymbol {
public:
    TSmoothSymbol(const TSymbolArtRec& rec, const TRG* raster, const TMetafile* metafile);
    virtual ~TSmoothSymbol();
    TSmoothSymbol(const TSmoothSymbol&) = delete;
    TSmoothSymbol& operator=(const TSmoothSymbol&) = delete;

    // Draws the decorated symbol onto the canvas with its top-left at (x, y).
    virtual void Draw(TCanvas& canvas, int32_t x, int32_t y) = 0;
    virtual int32_t ShapeWidth() const = 0;
    virtual int32_t ShapeHeight() const = 0;

    int32_t ExtraSize() const { return rec_.BorderSize + rec_.ShadowDistance; }
    int32_t TotalWidth() const { return ShapeWidth() + ExtraSize(); }
    int32_t TotalHeight() const { return ShapeHeight() + ExtraSize(); }
    void GetTotalSize(int32_t& width, int32_t& height) const
    {
        width = TotalWidth();
        height = TotalHeight();
    }
    const TSymbolArtRec& Rec() const { return rec_; }

    // Shadow at (x + border + shadow, ...), border copies at (x + i, y + i) for
    // i = 1..border, then the image at (x, y); the mask's grey is the weight.
    void Compose(TCanvas& canvas, const TRG& image, const TRG& mask, int32_t x, int32_t y) const;
    // Both renderings resampled to the shape size, matted into colour and alpha,
    // and composed with their alpha as the mask.
    void DrawFromBlackWhite(TCanvas& canvas, const TRG& onBlack, int32_t x, int32_t y, const TRG& onWhite) const;

protected:
    TSymbolArtRec rec_;
    const TRG* raster_;
    const TMetafile* metafile_;
};

// The shape width and height: size scaled by the aspect, and size.
class TSmoothSymbol2D : public TSmoothSymbol {
public:
    using TSmoothSymbol::TSmoothSymbol;
    int32_t ShapeWidth() const override;
    int32_t ShapeHeight() const override;
    // How many frame sizes the fill shape is inset by; the fill is drawn only
    // while size - InsetFactor x frame size stays positive.
    virtual double InsetFactor() const = 0;
    // The shape inset by `inset` supersampled pixels, filled in the colour.
    virtual void DrawShape(TRG& raster, int32_t inset, TColor colour) const = 0;

    // The factor of the supersampled shapes (8, halved for very large shapes).
    int32_t Factor() const;
    // The shape drawn Factor() times larger over the background: all of it in
    // the frame colour, then the inset fill.
    std::unique_ptr<TRG> RenderSupersampled(TColor background) const;
    void DrawSupersampled(TCanvas& canvas, int32_t x, int32_t y) const;
    // Fills (inset, inset)-(width - inset, height - inset), right and bottom exclusive.
    static void FillInset(TRG& raster, int32_t inset, TColor colour);
};

class TSmoothSymbolCircle : public TSmoothSymbol2D {
public:
    using TSmoothSymbol2D::TSmoothSymbol2D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override { DrawSupersampled(canvas, x, y); }
    double InsetFactor() const override { return 2.0; }
    void DrawShape(TRG& raster, int32_t inset, TColor colour) const override;
};

class TSmoothSymbolSquare : public TSmoothSymbol2D {
public:
    using TSmoothSymbol2D::TSmoothSymbol2D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override;
    double InsetFactor() const override { return 2.0; }
    void DrawShape(TRG& raster, int32_t inset, TColor colour) const override;
};

class TSmoothSymbolTriangle : public TSmoothSymbol2D {
public:
    using TSmoothSymbol2D::TSmoothSymbol2D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override { DrawSupersampled(canvas, x, y); }
    double InsetFactor() const override { return 3.236; }
    void DrawShape(TRG& raster, int32_t inset, TColor colour) const override;
};

class TSmoothSymbolRhomb : public TSmoothSymbol2D {
public:
    using TSmoothSymbol2D::TSmoothSymbol2D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override { DrawSupersampled(canvas, x, y); }
    double InsetFactor() const override { return 2.828; }
    void DrawShape(TRG& raster, int32_t inset, TColor colour) const override;
};

class TSmoothSymbolStar : public TSmoothSymbol2D {
public:
    using TSmoothSymbol2D::TSmoothSymbol2D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override { DrawSupersampled(canvas, x, y); }
    double InsetFactor() const override { return 5.0; }
    void DrawShape(TRG& raster, int32_t inset, TColor colour) const override;
};

class TSmoothSymbol3D : public TSmoothSymbol {
public:
    using TSmoothSymbol::TSmoothSymbol;
    int32_t ShapeWidth() const override;
    int32_t ShapeHeight() const override;
};

class TSmoothSymbolBall : public TSmoothSymbol3D {
public:
    using TSmoothSymbol3D::TSmoothSymbol3D;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override;
};

// Picture symbols: width from size and aspect, height from the picture's own
// proportions.
class TSmoothSymbolGraphic : public TSmoothSymbol {
public:
    using TSmoothSymbol::TSmoothSymbol;
    int32_t ShapeWidth() const override;
    int32_t ShapeHeight() const override;
    // Picture height / width; 1 when the width is not positive.
    virtual double PictureRatio() const = 0;
};

class TSmoothSymbolRG : public TSmoothSymbolGraphic {
public:
    using TSmoothSymbolGraphic::TSmoothSymbolGraphic;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override;
    double PictureRatio() const override;
};

// Also the renderer of a picture symbol without any picture: it draws nothing.
class TSmoothSymbolMF : public TSmoothSymbolGraphic {
public:
    using TSmoothSymbolGraphic::TSmoothSymbolGraphic;
    void Draw(TCanvas& canvas, int32_t x, int32_t y) override;
    double PictureRatio() const override;
};
