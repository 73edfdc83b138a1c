// Placement and removal tags, clip actions and filters.
#include <gtest/gtest.h>

#include "SwfBytes.h"
#include "flash/PlaceTags.h"

namespace {

TEST(PlaceTags, GoldenBytes)
{
    TSWFPlaceObject2 plain;
    plain.Depth = 3;
    plain.SetCharacterId(1);
    // 85 06 is the little-endian word 0x0685: tag code 26 shifted left by six, plus body length 5.
    // Flags 02 announce the character id, then come depth 3 and id 1.
    EXPECT_EQ(HexOf(TagBytes(plain)), "85 06 02 03 00 01 00 ");
    EXPECT_EQ(plain.MinVersion(), 3);

    // Translate (200, 0): flags 0x06, depth, id, then the MATRIX bytes 12 C8 00 00.
    TSWFPlaceObject2 moved;
    moved.Depth = 1;
    moved.SetCharacterId(2);
    // 200 needs nine signed bits. Two zero bits for no scale and no rotation, 01001 for the width,
    // 011001000 and nine zeros make 25 bits, padded to four bytes.
    moved.GetMatrix().SetTranslate(200, 0);
    EXPECT_EQ(HexOf(BodyOf(TagBytes(moved))), "06 01 00 02 00 12 C8 00 00 ");

    // Half opacity through the alpha add term, with a name and a move.
    TSWFPlaceObject2 faded;
    faded.Depth = 2;
    faded.Move = true;
    // -128 goes out in nine bits as 110000000. It follows a six-bit prefix and three zero colour
    // terms, 33 bits in all, hence 60 in the fifth byte of the transform. Flags 29 join move (01),
    // colour transform (08) and name (20).
    faded.GetColorTransform().SetAddAlpha(-128);
    faded.SetName("a\xE9");
    EXPECT_EQ(HexOf(BodyOf(TagBytes(faded))), "29 02 00 A4 00 00 00 60 00 61 E9 00 ");
    faded.SetName("");
    EXPECT_FALSE(faded.HasName);

    TSWFRemoveObject2 remove2;
    remove2.Depth = 7;
    EXPECT_EQ(HexOf(TagBytes(remove2)), "02 07 07 00 ");
    TSWFRemoveObject remove;
    remove.CharacterId = 4;
    remove.Depth = 7;
    EXPECT_EQ(HexOf(TagBytes(remove)), "44 01 04 00 07 00 ");
}

TEST(PlaceTags, PlaceObject3InPlaceObject2FormWritesThePlaceObject2Body)
{
    TSWFPlaceObject2 two;
    TSWFPlaceObject3 three;
    for (TSWFPlaceObject2* p : {&two, static_cast<TSWFPlaceObject2*>(&three)}) {
        p->Depth = 9;
        p->SetCharacterId(5);
        p->GetMatrix().SetScale(2.0f, 0.5f);
        p->SetRatio(3);
    }
    three.PlaceObject2Form = true;
    EXPECT_EQ(HexOf(BodyOf(TagBytes(three))), HexOf(BodyOf(TagBytes(two))));
    three.PlaceObject2Form = false;
    three.HasBlendMode = true;
    three.BlendMode = 3;
    const Bytes body = BodyOf(TagBytes(three));
    EXPECT_EQ(body[1], 0x02); // the extra flags byte: blend mode
    EXPECT_EQ(body.back(), 3);
    EXPECT_EQ(three.MinVersion(), 8);
}

TEST(PlaceTags, ClipActionsDependOnTheVersion)
{
    TSWFPlaceObject2 p;
    p.Depth = 1;
    p.GetClipActions(); // no record: nothing written, no flag
    EXPECT_EQ(HexOf(BodyOf(TagBytes(p))), "00 01 00 ");
    EXPECT_EQ(p.MinVersion(), 3);

    // EnterFrame (bit 6) with one Stop.
    p.GetClipActions().AddRecord(1u << 6).Add<TSWFActionStop>();
    // The version picks the width of the event flags and of the end flag, 16 bits at 5 and 32 bits
    // at 6, and MinVersion follows that choice.
    p.SWFVersion = 5;
    // Flags 0x80; depth; reserved 0; all flags 16 bits (bit 6 is the seventh bit
    // written: 0000 0010 0000 0000); the record: flags, size 2, Stop, end; end flag UI16 0.
    EXPECT_EQ(HexOf(BodyOf(TagBytes(p))), "80 01 00 00 00 02 00 02 00 02 00 00 00 07 00 00 00 ");
    EXPECT_EQ(p.MinVersion(), 5);
    p.SWFVersion = 6;
    EXPECT_EQ(HexOf(BodyOf(TagBytes(p))),
              "80 01 00 00 00 02 00 00 00 02 00 00 00 02 00 00 00 07 00 00 00 00 00 ");
    EXPECT_EQ(p.MinVersion(), 6);

    // A key code sets KeyPress (bit 17) and its byte counts in the record size.
    TSWFPlaceObject2 k;
    k.Depth = 1;
    // Version 5 alone would choose 16-bit flags, where bit 17 has no place, so the key press
    // forces the wide layout.
    k.SWFVersion = 5;
    // The record size of 2 covers the key code 0D and the zero that closes the empty action list.
    k.GetClipActions().AddRecord(0, 13);
    EXPECT_EQ(k.MinVersion(), 6); // KeyPress needs the 32-bit flags
    EXPECT_EQ(HexOf(BodyOf(TagBytes(k))),
              "80 01 00 00 00 00 00 02 00 00 00 02 00 02 00 00 00 0D 00 00 00 00 00 ");
}

TEST(PlaceTags, ReadBackWithClipActionsFiltersAndBlendMode)
{
    // SWFVersion keeps its default in all objects of this test. The bytes do not store the flag
    // width, so writer and readers must agree on it.
    TSWFPlaceObject3 p;
    p.Depth = 4;
    p.SetCharacterId(3);
    p.GetMatrix().SetTranslate(-40, 60);
    p.GetColorTransform().SetMultAlpha(128);
    p.SetClipDepth(8);
    p.HasBlendMode = true;
    p.BlendMode = 2;
    p.HasCacheAsBitmap = true;
    // static_cast checks nothing, so the id given to AddFilter must match the type: 1 is blur, 4
    // gradient glow, 5 convolution.
    auto& blur = static_cast<TSWFBlurFilter&>(p.GetFilterList().AddFilter(1));
    blur.BlurX = 4;
    blur.BlurY = 2.5f;
    blur.Passes = 2;
    auto& glow = static_cast<TSWFGradientGlowFilter&>(p.GetFilterList().AddFilter(4));
    glow.GetGradientColor(1).SetRGBA(MakeSWFRGBA(255, 0, 0, 128));
    glow.GetGradientColor(2).SetRGBA(MakeSWFRGBA(0, 0, 255, 255));
    auto& conv = static_cast<TSWFConvolutionFilter&>(p.GetFilterList().AddFilter(5));
    conv.MatrixX = conv.MatrixY = 3;
    conv.Matrix(4) = 1.0f;
    conv.Divisor = 1.0f;
    auto& rec = p.GetClipActions().AddRecord(1u << 7);
    rec.Add<TSWFActionPlay>();
    rec.Add<TSWFActionStop>();
    const Bytes bytes = TagBytes(p);

    TSWFPlaceObject3 got;
    ReadBack(bytes, got);
    EXPECT_EQ(got.Depth, 4);
    EXPECT_EQ(got.CharacterId, 3);
    EXPECT_EQ(got.GetMatrix().TranslateX, -40);
    EXPECT_EQ(got.GetColorTransform().MultA, 128);
    EXPECT_EQ(got.ClipDepth, 8);
    EXPECT_EQ(got.BlendMode, 2);
    EXPECT_TRUE(got.HasCacheAsBitmap);
    ASSERT_EQ(got.GetFilterList().Count(), 3u);
    EXPECT_FLOAT_EQ(static_cast<TSWFBlurFilter&>(got.GetFilterList()[0]).BlurY, 2.5f);
    EXPECT_EQ(static_cast<TSWFBlurFilter&>(got.GetFilterList()[0]).Passes, 2);
    EXPECT_EQ(static_cast<TSWFGradientGlowFilter&>(got.GetFilterList()[1]).GetGradientColor(1).GetRGBA(),
              MakeSWFRGBA(255, 0, 0, 128));
    EXPECT_FLOAT_EQ(static_cast<TSWFConvolutionFilter&>(got.GetFilterList()[2]).Matrix(4), 1.0f);
    ASSERT_EQ(got.GetClipActions().Records.size(), 1u);
    EXPECT_EQ(got.GetClipActions().GetRecord(0).Count(), 2u);
    EXPECT_EQ(TagBytes(got), bytes);

    TSWFPlaceObject3 copy;
    copy.Assign(got);
    EXPECT_EQ(TagBytes(copy), bytes);

    // Raw clip actions give the same bytes too.
    TSWFPlaceObject3 raw;
    // Must be set before reading, since it decides how the action bytes are taken in.
    raw.ParseActions = false;
    ReadBack(bytes, raw);
    EXPECT_EQ(TagBytes(raw), bytes);
}

TEST(PlaceTags, BadFiltersAndLyingRecordsAreRefused)
{
    TSWFPlaceObject3 p;
    p.Depth = 1;
    auto& conv = static_cast<TSWFConvolutionFilter&>(p.GetFilterList().AddFilter(5));
    conv.MatrixX = 0;
    EXPECT_THROW(TagBytes(p), RangeError);
    // Matrix sizes are refused on writing, not on assignment. Each side fits in a byte here, but
    // 17 times 16 makes 272 cells.
    conv.MatrixX = 17;
    conv.MatrixY = 16;
    EXPECT_THROW(TagBytes(p), RangeError);
    EXPECT_THROW(p.GetFilterList().AddFilter(8), RangeError);

    // Filter id 9 in a file.
    TSWFPlaceObject3 got;
    // 0x1186 is tag code 70 with length 6. The body holds empty first flags, 01 for a filter list,
    // depth 1, a count of one and id 9. Bad input raises TSWFFormatError, a bad id from a caller
    // RangeError.
    EXPECT_THROW(ReadBack(Bytes{0x86, 0x11, 0x00, 0x01, 0x01, 0x00, 0x01, 0x09}, got), TSWFFormatError);

    // A clip action record claiming 100 bytes.
    TSWFPlaceObject2 two;
    // Makes the flags below read as 16 bits. As 32 bits, the 100 would land in the record's flags
    // instead of its size.
    two.SWFVersion = 5;
    // Length 13 ends the body right after the size field, so none of the 100 bytes exist.
    EXPECT_THROW(ReadBack(Bytes{0x8D, 0x06, 0x80, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 100, 0, 0, 0},
                          two),
                 TSWFFormatError);
}

} // namespace
