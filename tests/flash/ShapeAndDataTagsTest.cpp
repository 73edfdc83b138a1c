// Shape tags and the bitmap, sound and video tags.
#include <gtest/gtest.h>

#include "SwfBytes.h"
#include "flash/DataTags.h"
#include "flash/ShapeTags.h"

namespace {

// The tests build shape, bitmap, sound and video tags in memory, compare the bytes they write with
// strings worked out by hand, and read several of them back. RecordBits writes one shape record
// with no tag around it, so that its bits can be checked alone. Square fills in whichever shape
// class it is handed, so the shape tests share one outline. Writing a read tag again and comparing
// bytes covers the fields that no line names. Damaged input is spelled out as raw bytes, or made
// by altering a good tag, and has to end in TSWFFormatError.
Bytes RecordBits(TSWFShapeRecord& r)
{
    return Written([&](TBitsEngine& e) { r.WriteToStream(e); });
}

// A 20 x 20 twip square filled with one solid colour.
std::unique_ptr<TSWFDefineShape> Square(std::unique_ptr<TSWFDefineShape> shape)
{
    shape->ShapeId = 1;
    shape->ShapeBounds.SetRec({0, 20, 0, 20});
    auto fill = std::make_unique<TSWFColorFill>();
    fill->Color.SetRGB({255, 0, 0});
    shape->FillStyles.push_back(std::move(fill));
    auto move = std::make_unique<TSWFStyleChangeRecord>();
    move->SetMoveTo(0, 0);
    // Style indexes count from 1 and 0 means no fill, so 1 picks the red fill pushed above.
    move->SetFillStyle0(1);
    shape->ShapeRecords.push_back(std::move(move));
    // Right, down, left, up: the deltas add up to zero on both axes, so the outline ends where it
    // began. SquareShape relies on this order when it expects -20 at record index 3.
    const int d[4][2] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}};
    for (const auto& e : d) {
        auto edge = std::make_unique<TSWFStraightEdgeRecord>();
        edge->DeltaX = e[0];
        edge->DeltaY = e[1];
        shape->ShapeRecords.push_back(std::move(edge));
    }
    // The reader needs this record to know where the list ends; a body that stops without it is
    // refused.
    shape->ShapeRecords.push_back(std::make_unique<TSWFEndShapeRecord>());
    return shape;
}

TEST(ShapeTags, EdgeAndStyleChangeBits)
{
    // (0, 100): 1 1, UB[4] 6, 0 1, SB[8] 100 -> 1101 1001 0110 0100 (0xD9 0x64).
    TSWFStraightEdgeRecord vertical;
    vertical.DeltaY = 100;
    EXPECT_EQ(HexOf(RecordBits(vertical)), "D9 64 ");
    // (100, 0): the same with the vertical bit 0.
    TSWFStraightEdgeRecord horizontal;
    horizontal.DeltaX = 100;
    EXPECT_EQ(HexOf(RecordBits(horizontal)), "D8 64 ");
    // (3, -3): 1 1, UB[4] 1 (n 3), 1, 011, 101.
    TSWFStraightEdgeRecord general;
    general.DeltaX = 3;
    general.DeltaY = -3;
    // These are 13 bits, and the flush in Written pads the second byte with zeros: 1100 0110 1110
    // 1000.
    EXPECT_EQ(HexOf(RecordBits(general)), "C6 E8 ");
    TSWFStraightEdgeRecord zero;
    // An edge that goes nowhere writes no bits at all, not even its type bit.
    EXPECT_EQ(RecordBits(zero).size(), 0u);
    TSWFCurvedEdgeRecord flat;
    EXPECT_EQ(RecordBits(flat).size(), 0u);
    TSWFStraightEdgeRecord tooLong;
    // The 4-bit size field holds n - 2, so n ends at 17 and a positive delta at 65535; 65536 needs
    // 18 bits.
    tooLong.DeltaX = 65536;
    EXPECT_THROW(RecordBits(tooLong), RangeError);

    // Only the line style changes: its own move-to bit (off), then the index.
    TSWFStyleChangeRecord line;
    line.NumLineBits = 2;
    line.SetLineStyle(2);
    EXPECT_EQ(HexOf(RecordBits(line)), "22 "); // 0 0 1 0 0 0 | 10
    // No index flag at all: always a move-to.
    TSWFStyleChangeRecord bare;
    // Six zero bits would read as the end record, so a style change with nothing set turns on its
    // move bit to stay distinct. The five bits after it are the move's width, 0.
    EXPECT_EQ(HexOf(RecordBits(bare)), "04 00 "); // 000001 00000
}

TEST(ShapeTags, SquareShape)
{
    auto shape = Square(std::make_unique<TSWFDefineShape>());
    const Bytes body = BodyOf(TagBytes(*shape));
    // Id 1; RECT 0..20 (n 6): 00110 000000 010100 000000 010100 -> 30 0A 00 A0;
    // one solid fill FF 00 00; no line style; fill and line bits 1 and 0 (0x10).
    const Bytes head = {0x01, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x10};
    // Guards the iterator range below, which would run past the end of a shorter body.
    ASSERT_GE(body.size(), head.size());
    EXPECT_EQ(HexOf(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(head.size()))), HexOf(head));
    // The records: style change 0 0 0 0 1 1 (fill 0 and move), move n 0, fill 0 = 1 (one bit);
    // the line style index is never written.
    TSWFDefineShape read;
    ReadBack(TagBytes(*shape), read);
    // One style change, four edges and the end record; the indexes and casts below depend on this
    // count and order.
    ASSERT_EQ(read.ShapeRecords.size(), 6u);
    auto& sc = static_cast<TSWFStyleChangeRecord&>(*read.ShapeRecords[0]);
    EXPECT_TRUE(sc.StateFillStyle0);
    EXPECT_FALSE(sc.StateLineStyle);
    EXPECT_EQ(sc.FillStyle0, 1);
    EXPECT_EQ(static_cast<TSWFStraightEdgeRecord&>(*read.ShapeRecords[3]).DeltaX, -20);
    EXPECT_EQ(read.ShapeRecords[5]->ShapeRecType, 0);
    EXPECT_EQ(TagBytes(read), TagBytes(*shape));

    TSWFDefineShape empty;
    EXPECT_EQ(HexOf(BodyOf(TagBytes(empty))), "00 00 00 00 00 00 00 "); // id, RECT, counts, bits, end
}

TEST(ShapeTags, StyleCountsAndFocalPoint)
{
    TSWFFillStyles many;
    for (int i = 0; i < 255; ++i)
        many.push_back(std::make_unique<TSWFColorFill>());
    const Bytes b = Written([&](TBitsEngine& e) { WriteFillStyles(e, many, false); });
    // A count byte of 255 announces a 16-bit count, so 255 styles already need the long form: FF,
    // then 0x00FF low byte first.
    EXPECT_EQ(HexOf(Bytes(b.begin(), b.begin() + 3)), "FF FF 00 ");
    // Each fill is a type byte and three colour bytes without alpha, so the total is 3 + 1020 =
    // 1023.
    EXPECT_EQ(b.size(), 3u + 255 * 4);

    TSWFFocalGradientFill focal;
    focal.SetFocalPoint(1.0f);
    EXPECT_EQ(focal.FocalPoint, 255);
    focal.SetFocalPoint(-2.0f);
    EXPECT_EQ(focal.FocalPoint, -255);
    // The value is held at the -1.0 end of the range, and the getter uses the same scale of 255;
    // -255 / 256 would give about -0.996.
    EXPECT_FLOAT_EQ(focal.GetFocalPoint(), -1.0f);
}

TEST(ShapeTags, Shape3And4ReadBack)
{
    auto three = Square(std::make_unique<TSWFDefineShape3>());
    auto grad = std::make_unique<TSWFGradientFill>(0x12);
    // The alpha of 40 survives because this tag stores four-byte colours, where TSWFDefineShape
    // stores three.
    grad->GradientColor(1).SetRGBA(MakeSWFRGBA(1, 2, 3, 40));
    grad->GradientRatio(2) = 200;
    // 0.5 is exact in 16.16 fixed point, so reading and rewriting cannot shift it.
    grad->Matrix.SetScale(0.5f, 0.5f);
    three->FillStyles.push_back(std::move(grad));
    auto line = std::make_unique<TSWFLineStyle>();
    line->Width = 40;
    three->LineStyles.push_back(std::move(line));
    const Bytes b3 = TagBytes(*three);
    TSWFDefineShape3 r3;
    ReadBack(b3, r3);
    // ReadBack copies the code from the header, so this checks the code that was written.
    EXPECT_EQ(r3.TagID, 32);
    ASSERT_EQ(r3.FillStyles.size(), 2u);
    auto& g = static_cast<TSWFGradientFill&>(*r3.FillStyles[1]);
    EXPECT_EQ(g.GradientColor(1).GetRGBA(), MakeSWFRGBA(1, 2, 3, 40));
    EXPECT_EQ(g.GradientRatio(2), 200);
    EXPECT_EQ(TagBytes(r3), b3);

    auto four = Square(std::make_unique<TSWFDefineShape4>());
    auto l2 = std::make_unique<TSWFLineStyle2>();
    l2->Width = 20;
    // The miter limit is stored only for join style 2; with another join the factor below would
    // not come back. 3.5 is exact in 8.8 fixed point, 0x0380.
    l2->JoinStyle = 2;
    l2->MiterLimitFactor = 3.5f;
    l2->NoHScaleFlag = true;
    four->LineStyles.push_back(std::move(l2));
    auto l3 = std::make_unique<TSWFLineStyle2>();
    l3->HasFillFlag = true;
    // Asking for type 0x00, a solid fill, is what makes the cast to TSWFColorFill valid.
    static_cast<TSWFColorFill*>(l3->GetFill(0x00))->Color.SetRGBA(MakeSWFRGBA(0, 255, 0, 9));
    four->LineStyles.push_back(std::move(l3));
    // These differ from ShapeBounds, so a reader that swapped the two rectangles would change the
    // rewritten bytes.
    static_cast<TSWFDefineShape4&>(*four).EdgeBounds.SetRec({1, 19, 1, 19});
    const Bytes b4 = TagBytes(*four);
    TSWFDefineShape4 r4;
    ReadBack(b4, r4);
    // Nothing here sets these two flags by hand: the first line has NoHScaleFlag and the second
    // does not, so both kinds of stroke are present.
    EXPECT_TRUE(r4.UsesNonScalingStrokes);
    EXPECT_TRUE(r4.UsesScalingStrokes);
    ASSERT_EQ(r4.LineStyles.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<TSWFLineStyle2&>(*r4.LineStyles[0]).MiterLimitFactor, 3.5f);
    EXPECT_EQ(TagBytes(r4), b4);
    TSWFDefineShape4 copy;
    copy.Assign(r4);
    // The copy has to carry the line styles with their fills and both rectangles, or its bytes
    // would differ.
    EXPECT_EQ(TagBytes(copy), b4);
}

TEST(ShapeTags, UnknownFillTypesAndLyingCountsAreRefused)
{
    // A shape with one fill of type 0x20.
    TSWFDefineShape s;
    EXPECT_THROW(ReadBack(Bytes{0x87, 0x00, 0x01, 0x00, 0x00, 0x01, 0x20, 0x00, 0x10}, s), TSWFFormatError);
    // 200 fill styles claimed in a 9-byte body.
    EXPECT_THROW(ReadBack(Bytes{0x87, 0x00, 0x01, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x10}, s), TSWFFormatError);
    // Records cut off without an end record.
    EXPECT_THROW(ReadBack(Bytes{0x86, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, s), TSWFFormatError);
}

TEST(DataTags, JpegFraming)
{
    const Bytes jpeg = {0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};
    // A complete JPEG stream goes in as it is (no FF D9 FF D8 prefix, which the
    // format allows only before version 8).
    TSWFDefineBitsJPEG2 whole;
    whole.CharacterId = 1;
    whole.Data = jpeg;
    EXPECT_EQ(HexOf(BodyOf(TagBytes(whole))), "01 00 FF D8 01 02 FF D9 ");
    // Writing sets BodySize: two bytes of id and six of JPEG data, 8 in all.
    EXPECT_EQ(whole.BodySize, jpeg.size() + 2);
    TSWFDefineBitsJPEG2 bare;
    bare.CharacterId = 1;
    bare.Data = {0x01, 0x02};
    // Data that lacks the start marker gets FF D8 before it and FF D9 after it on writing.
    EXPECT_EQ(HexOf(BodyOf(TagBytes(bare))), "01 00 FF D8 01 02 FF D9 ");
    for (TSWFDefineBitsJPEG2* t : {&whole, &bare}) {
        TSWFDefineBitsJPEG2 r;
        ReadBack(TagBytes(*t), r);
        // For the bare tag this means Data comes back longer than it was set: two bytes become the
        // framed six.
        EXPECT_EQ(r.Data, jpeg);
        EXPECT_EQ(TagBytes(r), TagBytes(*t));
    }
    // The prefix of old movies is dropped on reading.
    TSWFDefineBitsJPEG2 old;
    // The header word 0x054C is 21 * 64 + 12. Of the two FF D8 pairs, the first goes with the
    // prefix and the second stays as the picture's start.
    ReadBack(Bytes{0x4C, 0x05, 0x01, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9}, old);
    EXPECT_EQ(old.Data, jpeg);
    TSWFDefineBitsJPEG2 tiny;
    // One byte after the id is too short to hold a marker.
    EXPECT_THROW(ReadBack(Bytes{0x43, 0x05, 0x01, 0x00, 0xFF}, tiny), TSWFFormatError);

    TSWFDefineBitsJPEG3 alpha;
    alpha.CharacterId = 2;
    alpha.Data = jpeg;
    alpha.AlphaData = {0x78, 0x9C, 0x03, 0x00};
    const Bytes b = BodyOf(TagBytes(alpha));
    // The offset follows the id, low byte first, and counts from the end of its own field, so it
    // equals the JPEG length.
    const uint32_t offset = b[2] | (b[3] << 8) | (b[4] << 16) | (b[5] << 24);
    EXPECT_EQ(offset, jpeg.size());
    EXPECT_EQ(Bytes(b.end() - 4, b.end()), alpha.AlphaData);
    TSWFDefineBitsJPEG3 r;
    ReadBack(TagBytes(alpha), r);
    EXPECT_EQ(r.Data, jpeg);
    EXPECT_EQ(r.AlphaData, alpha.AlphaData);
    // An alpha offset past the body.
    Bytes lying = TagBytes(alpha);
    // The 16-byte body has a two-byte header, so the offset lies at indexes 4 to 7; changing its
    // top byte turns 6 into 0x7F000006.
    lying[7] = 0x7F;
    EXPECT_THROW(ReadBack(lying, r), TSWFFormatError);
}

TEST(DataTags, LosslessSoundAndVideo)
{
    TSWFDefineBitsLossless lossless;
    lossless.CharacterId = 3;
    lossless.BitmapWidth = lossless.BitmapHeight = 2;
    // The callback supplies the pixel bytes while the tag is being written. The length 4 is
    // explicit because the literal's last byte is zero, which a string length would leave out.
    lossless.OnDataWrite = [](TSWFDataObject&, TBitsEngine& e) { e.WriteBytes("\x78\x9C\x03\x00", 4); };
    const Bytes b = TagBytes(lossless);
    EXPECT_EQ(HexOf(Bytes(b.begin(), b.begin() + 6)), "3F 05 0B 00 00 00 "); // long header
    EXPECT_EQ(HexOf(BodyOf(b)), "03 00 05 02 00 02 00 78 9C 03 00 ");
    TSWFDefineBitsLossless2 mapped;
    mapped.BitmapFormat = 3;
    mapped.BitmapColorTableSize = 15;
    // Format 3 adds the colour table size after the height, which format 5 above leaves out. It is
    // the number of entries less one, so 15 means 16 colours.
    EXPECT_EQ(HexOf(TagBytes(mapped)), "3F 09 08 00 00 00 00 00 03 00 00 00 00 0F ");

    TSWFDefineSound mp3;
    mp3.SoundFormat = 2;
    mp3.SoundRate = 3;
    mp3.SoundSize = mp3.SoundType = true;
    mp3.SoundSampleCount = 1152;
    mp3.SeekSamples = -1;
    mp3.Data = {0xAA};
    EXPECT_EQ(mp3.MinVersion(), 4);
    // The flag byte is 2 << 4 | 3 << 2 | 1 << 1 | 1 = 0x2F, and 1152 is 0x0480. The seek value
    // stands before the sound data because format 2 is MP3.
    EXPECT_EQ(HexOf(BodyOf(TagBytes(mp3))), "00 00 2F 80 04 00 00 FF FF AA ");
    TSWFDefineSound r;
    ReadBack(TagBytes(mp3), r);
    // FF FF has to be read as a signed value, or this would be 65535.
    EXPECT_EQ(r.SeekSamples, -1);
    EXPECT_EQ(r.Data, mp3.Data);

    TSWFSoundStreamHead2 head;
    head.StreamSoundCompression = 6;
    // MinVersion follows the compression set at the time of the call, so it is asked before the
    // change to 2.
    EXPECT_EQ(head.MinVersion(), 6);
    head.StreamSoundCompression = 2;
    head.PlaybackSoundRate = 2;
    head.StreamSoundRate = 3;
    head.StreamSoundSampleCount = 576;
    head.LatencySeek = 5;
    // Playback is 2 << 2 = 0x08, the stream 2 << 4 | 3 << 2 = 0x2C, and 576 is 0x0240. The last
    // two bytes are the latency, present with MP3 compression.
    EXPECT_EQ(HexOf(BodyOf(TagBytes(head))), "08 2C 40 02 05 00 ");
    TSWFSoundStreamHead2 rh;
    ReadBack(TagBytes(head), rh);
    EXPECT_EQ(rh.LatencySeek, 5);
    EXPECT_EQ(rh.PlaybackSoundRate, 2);

    TSWFVideoFrame frame;
    frame.StreamID = 1;
    frame.FrameNum = 2;
    frame.Data = {9, 9};
    EXPECT_EQ(HexOf(TagBytes(frame)), "46 0F 01 00 02 00 09 09 ");
}

} // namespace
