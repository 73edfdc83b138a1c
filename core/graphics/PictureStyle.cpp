/*
 * Keeps the picture style: its copying, size arithmetic, stream form and drawing. A style holds a
 * raster or a metafile, each with a flag that must agree with its pointer, which is why the
 * pictures are replaced through the setters and the shared picture helpers. Drawing first clamps
 * the stored values into a geometry, then builds the picture and its masks as layers, and composes
 * these on black and on white to recover the transparency of the result. The stored values
 * themselves are not clamped, so the size methods of the style work on them as they are.
 */
#include "core/graphics/PictureStyle.h"

#include <algorithm>
#include <cmath>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterResample.h"
#include "core/graphics/SmoothPicture.h"
#include "core/graphics/StyleMerge.h"
#include "core/graphics/SystemColors.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"

TBild::TBild() = default;
TBild::~TBild() = default;

// Copies the values and then both pictures. PreviewQuality is not among them: the target keeps its
// own, and a clone starts with the default.
void TBild::Assign(const TBild& other)
{
    if (this == &other)
        return;
    Width = other.Width;
    Height = other.Height;
    KeepAspect = other.KeepAspect;
    NaturalSize = other.NaturalSize;
    FrameSize = other.FrameSize;
    FrameColor = other.FrameColor;
    BorderSize = other.BorderSize;
    BorderColor = other.BorderColor;
    ShadowDistance = other.ShadowDistance;
    ShadowOpacity = other.ShadowOpacity;
    PixelAspect = other.PixelAspect;
    HasTransparency = other.HasTransparency;
    AssignRaster(other);
    AssignMetafile(other);
}

std::unique_ptr<TBild> TBild::Clone() const
{
    auto copy = std::make_unique<TBild>();
    copy->Assign(*this);
    return copy;
}

void TBild::AssignRaster(const TBild& other)
{
    // Flag and pointer are handed over as a pair so that the helper can keep them in step.
    AssignPicture<TRG>({HasRaster, Raster}, {other.HasRaster, other.Raster});
}

void TBild::AssignMetafile(const TBild& other)
{
    AssignPicture<TMetafile>({HasMetafile, Metafile}, {other.HasMetafile, other.Metafile});
}

void TBild::SetRaster(std::unique_ptr<TRG> raster)
{
    // The flag is derived from the new pointer, so passing null removes the picture.
    // HasTransparency is not touched here; UpdateTransparency brings it up to date with a new
    // raster.
    Raster = std::move(raster);
    HasRaster = Raster ? 1 : 0;
}

void TBild::SetMetafile(std::unique_ptr<TMetafile> metafile)
{
    Metafile = std::move(metafile);
    HasMetafile = Metafile ? 1 : 0;
}

int32_t TBild::PictureWidth() const
{
    if (HasMetafilePicture())
        return Metafile->Width;
    return HasRasterPicture() ? Raster->Width() : 0;
}

int32_t TBild::PictureHeight() const
{
    if (HasMetafilePicture())
        return Metafile->Height;
    return HasRasterPicture() ? Raster->Height() : 0;
}

void TBild::FitHeight()
{
    const int32_t pw = PictureWidth();
    if (pw <= 0)
        return;   // no picture, or one that tells no size
    // Keeps the proportions of the picture at the current Width: a picture of 800 x 600 shown 200
    // wide gets the height 600 * 200 / 800 = 150. The product is made in double, where it cannot
    // overflow as 32-bit integers could.
    Height = checked::Round(double(PictureHeight()) * Width / pw);
}

int32_t ScaledPictureWidth(int32_t width, double pixelAspect)
{
    // An aspect of 0 counts as unset and means 1, which also keeps it out of the division. An
    // aspect of 2 halves the width: 100 becomes 50.
    if (pixelAspect == 0 || pixelAspect == 1)
        return width;
    return checked::Round(width / pixelAspect);
}

int32_t TBild::OuterWidth() const
{
    // The frame counts on both sides, border and shadow only once, as they extend to the right and
    // down. Width 200 at aspect 1 with frame 5, border 3 and shadow 4 gives 200 + 10 + 3 + 4 =
    // 217. The sum is made in 64 bits so that it cannot wrap before it is narrowed.
    return checked::Store<int32_t>(int64_t(ScaledPictureWidth(Width, PixelAspect)) + 2 * int64_t(FrameSize) +
                                   BorderSize + ShadowDistance);
}

int32_t TBild::OuterHeight() const
{
    return checked::Store<int32_t>(int64_t(Height) + 2 * int64_t(FrameSize) + BorderSize + ShadowDistance);
}

// Replaces the raster by one whose longer side is size pixels; Width and Height, the size it is
// shown at, stay as they are.
void TBild::ResampleRaster(int32_t size)
{
    if (!HasRasterPicture() || size <= 0)
        return;
    const int32_t pw = PictureWidth();
    const int32_t ph = PictureHeight();
    if (pw <= 0 || ph <= 0)
        return;
    int32_t w = size, h = size;
    // 800 x 600 at size 400 becomes 400 x 300. The lower limit of 1 matters for very thin
    // pictures: 1000 x 1 at size 100 would round to a height of 0.
    if (pw >= ph)
        h = std::max(1, checked::Round(double(size) * ph / pw));
    else
        w = std::max(1, checked::Round(double(size) * pw / ph));
    auto resampled = std::make_unique<TRG>();
    resampled->Allocate(w, h, rgkRGB);
    if (HasTransparency)
        ResampleRGWithAlpha(*Raster, *resampled);
    else
        ResampleRG(*Raster, *resampled);
    // The old raster is the source of the resampling, so it can be released only now.
    Raster = std::move(resampled);
}

void TBild::UpdateTransparency()
{
    // Stores the answer as a flag, which ResampleRaster and the drawing read instead of searching
    // the alpha plane. It has to be refreshed after the raster changes.
    HasTransparency = HasRasterPicture() && Raster->HasTransparency() ? 1 : 0;
}

int64_t TBild::MemorySize() const
{
    int64_t size = 4;
    // An estimate of 3 bytes a pixel plus a flat 10000 for each picture: 800 x 600 counts 1440000
    // + 10000, and 4 for the style. The first factor is widened so that the product is made in 64
    // bits.
    if (HasRasterPicture())
        size += int64_t(Raster->Width()) * Raster->Height() * 3 + 10000;
    if (HasMetafilePicture())
        size += MetafileSize(*Metafile) + 10000;
    return size;
}

// --- stream form ------------------------------------------------------------------------

void WriteBildStyle(BinaryStream& stream, const TBild& style)
{
    // The order and width of these fields are the stream format; ReadBildStyle must take them in
    // exactly the same sequence.
    stream.WriteInt32(style.Width);
    stream.WriteInt32(style.Height);
    stream.WriteUInt8(style.KeepAspect);
    stream.WriteUInt8(style.NaturalSize);
    // Written from the same tests that decide below whether picture data follows, so the reader
    // never expects a picture that is not there.
    stream.WriteUInt8(style.HasRasterPicture() ? 1 : 0);
    stream.WriteUInt8(style.HasMetafilePicture() ? 1 : 0);
    stream.WriteInt32(style.FrameSize);
    stream.WriteInt32(style.FrameColor);
    stream.WriteInt32(style.BorderSize);
    stream.WriteInt32(style.BorderColor);
    stream.WriteInt32(style.ShadowDistance);
    stream.WriteInt32(style.ShadowOpacity);
    stream.WriteDouble(style.PixelAspect);
    stream.WriteUInt8(style.HasTransparency);
    if (style.HasRasterPicture())
        SaveRGToStream(*style.Raster, stream);
    if (style.HasMetafilePicture())
        WriteMetafileToStream(stream, *style.Metafile);
}

void ReadBildStyle(BinaryStream& stream, TBild& style)
{
    // Everything is read into a local style first. If the stream or a picture in it throws, the
    // caller's style is still unchanged.
    TBild read;
    read.Width = stream.ReadInt32();
    read.Height = stream.ReadInt32();
    read.KeepAspect = stream.ReadUInt8();
    read.NaturalSize = stream.ReadUInt8();
    const bool hasRaster = stream.ReadUInt8() != 0;
    const bool hasMetafile = stream.ReadUInt8() != 0;
    read.FrameSize = stream.ReadInt32();
    read.FrameColor = stream.ReadInt32();
    read.BorderSize = stream.ReadInt32();
    read.BorderColor = stream.ReadInt32();
    read.ShadowDistance = stream.ReadInt32();
    read.ShadowOpacity = stream.ReadInt32();
    read.PixelAspect = stream.ReadDouble();
    read.HasTransparency = stream.ReadUInt8();
    if (hasRaster) {
        auto raster = std::make_unique<TRG>();
        LoadRGFromStream(*raster, stream);
        read.SetRaster(std::move(raster));
    }
    if (hasMetafile) {
        auto metafile = std::make_unique<TMetafile>();
        ReadMetafileFromStream(stream, *metafile);
        read.SetMetafile(std::move(metafile));
    }
    // The preview setting is not part of the stream, so the style keeps the one it had.
    const uint8_t previewQuality = style.PreviewQuality;
    style.Width = read.Width;
    style.Height = read.Height;
    style.KeepAspect = read.KeepAspect;
    style.NaturalSize = read.NaturalSize;
    style.FrameSize = read.FrameSize;
    style.FrameColor = read.FrameColor;
    style.BorderSize = read.BorderSize;
    style.BorderColor = read.BorderColor;
    style.ShadowDistance = read.ShadowDistance;
    style.ShadowOpacity = read.ShadowOpacity;
    style.PixelAspect = read.PixelAspect;
    style.HasTransparency = read.HasTransparency;
    style.SetRaster(std::move(read.Raster));
    style.SetMetafile(std::move(read.Metafile));
    style.PreviewQuality = previewQuality;
}

// --- copy-if-changed --------------------------------------------------------------------

bool ApplyBildChanges(const TBild& initial, const TBild& edited, TBild& target)
{
    // Passed through every call below, so that one changed field or picture is enough to make the
    // result true.
    bool changed = false;
    // The sizes come before the pictures because FitHeight works from target.Width and overwrites
    // target.Height. With a width of 400 and a new 800 x 600 picture the height ends as 300,
    // whatever was entered for it.
    ApplyStyleFieldChange(changed, initial.Width, edited.Width, target.Width);
    ApplyStyleFieldChange(changed, initial.Height, edited.Height, target.Height);
    ApplyStyleFieldChange(changed, initial.KeepAspect, edited.KeepAspect, target.KeepAspect);
    ApplyStyleFieldChange(changed, initial.NaturalSize, edited.NaturalSize, target.NaturalSize);
    ApplyStyleFieldChange(changed, initial.FrameSize, edited.FrameSize, target.FrameSize);
    ApplyStyleFieldChange(changed, initial.FrameColor, edited.FrameColor, target.FrameColor);
    ApplyStyleFieldChange(changed, initial.BorderSize, edited.BorderSize, target.BorderSize);
    ApplyStyleFieldChange(changed, initial.BorderColor, edited.BorderColor, target.BorderColor);
    ApplyStyleFieldChange(changed, initial.ShadowDistance, edited.ShadowDistance, target.ShadowDistance);
    ApplyStyleFieldChange(changed, initial.ShadowOpacity, edited.ShadowOpacity, target.ShadowOpacity);
    // A new picture of the same kind refits the height to its proportions.
    if (ApplyStylePictureChange<TRG>(changed, {initial.HasRaster, initial.Raster}, {edited.HasRaster, edited.Raster},
                                     {target.HasRaster, target.Raster}) == TPictureChange::Content)
        target.FitHeight();
    if (ApplyStylePictureChange<TMetafile>(changed, {initial.HasMetafile, initial.Metafile},
                                           {edited.HasMetafile, edited.Metafile},
                                           {target.HasMetafile, target.Metafile}) == TPictureChange::Content)
        target.FitHeight();
    ApplyStyleFieldChange(changed, initial.PixelAspect, edited.PixelAspect, target.PixelAspect);
    ApplyStyleFieldChange(changed, initial.HasTransparency, edited.HasTransparency, target.HasTransparency);
    return changed;
}

// --- rendering ----------------------------------------------------------------------------

namespace {

// The values a style is drawn with: sizes from a file brought into what the
// picture dialog allows (frame, border and shadow 0..99, opacity 0..100), the
// shown size to 1..kMaxPictureStyleSide, the aspect to 0.05..20.
struct TBildGeometry {
    int32_t W;        // shown width after the aspect
    int32_t H;
    int32_t F, B, S, Opacity;
    TColor FrameColour, BorderColour;
    // The inner area is the picture with the frame on all four sides; the layers and masks have
    // this size. The outer area adds room for border and shadow at the right and bottom.
    int32_t InnerW() const { return W + 2 * F; }
    int32_t InnerH() const { return H + 2 * F; }
    int32_t OuterW() const { return InnerW() + B + S; }
    int32_t OuterH() const { return InnerH() + B + S; }
};

TBildGeometry GeometryOf(const TBild& style)
{
    double aspect = style.PixelAspect;
    // Has to come before the clamp: comparisons with NaN are false, so std::clamp would let it
    // through. Infinity and 0 also become 1 here instead of going to a limit.
    if (!std::isfinite(aspect) || aspect == 0)
        aspect = 1.0;
    aspect = std::clamp(aspect, 0.05, 20.0);
    TBildGeometry g{};
    // Clamped before the scaling as well as after it. Dividing by the smallest aspect multiplies
    // by 20, so a width of 100 at 0.05 becomes 2000, and an unlimited width from a file could
    // leave the integer range.
    const int32_t width = std::clamp(style.Width, 1, kMaxPictureStyleSide);
    g.W = std::clamp(ScaledPictureWidth(width, aspect), 1, kMaxPictureStyleSide);
    g.H = std::clamp(style.Height, 1, kMaxPictureStyleSide);
    g.F = std::clamp(style.FrameSize, 0, 99);
    g.B = std::clamp(style.BorderSize, 0, 99);
    g.S = std::clamp(style.ShadowDistance, 0, 99);
    g.Opacity = std::clamp(style.ShadowOpacity, 0, 100);
    g.FrameColour = SysColorToRGB(style.FrameColor) & 0xFFFFFF;
    g.BorderColour = SysColorToRGB(style.BorderColor) & 0xFFFFFF;
    return g;
}

// The layers of one style: the picture P with the band of the frame, its own
// mask M, and the decoration mask F (the silhouette over the whole inner area
// when there is a frame, so that the frame follows a transparent picture).
struct TBildLayers {
    std::unique_ptr<TRG> P, M, F;
};

std::unique_ptr<TRG> NewRaster(int32_t w, int32_t h)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    return r;
}

std::unique_ptr<TRG> GreyOfAlpha(const TRG& raster)
{
    // Works on a copy because the caller still needs the colours and alpha of the raster itself.
    auto mask = CloneRG(raster);
    mask->AlphaToGrey();
    return mask;
}

// Builds the layers from a raster, all in the size of the inner area. HasTransparency selects the
// way: an opaque picture needs only full masks, a transparent one is scaled on two backgrounds.
TBildLayers RasterLayers(const TBild& style, const TBildGeometry& g)
{
    TBildLayers l;
    if (!style.HasTransparency) {
        l.P = NewRaster(g.InnerW(), g.InnerH());
        // The band takes the frame colour at once, and the white masks let the whole inner area
        // through.
        ResampleRGBordered(*style.Raster, *l.P, g.F, g.FrameColour);
        l.P->SetOpaque();
        l.M = NewRaster(g.InnerW(), g.InnerH());
        l.M->FillWhite();
        l.F = CloneRG(*l.M);
        return l;
    }
    // The raster belongs to the const style, so the split is given a copy to work on.
    auto source = CloneRG(*style.Raster);
    const TBlackWhitePair split = SplitOnBlackAndWhite(*source);
    auto black = NewRaster(g.InnerW(), g.InnerH());
    auto white = NewRaster(g.InnerW(), g.InnerH());
    // Each version gets a band in its own background colour. A pixel that is black on black and
    // white on white is fully transparent, so the matte leaves the band clear and the frame
    // painted below the picture shows there.
    ResampleRGBordered(*split.OnBlack, *black, g.F, clBlack);
    ResampleRGBordered(*split.OnWhite, *white, g.F, clWhite);
    l.P = NewRaster(g.InnerW(), g.InnerH());
    MatteFromBlackWhite(*l.P, *black, *white);
    l.M = GreyOfAlpha(*l.P);
    if (g.F > 0) {
        // The same two versions are stretched once more without a band, over the whole inner area:
        // a picture shown at 100 x 80 with a frame of 5 gives a silhouette of 110 x 90. It reaches
        // past the picture's own outline, and this excess is what shows as the frame.
        ResampleRG(*split.OnBlack, *black);
        ResampleRG(*split.OnWhite, *white);
        auto silhouette = NewRaster(g.InnerW(), g.InnerH());
        MatteFromBlackWhite(*silhouette, *black, *white);
        l.F = GreyOfAlpha(*silhouette);
    } else {
        l.F = CloneRG(*l.M);
    }
    return l;
}

TBildLayers MetafileLayers(const TBild& style, const TBildGeometry& g)
{
    TBildLayers l;
    const TPictureGraphic picture(style.HasMetafilePicture() ? style.Metafile.get() : nullptr);
    TSmoothBitmap smooth;
    // Drawn at the shown size without the frame; the band is added when the bitmap is converted to
    // a raster.
    smooth.Render(picture, g.W, g.H, SupersamplingLevel(g.W, g.H, style.PreviewQuality != 0));
    l.P = std::make_unique<TRG>();
    SmoothBitmapToRG(*l.P, smooth, g.F);
    l.M = GreyOfAlpha(*l.P);
    if (g.F > 0) {
        TSmoothBitmap whole;
        // The silhouette is drawn anew from the vector picture at the larger size rather than
        // scaled up from the first drawing. The supersampling level is asked for again because it
        // depends on the size.
        whole.Render(picture, g.InnerW(), g.InnerH(),
                     SupersamplingLevel(g.InnerW(), g.InnerH(), style.PreviewQuality != 0));
        TRG silhouette;
        SmoothBitmapToRG(silhouette, whole, 0);
        l.F = GreyOfAlpha(silhouette);
    } else {
        l.F = CloneRG(*l.M);
    }
    return l;
}

// The layers over the target's top-left corner: the shadow, the border copies, the
// frame, the picture. The border paints each pixel once however many copies there
// are (a style from a file may ask for 99 copies of a picture 4096 pixels wide).
void ComposeBild(TRG& target, const TBildLayers& l, const TBildGeometry& g)
{
    // Later steps cover earlier ones, so the order is from the back to the front. The shadow is
    // shifted by border and shadow together, which makes it end at the outer edge: an inner width
    // of 210 with border 3 and shadow 4 covers columns 7 to 216 of 217.
    if (g.S > 0)
        ShadowByMaskAt(*l.F, target, g.B + g.S, g.B + g.S, g.Opacity);
    FillColorByDiagonalCopies(*l.F, target, g.B, g.BorderColour);
    // Fills the whole silhouette, not just a rim; the picture blended on top leaves the frame
    // colour visible where its own mask is clear.
    if (g.F > 0)
        FillColorByMask(*l.F, target, g.FrameColour);
    BlendByMask(*l.P, target, *l.M);
}

} // namespace

// The raster passed in is touched only by the swap, so it keeps its old content if anything on the
// way throws.
void RenderBild(TRG& raster, const TBild& style)
{
    const TBildGeometry g = GeometryOf(style);
    TRG result;
    result.Allocate(g.OuterW(), g.OuterH(), rgkRGB);
    if (!style.HasRasterPicture() && !style.HasMetafilePicture()) {
        // Nothing to show: transparent.
        result.ClearAlpha();
        raster.Swap(result);
        return;
    }
    // A raster is preferred when the style has both kinds. The early return above guarantees that
    // MetafileLayers finds a metafile.
    const TBildLayers layers = style.HasRasterPicture() ? RasterLayers(style, g) : MetafileLayers(style, g);
    // The clones only take over size and kind, as Fill replaces their pixels. Composing the same
    // layers on both backgrounds shows how much of each background comes through: equal pixels are
    // opaque, and the difference grows with transparency. This carries soft shadow edges into the
    // alpha of the result.
    auto onBlack = CloneRG(result);
    onBlack->Fill(clBlack);
    auto onWhite = CloneRG(result);
    onWhite->Fill(clWhite);
    ComposeBild(*onBlack, layers, g);
    ComposeBild(*onWhite, layers, g);
    MatteFromBlackWhite(result, *onBlack, *onWhite);
    raster.Swap(result);
}

void DrawBildCentered(TCanvas& canvas, const TBild& style, int32_t x, int32_t y)
{
    TRG picture;
    RenderBild(picture, style);
    // Centres the outer area, so frame, border and shadow count too. The halves are integer
    // divisions: a picture 217 wide at x = 100 starts at 100 - 108 = -8.
    DrawRGOnCanvas(picture, canvas, x - picture.Width() / 2, y - picture.Height() / 2);
}
