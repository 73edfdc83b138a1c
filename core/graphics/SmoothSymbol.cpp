/*
 * Draws symbols on a canvas, with an optional border and shadow: geometric shapes, a tinted ball,
 * raster pictures and metafiles. The settings are brought into range once, at construction, and
 * the drawing code relies on that. Supersampled shapes, balls and rasters are prepared as a pair
 * over black and over white, which DrawFromBlackWhite reduces and turns into an image and a mask.
 * Squares and metafiles obtain their image and mask directly. Both ways end in Compose, which puts
 * the layers on the canvas.
 */
#include "core/graphics/SmoothSymbol.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/graphics/SmoothPicture.h"
#include "core/graphics/SymbolRender.h"
#include "core/graphics/SystemColors.h"
#include "base/RangeError.h"

namespace {

// This is the largest enlargement for geometric shapes; Factor may lower it.
constexpr int32_t kShapeFactor = 8;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

TColor PlainColour(TColor colour) { return SysColorToRGB(colour) & 0xFFFFFF; }

int32_t R(double v) { return checked::Round(v); }

} // namespace

// Works on a copy, and fields not named here pass through unchanged. Later code depends on these
// ranges, for example on Size being at least 2 and on the border, shadow and frame sizes not being
// negative.
TSymbolArtRec BoundedSymbolArtRec(const TSymbolArtRec& rec)
{
    TSymbolArtRec b = rec;
    b.Size = Clamp(rec.Size, 2, 999);
    b.FrameSize = Clamp(rec.FrameSize, 0, 99);
    b.BorderSize = Clamp(rec.BorderSize, 0, 99);
    b.ShadowDistance = Clamp(rec.ShadowDistance, 0, 99);
    b.ShadowOpacity = Clamp(rec.ShadowOpacity, 0, 100);
    // NaN has to be caught first, because std::clamp would pass it through. NaN, infinity and 0
    // become 1, while a negative aspect ends up at 0.05.
    if (!std::isfinite(rec.PixelAspect) || rec.PixelAspect == 0)
        b.PixelAspect = 1.0;
    else
        b.PixelAspect = std::clamp(rec.PixelAspect, 0.05, 20.0);
    b.Color = PlainColour(rec.Color);
    b.FrameColor = PlainColour(rec.FrameColor);
    b.BorderColor = PlainColour(rec.BorderColor);
    return b;
}

// --- base ----------------------------------------------------------------------------

TSmoothSymbol::TSmoothSymbol(const TSymbolArtRec& rec, const TRG* raster, const TMetafile* metafile)
    : rec_(BoundedSymbolArtRec(rec)), raster_(raster), metafile_(metafile)
{
}

TSmoothSymbol::~TSmoothSymbol() = default;

// Paints from back to front: shadow, border, image. The same mask shapes all three, so shadow and
// border follow the outline of the symbol. Another order would let the shadow or border cover the
// image.
void TSmoothSymbol::Compose(TCanvas& canvas, const TRG& image, const TRG& mask, int32_t x, int32_t y) const
{
    const int32_t b = rec_.BorderSize;
    const int32_t s = rec_.ShadowDistance;
    // The shadow is offset past the border: a border of 3 and a distance of 4 put it 7 pixels
    // right and down.
    if (s > 0)
        ShadowOnCanvasByMask(mask, canvas, x + b + s, y + b + s, rec_.ShadowOpacity);
    // The border is the mask stamped repeatedly, one pixel further right and down each time, which
    // gives the symbol a solid edge on that side. A size of 0 skips the loop.
    for (int32_t i = 1; i <= b; ++i)
        FillColorOnCanvasByMask(mask, canvas, x + i, y + i, rec_.BorderColor);
    DrawRGOnCanvasByMask(image, canvas, x, y, mask);
}

// Both inputs must show the same picture and differ only in background, because transparency is
// worked out from the difference between them. They may be larger than the shape; each is
// resampled to the final size before they are compared.
void TSmoothSymbol::DrawFromBlackWhite(TCanvas& canvas, const TRG& onBlack, int32_t x, int32_t y,
                                       const TRG& onWhite) const
{
    const int32_t w = ShapeWidth();
    const int32_t h = ShapeHeight();
    TRG black, white;
    black.Allocate(w, h, rgkRGB);
    white.Allocate(w, h, rgkRGB);
    ResampleRG(onBlack, black);
    ResampleRG(onWhite, white);
    TRG image;
    image.Allocate(w, h, rgkRGB);
    MatteFromBlackWhite(image, black, white);
    // The mask is made from a clone because AlphaToGrey changes its raster, and Compose still
    // needs the colours of the image.
    auto mask = CloneRG(image);
    mask->AlphaToGrey();
    Compose(canvas, image, *mask, x, y);
}

// --- geometric shapes -------------------------------------------------------------------

int32_t TSmoothSymbol2D::ShapeWidth() const
{
    // The aspect changes only the width; the height stays at Size.
    return std::min(ScaleByAspect(rec_.Size, rec_.PixelAspect), kMaxSymbolShapeSide);
}

int32_t TSmoothSymbol2D::ShapeHeight() const { return rec_.Size; }

// The factor is halved until the enlarged shape fits the pixel limit: 500 x 500 at 8 is exactly 16
// million and stays, while 999 x 999 drops to 4.
int32_t TSmoothSymbol2D::Factor() const
{
    int32_t n = kShapeFactor;
    const int64_t pixels = int64_t(ShapeWidth()) * ShapeHeight();
    while (n > 1 && pixels * n * n > kMaxSupersampledPixels)
        n /= 2;
    return n;
}

// The whole shape is filled in the frame colour and a smaller one in the main colour is laid over
// it, so the frame is the part left visible. The inset is multiplied by n because it is measured
// in enlarged pixels.
std::unique_ptr<TRG> TSmoothSymbol2D::RenderSupersampled(TColor background) const
{
    const int32_t n = Factor();
    auto raster = std::make_unique<TRG>();
    raster->Allocate(ShapeWidth() * n, ShapeHeight() * n, rgkRGB);
    raster->Fill(background);
    DrawShape(*raster, 0, rec_.FrameColor);
    // When the frame uses up the whole size there is no inner shape, and the symbol shows the
    // frame colour alone.
    if (rec_.Size - InsetFactor() * rec_.FrameSize > 0)
        DrawShape(*raster, n * rec_.FrameSize, rec_.Color);
    return raster;
}

void TSmoothSymbol2D::DrawSupersampled(TCanvas& canvas, int32_t x, int32_t y) const
{
    const auto onBlack = RenderSupersampled(clBlack);
    const auto onWhite = RenderSupersampled(clWhite);
    DrawFromBlackWhite(canvas, *onBlack, x, y, *onWhite);
}

void TSmoothSymbol2D::FillInset(TRG& raster, int32_t inset, TColor colour)
{
    raster.FillRectColor(inset, inset, raster.Width() - inset, raster.Height() - inset, colour);
}

namespace {

// The polygon and ellipse primitives fill their interior with the outline, as
// a device canvas does with a pen and brush of one colour.
void FillPolygon(TRG& raster, const QPolygon& polygon, TColor colour)
{
    raster.SetPenBrushColor(colour);
    QPainter painter;
    if (!raster.Canvas().Begin(painter))
        return;
    painter.drawPolygon(polygon);
}

} // namespace

// The vertical inset is d and the horizontal one is d scaled by the aspect, so the frame is
// stretched along with the ellipse. An inset that leaves no box draws nothing.
void TSmoothSymbolCircle::DrawShape(TRG& raster, int32_t inset, TColor colour) const
{
    const int32_t d = inset;
    const int32_t s = ScaleByAspect(d, rec_.PixelAspect);
    // For a raster 80 wide and s = 8, x1 is 8 and x2 is 71, so the last column drawn is 70.
    const int32_t x1 = s, y1 = d, x2 = raster.Width() - s - 1, y2 = raster.Height() - d - 1;
    if (x2 <= x1 || y2 <= y1)
        return;
    raster.SetPenBrushColor(colour);
    QPainter painter;
    if (!raster.Canvas().Begin(painter))
        return;
    // The box's right and bottom limits are not drawn: the one-pixel outline of
    // a rectangle of (x2 - x1 - 1) x (y2 - y1 - 1) covers x1 .. x2 - 1.
    painter.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

// The sides of a square fall on whole pixels, so it is drawn at final size without supersampling.
// Its mask is all white, meaning covered everywhere. With Size 10 and a frame of 5 nothing is left
// inside, and only the frame colour shows.
void TSmoothSymbolSquare::Draw(TCanvas& canvas, int32_t x, int32_t y)
{
    TRG raster;
    raster.Allocate(ShapeWidth(), ShapeHeight(), rgkRGB);
    FillInset(raster, 0, rec_.FrameColor);
    if (rec_.Size - 2 * rec_.FrameSize > 0)
        FillInset(raster, rec_.FrameSize, rec_.Color);
    TRG mask;
    mask.Allocate(raster.Width(), raster.Height(), rgkRGB);
    mask.FillWhite();
    Compose(canvas, raster, mask, x, y);
}

void TSmoothSymbolSquare::DrawShape(TRG& raster, int32_t inset, TColor colour) const
{
    FillInset(raster, inset, colour);
}

void TSmoothSymbolTriangle::DrawShape(TRG& raster, int32_t inset, TColor colour) const
{
    const int32_t W = raster.Width(), H = raster.Height(), d = inset;
    // For a triangle as wide as it is high, these factors move all three sides inward by d: the
    // base corners shift by 1.618 d along the base and the tip comes down by 2.236 d. An inset of
    // 8 gives 13 and 18.
    const int32_t a = R(1.618 * d);
    QPolygon polygon;
    polygon << QPoint(a, H - 1 - d) << QPoint(R((W - 1) / 2.0), R(2.236 * d)) << QPoint(W - 1 - a, H - 1 - d);
    FillPolygon(raster, polygon, colour);
}

void TSmoothSymbolRhomb::DrawShape(TRG& raster, int32_t inset, TColor colour) const
{
    const int32_t W = raster.Width(), H = raster.Height(), d = inset;
    // Moving a side at 45 degrees inward by d shifts the corners by d times the square root of 2,
    // so an inset of 8 becomes 11. The horizontal shift is then scaled by the aspect.
    const int32_t t = R(1.414 * d);
    const int32_t s = ScaleByAspect(t, rec_.PixelAspect);
    const int32_t midX = R((W - 1) / 2.0), midY = R((H - 1) / 2.0);
    QPolygon polygon;
    polygon << QPoint(s, midY) << QPoint(midX, t) << QPoint(W - 1 - s, midY) << QPoint(midX, H - 1 - t);
    FillPolygon(raster, polygon, colour);
}

void TSmoothSymbolStar::DrawShape(TRG& raster, int32_t inset, TColor colour) const
{
    // The outline in a unit square, clockwise from the top tip, with tips and inner corners
    // alternating.
    static const double kPoints[10][2] = {
        {0.5, 0},         {0.6123, 0.3819}, {1, 0.3819},      {0.6816, 0.5955}, {0.8633, 1},
        {0.5, 0.7275},    {0.1367, 1},      {0.3184, 0.5955}, {0, 0.3819},      {0.3877, 0.3819},
    };
    const int32_t W = raster.Width(), H = raster.Height(), d = inset;
    const int32_t xi = ScaleByAspect(R(2.5 * d), rec_.PixelAspect);
    const int32_t yi = R(2.5 * d);
    const int32_t w = W - 1 - 2 * xi;
    const int32_t h = H - 1 - 2 * yi;
    // The inner star starts slightly lower than its inset: with d = 8, yi is 20 and yt is 21.
    const int32_t yt = R(1.0728 * yi);
    QPolygon polygon;
    for (const auto& p : kPoints) {
        const double fx = p[0], fy = p[1];
        // Coordinates of exactly 0 and 1 skip the rounding, so the outer tips land on the edges of
        // the box.
        const int32_t px = fx == 1 ? xi + w : fx == 0 ? xi : xi + R(fx * w);
        const int32_t py = fy == 1 ? yt + h : fy == 0 ? yt : yt + R(fy * h);
        polygon << QPoint(px, py);
    }
    FillPolygon(raster, polygon, colour);
}

// --- ball --------------------------------------------------------------------------------

int32_t TSmoothSymbol3D::ShapeWidth() const
{
    return std::min(ScaleByAspect(rec_.Size, rec_.PixelAspect), kMaxSymbolShapeSide);
}

int32_t TSmoothSymbol3D::ShapeHeight() const { return rec_.Size; }

// The ball exists as one render over black and one over white. Coverage is taken from the untinted
// pair, and each copy is then tinted with the symbol colour, the last argument telling the black
// render from the white one.
void TSmoothSymbolBall::Draw(TCanvas& canvas, int32_t x, int32_t y)
{
    TRG& ballBlack = BallBlack();
    TRG& ballWhite = BallWhite();
    if (ballBlack.IsEmpty() || ballWhite.IsEmpty())
        return;
    // Tinting changes pixels in place, so it works on clones and leaves the source renders fit for
    // the next draw.
    auto onBlack = CloneRG(ballBlack);
    auto onWhite = CloneRG(ballWhite);
    auto coverage = CloneRG(ballBlack);
    MatteFromBlackWhite(*coverage, ballBlack, ballWhite);
    TintShadedRG(*onBlack, *coverage, rec_.Color, true);
    TintShadedRG(*onWhite, *coverage, rec_.Color, false);
    DrawFromBlackWhite(canvas, *onBlack, x, y, *onWhite);
}

// --- pictures ----------------------------------------------------------------------------

int32_t TSmoothSymbolGraphic::ShapeWidth() const
{
    return std::min(ScaleByAspect(rec_.Size, rec_.PixelAspect), kMaxSymbolShapeSide);
}

int32_t TSmoothSymbolGraphic::ShapeHeight() const
{
    const double h = PictureRatio() * rec_.Size;
    // The height follows the proportions of the picture: one of 200 x 100 at Size 50 becomes 25
    // high. The cap is applied before rounding so that an extreme ratio stays in range, and a very
    // flat picture still gets one row.
    return std::clamp(R(std::min(h, double(kMaxSymbolShapeSide))), 1, kMaxSymbolShapeSide);
}

double TSmoothSymbolRG::PictureRatio() const
{
    // Without a usable width the ratio falls back to 1, which also avoids a division by zero.
    if (raster_ == nullptr || raster_->Width() <= 0)
        return 1.0;
    return double(raster_->Height()) / raster_->Width();
}

void TSmoothSymbolRG::Draw(TCanvas& canvas, int32_t x, int32_t y)
{
    if (raster_ == nullptr || raster_->IsEmpty())
        return;
    auto copy = CloneRG(*raster_);   // splitting reads (and so creates) its alpha plane
    const TBlackWhitePair pair = SplitOnBlackAndWhite(*copy);
    DrawFromBlackWhite(canvas, *pair.OnBlack, x, y, *pair.OnWhite);
}

double TSmoothSymbolMF::PictureRatio() const
{
    if (metafile_ == nullptr || metafile_->Width <= 0)
        return 1.0;
    return double(metafile_->Height) / metafile_->Width;
}

void TSmoothSymbolMF::Draw(TCanvas& canvas, int32_t x, int32_t y)
{
    // A picture symbol without a picture draws nothing: it stays transparent.
    if (metafile_ == nullptr)
        return;
    const int32_t w = ShapeWidth();
    const int32_t h = ShapeHeight();
    TSmoothBitmap smooth;
    // Rendering already happens at the final size and yields coverage, so no black and white pair
    // and no resampling are needed. At 100 x 100 the side sum of 200 selects level 4, which is 16
    // x 16 samples per pixel.
    smooth.Render(TPictureGraphic(metafile_), w, h, AutoSupersamplingLevel(w, h));
    TRG image;
    SmoothBitmapToRG(image, smooth, 0);
    auto mask = CloneRG(image);
    mask->AlphaToGrey();
    Compose(canvas, image, *mask, x, y);
}
