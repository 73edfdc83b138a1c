// The bit writer against the encodings of the SWF format, hand-worked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SwfBytes.h"

namespace {

// One sequence of writer calls and the bytes it must give. Holding the calls as a function lets
// all cases share one loop, and Name tells which one failed.
struct GoldenCase {
    const char* Name;
    std::function<void(TBitsEngine&)> Write;
    Bytes Expected;
};

TEST(BitsEngine, GoldenBytes)
{
    const GoldenCase cases[] = {
        // 101 then 00001: 1010 0001.
        {"3-bit 5 then 5-bit 1", [](TBitsEngine& e) { e.WriteBits(5u, 3); e.WriteBits(1u, 5); }, {0xA1}},
        // The pending bit is padded to 0x80, then the word little-endian.
        {"bit then word", [](TBitsEngine& e) { e.WriteBit(true); e.WriteWord(0x1234); }, {0x80, 0x34, 0x12}},
        // 000 11111 | 111 pending, padded: 1110 0000.
        {"unaligned byte", [](TBitsEngine& e) { e.WriteBits(0u, 3); e.WriteByte(0xFF); }, {0x1F, 0xE0}},
        // Nbits 15 (11000 < 2^14, plus the sign bit): 5 + 60 bits = 9 bytes.
        // 01111 000000000000000 010101011111000 000000000000000 001111101000000
        {"550 x 400 RECT", [](TBitsEngine& e) { e.WriteRect({0, 11000, 0, 8000}); },
         {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
        {"zero RECT", [](TBitsEngine& e) { e.WriteRect({0, 0, 0, 0}); }, {0x00}},
        {"zero MATRIX", [](TBitsEngine& e) { e.WriteMatrix({}); }, {0x00}},
        // -1.5 * 65536 = -98304 = 0xFFFE8000.
        {"WriteFixed(-1.5)", [](TBitsEngine& e) { e.WriteFixed(-1.5f); }, {0x00, 0x80, 0xFE, 0xFF}},
        {"WriteFloat(1)", [](TBitsEngine& e) { e.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"DWord", [](TBitsEngine& e) { e.WriteDWord(0x12345678u); }, {0x78, 0x56, 0x34, 0x12}},
        {"string a b, terminated", [](TBitsEngine& e) { e.WriteString("ab", true, false); }, {0x61, 0x62, 0x00}},
        // Windows-1252 0xE9 (e acute) is U+00E9, C3 A9 in UTF-8; 0x80 (euro) is E2 82 AC.
        {"string to UTF-8", [](TBitsEngine& e) { e.WriteString("\xE9\x80", false, true); }, {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {"string kept as bytes", [](TBitsEngine& e) { e.WriteString("\xE9", false, false); }, {0xE9}},
        {"RGB", [](TBitsEngine& e) { e.WriteRGB({1, 2, 3}); }, {1, 2, 3}},
        {"RGBA", [](TBitsEngine& e) { e.WriteRGBA(MakeSWFRGBA(1, 2, 3, 4)); }, {1, 2, 3, 4}},
        // Translate (200, 0): 0 0 | 01001 | 011001000 000000000, flushed.
        {"MATRIX translate 200", [](TBitsEngine& e) { e.WriteMatrix(MakeSWFMatrixRec(false, false, 0, 0, 0, 0, 200, 0)); },
         {0x12, 0xC8, 0x00, 0x00}},
        // Scale (1.0, 1.0) = 65536: n 18; 1 10010 (18 bits 0x10000) x2; 0; 00000 translate.
        {"MATRIX scale 1", [](TBitsEngine& e) { e.WriteMatrix(MakeSWFMatrixRec(true, false, 65536, 65536, 0, 0, 0, 0)); },
         {0xC9, 0x00, 0x00, 0x40, 0x00, 0x00}},
        // No terms: the two flag bits and padding.
        {"empty CXFORM", [](TBitsEngine& e) { e.WriteColorTransform({}); }, {0x00}},
        // Add alpha -128 only (with alpha): 1 0 | n 9 = 1001 | R G B A = 0 0 0 -128 as SB[9].
        {"CXFORMWITHALPHA add alpha",
         [](TBitsEngine& e) {
             TSWFColorTransformRec t;
             t.HasAddTerms = true;
             t.HasAlpha = true;
             // The magnitude 128 takes 8 bits and the sign one more, so all four terms are written
             // with 9 bits, the zero colours included. With the 2 flags and the 4-bit count that
             // makes 42 bits, padded to 48.
             t.AddA = -128;
             e.WriteColorTransform(t);
         },
         // 10 1001 | 000000000 000000000 000000000 110000000, padded to 6 bytes.
         {0xA4, 0x00, 0x00, 0x00, 0x60, 0x00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(Written(c.Write)), HexOf(c.Expected)) << c.Name;
}

TEST(BitsEngine, UnalignedByteLeavesThreeBitsPending)
{
    TByteStream s;
    TBitsEngine e(s);
    e.WriteBits(0u, 3);
    // Three zeros and the first five ones fill a byte, 0001 1111; the last three ones wait in
    // LastByte as 111 = 7.
    e.WriteByte(0xFF);
    EXPECT_EQ(HexOf(s.Bytes()), "1F ");
    EXPECT_EQ(e.LastBitCount, 3);
    EXPECT_EQ(e.LastByte, 7);
    // With false the waiting bits are dropped, so the stream keeps its one byte.
    e.FlushLastByte(false);
    EXPECT_EQ(s.Size(), 1u);
}

TEST(BitsEngine, FixedPointConversions)
{
    // The high byte holds the whole part and the low byte 256ths: 12 x 256 = 0x0C00.
    EXPECT_EQ(SingleToWord(12.0f), 0x0C00);
    EXPECT_EQ(SingleToWord(29.97f), 0x1DF8); // 7424 + round(0.97 * 256) = 248
    EXPECT_EQ(SingleToWord(255.5f), 0xFF80);
    EXPECT_FLOAT_EQ(WordToSingle(0x1880), 24.5f);
    // 255.999 is below 256, but its fraction rounds to 256/256, which the low byte cannot hold.
    for (const float bad : {256.0f, -1.0f, 255.999f, -0.5f, NAN, INFINITY})
        EXPECT_THROW(SingleToWord(bad), RangeError) << bad;
    EXPECT_EQ(SingleToFixed(-1.5f), -98304);
    EXPECT_EQ(SingleToFixed(32767.0f), 32767 * 65536);
    // 32768 x 65536 is 2^31, one more than a signed 32-bit value can hold.
    EXPECT_THROW(SingleToFixed(32768.0f), RangeError);
    EXPECT_THROW(SingleToFixed(-32769.0f), RangeError);
    EXPECT_THROW(SingleToFixed(NAN), RangeError);
    EXPECT_FLOAT_EQ(FixedToSingle(-98304), -1.5f);
}

TEST(BitsEngine, BitCounts)
{
    // Counts the bits of the magnitude plus one for the sign: 4 is 100, so -4 gives 4, and 3 is
    // 11, so it gives 3. Zero needs no bits, not even a sign.
    EXPECT_EQ(GetSignedBitsCount(-4, 1), 4);
    EXPECT_EQ(GetSignedBitsCount(3, 1), 3);
    EXPECT_EQ(GetSignedBitsCount(0, 1), 0);
    EXPECT_EQ(GetBitsCount(0), 0);
    EXPECT_EQ(GetBitsCount(1), 1);
    EXPECT_EQ(GetBitsCount(255), 8);
    EXPECT_EQ(GetBitsCount(256), 9);
    // The magnitude of INT32_MIN does not exist as a signed 32-bit value, so it is refused here
    // and in MaxAbs.
    EXPECT_THROW(GetSignedBitsCount(INT32_MIN, 1), RangeError);
    EXPECT_THROW(MaxAbs(1, INT32_MIN), RangeError);
    EXPECT_EQ(MaxAbs(-7, 3, 2, -1), 7);
    // Bits are numbered from 1, so 0x0004 is bit 3.
    EXPECT_TRUE(IsBitSet(0x0004, 3));
    EXPECT_FALSE(IsBitSet(0x0004, 2));
}

TEST(BitsEngine, ValuesThatDoNotFitTheirFieldsAreRefused)
{
    TByteStream s;
    TBitsEngine e(s);
    EXPECT_THROW(e.WriteSBits(4, 3), RangeError);
    EXPECT_THROW(e.WriteSBits(-5, 3), RangeError);
    // The writer accepts the full two's complement range, -4 to 3 in three bits, although
    // GetSignedBitsCount would ask for four bits for -4.
    EXPECT_NO_THROW(e.WriteSBits(-4, 3));
    EXPECT_THROW(e.WriteUBits(8, 3), RangeError);
    EXPECT_THROW(e.WriteBits(0u, 33), RangeError);
    // Drops the three bits the accepted write left pending and empties the stream, so the checks
    // below start from nothing.
    e.FlushLastByte(false);
    s.Clear();
    // A RECT coordinate of 2^30 needs 32 bits, more than the 5-bit count holds;
    // nothing is written.
    EXPECT_THROW(e.WriteRect({0, 1 << 30, 0, 0}), RangeError);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(e.LastBitCount, 0);
    // INT32_MAX has 31 bits and needs a sign bit as well: 32 again, where a 5-bit count ends at
    // 31.
    EXPECT_THROW(e.WriteMatrix(MakeSWFMatrixRec(true, false, INT32_MAX, 0, 0, 0, 0, 0)), RangeError);
    EXPECT_EQ(s.Size(), 0u);
}

TEST(BitsEngine, ReadsBackWhatItWrites)
{
    TByteStream s;
    TBitsEngine w(s);
    // Mixed signs and sizes make the shared field width follow the largest magnitude, so the small
    // negative values test sign extension.
    const TSWFRectRec rect{-100, 11000, -5, 8000};
    const TSWFMatrixRec m = MakeSWFMatrixRec(true, true, 65536 * 2, -32768, 12345, -54321, -200, 7);
    TSWFColorTransformRec t;
    t.HasAddTerms = t.HasMultTerms = t.HasAlpha = true;
    t.AddR = -255;
    t.AddA = 17;
    t.MultG = 256;
    t.MultA = 128;
    w.WriteBits(5u, 3);
    w.WriteSBits(-3, 4);
    // 3 + 4 = 7 bits are pending; true writes them out padded to a byte.
    w.FlushLastByte(true);
    w.WriteRect(rect);
    w.WriteMatrix(m);
    w.WriteColorTransform(t);
    w.WriteWord(0xBEEF);
    w.WriteDWord(0xDEADBEEFu);
    w.WriteFixed(-2.25f);
    w.WriteFloat(3.5f);
    w.WriteString("hi", true, false);
    // The literal ends at its first zero, so only abc is written.
    w.WriteString("abc\0de", false, false);
    // The explicit length 4 keeps the two zeros, which then reach the stream.
    w.WriteString(std::string("ab\0\0", 4), false, false);

    s.Seek(0);
    TBitsEngine r(s);
    EXPECT_EQ(r.ReadBits(3), 5u);
    EXPECT_EQ(r.ReadSBits(4), -3);
    // Skips the padding bit at the same place where the writer flushed; otherwise each later field
    // would be read one bit off.
    r.FlushLastByte(false);
    const TRect got = r.ReadRect();
    EXPECT_EQ(got.Left, -100);
    EXPECT_EQ(got.Right, 11000);
    EXPECT_EQ(got.Top, -5);
    EXPECT_EQ(got.Bottom, 8000);
    const TSWFMatrixRec gm = r.ReadMatrix();
    EXPECT_EQ(gm.ScaleX, m.ScaleX);
    EXPECT_EQ(gm.ScaleY, m.ScaleY);
    EXPECT_EQ(gm.RotateSkew0, m.RotateSkew0);
    EXPECT_EQ(gm.RotateSkew1, m.RotateSkew1);
    EXPECT_EQ(gm.TranslateX, -200);
    EXPECT_EQ(gm.TranslateY, 7);
    // The stream does not say whether alpha terms are present, so the reader has to be told, in
    // line with HasAlpha on writing.
    const TSWFColorTransformRec gt = r.ReadColorTransform(true);
    EXPECT_EQ(gt.AddR, -255);
    EXPECT_EQ(gt.AddA, 17);
    EXPECT_EQ(gt.MultG, 256);
    EXPECT_EQ(gt.MultA, 128);
    EXPECT_EQ(r.ReadWord(), 0xBEEF);
    EXPECT_EQ(r.ReadDWord(), 0xDEADBEEFu);
    EXPECT_FLOAT_EQ(r.ReadFixed(), -2.25f);
    EXPECT_FLOAT_EQ(r.ReadFloat(), 3.5f);
    EXPECT_EQ(r.ReadString(), "hi");
    EXPECT_EQ(r.ReadFixedString(3), "abc");
    // All four bytes are consumed, but the text returned ends before the zeros.
    EXPECT_EQ(r.ReadFixedString(4), "ab");
    // Nothing is left over, so each read took exactly the bytes its write produced.
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(BitsEngine, ReadingPastTheEndIsRefused)
{
    TByteStream s(Bytes{0x78, 0x00, 0x05});
    TBitsEngine r(s);
    // The first five bits, 01111, announce four fields of 15 bits: 65 bits in all, with only 24
    // there.
    EXPECT_THROW(r.ReadRect(), TSWFFormatError);
    TByteStream t(Bytes{0x61, 0x62});
    TBitsEngine r2(t);
    EXPECT_THROW(r2.ReadString(), TSWFFormatError);
    TByteStream u(Bytes{0x01});
    TBitsEngine r3(u);
    EXPECT_THROW(r3.ReadWord(), TSWFFormatError);
    // Two bytes cannot be had here, whether or not the failed ReadWord used up the one that was
    // there.
    EXPECT_THROW(r3.ReadFixedString(2), TSWFFormatError);
}

} // namespace
