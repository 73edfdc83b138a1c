/*
 * Checks a picture style (TBild) from its sizes through drawing, streaming, resampling and
 * copying. A style holds a raster, a metafile or both, next to its frame, border and shadow
 * values; the tests fill it through SetRaster and SetMetafile and call UpdateTransparency
 * afterwards where drawing or streaming needs the flag to match the raster's alpha. Drawing is
 * judged by single pixels picked inside each decoration. Reading is judged by comparing bytes and
 * by making sure a failed read changes nothing in the target.
 */
#include "core/graphics/PictureStyle.h"

#include "core/graphics/Metafile.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "MetafileFixtures.h"
#include "RasterFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// TColor keeps red in the lowest byte and blue in bits 16 to 23, so 0xFF0000 is blue here.
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Left half opaque green, right half fully transparent.
std::unique_ptr<TRG> HalfTransparent(int w, int h)
{
    // The colour stays green in the transparent half too; only alpha differs. An odd width gives
    // the extra column to the transparent side: with w = 5, columns 0 and 1 are opaque.
    auto r = MakeFilled(w, h, kGreen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r->SetAlpha(x, y, x < w / 2 ? 255 : 0);
    return r;
}

std::unique_ptr<TRG> Render(const TBild& style)
{
    auto out = std::make_unique<TRG>();
    RenderBild(*out, style);
    return out;
}

// Carries both a raster and a metafile, so that streaming and copying have to deal with the two
// together. PreviewQuality is left alone, and the tests that care about it set it themselves.
std::unique_ptr<TBild> FullStyle()
{
    auto style = std::make_unique<TBild>();
    style->Width = 64;
    style->Height = 40;
    style->KeepAspect = 0;
    style->NaturalSize = 1;
    style->FrameSize = 2;
    style->FrameColor = 0x112233;
    style->BorderSize = 3;
    style->BorderColor = 0x445566;
    style->ShadowDistance = 4;
    style->ShadowOpacity = 70;
    style->PixelAspect = 1.25;
    style->SetRaster(HalfTransparent(6, 4));
    style->SetMetafile(std::make_unique<TMetafile>(EmfMetafile(20, 10, 0, 0, 10, 10, 0x0000FF00)));
    // Comes after SetRaster because it derives HasTransparency from the raster's alpha; the stream
    // test expects that 1 in byte 44.
    style->UpdateTransparency();
    return style;
}

} // namespace

TEST(PictureStyleTest, SizesFollowTheAspectAndTheDecorations)
{
    TBild style;
    EXPECT_EQ(style.Width, 50);
    EXPECT_EQ(style.Height, 30);
    EXPECT_EQ(style.ShadowOpacity, 50);
    style.Width = 100;
    style.Height = 40;
    style.PixelAspect = 2.0;
    style.FrameSize = 2;
    style.BorderSize = 3;
    style.ShadowDistance = 1;
    // The pixel aspect divides the width only: 100 / 2.0 = 50. The frame counts on both sides, 2 *
    // 2 = 4, while the border and the shadow are added once, as they extend to the right and
    // below.
    EXPECT_EQ(style.OuterWidth(), 50 + 4 + 3 + 1);
    EXPECT_EQ(style.OuterHeight(), 40 + 4 + 3 + 1);
    // A zero aspect counts as no scaling, so the width stays 100 plus the same 8 of decorations.
    style.PixelAspect = 0;
    EXPECT_EQ(style.OuterWidth(), 100 + 8);
    EXPECT_EQ(ScaledPictureWidth(99, 2.0), 50);   // 49.5 rounds to even
    style.SetRaster(MakeFilled(10, 10, kGreen));
    style.UpdateTransparency();
    const auto r = Render(style);
    // The drawn image has to agree with OuterWidth and OuterHeight: 100 + 8 and 40 + 8.
    EXPECT_EQ(r->Width(), 108);
    EXPECT_EQ(r->Height(), 48);
}

TEST(PictureStyleTest, MemorySizeCountsThePictures)
{
    TBild style;
    EXPECT_EQ(style.MemorySize(), 4);
    style.SetRaster(MakeFilled(10, 10, kGreen));
    // 10 * 10 pixels at 3 bytes are 300, plus 10000 for having a picture, plus the 4 that an empty
    // style reports.
    EXPECT_EQ(style.MemorySize(), 10304);
    auto huge = std::make_unique<TRG>();
    huge->Allocate(30000, 30000, rgkBlackWhite);   // 2.7 GB as 24-bit: past 32 bits
    style.SetRaster(std::move(huge));
    // The size is counted at 3 bytes a pixel even for a black and white raster. The cast makes the
    // expected value itself 64-bit, since 2,700,000,000 does not fit a signed 32-bit integer.
    EXPECT_EQ(style.MemorySize(), 4 + int64_t(30000) * 30000 * 3 + 10000);
}

TEST(PictureStyleTest, StreamFormRoundTripsByteForByte)
{
    const auto style = FullStyle();
    // Set to 1 here and to 0 in the reader's style, so the check after reading shows that the flag
    // does not travel in the stream.
    style->PreviewQuality = 1;
    BinaryStream out;
    WriteBildStyle(out, *style);
    // The 45-byte head: width at 0, has raster at 10, aspect at 36, transparency at 44.
    const QByteArray bytes = out.Data();
    ASSERT_GT(bytes.size(), 45);
    EXPECT_EQ(uint8_t(bytes[0]), 64);
    EXPECT_EQ(uint8_t(bytes[10]), 1);
    EXPECT_EQ(uint8_t(bytes[11]), 1);
    double aspect = 0;
    // Copied out rather than read through a cast pointer, because offset 36 is not a multiple of
    // 8. The eight bytes end at 43, right before the transparency flag.
    std::memcpy(&aspect, bytes.constData() + 36, 8);
    EXPECT_EQ(aspect, 1.25);
    EXPECT_EQ(uint8_t(bytes[44]), 1);
    EXPECT_EQ(bytes.mid(45, 4), QByteArray("TIFF"));

    TBild back;
    back.PreviewQuality = 0;
    BinaryStream in(bytes);
    ReadBildStyle(in, back);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.PreviewQuality, 0);   // keeps its own value
    EXPECT_EQ(back.Width, 64);
    EXPECT_EQ(back.BorderColor, 0x445566);
    ASSERT_TRUE(back.HasRasterPicture());
    EXPECT_TRUE(SameRG(*back.Raster, *style->Raster));
    ASSERT_TRUE(back.HasMetafilePicture());
    EXPECT_TRUE(SameMetafile(*back.Metafile, *style->Metafile));
    BinaryStream again;
    WriteBildStyle(again, back);
    // Equal bytes show that no streamed value was lost or altered on the way in.
    EXPECT_EQ(again.Data(), bytes);
}

TEST(PictureStyleTest, FlagsSayWhichPicturesFollow)
{
    TBild style;
    style.SetMetafile(std::make_unique<TMetafile>(EmfMetafile(20, 10, 0, 0, 10, 10, 0)));
    BinaryStream out;
    WriteBildStyle(out, style);
    const QByteArray bytes = out.Data();
    EXPECT_EQ(uint8_t(bytes[10]), 0);   // has raster
    EXPECT_EQ(uint8_t(bytes[11]), 1);   // has metafile
    // The head, then a 4-byte length, then the metafile's bytes; an absent raster takes no space
    // beyond its zero flag.
    EXPECT_EQ(bytes.size(), 45 + 4 + qsizetype(style.Metafile->Bytes.size()));
    TBild none;
    BinaryStream plain;
    WriteBildStyle(plain, none);
    EXPECT_EQ(plain.Size(), 45);
}

TEST(PictureStyleTest, DamagedStreamLeavesTheStyleAsItWas)
{
    const auto style = FullStyle();
    BinaryStream out;
    WriteBildStyle(out, *style);
    const QByteArray bytes = out.Data();
    // The cuts 0, 10 and 44 end inside the 45-byte head, 46 inside the TIFF tag and 60 in the
    // raster data after it. The last two end in the metafile, when the head and raster have
    // already been read, so a reader that stored values as it went would fail here.
    for (qsizetype cut : {qsizetype(0), qsizetype(10), qsizetype(44), qsizetype(46), qsizetype(60),
                          bytes.size() - 30, bytes.size() - 1}) {
        TBild target;
        target.Width = 7;
        target.SetRaster(MakeFilled(2, 2, kBlue));
        TRG* const before = target.Raster.get();
        BinaryStream in(bytes.left(cut));
        EXPECT_THROW(ReadBildStyle(in, target), StreamError) << cut;
        EXPECT_EQ(target.Width, 7) << cut;
        EXPECT_EQ(target.Raster.get(), before) << cut;
        EXPECT_FALSE(target.Metafile) << cut;
    }
    // A metafile length that lies about the bytes left.
    QByteArray lying = bytes;
    // The length sits in the four bytes before the metafile data, lowest byte first. Setting its
    // top byte to 0x7F claims at least 2,130,706,432 bytes while staying positive as a signed
    // number.
    const qsizetype lengthAt = lying.size() - qsizetype(style->Metafile->Bytes.size()) - 4;
    lying[lengthAt + 3] = 0x7F;
    TBild target;
    BinaryStream in(lying);
    EXPECT_THROW(ReadBildStyle(in, target), StreamError);
    EXPECT_FALSE(target.Raster);
}

TEST(PictureStyleTest, ResampleKeepsTheProportions)
{
    TBild style;
    style.SetRaster(MakeFilled(480, 120, kGreen));
    style.HasTransparency = 0;
    // The argument is the new length of the longer side: 480 x 120 becomes 240 x 60 here, and the
    // upright 40 x 80 below becomes 10 x 20 for 20.
    style.ResampleRaster(240);
    EXPECT_EQ(style.Raster->Width(), 240);
    EXPECT_EQ(style.Raster->Height(), 60);
    style.SetRaster(HalfTransparent(40, 80));
    style.UpdateTransparency();
    EXPECT_EQ(style.HasTransparency, 1);
    style.ResampleRaster(20);
    EXPECT_EQ(style.Raster->Width(), 10);
    EXPECT_EQ(style.Raster->Height(), 20);
    // Both probes lie away from the seam at x = 5, where resampling may blend the two alphas.
    EXPECT_EQ(style.Raster->GetAlpha(9, 10), 0);
    EXPECT_EQ(style.Raster->GetAlpha(1, 10), 255);
}

TEST(PictureStyleTest, FrameFollowsTheSilhouetteOfATransparentRaster)
{
    TBild style;
    style.Width = 20;
    style.Height = 20;
    style.FrameSize = 3;
    style.FrameColor = kBlue;
    style.SetRaster(HalfTransparent(20, 20));
    style.UpdateTransparency();
    const auto r = Render(style);
    // 20 + 2 * 3 = 26. The picture covers columns 3 to 22, its opaque half 3 to 12, so x = 1 lies
    // in the left frame band and x = 24 in the right one.
    ASSERT_EQ(r->Width(), 26);
    // Left of the opaque half the frame shows; right of the transparent half nothing.
    EXPECT_EQ(r->GetPixelColor(1, 13), kBlue);
    EXPECT_EQ(r->GetAlpha(1, 13), 255);
    EXPECT_EQ(r->GetAlpha(24, 13), 0);
    // The picture itself inside the frame.
    EXPECT_EQ(r->GetPixelColor(6, 13), kGreen);
    EXPECT_EQ(r->GetAlpha(20, 13), 0);

    // An opaque raster gets the frame all around.
    style.SetRaster(MakeFilled(20, 20, kGreen));
    // The flag has to go back to 0 as well, since it decides between a frame around the silhouette
    // and one around the whole rectangle.
    style.UpdateTransparency();
    EXPECT_EQ(style.HasTransparency, 0);
    const auto o = Render(style);
    EXPECT_EQ(o->GetPixelColor(24, 13), kBlue);
    EXPECT_EQ(o->GetAlpha(24, 13), 255);
    EXPECT_EQ(o->GetPixelColor(13, 13), kGreen);
}

TEST(PictureStyleTest, ShadowAndBorderOfAMetafilePicture)
{
    TBild style;
    style.Width = 20;
    style.Height = 10;
    style.BorderSize = 2;
    style.BorderColor = kBlue;
    style.ShadowDistance = 3;
    style.ShadowOpacity = 100;
    // The green rectangle fills only the left 10 of the 20 columns, which leaves room to see the
    // border and shadow beside it.
    style.SetMetafile(std::make_unique<TMetafile>(EmfMetafile(20, 10, 0, 0, 10, 10, 0x0000FF00)));
    const auto r = Render(style);
    // 20 + 2 + 3 = 25 wide and 10 + 2 + 3 = 15 high. The border is a copy of the shape shifted by
    // 2, the shadow one shifted by 2 + 3 = 5.
    ASSERT_EQ(r->Width(), 25);
    ASSERT_EQ(r->Height(), 15);
    EXPECT_EQ(r->GetPixelColor(4, 5), kGreen);     // the picture's rectangle
    EXPECT_EQ(r->GetAlpha(4, 5), 255);
    // A border copy right of it (the rectangle's edge pixel is not quite full).
    const TColor border = r->GetPixelColor(11, 5);
    // Blue need only be strong because the edge is blended, but red and green must be exactly
    // zero.
    EXPECT_GT((border >> 16) & 0xFF, 200);
    EXPECT_EQ(border & 0xFFFF, 0);
    EXPECT_EQ(r->GetPixelColor(14, 13), clBlack);  // the shadow at (5, 5)
    EXPECT_EQ(r->GetAlpha(14, 13), 255);
    EXPECT_EQ(r->GetAlpha(18, 5), 0);              // the metafile leaves this part empty
}

TEST(PictureStyleTest, NoPictureAndHostileSizesDrawBoundedAndTransparent)
{
    TBild empty;
    const auto r = Render(empty);
    EXPECT_EQ(r->Width(), 50);
    EXPECT_EQ(r->GetAlpha(10, 10), 0);
    empty.FitHeight();   // no picture: no division by a zero width
    EXPECT_EQ(empty.Height, 30);

    TBild hostile;
    // Each value is out of range in its own way. The expected size follows from limits: the width
    // is cut to the maximum side, the height raised to 1, the frame held to 99 a side, and the
    // negative shadow adds nothing. A NaN aspect leaves the width unscaled; NaN fails every
    // ordered comparison, so a plain test for zero or less would let it through.
    hostile.Width = std::numeric_limits<int32_t>::max();
    hostile.Height = -5;
    hostile.FrameSize = 1 << 30;
    hostile.ShadowDistance = -3;
    hostile.PixelAspect = std::numeric_limits<double>::quiet_NaN();
    hostile.SetRaster(MakeFilled(3, 3, kGreen));
    hostile.HasTransparency = 0;
    const auto h = Render(hostile);
    EXPECT_EQ(h->Width(), kMaxPictureStyleSide + 2 * 99);
    EXPECT_EQ(h->Height(), 1 + 2 * 99);
}

TEST(PictureStyleTest, CopyIfChangedSwitchesPictureKindsWithoutRefitting)
{
    TBild initial;
    initial.SetMetafile(std::make_unique<TMetafile>(EmfMetafile(20, 10, 0, 0, 10, 10, 0)));
    TBild edited;
    edited.Assign(initial);
    edited.SetMetafile(nullptr);
    edited.SetRaster(MakeFilled(10, 40, kGreen));
    TBild target;
    // ApplyBildChanges copies into the target what differs between the first two styles, so the
    // target may keep values of its own, such as this 100 x 33.
    target.Assign(initial);
    target.Width = 100;
    target.Height = 33;
    EXPECT_TRUE(ApplyBildChanges(initial, edited, target));
    ASSERT_TRUE(target.HasRasterPicture());
    // The target gets its own copy of the raster, so both styles can be changed or destroyed
    // independently.
    EXPECT_NE(target.Raster.get(), edited.Raster.get());
    EXPECT_FALSE(target.Metafile);
    EXPECT_EQ(target.HasMetafile, 0);
    // A refit to the 10 x 40 raster would have given 400; switching from metafile to raster leaves
    // the height alone.
    EXPECT_EQ(target.Height, 33);

    // A different raster in place of a raster refits the height: 100 x 40 / 10.
    TBild initial2;
    initial2.SetRaster(MakeFilled(10, 10, kBlue));
    TBild edited2;
    edited2.Assign(initial2);
    edited2.SetRaster(MakeFilled(10, 40, kGreen));
    TBild target2;
    target2.Width = 100;
    target2.Height = 33;
    target2.SetRaster(MakeFilled(5, 5, kBlue));
    EXPECT_TRUE(ApplyBildChanges(initial2, edited2, target2));
    EXPECT_EQ(target2.Height, 400);
    // Nothing changed in the dialog: nothing is copied.
    EXPECT_FALSE(ApplyBildChanges(initial2, initial2, target2));
}

TEST(PictureStyleTest, AssignCopiesDeepButNotThePreviewFlag)
{
    const auto style = FullStyle();
    style->PreviewQuality = 1;
    TBild copy;
    copy.Assign(*style);
    EXPECT_EQ(copy.PreviewQuality, 0);
    EXPECT_EQ(copy.ShadowOpacity, 70);
    ASSERT_TRUE(copy.Raster);
    EXPECT_NE(copy.Raster.get(), style->Raster.get());
    EXPECT_TRUE(SameRG(*copy.Raster, *style->Raster));
    // The metafile's size wins.
    EXPECT_EQ(copy.PictureWidth(), 20);
    EXPECT_EQ(copy.PictureHeight(), 10);
    TBild none;
    // Assigning a style without pictures has to drop those already held, not merely skip the copy.
    copy.Assign(none);
    EXPECT_FALSE(copy.Raster);
    EXPECT_FALSE(copy.Metafile);
}
