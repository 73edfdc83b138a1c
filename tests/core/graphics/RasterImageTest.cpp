/*
 * Checks the TRG raster itself: how its pixel kinds store colours, what happens outside the edges,
 * and how copying, pasting, swapping and drawing treat the pixels. Colour and alpha live apart:
 * the alpha plane is made on first use, so even a read can change what HasAlpha and SameRG report.
 * The canvas and the QImage from Image() work on the raster's own memory, so what they draw is
 * read back from the raster. The last two tests use rasters of several megabytes and count wrong
 * values row by row.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>

#include "core/graphics/RasterImage.h"
#include "base/RangeError.h"
#include "tests/core/graphics/RasterFixtures.h"

namespace {

TEST(RasterImage, FreshRasterIsBlackWithoutAlphaUntilFirstAlphaRead)
{
    TRG r;
    r.Allocate(3, 2, rgkRGB);
    EXPECT_EQ(Colours(r), std::vector<TColor>(6, clBlack));
    EXPECT_FALSE(r.HasAlpha());
    EXPECT_FALSE(r.HasTransparency());

    // This read creates the plane, filled with 255, so HasAlpha changes while HasTransparency,
    // which looks for a value below 255, does not.
    EXPECT_EQ(r.GetAlpha(1, 1), 255);
    EXPECT_TRUE(r.HasAlpha());
    EXPECT_EQ(Alphas(r), std::vector<int>(6, 255));
    EXPECT_FALSE(r.HasTransparency());

    r.SetAlpha(2, 0, 254);
    EXPECT_TRUE(r.HasTransparency());

    // A new allocation drops the plane and blackens the pixels.
    r.Fill(clWhite);
    r.Allocate(2, 2, rgkRGB);
    EXPECT_FALSE(r.HasAlpha());
    EXPECT_EQ(Colours(r), std::vector<TColor>(4, clBlack));
}

TEST(RasterImage, ReadsOutsideGiveFixedValuesAndWritesOutsideChangeNothing)
{
    auto r = MakeFilled(4, 3, Rgb(10, 20, 30));
    TRG grey;
    grey.Allocate(4, 3, rgkGrey8);
    grey.Fill(Rgb(9, 9, 9));
    const struct { int x, y; } outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-100, 100}};
    for (const auto& p : outside) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // Outside, the colour reads as white and yet IsWhitePixel is false, so neither can be
        // worked out from the other.
        EXPECT_EQ(r->GetPixelColor(p.x, p.y), clWhite);
        EXPECT_EQ(r->GetAlpha(p.x, p.y), 255);
        EXPECT_FALSE(r->IsWhitePixel(p.x, p.y));
        EXPECT_EQ(grey.GetPixel8(p.x, p.y), 0);
        r->SetPixelColor(p.x, p.y, clRed);
        r->SetPixelColor(p.x, p.y, 0x7FFFFFFF); // no range check where nothing is written
        r->SetAlpha(p.x, p.y, 0);
        r->MaxAlpha(p.x, p.y, 0);
        r->AddAlpha(p.x, p.y, 200);
        grey.SetPixel8(p.x, p.y, 77);
    }
    EXPECT_FALSE(r->HasAlpha()) << "reading or writing alpha outside must not create the plane";
    EXPECT_EQ(Colours(*r), std::vector<TColor>(12, Rgb(10, 20, 30)));
    EXPECT_EQ(Colours(grey), std::vector<TColor>(12, Rgb(9, 9, 9)));
}

TEST(RasterImage, AlphaSettersClampAndKeepLowByte)
{
    auto r = MakeRG(1, 1);
    r->SetAlpha(0, 0, 0x1F0); // low byte
    EXPECT_EQ(r->GetAlpha(0, 0), 0xF0);
    // MaxAlpha keeps the larger value: 240 stays against 100, and 50 is raised to 100 below.
    r->MaxAlpha(0, 0, 100);
    EXPECT_EQ(r->GetAlpha(0, 0), 0xF0);
    r->SetAlpha(0, 0, 50);
    r->MaxAlpha(0, 0, 100);
    EXPECT_EQ(r->GetAlpha(0, 0), 100);
    r->AddAlpha(0, 0, 100);
    EXPECT_EQ(r->GetAlpha(0, 0), 200);
    // 200 + 100 = 300 stops at 255; kept as a byte it would wrap to 44.
    r->AddAlpha(0, 0, 100);
    EXPECT_EQ(r->GetAlpha(0, 0), 255);
    r->SetAlpha(0, 0, 10);
    r->AddAlpha(0, 0, 0x105); // low byte 5
    EXPECT_EQ(r->GetAlpha(0, 0), 15);
}

TEST(RasterImage, PixelKindsStoreColoursInTheirFormat)
{
    // The grey result 20 is the mean 61 / 3 cut to a whole number. Both one-bit rows have 100 in
    // green but fall on opposite sides, with means of 130 and 96, so green alone does not decide.
    const struct {
        int kind;
        QImage::Format format;
        TColor written;
        TColor read;
    } cases[] = {
        {rgkRGB, QImage::Format_RGB32, Rgb(1, 2, 3), Rgb(1, 2, 3)},
        {rgkGrey8, QImage::Format_Grayscale8, Rgb(10, 20, 31), Rgb(20, 20, 20)},
        {rgkGrey16, QImage::Format_Grayscale16, Rgb(200, 200, 200), Rgb(200, 200, 200)},
        {rgkBlackWhite, QImage::Format_Mono, Rgb(200, 100, 90), clWhite},
        {rgkBlackWhite, QImage::Format_Mono, Rgb(100, 100, 90), clBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TRG r;
        r.Allocate(11, 3, c.kind); // odd width: row padding
        EXPECT_EQ(r.ImageFormat(), c.format);
        EXPECT_EQ(r.BytesPerLine() % 4, 0);
        // In the one-bit kind columns 8, 9 and 10 share a byte, so a write that spoils its
        // neighbours' bits shows up in the checks below.
        r.SetPixelColor(9, 2, c.written);
        EXPECT_EQ(r.GetPixelColor(9, 2), c.read);
        EXPECT_EQ(r.GetPixelColor(8, 2), clBlack);
        EXPECT_EQ(r.GetPixelColor(10, 2), clBlack);
        // Read through Qt as well, since a reader and a writer with the same layout mistake would
        // agree with each other.
        EXPECT_EQ(QRgbToTColor(r.Image().pixel(9, 2)), c.read);
    }
}

TEST(RasterImage, FillCoversEveryKind)
{
    for (int kind : {rgkBlackWhite, rgkGrey8, rgkGrey16, rgkRGB}) {
        SCOPED_TRACE(kind);
        TRG r;
        r.Allocate(13, 2, kind);
        r.Fill(clWhite);
        EXPECT_EQ(Colours(r), std::vector<TColor>(26, clWhite));
        const QImage image = r.ReadOnlyImage();
        EXPECT_EQ(image.pixel(12, 1), qRgb(255, 255, 255));
        r.Fill(clBlack);
        EXPECT_EQ(Colours(r), std::vector<TColor>(26, clBlack));
        EXPECT_FALSE(r.HasAlpha());
    }
}

TEST(RasterImage, EightBitAccessBelongsToGreyRasters)
{
    TRG grey;
    grey.Allocate(2, 1, rgkGrey8);
    grey.SetPixel8(1, 0, 0x1AB);
    EXPECT_EQ(grey.GetPixel8(1, 0), 0xAB);
    EXPECT_EQ(grey.GetPixelColor(1, 0), Rgb(0xAB, 0xAB, 0xAB));
    TRG rgb;
    rgb.Allocate(2, 1, rgkRGB);
    EXPECT_THROW(rgb.GetPixel8(0, 0), std::invalid_argument);
}

TEST(RasterImage, RejectsBadSizesKindsAndColours)
{
    TRG r;
    EXPECT_THROW(r.Allocate(-1, 5, rgkRGB), RangeError);
    EXPECT_THROW(r.Allocate(5, 5, 4), RangeError);
    EXPECT_THROW(r.Allocate(5, 5, -1), RangeError);
    r.Allocate(2, 2, rgkRGB);
    EXPECT_THROW(r.SetPixelColor(0, 0, 0x1000000), RangeError);
    // A system colour is not a pixel value: it has to go through SysColorToRGB first.
    EXPECT_THROW(r.SetPixelColor(0, 0, SystemColor(sciWindow)), RangeError);
    EXPECT_THROW(r.Fill(-5), RangeError);
    EXPECT_EQ(r.GetPixelColor(0, 0), clBlack);
}

TEST(RasterImage, PixelConversions)
{
    // TColor has red in the low byte and the pixel words have blue there, so the outer bytes
    // change places and 0x34 stays.
    EXPECT_EQ(SwapRedBlue(0x123456), 0x563412);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0xABCDEF)), 0xABCDEF);
    const TPixel24 p = ColorToPixel(Rgb(1, 2, 3));
    EXPECT_EQ(p.Red, 1);
    EXPECT_EQ(p.Green, 2);
    EXPECT_EQ(p.Blue, 3);
    EXPECT_THROW(ColorToPixel(0x1000000), RangeError);
    EXPECT_THROW(ColorToPixel(-1), RangeError);
    const TPixel24 m = MakePixel(255, 0, 7);
    EXPECT_EQ(m.Red, 255);
    EXPECT_EQ(m.Blue, 7);
    EXPECT_THROW(MakePixel(256, 0, 0), RangeError);
    EXPECT_THROW(MakePixel(0, -1, 0), RangeError);
    // The top byte is left out of the comparison: RGB words carry 0xFF there, which is not part of
    // the colour.
    EXPECT_TRUE(SamePixel(0xFF123456u, 0x00123456u));
    EXPECT_FALSE(SamePixel(0x123456u, 0x123457u));
}

TEST(RasterImage, SystemColoursComeFromTheFixedScheme)
{
    // System colours have 0xFF in the top byte and an entry number below it. An unknown entry
    // gives black, and values without that mark, such as 0x1FFFFFFF, pass through unchanged.
    const struct { TColor in, out; } cases[] = {
        {SystemColor(sciWindow), clWhite},
        {SystemColor(sciWindowText), clBlack},
        {SystemColor(sciButtonFace), Rgb(240, 240, 240)},
        {SystemColor(sciHighlight), Rgb(0, 120, 215)},
        {static_cast<TColor>(0xFF0000C8u), clBlack}, // no such entry
        {Rgb(1, 2, 3), Rgb(1, 2, 3)},
        {0x1FFFFFFF, 0x1FFFFFFF}, // "no colour" is not a system colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(SysColorToRGB(c.in), c.out) << std::hex << c.in;
}

TEST(RasterImage, AssignAndCloneCopyKindPixelsAlphaAndCanvasFont)
{
    auto source = MakeRG(2, 1, {Rgb(1, 2, 3), Rgb(4, 5, 6)});
    source->SetAlpha(1, 0, 9);
    source->Canvas().Font().setPointSize(31);
    source->Canvas().SetBrushColor(clRed);
    TRG target;
    target.Allocate(5, 5, rgkGrey8);
    AssignRG(target, *source);
    EXPECT_EQ(target.Kind(), rgkRGB);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 1);
    EXPECT_EQ(Colours(target), Colours(*source));
    ASSERT_TRUE(target.HasAlpha());
    EXPECT_EQ(target.GetAlpha(1, 0), 9);
    // The canvas settings travel with the pixels here, unlike in Swap below, where they stay with
    // their raster.
    EXPECT_EQ(target.Canvas().Font().pointSize(), 31);
    EXPECT_EQ(target.Canvas().BrushColor(), clRed);

    auto opaque = MakeRG(1, 1, {Rgb(7, 7, 7)});
    auto clone = CloneRG(*opaque);
    EXPECT_FALSE(clone->HasAlpha());
    EXPECT_TRUE(SameRG(*clone, *opaque));
    // The copy is independent of the original.
    clone->SetPixelColor(0, 0, clWhite);
    EXPECT_EQ(opaque->GetPixelColor(0, 0), Rgb(7, 7, 7));
}

TEST(RasterImage, SameRGComparesAlphaOnlyWhenBothHavePlanes)
{
    auto a = MakeRG(2, 2);
    auto b = MakeRG(2, 2);
    EXPECT_TRUE(SameRG(*a, *b));
    a->SetAlpha(0, 0, 3);
    EXPECT_TRUE(SameRG(*a, *b)) << "only one has a plane";
    // Called for its side effect: it creates b's plane with 255 throughout, so 3 now stands
    // against 255 at (0, 0).
    b->GetAlpha(0, 0);
    EXPECT_FALSE(SameRG(*a, *b));
    b->SetAlpha(0, 0, 3);
    EXPECT_TRUE(SameRG(*a, *b));
    b->SetPixelColor(1, 1, Rgb(0, 0, 1));
    EXPECT_FALSE(SameRG(*a, *b));
    // Both hold two pixels, so comparing the data without the sizes would call them the same.
    EXPECT_FALSE(SameRG(*MakeRG(2, 1), *MakeRG(1, 2)));
    TRG e1, e2;
    EXPECT_TRUE(SameRG(e1, e2));
}

TEST(RasterImage, PasteWritesColourAndAlphaAndClipsAtTheEdges)
{
    auto source = MakeRG(2, 2, {Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(4, 0, 0)});
    source->SetAlpha(1, 1, 40);
    auto target = MakeFilled(4, 3, clWhite);
    // The target has no plane yet; the paste has to create one, since alpha 40 must arrive at (2,
    // 2).
    PasteRG(*source, 1, 1, *target);
    EXPECT_EQ(Colours(*target), (std::vector<TColor>{clWhite, clWhite, clWhite, clWhite,       //
                                                     clWhite, Rgb(1, 0, 0), Rgb(2, 0, 0), clWhite, //
                                                     clWhite, Rgb(3, 0, 0), Rgb(4, 0, 0), clWhite}));
    EXPECT_EQ(target->GetAlpha(2, 2), 40);
    EXPECT_EQ(target->GetAlpha(1, 1), 255);

    // Partly outside: only the overlapping part lands, nothing is written past the edges.
    auto small = MakeFilled(2, 2, clWhite);
    // Source pixel (1, 0) lands on (0, 1); column 0 falls off the left side and row 1 off the
    // bottom.
    PasteRG(*source, -1, 1, *small);
    EXPECT_EQ(Colours(*small), (std::vector<TColor>{clWhite, clWhite, Rgb(2, 0, 0), clWhite}));
    PasteRG(*source, 5, 5, *small);
    EXPECT_EQ(small->GetPixelColor(1, 1), clWhite);
}

TEST(RasterImage, CanvasDrawsColourOnlyWithDeviceRectangleRules)
{
    auto r = MakeRG(5, 4);
    r->SetAlpha(0, 0, 17);
    r->FillRectColor(1, 1, 4, 3, clWhite); // columns 1..3, rows 1..2
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(r->IsWhitePixel(x, y), x >= 1 && x <= 3 && y >= 1 && y <= 2) << x << "," << y;
    // FillRectColor leaves its colour in the canvas pen and brush, so later drawing starts from
    // those settings.
    EXPECT_EQ(r->Canvas().PenColor(), clWhite);
    EXPECT_EQ(r->Canvas().BrushStyle(), Qt::SolidPattern);
    EXPECT_EQ(r->GetAlpha(0, 0), 17);
    EXPECT_EQ(r->GetAlpha(2, 2), 255);

    // QPainter on the wrapping image writes straight into the raster.
    QImage image = r->Image();
    {
        QPainter p(&image);
        p.fillRect(QRect(0, 3, 1, 1), QColor(10, 20, 30));
    }
    EXPECT_EQ(r->GetPixelColor(0, 3), Rgb(10, 20, 30));
    // constBits is used because bits() can detach a shared QImage, and the address would then
    // differ. Equal addresses prove that painting did not move the image to a copy.
    EXPECT_EQ(image.constBits(), r->Bits());
}

TEST(RasterImage, SwapExchangesPlanesAndKeepsCanvasesDrawingOnTheirOwner)
{
    auto a = MakeFilled(2, 1, clRed);
    a->SetAlpha(0, 0, 5);
    TRG b;
    b.Allocate(3, 3, rgkGrey8);
    a->Canvas().Font().setPointSize(20);
    // Pixels, size, kind and alpha change hands, but each canvas stays with its raster object and
    // must draw on the new memory. The two fills below would otherwise land in the wrong buffer.
    a->Swap(b);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Kind(), rgkRGB);
    EXPECT_EQ(b.GetAlpha(0, 0), 5);
    EXPECT_EQ(a->Kind(), rgkGrey8);
    EXPECT_FALSE(a->HasAlpha());
    EXPECT_EQ(a->Canvas().Font().pointSize(), 20);
    b.FillRectColor(1, 0, 2, 1, clWhite);
    EXPECT_EQ(Colours(b), (std::vector<TColor>{clRed, clWhite}));
    a->FillRectColor(0, 0, 1, 1, clWhite);
    EXPECT_EQ(a->GetPixelColor(0, 0), clWhite);
}

TEST(RasterImage, ImageStaysValidAfterTheRasterIsReallocated)
{
    auto r = MakeFilled(3, 3, clRed);
    // The image keeps the old memory alive, so it can outlast the raster's next Allocate; after
    // that the two no longer share pixels.
    QImage old = r->Image();
    r->Allocate(1, 1, rgkRGB);
    EXPECT_EQ(QRgbToTColor(old.pixel(2, 2)), clRed);
    EXPECT_EQ(r->GetPixelColor(0, 0), clBlack);
}

TEST(RasterImage, CanvasCopiesMoveRectanglesBetweenRasters)
{
    auto big = MakeRG(4, 2, {Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(4, 0, 0), //
                             Rgb(5, 0, 0), Rgb(6, 0, 0), Rgb(7, 0, 0), Rgb(8, 0, 0)});
    auto part = MakeFilled(2, 2, clWhite);
    CopyRGInto(*big, *part, 1, 0);
    EXPECT_EQ(Colours(*part), (std::vector<TColor>{Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(6, 0, 0), Rgb(7, 0, 0)}));

    // Pixels the canvas does not have keep their colour.
    auto edge = MakeFilled(2, 2, clWhite);
    // From (3, 1) just one pixel of the 2 x 2 window lies on the canvas, the one holding 8.
    GrabCanvasToRG(big->Canvas(), *edge, 3, 1);
    EXPECT_EQ(Colours(*edge), (std::vector<TColor>{Rgb(8, 0, 0), clWhite, clWhite, clWhite}));

    // Here the position is in the target. At -1 the first column is cut off and at row 1 of 2 the
    // second row is, so just the pixel holding 3 lands, at (0, 1).
    PutRGOnCanvas(*part, big->Canvas(), -1, 1);
    EXPECT_EQ(Colours(*big), (std::vector<TColor>{Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(4, 0, 0), //
                                                  Rgb(3, 0, 0), Rgb(6, 0, 0), Rgb(7, 0, 0), Rgb(8, 0, 0)}));

    // Onto a canvas over a one-bit raster: colours are thresholded.
    TRG mono;
    mono.Allocate(2, 1, rgkBlackWhite);
    auto colours = MakeRG(2, 1, {clWhite, Rgb(20, 20, 20)});
    PutRGOnCanvas(*colours, mono.Canvas(), 0, 0);
    EXPECT_TRUE(mono.IsWhitePixel(0, 0));
    EXPECT_FALSE(mono.IsWhitePixel(1, 0));
}

TEST(RasterImage, UnpremultiplyDividesPartlyTransparentPixelsOnly)
{
    auto r = MakeRG(3, 1, {Rgb(50, 100, 200), Rgb(50, 100, 200), Rgb(50, 100, 200)});
    r->UnpremultiplyAlpha();
    EXPECT_FALSE(r->HasAlpha()) << "nothing to do without a plane";
    // 255 / 170 = 1.5, so 50 becomes 75 and 100 becomes 150, while 200 would be 300 and stops at
    // 255.
    r->SetAlpha(0, 0, 170); // two thirds
    // Alpha 0 would mean dividing by zero, so such a pixel keeps its colour.
    r->SetAlpha(1, 0, 0);
    r->UnpremultiplyAlpha();
    EXPECT_EQ(Colours(*r), (std::vector<TColor>{Rgb(75, 150, 255), Rgb(50, 100, 200), Rgb(50, 100, 200)}));
}

TEST(RasterImage, AlphaToGreyAndClear)
{
    auto r = MakeRG(2, 1);
    r->Clear(Rgb(9, 9, 9), true);
    EXPECT_EQ(Alphas(*r), (std::vector<int>{0, 0}));
    r->SetAlpha(1, 0, 128);
    // Copies each alpha value into red, green and blue, so the colours that were there are lost.
    r->AlphaToGrey();
    EXPECT_EQ(Colours(*r), (std::vector<TColor>{clBlack, Rgb(128, 128, 128)}));
    r->Clear(clRed, false);
    EXPECT_EQ(Alphas(*r), (std::vector<int>{255, 255}));
    EXPECT_EQ(Colours(*r), (std::vector<TColor>{clRed, clRed}));
}

TEST(RasterImage, AssignFromBitmapTakesColours)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
    picture.setPixel(1, 0, qRgba(40, 50, 60, 255));
    TRG r;
    r.AssignFromBitmap(picture);
    EXPECT_EQ(r.Kind(), rgkRGB);
    EXPECT_EQ(Colours(r), (std::vector<TColor>{Rgb(10, 20, 30), Rgb(40, 50, 60)}));
}

TEST(RasterImage, MeasuringRasterLivesBetweenStartAndEnd)
{
    // Has to come before MeasuringRaster and be paired with FreeRasterGlobals, after which the
    // reference m must not be used.
    InitRasterGlobals();
    TRG& m = MeasuringRaster();
    EXPECT_EQ(m.Width(), 10);
    EXPECT_EQ(m.Height(), 10);
    EXPECT_EQ(m.Kind(), rgkRGB);
    EXPECT_EQ(&MeasuringRaster(), &m);
    FreeRasterGlobals();
}

} // namespace

namespace {
// Every byte of a pattern raster of the kind, row padding included (a grey row of
// 4097 pixels has 3 bytes of it); RGB words keep their opaque top byte.
uint8_t PatternByte(int32_t x, int32_t y) { return uint8_t(x * 7 + y * 13 + 1); }
// Steps by 1 per column and 3 per row, unlike PatternByte's 7 and 13, so a neighbouring row or the
// wrong plane copied in its place shows.
uint8_t PatternAlpha(int32_t x, int32_t y) { return uint8_t(x + 3 * y + 5); }
} // namespace

// Large planes are copied in row bands on every core: every byte of every row and
// the alpha plane arrive, whatever the target held before.
TEST(RasterImage, LargeRastersAreCopiedWholeWithPaddingAndAlpha)
{
    struct TCase {
        const char* Name;
        int32_t Kind, Width, Height;
        bool Alpha;
    } cases[] = {
        {"grey with padding", rgkGrey8, 4097, 1100, true},
        {"rgb", rgkRGB, 1031, 1030, true},
        {"rgb without alpha", rgkRGB, 1031, 1030, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRG source;
        source.Allocate(c.Width, c.Height, c.Kind);
        // Keeps the cases at 4 MiB or more: a grey row is 4097 + 3 = 4100 bytes and 1100 of them
        // make 4510000; the RGB cases have 4124 x 1030 = 4247720.
        ASSERT_GE(int64_t(source.BytesPerLine()) * c.Height, int64_t(4) << 20);
        for (int32_t y = 0; y < c.Height; ++y) {
            if (c.Kind == rgkRGB)
                for (int32_t x = 0; x < c.Width; ++x)
                    source.RGBRow(y)[x] = 0xFF000000u | uint32_t(PatternByte(x, y)) << 16 |
                                          uint32_t(PatternByte(x + 1, y)) << 8 | PatternByte(x, y + 1);
            else
                for (int32_t x = 0; x < source.BytesPerLine(); ++x)
                    source.Row8(y)[x] = PatternByte(x, y);
            // AlphaRow creates the plane if there is none, so the case without alpha must not call
            // it.
            if (c.Alpha)
                for (int32_t x = 0; x < c.Width; ++x)
                    source.AlphaRow(y)[x] = PatternAlpha(x, y);
        }
        TRG target;
        target.Allocate(c.Width, c.Height, c.Kind);
        target.Fill(clWhite);
        // Gives the target a plane of its own, which the copy has to overwrite or, in the last
        // case, remove.
        target.SetOpaque();
        AssignRG(target, source);
        ASSERT_EQ(target.Kind(), c.Kind);
        ASSERT_EQ(target.Width(), c.Width);
        ASSERT_EQ(target.Height(), c.Height);
        ASSERT_EQ(target.HasAlpha(), c.Alpha);
        // Counted rather than checked one by one, as one bad band would otherwise print thousands
        // of failures.
        int64_t wrong = 0;
        for (int32_t y = 0; y < c.Height; ++y) {
            if (c.Kind == rgkRGB)
                for (int32_t x = 0; x < c.Width; ++x)
                    wrong += target.RGBRow(y)[x] != (0xFF000000u | uint32_t(PatternByte(x, y)) << 16 |
                                                     uint32_t(PatternByte(x + 1, y)) << 8 | PatternByte(x, y + 1));
            else
                for (int32_t x = 0; x < target.BytesPerLine(); ++x)
                    wrong += target.Row8(y)[x] != PatternByte(x, y);
            if (c.Alpha)
                for (int32_t x = 0; x < c.Width; ++x)
                    wrong += target.ExistingAlphaRow(y)[x] != PatternAlpha(x, y);
        }
        EXPECT_EQ(wrong, 0);
        // The copy is the target's own.
        source.Row8(c.Height - 1)[0] ^= 0x55;
        EXPECT_NE(target.Row8(c.Height - 1)[0], source.Row8(c.Height - 1)[0]);
    }
}

// Fills and alpha clears of large planes reach every row, on a new alpha plane and
// on one that exists.
TEST(RasterImage, LargeFillsAndAlphaClearsCoverEveryRow)
{
    TRG rgb;
    rgb.Allocate(1500, 1400, rgkRGB);
    // Pixel words hold red above green above blue under an opaque top byte, so this colour is
    // expected as 0xFF010203.
    rgb.Fill(Rgb(1, 2, 3));
    TRG grey;
    grey.Allocate(4500, 1000, rgkGrey8);
    grey.Fill(Rgb(30, 60, 90));
    int64_t wrong = 0;
    for (int32_t y = 0; y < rgb.Height(); ++y)
        for (int32_t x = 0; x < rgb.Width(); ++x)
            wrong += rgb.RGBRow(y)[x] != 0xFF010203u;
    for (int32_t y = 0; y < grey.Height(); ++y)
        for (int32_t x = 0; x < grey.Width(); ++x)
            wrong += grey.Row8(y)[x] != 60;
    EXPECT_EQ(wrong, 0);

    // Reads through ExistingAlphaRow so that counting does not create the plane it is meant to
    // check; the plane has to exist by then.
    const auto alphaCount = [&](TRG& r, uint8_t value) {
        int64_t n = 0;
        for (int32_t y = 0; y < r.Height(); ++y)
            n += std::count(r.ExistingAlphaRow(y), r.ExistingAlphaRow(y) + r.Width(), value);
        return n;
    };
    const int64_t pixels = int64_t(rgb.Width()) * rgb.Height();
    ASSERT_FALSE(rgb.HasAlpha());
    rgb.ClearAlpha();  // a new plane
    EXPECT_EQ(alphaCount(rgb, 0), pixels);
    // One odd value in the last row, which SetOpaque has to overwrite along with the zeros.
    rgb.SetAlpha(7, rgb.Height() - 1, 9);
    rgb.SetOpaque();  // the plane there is
    EXPECT_EQ(alphaCount(rgb, 255), pixels);
    rgb.ClearAlpha();
    EXPECT_EQ(alphaCount(rgb, 0), pixels);
    TRG fresh;
    fresh.Allocate(1500, 1400, rgkRGB);
    fresh.SetOpaque();  // a new plane, opaque
    EXPECT_EQ(alphaCount(fresh, 255), pixels);
    EXPECT_EQ(fresh.RGBRow(fresh.Height() - 1)[fresh.Width() - 1], 0xFF000000u);
}
