// Tag headers, the value classes and the control tags.
#include <gtest/gtest.h>

#include <cmath>

#include "SwfBytes.h"
#include "flash/ControlTags.h"
#include "flash/SWFValues.h"

namespace {

// A tag whose body is a given run of bytes.
class TBytesTag : public TSWFObject {
public:
    TBytesTag(uint16_t code, size_t size) : TSWFObject(code), body_(size, 0xAB) {}
    // Only the body is written here; the inherited WriteToStream puts the header before it and
    // sets BodySize.
    void WriteTagBody(TBitsEngine& e) override { e.WriteBytes(body_.data(), body_.size()); }

private:
    Bytes body_;
};

TEST(TagModel, ShortAndLongHeaders)
{
    // Header holds the word code * 64 + size, low byte first, with 63 in the size bits when a
    // 32-bit length follows: 20 * 64 + 63 = 1343 = 0x053F gives 3F 05. Code 1023 is the largest
    // that ten bits hold, and 1023 * 64 = 0xFFC0.
    struct Case {
        uint16_t Code;
        size_t Size;
        Bytes Header;
    } cases[] = {
        {9, 3, {0x43, 0x02}},                          // 9 * 64 + 3 = 579
        {9, 62, {0x7E, 0x02}},                         // 9 * 64 + 62
        {9, 63, {0x7F, 0x02, 0x3F, 0x00, 0x00, 0x00}}, // long from 63 bytes
        {20, 10, {0x3F, 0x05, 0x0A, 0x00, 0x00, 0x00}}, // always long for 20, 36 and 60
        {36, 1, {0x3F, 0x09, 0x01, 0x00, 0x00, 0x00}},
        {60, 0, {0x3F, 0x0F, 0x00, 0x00, 0x00, 0x00}},
        {1023, 0, {0xC0, 0xFF}},
    };
    for (const auto& c : cases) {
        TBytesTag tag(c.Code, c.Size);
        const Bytes b = TagBytes(tag);
        // Stops the test before the iterator range below could run past a short result.
        ASSERT_EQ(b.size(), c.Header.size() + c.Size) << c.Code << "/" << c.Size;
        EXPECT_EQ(HexOf(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(c.Header.size()))), HexOf(c.Header))
            << c.Code << "/" << c.Size;
        // BodySize leaves the header out: for code 9 with 63 bytes it is 63, although 69 bytes are
        // written.
        EXPECT_EQ(tag.BodySize, c.Size);
    }
    TSWFShowFrame show;
    EXPECT_EQ(HexOf(TagBytes(show)), "40 00 ");
    TSWFObject end(0);
    EXPECT_EQ(HexOf(TagBytes(end)), "00 00 ");
}

TEST(TagModel, CodeAbove1023IsRefusedAndWritesNothing)
{
    TBytesTag tag(1024, 3);
    TByteStream s;
    TBitsEngine e(s);
    EXPECT_THROW(tag.WriteToStream(e), RangeError);
    // The code is checked before any output, so a refused tag leaves no half-written header in the
    // stream. 1024 * 64 = 65536 no longer fits the 16-bit word.
    EXPECT_EQ(s.Size(), 0u);
}

TEST(TagModel, HeaderReaderRefusesLengthsPastTheEnd)
{
    // A long header claiming 100 bytes with 3 present.
    TByteStream s(Bytes{0x7F, 0x02, 100, 0, 0, 0, 1, 2, 3});
    TBitsEngine e(s);
    // The length is compared with the bytes left while the header is read, so a caller never
    // receives a BodySize that reaches past the stream.
    EXPECT_THROW(ReadTagHeader(e), TSWFFormatError);
    // A short header claiming 5 with 4 present.
    TByteStream t(Bytes{0x45, 0x02, 1, 2, 3, 4});
    TBitsEngine f(t);
    EXPECT_THROW(ReadTagHeader(f), TSWFFormatError);
    // A header cut inside its length.
    TByteStream u(Bytes{0x7F, 0x02, 1});
    TBitsEngine g(u);
    EXPECT_THROW(ReadTagHeader(g), TSWFFormatError);
}

TEST(TagModel, BodyReaderStaysInsideItsTag)
{
    // A background colour whose tag claims 2 bytes: the reader may not take the
    // third from the next tag.
    TByteStream s(Bytes{0x42, 0x02, 0xFF, 0xFF, 0x40, 0x00});
    TBitsEngine e(s);
    // The header passes, since two bytes are indeed there; the limit has to come from ReadTagBody.
    // Without it 0x40 would become the blue value and the next tag would be read from its second
    // byte.
    const TSWFTagHeader h = ReadTagHeader(e);
    TSWFSetBackgroundColor bg;
    EXPECT_THROW(ReadTagBody(e, bg, h.BodySize), TSWFFormatError);
}

TEST(TagModel, ValueClasses)
{
    TSWFRect r;
    // The corners are given the wrong way round, and SetRect sorts each axis so that the minimum
    // comes first.
    r.SetRect(TRect{100, 50, 10, 5});
    EXPECT_EQ(r.XMin, 10);
    EXPECT_EQ(r.XMax, 100);
    EXPECT_EQ(r.YMin, 5);
    EXPECT_EQ(r.YMax, 50);

    TSWFColorTransform t;
    // Add terms are held to -255..255, and setting the alpha one also turns on both flags, without
    // which it would not be written.
    t.SetAddAlpha(-300);
    EXPECT_EQ(t.AddA, -255);
    EXPECT_TRUE(t.HasAddTerms);
    EXPECT_TRUE(t.HasAlpha);
    // Multipliers are held to 0..256, where 256 stands for 1.0.
    t.SetMultRed(300);
    EXPECT_EQ(t.MultR, 256);
    t.SetMultGreen(-4);
    EXPECT_EQ(t.MultG, 0);
    const TSWFColorTransformRec rec = t.GetRec();
    EXPECT_EQ(rec.AddA, -255);
    EXPECT_EQ(rec.MultR, 256);

    TSWFRGBA c(true);
    // Full opacity does not switch the alpha channel off; only SetHasAlpha does that, and it
    // resets A to 255.
    c.SetA(255);
    EXPECT_TRUE(c.HasAlpha);
    c.SetA(10);
    c.SetHasAlpha(false);
    EXPECT_EQ(c.A, 255);
    c.SetRGBA(MakeSWFRGBA(1, 2, 3, 4));
    EXPECT_TRUE(c.HasAlpha);
    EXPECT_EQ(c.GetRGBA(), MakeSWFRGBA(1, 2, 3, 4));
    TSWFRGBA d;
    TSWFRGB plain;
    plain.SetRGB({9, 8, 7});
    // A colour without alpha is taken over as opaque.
    d.Assign(plain);
    EXPECT_EQ(d.GetRGBA(), MakeSWFRGBA(9, 8, 7, 255));
}

TEST(TagModel, RotationByNinetyDegrees)
{
    TSWFMatrix m;
    m.SetTranslate(40, -20);
    m.SetRotate(90);
    // One unit of the 16.16 fixed-point values the matrix stores.
    const float eps = 1.0f / 65536.0f;
    EXPECT_NEAR(m.GetScaleX(), 0.0f, eps);
    EXPECT_NEAR(m.GetScaleY(), 0.0f, eps);
    EXPECT_NEAR(m.GetRotateSkew1(), 1.0f, eps);
    EXPECT_NEAR(m.GetRotateSkew0(), -1.0f, eps);
    // A missing scale reads as 1, so a zero diagonal has to be marked as present.
    EXPECT_TRUE(m.HasScale);
    EXPECT_TRUE(m.HasRotate);
    // The rotation leaves the translation alone.
    EXPECT_EQ(m.TranslateX, 40);
    EXPECT_EQ(m.TranslateY, -20);
    // A second quarter turn gives the half turn: -1 on the diagonal.
    m.SetRotate(90);
    // SetRotate multiplies into the matrix instead of replacing it, and the tolerance doubles
    // because two roundings add up.
    EXPECT_NEAR(m.GetScaleX(), -1.0f, 2 * eps);
    EXPECT_NEAR(m.GetScaleY(), -1.0f, 2 * eps);
    EXPECT_NEAR(m.GetRotateSkew0(), 0.0f, 2 * eps);
    // A signed 16.16 value ends just below 32768.
    EXPECT_THROW(m.SetScaleX(40000.0f), RangeError);
}

TEST(ControlTags, GoldenBytes)
{
    TSWFSetBackgroundColor white;
    white.Color.SetRGB({255, 255, 255});
    EXPECT_EQ(HexOf(TagBytes(white)), "43 02 FF FF FF ");

    TSWFFrameLabel label("frame");
    EXPECT_EQ(HexOf(TagBytes(label)), "C6 0A 66 72 61 6D 65 00 ");
    EXPECT_EQ(label.MinVersion(), 3);
    // The anchor adds a byte 01 after the name's zero, so the length in the header grows from 6 to
    // 7 and the required version rises.
    label.NamedAnchor = true;
    EXPECT_EQ(HexOf(TagBytes(label)), "C7 0A 66 72 61 6D 65 00 01 ");
    EXPECT_EQ(label.MinVersion(), 6);

    TSWFProtect open;
    // With no password the body is empty: 24 * 64 + 0 = 0x0600.
    EXPECT_EQ(HexOf(TagBytes(open)), "00 06 ");
    EXPECT_EQ(open.MinVersion(), 2);

    TSWFFileAttributes attributes;
    attributes.HasMetadata = attributes.UseNetwork = true;
    // Metadata is bit 0x10 and network use bit 0x01 of the first of four flag bytes.
    EXPECT_EQ(HexOf(TagBytes(attributes)), "44 11 11 00 00 00 ");
    EXPECT_EQ(attributes.MinVersion(), 8);

    TSWFMetadata meta;
    // The text is held one byte per character and written as UTF-8, so E9 becomes C3 A9. The
    // escape ends at the '<', which is not a hex digit.
    meta.Metadata = "<x>\xE9</x>";
    EXPECT_EQ(HexOf(BodyOf(TagBytes(meta))), "3C 78 3E C3 A9 3C 2F 78 3E 00 ");
}

TEST(ControlTags, ReadBack)
{
    TSWFFrameLabel plain("abc");
    TSWFFrameLabel got;
    // Set beforehand to show that reading a label without the anchor byte clears the flag.
    got.NamedAnchor = true;
    ReadBack(TagBytes(plain), got);
    EXPECT_EQ(got.Name, "abc");
    EXPECT_FALSE(got.NamedAnchor);
    plain.NamedAnchor = true;
    ReadBack(TagBytes(plain), got);
    EXPECT_TRUE(got.NamedAnchor);

    TSWFFileAttributes a;
    // 0x08 is a different flag bit and must set neither field.
    ReadBack(Bytes{0x44, 0x11, 0x08, 0, 0, 0}, a);
    EXPECT_FALSE(a.HasMetadata);
    EXPECT_FALSE(a.UseNetwork);
    ReadBack(Bytes{0x44, 0x11, 0x11, 0, 0, 0}, a);
    EXPECT_TRUE(a.HasMetadata);
    EXPECT_TRUE(a.UseNetwork);

    TSWFSetBackgroundColor bg;
    ReadBack(Bytes{0x43, 0x02, 1, 2, 3}, bg);
    EXPECT_EQ(bg.Color.R, 1);
    EXPECT_EQ(bg.Color.B, 3);
}

TEST(ControlTags, ProtectWritesOnlyTheCryptFormWithAFreshSalt)
{
    TSWFProtect p;
    p.Password = "secret";
    uint32_t next = 0;
    // Counting up from 0 makes the salts predictable: each write draws two characters, so the
    // first uses 0 and 1 and the second 2 and 3.
    p.SaltRandom = [&](uint32_t bound) { return next++ % bound; };
    const Bytes first = TagBytes(p);
    // Writing fills in Hash, and the next write replaces it, so the first value is copied here.
    const std::string firstHash = p.Hash;
    ASSERT_EQ(firstHash.substr(0, 3), "$1$");
    // The prefix, two salt characters, a '$' and 22 digest characters make 28.
    EXPECT_EQ(firstHash.size(), 3u + 2 + 1 + 22);
    EXPECT_EQ(firstHash.substr(3, 2), "./"); // alphabet characters 0 and 1
    EXPECT_EQ(p.MinVersion(), 5);
    // Body: reserved word, the hash, its zero; the plain password is nowhere.
    const Bytes body = BodyOf(first);
    EXPECT_EQ(body[0], 0);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(std::string(body.begin() + 2, body.end() - 1), firstHash);
    EXPECT_EQ(std::string(first.begin(), first.end()).find("secret"), std::string::npos);
    TagBytes(p);
    EXPECT_NE(p.Hash, firstHash);
    EXPECT_EQ(p.Hash, MakeMD5CryptHash("secret", "$1$01"));

    // A tag holding only a hash (as read from a file) writes it unchanged.
    TSWFProtect read;
    ReadBack(first, read);
    EXPECT_EQ(read.Hash, firstHash);
    EXPECT_TRUE(read.Password.empty());
    // With no password there is nothing to hash again, so no new salt is drawn and the bytes stay
    // equal.
    EXPECT_EQ(TagBytes(read), first);
}

} // namespace
