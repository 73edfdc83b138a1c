/*
 * Checks fixed-size render caches that pair a text or symbol record with the raster drawn for it.
 * Add stores a pair in the next slot unless its key is already found, and Lookup copies the raster
 * out on a hit. Position is the slot written last, -1 in a fresh cache, and wraps when the slots
 * run out. Tests that add entries build a cache of their own, so slot numbers start at 0 there.
 */
#include "core/graphics/RenderCaches.h"

#include "RasterFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TTextArtRec OutlinedText(const std::string& text)
{
    TTextArtRec rec{};
    InitTextArt(rec);
    rec.Text.set(text);
    rec.Kind = TextKindOutlined;
    return rec;
}

// HasRaster has to be set along with the picture pointer. The art owns its raster, so two calls
// with one colour give equal content at different addresses, which separates matching by content
// from matching by pointer.
TSymbolArt RasterSymbol(TColor colour)
{
    TSymbolArt art;
    ResetSymbolArt(art.Rec);
    art.Rec.Kind = SymbolKindPicture;
    art.Pictures.Raster = MakeFilled(3, 2, colour);
    art.Rec.HasRaster = 1;
    return art;
}

} // namespace

TEST(RenderCachesTest, HundredFirstEntryOverwritesTheOldest)
{
    TCacheRGText cache;
    ASSERT_EQ(cache.SlotCount(), 100);
    EXPECT_EQ(cache.Position(), -1);
    // Entries 0 to 99 fill slots 0 to 99 and entry 100 wraps to slot 0. The number is also the
    // pixel colour, so reading back 100 proves the raster was replaced together with the key.
    for (int i = 0; i < 101; ++i)
        cache.Add(OutlinedText("label " + std::to_string(i)), *MakeFilled(1, 1, i));
    EXPECT_EQ(cache.Position(), 0);
    EXPECT_EQ(cache.Find(OutlinedText("label 0")), -1);
    EXPECT_EQ(cache.Find(OutlinedText("label 100")), 0);
    EXPECT_EQ(cache.Find(OutlinedText("label 1")), 1);
    TRG out;
    ASSERT_TRUE(cache.Lookup(OutlinedText("label 100"), out));
    EXPECT_EQ(out.GetPixelColor(0, 0), 100);
}

TEST(RenderCachesTest, KnownKeyChangesNothing)
{
    TCacheRGText cache;
    cache.Add(OutlinedText("a"), *MakeFilled(1, 1, clRed));
    cache.Add(OutlinedText("b"), *MakeFilled(1, 1, clRed));
    // A known key with a larger white raster: Position stays 1 and the 1 x 1 red raster remains,
    // so a hit does not refresh an entry.
    cache.Add(OutlinedText("a"), *MakeFilled(2, 2, clWhite));
    EXPECT_EQ(cache.Position(), 1);
    TRG out;
    ASSERT_TRUE(cache.Lookup(OutlinedText("a"), out));
    EXPECT_EQ(out.Width(), 1);
    EXPECT_EQ(out.GetPixelColor(0, 0), clRed);
}

TEST(RenderCachesTest, LookupCopiesAlphaAndLeavesMissesUntouched)
{
    TCacheRGText cache;
    auto raster = MakeFilled(2, 1, clRed);
    raster->SetAlpha(1, 0, 40);
    cache.Add(OutlinedText("a"), *raster);
    TRG out;
    ASSERT_TRUE(cache.Lookup(OutlinedText("a"), out));
    EXPECT_EQ(out.GetAlpha(1, 0), 40);
    auto untouched = MakeFilled(3, 3, clWhite);
    EXPECT_FALSE(cache.Lookup(OutlinedText("z"), *untouched));
    EXPECT_EQ(untouched->Width(), 3);
}

TEST(RenderCachesTest, TextKeysCompareTheFieldsOfTheirKind)
{
    const TTextArtRec base = OutlinedText("x");
    EXPECT_TRUE(SameTextCacheKey(base, base));
    TTextArtRec other = base;
    other.OutlineColor = 0x123456;
    EXPECT_FALSE(SameTextCacheKey(base, other));
    other = base;
    other.FrameColor = 0x123456;   // a frame field: outlined texts ignore it
    EXPECT_TRUE(SameTextCacheKey(base, other));
    other = base;
    other.Text.set("X");            // case-sensitive
    EXPECT_FALSE(SameTextCacheKey(base, other));
    other = base;
    // Compared exactly: a difference of one ten-millionth already makes another key.
    other.Font.PixelAspect = 1.0000001;
    EXPECT_FALSE(SameTextCacheKey(base, other));

    TTextArtRec framed = base;
    framed.Kind = TextKindFramed;
    TTextArtRec framed2 = framed;
    framed2.FillOpacity = framed.FillOpacity + 1;
    EXPECT_FALSE(SameTextCacheKey(framed, framed2));
    framed2 = framed;
    framed2.OutlineSize = 9;
    EXPECT_TRUE(SameTextCacheKey(framed, framed2));
}

TEST(RenderCachesTest, PlainTextTakesASlotAndIsNeverFound)
{
    TCacheRGText cache;
    TTextArtRec plain = OutlinedText("p");
    plain.Kind = TextKindPlain;
    cache.Add(plain, *MakeFilled(1, 1, clRed));
    EXPECT_EQ(cache.Position(), 0);
    EXPECT_TRUE(cache.IsUsed(0));
    // The slot is in use, yet a plain text does not match even itself, so Add cannot recognise a
    // repeat either.
    EXPECT_EQ(cache.Find(plain), -1);
    // Adding it again takes another slot.
    cache.Add(plain, *MakeFilled(1, 1, clRed));
    EXPECT_EQ(cache.Position(), 1);
}

TEST(RenderCachesTest, PictureSymbolsMatchByPictureContent)
{
    TCacheRGSymbol cache;
    TSymbolArt red = RasterSymbol(clRed);
    cache.Add(red, *MakeFilled(1, 1, clRed));
    // The key holds its own copy: changing the style's picture afterwards does not
    // change what is cached.
    red.Pictures.Raster->Fill(clWhite);
    EXPECT_EQ(cache.Find(red), -1);
    EXPECT_EQ(cache.Find(RasterSymbol(clRed)), 0);
    EXPECT_EQ(cache.Find(RasterSymbol(clBlack)), -1);

    TSymbolArt empty;
    ResetSymbolArt(empty.Rec);
    empty.Rec.Kind = SymbolKindPicture;
    cache.Add(empty, *MakeFilled(1, 1, clRed));
    EXPECT_EQ(cache.Find(empty), -1);   // a picture symbol without picture never matches

    // The symbol's name takes no part.
    TSymbolArt named = RasterSymbol(clRed);
    named.Rec.Name.set("Paris");
    EXPECT_EQ(cache.Find(named), 0);
}

TEST(RenderCachesTest, ProcessWideCachesHaveHundredSlots)
{
    // Only the size is checked, as the contents depend on what the process has rendered before.
    EXPECT_EQ(TextRenderCache().SlotCount(), 100);
    EXPECT_EQ(SymbolRenderCache().SlotCount(), 100);
}
