/*
 * Renders symbol records to rasters and checks size, colour and alpha at pixels worked out from
 * the geometry. RenderSymbolArt stores its results in the process-wide SymbolRenderCache, so an
 * equal symbol drawn earlier, even by another test, can be answered from there. A field that
 * affects the drawing therefore has to be part of the cache key. The remaining tests cover the
 * records themselves: merging a new offer into a user's symbol, applying the changes of an edit,
 * and loading a picture file.
 */
#include "core/graphics/SmoothSymbol.h"

#include "core/graphics/RasterImage.h"
#include "core/graphics/RenderCaches.h"
#include "core/graphics/SymbolRender.h"
#include "MetafileFixtures.h"
#include "RasterFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr TColor kBlue = 0xFF0000;    // stored colour: blue in the high byte
constexpr TColor kGreen = 0x00FF00;
// Red is the low byte, so red plus green gives 0x00FFFF.
constexpr TColor kYellow = 0x00FFFF;

// Fill and frame get different fixed colours, so a pixel tells which part was drawn there. The
// reset comes first because it would wipe the fields set after it. It leaves border and shadow
// without extent, so a square of size 12 renders as exactly 12 x 12.
TSymbolArt Symbol(uint8_t kind, int size, int frame)
{
    TSymbolArt art;
    ResetSymbolArt(art.Rec);
    art.Rec.Kind = kind;
    art.Rec.Size = size;
    art.Rec.FrameSize = frame;
    art.Rec.Color = kBlue;
    art.Rec.FrameColor = kYellow;
    return art;
}

// The raster lives only as long as the returned pointer. Callers keep the pointer in a named
// variable beside their reference, because a reference taken from the temporary would dangle at
// the end of the statement.
std::unique_ptr<TRG> RenderPtr(const TSymbolArt& art)
{
    auto out = std::make_unique<TRG>();
    RenderSymbolArt(*out, art);
    return out;
}

} // namespace

TEST(SmoothSymbolTest, SquareIsPixelExactAndOpaque)
{
    auto r_ = RenderPtr(Symbol(SymbolKindSquare, 12, 2));
    TRG& r = *r_;
    ASSERT_EQ(r.Width(), 12);
    ASSERT_EQ(r.Height(), 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // A frame of 2 on a side of 12 leaves columns and rows 2 to 9 for the fill, 8 x 8
            // pixels.
            const bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
            ASSERT_EQ(r.GetPixelColor(x, y), inside ? kBlue : kYellow) << x << "," << y;
            ASSERT_EQ(r.GetAlpha(x, y), 255) << x << "," << y;
        }
    // A frame of half the size leaves no fill: 12 - 2 x 6 is not positive.
    auto all_ = RenderPtr(Symbol(SymbolKindSquare, 12, 6));
    TRG& all = *all_;
    EXPECT_EQ(all.GetPixelColor(6, 6), kYellow);
}

// The box grows to the right and downwards only: 12 for the shape, 3 for the border and 2 for the
// shadow make 17. The shape stays at the origin and is drawn over the border copies, which in turn
// cover the shadow.
TEST(SmoothSymbolTest, BorderCopiesAndShadowMakeTheSeventeenPixelBox)
{
    TSymbolArt art = Symbol(SymbolKindSquare, 12, 2);
    art.Rec.BorderSize = 3;
    art.Rec.BorderColor = kGreen;
    art.Rec.ShadowDistance = 2;
    art.Rec.ShadowOpacity = 50;
    auto r_ = RenderPtr(art);
    TRG& r = *r_;
    ASSERT_EQ(r.Width(), 17);
    ASSERT_EQ(r.Height(), 17);
    // The shape at (0, 0) .. (11, 11).
    EXPECT_EQ(r.GetPixelColor(0, 0), kYellow);
    EXPECT_EQ(r.GetPixelColor(11, 11), kYellow);
    // Border copies at (1, 1), (2, 2), (3, 3): the last covers 3..14.
    EXPECT_EQ(r.GetPixelColor(12, 2), kGreen);
    EXPECT_EQ(r.GetAlpha(12, 2), 255);
    EXPECT_EQ(r.GetPixelColor(14, 14), kGreen);
    EXPECT_EQ(r.GetAlpha(14, 14), 255);
    EXPECT_EQ(r.GetAlpha(12, 0), 0);          // right of the shape, above the copies
    // The shadow at (5, 5) covers 5..16, half-transparent black.
    EXPECT_EQ(r.GetPixelColor(16, 16), clBlack);
    // Half of 255 is 127.5, so rounding either way is accepted. The pixels below probe the
    // shadow's edge: row 5 is its first row, while row 4 and column 4 lie just outside it.
    EXPECT_NEAR(r.GetAlpha(16, 16), 128, 1);
    EXPECT_NEAR(r.GetAlpha(15, 5), 128, 1);
    EXPECT_EQ(r.GetAlpha(15, 4), 0);
    EXPECT_EQ(r.GetAlpha(4, 16), 0);
}

// The fill is drawn only if size minus factor times frame is positive, with factor 2.0 for the
// circle and 5.0 for the star. Size 12 with frame 2 leaves a circle 8, size 12 with frame 3 gives
// a star -3, and size 24 with frame 2 leaves a star 14.
TEST(SmoothSymbolTest, CircleAndStarFillFollowTheInsetFactor)
{
    // 12 - 2.0 x 2 > 0: the fill is drawn inside the frame.
    auto circle_ = RenderPtr(Symbol(SymbolKindCircle, 12, 2));
    TRG& circle = *circle_;
    ASSERT_EQ(circle.Width(), 12);
    EXPECT_EQ(circle.GetPixelColor(6, 6), kBlue);
    EXPECT_EQ(circle.GetAlpha(6, 6), 255);
    EXPECT_EQ(circle.GetPixelColor(6, 0), kYellow);
    EXPECT_EQ(circle.GetAlpha(0, 0), 0);
    // Edge pixels are partly covered.
    int partial = 0;
    for (int x = 0; x < 12; ++x)
        partial += circle.GetAlpha(x, 1) > 0 && circle.GetAlpha(x, 1) < 255;
    EXPECT_GE(partial, 2);
    // 12 - 5.0 x 3 <= 0: the star is frame colour through and through.
    auto star_ = RenderPtr(Symbol(SymbolKindStar, 12, 3));
    TRG& star = *star_;
    EXPECT_EQ(star.GetPixelColor(6, 6), kYellow);
    auto star2_ = RenderPtr(Symbol(SymbolKindStar, 24, 2));
    TRG& star2 = *star2_;
    EXPECT_EQ(star2.GetPixelColor(12, 13), kBlue);
    // Without a frame only the fill colour shows, also on the rim.
    auto plain_ = RenderPtr(Symbol(SymbolKindCircle, 12, 0));
    // Coverage goes into alpha and not into the colour, so even a faint rim pixel must carry the
    // pure fill colour.
    TRG& plain = *plain_;
    for (int x = 0; x < 12; ++x)
        if (plain.GetAlpha(x, 0) > 0)
            EXPECT_EQ(plain.GetPixelColor(x, 0), kBlue) << x;
}

TEST(SmoothSymbolTest, TriangleAndRhombPointWhereTheyShould)
{
    auto tri_ = RenderPtr(Symbol(SymbolKindTriangle, 24, 0));
    TRG& tri = *tri_;
    // Apex up: the top row is covered only near the middle, the bottom row widely.
    int top = 0, bottom = 0;
    // Only pixels more than half covered are counted, which keeps faint edge pixels out of both
    // totals.
    for (int x = 0; x < 24; ++x) {
        top += tri.GetAlpha(x, 0) > 128;
        bottom += tri.GetAlpha(x, 23) > 128;
    }
    EXPECT_LE(top, 2);
    EXPECT_GE(bottom, 20);
    // Without a frame the base reaches both corners of the raster.
    EXPECT_GE(tri.GetAlpha(0, 23), 64);
    EXPECT_GE(tri.GetAlpha(23, 23), 64);
    // Halfway down, the triangle is only half as wide, about columns 6 to 18, so column 0 is
    // empty.
    EXPECT_EQ(tri.GetAlpha(0, 12), 0);
    auto rhomb_ = RenderPtr(Symbol(SymbolKindRhomb, 24, 0));
    TRG& rhomb = *rhomb_;
    EXPECT_EQ(rhomb.GetAlpha(0, 0), 0);
    EXPECT_EQ(rhomb.GetAlpha(23, 23), 0);
    EXPECT_EQ(rhomb.GetAlpha(12, 12), 255);
    // The left tip of the rhomb sits at half height, so the pixel beside it is well covered
    // although the corners are empty.
    EXPECT_GT(rhomb.GetAlpha(1, 12), 128);
}

TEST(SmoothSymbolTest, PixelAspectNarrowsTheShapes)
{
    for (uint8_t kind : {SymbolKindCircle, SymbolKindRhomb, SymbolKindTriangle, SymbolKindSquare, SymbolKindBall}) {
        TSymbolArt art = Symbol(kind, 12, 2);
        // The aspect divides the width and leaves the height alone: 12 / 2.0 = 6.
        art.Rec.PixelAspect = 2.0;
        auto r_ = RenderPtr(art);
    TRG& r = *r_;
        EXPECT_EQ(r.Width(), 6) << int(kind);
        EXPECT_EQ(r.Height(), 12) << int(kind);
    }
}

// Size sets the width of a picture symbol and the height follows the picture: 40 x 100 / 200 = 20.
TEST(SmoothSymbolTest, PictureSymbolTakesThePicturesProportions)
{
    TSymbolArt art = Symbol(SymbolKindPicture, 40, 0);
    art.Pictures.Raster = MakeFilled(200, 100, kGreen);
    art.Rec.HasRaster = 1;
    auto r_ = RenderPtr(art);
    TRG& r = *r_;
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.GetPixelColor(20, 10), kGreen);
    EXPECT_EQ(r.GetAlpha(0, 0), 255);

    // A transparent raster keeps its transparency.
    auto half = MakeFilled(2, 2, kGreen);
    // The right column becomes transparent. Enlarged from 2 to 20 pixels, each source column fills
    // about ten, so x = 2 samples the opaque half and x = 18 the transparent one.
    half->SetAlpha(1, 0, 0);
    half->SetAlpha(1, 1, 0);
    TSymbolArt halfArt = Symbol(SymbolKindPicture, 20, 0);
    halfArt.Pictures.Raster = std::move(half);
    halfArt.Rec.HasRaster = 1;
    auto h_ = RenderPtr(halfArt);
    TRG& h = *h_;
    EXPECT_EQ(h.GetAlpha(2, 10), 255);
    EXPECT_EQ(h.GetAlpha(18, 10), 0);

    // A vector picture: drawn supersampled, its coverage as alpha.
    TSymbolArt mf = Symbol(SymbolKindPicture, 20, 0);
    mf.Pictures.Metafile = std::make_unique<TMetafile>(EmfMetafile(20, 10, 0, 0, 10, 10, 0x0000FF00));
    mf.Rec.HasMetafile = 1;
    auto m_ = RenderPtr(mf);
    TRG& m = *m_;
    EXPECT_EQ(m.Width(), 20);
    EXPECT_EQ(m.Height(), 10);
    EXPECT_EQ(m.GetAlpha(4, 5), 255);
    EXPECT_EQ(m.GetPixelColor(4, 5), kGreen);
    EXPECT_EQ(m.GetAlpha(16, 5), 0);
}

TEST(SmoothSymbolTest, PictureSymbolWithoutPictureIsTransparent)
{
    // The box still includes the shadow distance, 12 + 3 = 15, but with no picture there is
    // nothing to cast a shadow and the frame is not drawn either.
    TSymbolArt art = Symbol(SymbolKindPicture, 12, 2);
    art.Rec.ShadowDistance = 3;
    auto r_ = RenderPtr(art);
    TRG& r = *r_;
    EXPECT_EQ(r.Width(), 15);
    EXPECT_EQ(r.Height(), 15);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            ASSERT_EQ(r.GetAlpha(x, y), 0);
}

TEST(SmoothSymbolTest, BallIsTintedAndRound)
{
    TSymbolArt art = Symbol(SymbolKindBall, 32, 2);
    art.Rec.Color = kBlue;
    auto r_ = RenderPtr(art);
    TRG& r = *r_;
    ASSERT_EQ(r.Width(), 32);
    EXPECT_EQ(r.GetAlpha(0, 0), 0);
    EXPECT_EQ(r.GetAlpha(16, 16), 255);
    const TColor centre = r.GetPixelColor(16, 16);
    // Blue dominates the tinted grey; the upper left is lighter than the lower right.
    EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF);
    // Sums the three channels, as a tinted pixel cannot be judged by one of them. The two points
    // compared lie on opposite sides of the centre along the light's diagonal.
    auto lightness = [&](int x, int y) {
        const TColor c = r.GetPixelColor(x, y);
        return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
    };
    EXPECT_GT(lightness(11, 11), lightness(23, 23));
}

TEST(SmoothSymbolTest, RenderingGoesThroughTheCache)
{
    TSymbolArt art = Symbol(SymbolKindRhomb, 14, 1);
    art.Rec.Color = 0x123456;
    auto first_ = RenderPtr(art);
    TRG& first = *first_;
    // Finding the key after one rendering shows that RenderSymbolArt stored its result. The second
    // rendering must then return an identical raster.
    const int slot = SymbolRenderCache().Find(art);
    ASSERT_GE(slot, 0);
    auto second_ = RenderPtr(art);
    TRG& second = *second_;
    EXPECT_TRUE(SameRG(first, second));
    // The name takes no part: a named twin is found in the same slot.
    TSymbolArt named = art;
    named.Rec.Name.set("Rome");
    EXPECT_EQ(SymbolRenderCache().Find(named), slot);
}

TEST(SmoothSymbolTest, BallsWithAndWithoutBorderAreCachedApart)
{
    // Rendered in this order a shared cache slot would hand the plain ball back.
    TSymbolArt plain = Symbol(SymbolKindBall, 20, 0);
    plain.Rec.BorderSize = 0;
    plain.Rec.ShadowDistance = 0;
    auto first = RenderPtr(plain);
    ASSERT_EQ(first->Width(), 20);
    ASSERT_EQ(first->Height(), 20);

    TSymbolArt bordered = plain;
    bordered.Rec.BorderSize = 5;
    bordered.Rec.BorderColor = 0x305070;
    auto second = RenderPtr(bordered);
    EXPECT_EQ(second->Width(), 25);
    EXPECT_EQ(second->Height(), 25);
    // The border's copies sit below and right of the ball, in the border colour.
    EXPECT_EQ(second->GetAlpha(22, 14), 255);
    EXPECT_EQ(second->GetPixelColor(22, 14), TColor(0x305070));
    EXPECT_EQ(second->GetPixelColor(24, 14), TColor(0x305070));

    // Only the border colour differs from the symbol before. If the key left it out, the cached
    // raster with the old border would come back.
    TSymbolArt other = bordered;
    other.Rec.BorderColor = 0x102030;
    auto third = RenderPtr(other);
    EXPECT_EQ(third->GetPixelColor(24, 14), TColor(0x102030));
    EXPECT_EQ(third->GetPixelColor(20, 20), TColor(0x102030));
}

// Out-of-range values are limited instead of refused. The shape is held to 999 and the border to
// 99, while the negative frame and shadow distance add nothing, so each side is 1098.
TEST(SmoothSymbolTest, HostileSizesAndAspectsAreBounded)
{
    TSymbolArt huge = Symbol(SymbolKindSquare, std::numeric_limits<int32_t>::max(), -5);
    huge.Rec.BorderSize = 1 << 30;
    huge.Rec.ShadowDistance = -7;
    huge.Rec.ShadowOpacity = 1000;
    auto r_ = RenderPtr(huge);
    TRG& r = *r_;
    EXPECT_EQ(r.Width(), 999 + 99);
    EXPECT_EQ(r.Height(), 999 + 99);

    // Dividing by these values would give no usable width: 12 / 1e-300, for example, is far beyond
    // an int. The width has to stay between 1 and 240, 20 times the nominal 12, and the height is
    // untouched.
    for (double aspect : {std::nan(""), std::numeric_limits<double>::infinity(), 1e-300, -3.0, 1e300}) {
        TSymbolArt art = Symbol(SymbolKindCircle, 12, 2);
        art.Rec.PixelAspect = aspect;
        auto a_ = RenderPtr(art);
    TRG& a = *a_;
        EXPECT_GE(a.Width(), 1) << aspect;
        EXPECT_LE(a.Width(), 240) << aspect;
        EXPECT_EQ(a.Height(), 12) << aspect;
    }
    // A picture far taller than wide stays within the shape limit.
    TSymbolArt tall = Symbol(SymbolKindPicture, 999, 0);
    tall.Pictures.Raster = MakeFilled(1, 3000, kGreen);
    tall.Rec.HasRaster = 1;
    // Unlimited, the height would be 999 x 3000 pixels. The shape is asked for its height
    // directly, without going through RenderSymbolArt and its cache.
    const auto symbol = CreateSmoothSymbol(tall);
    EXPECT_EQ(symbol->ShapeHeight(), kMaxSymbolShapeSide);
    // A system colour is resolved, not refused.
    TSymbolArt system = Symbol(SymbolKindSquare, 4, 0);
    system.Rec.Color = static_cast<TColor>(0xFF00000F);
    EXPECT_NO_THROW(RenderPtr(system));
}

TEST(SmoothSymbolTest, CentredDrawingBlendsOntoTheCanvas)
{
    auto canvas = MakeFilled(20, 20, clWhite);
    DrawSymbolArtCentered(canvas->Canvas(), Symbol(SymbolKindSquare, 4, 0), 10, 10);
    // A 4 x 4 square centred at (10, 10): top-left (8, 8).
    EXPECT_EQ(canvas->GetPixelColor(8, 8), kBlue);
    EXPECT_EQ(canvas->GetPixelColor(11, 11), kBlue);
    // The square covers 8 to 11 both ways, so 7 and 12 are the first columns outside and keep the
    // canvas colour.
    EXPECT_EQ(canvas->GetPixelColor(7, 8), clWhite);
    EXPECT_EQ(canvas->GetPixelColor(12, 11), clWhite);
}

TEST(SymbolArtMerge, ThreeWayMergeKeepsTheUsersEdits)
{
    TSymbolArt last = Symbol(SymbolKindCircle, 12, 2);
    TSymbolArt current = last;
    current.Rec.Color = kGreen;          // the user's colour
    TSymbolArt next = last;
    next.Rec.Color = kYellow;
    next.Rec.Size = 16;
    next.Rec.PixelAspect = 1.5;
    // Each field is judged by itself against the last offer. The colour was changed from blue to
    // green, so the user's value stays. The size still equals the last offer of 12, so it takes
    // the new 16.
    EXPECT_TRUE(MergeSymbolArt(last, current, next));
    EXPECT_EQ(current.Rec.Color, kGreen);
    EXPECT_EQ(current.Rec.Size, 16);
    EXPECT_EQ(current.Rec.PixelAspect, 1.5);
    // The last offer is replaced by the new one, so that later merges measure the user's edits
    // against it. From here on last equals next, which is why offering next again below reports no
    // change.
    EXPECT_EQ(last.Rec.Color, kYellow);
    // The pixel aspect follows the offer even where the user changed it.
    TSymbolArt last3 = Symbol(SymbolKindCircle, 12, 2), user3 = last3, offer3 = last3;
    user3.Rec.PixelAspect = 0.8;
    offer3.Rec.PixelAspect = 2.0;
    user3.Rec.Size = 30;
    offer3.Rec.Size = 14;
    EXPECT_TRUE(MergeSymbolArt(last3, user3, offer3));
    EXPECT_EQ(user3.Rec.PixelAspect, 2.0);
    EXPECT_EQ(user3.Rec.Size, 30);
    // Nothing new offered: nothing changes.
    TSymbolArt again = next;
    EXPECT_FALSE(MergeSymbolArt(last, again, next));

    // A picture offered to an untouched symbol is copied, not shared.
    TSymbolArt pic = next;
    pic.Rec.Kind = SymbolKindPicture;
    pic.Pictures.Raster = MakeFilled(2, 2, kBlue);
    pic.Rec.HasRaster = 1;
    TSymbolArt last2 = next, current2 = next;
    EXPECT_TRUE(MergeSymbolArt(last2, current2, pic));
    // Kind, flag and picture have to arrive together. A shared raster would have two owners, and a
    // later edit of one symbol would show in the other.
    ASSERT_TRUE(current2.Pictures.Raster);
    EXPECT_NE(current2.Pictures.Raster.get(), pic.Pictures.Raster.get());
    EXPECT_EQ(current2.Rec.HasRaster, 1);
    EXPECT_EQ(current2.Rec.Kind, SymbolKindPicture);
}

// Fields that differ between initial and edited are written to the target and the rest of it is
// left alone. Here only the frame colour differs, so the star keeps its kind and its size of 30.
// Equal inputs give false.
TEST(SymbolArtMerge, CopyIfChangedCopiesOnlyWhatTheDialogChanged)
{
    const TSymbolArt initial = Symbol(SymbolKindCircle, 12, 2);
    TSymbolArt edited = initial;
    edited.Rec.FrameColor = kGreen;
    TSymbolArt target = Symbol(SymbolKindStar, 30, 4);
    EXPECT_TRUE(ApplySymbolArtChanges(initial, edited, target));
    EXPECT_EQ(target.Rec.FrameColor, kGreen);
    EXPECT_EQ(target.Rec.Kind, SymbolKindStar);
    EXPECT_EQ(target.Rec.Size, 30);
    EXPECT_FALSE(ApplySymbolArtChanges(initial, initial, target));
}

TEST(SmoothSymbolTest, LoadedPictureSetsTheFlags)
{
    QTemporaryDir dir;
    const QString svg = dir.filePath("flag.svg");
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A long comment before the root element, as drawing programs write.
    f.write("<?xml version='1.0'?>\n<!-- " + QByteArray(1000, 'c') +
            " -->\n<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' "
            "fill='#00ff00'/></svg>");
    // Closing writes out the buffered bytes, so the loader below sees the complete file.
    f.close();
    TSymbolArt art = Symbol(SymbolKindPicture, 20, 0);
    // Starts with a raster so that loading a vector picture has to replace it: the old picture and
    // its flag go, and the metafile and its flag are set.
    art.Pictures.Raster = MakeFilled(2, 2, kBlue);
    art.Rec.HasRaster = 1;
    std::string error;
    ASSERT_TRUE(LoadSymbolArtPicture(svg.toStdString(), art, &error)) << error;
    EXPECT_EQ(art.Rec.HasRaster, 0);
    EXPECT_FALSE(art.Pictures.Raster);
    EXPECT_EQ(art.Rec.HasMetafile, 1);
    auto r_ = RenderPtr(art);
    EXPECT_EQ(r_->Width(), 20);
    EXPECT_EQ(r_->Height(), 10);
    EXPECT_EQ(r_->GetPixelColor(10, 5), kGreen);
    // A file that is no picture leaves the style as it was.
    EXPECT_FALSE(LoadSymbolArtPicture(dir.filePath("missing.png").toStdString(), art, &error));
    EXPECT_EQ(art.Rec.HasMetafile, 1);
    EXPECT_TRUE(art.Pictures.Metafile);
}
