/*
 * Checks the path style record: its defaults, its 68-byte stream form, exact comparison, clamping
 * before drawing, merging of dialog edits and the glyph pictures. Distinct() supplies a style that
 * differs from a default one in every field, so a field that is skipped or swapped shows up.
 * Written() turns a style into bytes, and Int32At() and DoubleAt() pick values out of them by
 * offset, which tests the layout without the reader. The glyphs have to be loaded before they are
 * asked for.
 */
#include "core/graphics/PathStyle.h"

#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Every field different from its default and from the others.
TPath Distinct()
{
    TPath s;
    s.Color = 0x123456;
    s.Width = 7;
    s.Smoothing = 2.5;
    s.Progress = 42.25;
    s.PixelAspect = 1.5;
    s.DashKind = 3;
    s.StartCap = 4;
    s.EndCap = 0;
    s.BorderSize = 2;
    s.BorderColor = 0x00FF00;
    s.ShadowDistance = 6;
    s.ShadowOpacity = 70;
    s.RestColor = 0x808080;
    s.RestOpacity = 35;
    return s;
}

QByteArray Written(const TPath& s)
{
    BinaryStream stream;
    WritePathStyle(stream, s);
    return stream.Data();
}

int32_t Int32At(const QByteArray& b, int offset)
{
    int32_t v;
    // Copying with memcpy works at an unaligned offset and keeps the host's byte order. There is
    // no bounds check, so the caller must know that offset + 4 lies within the array.
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

double DoubleAt(const QByteArray& b, int offset)
{
    double v;
    std::memcpy(&v, b.constData() + offset, 8);
    return v;
}

} // namespace

TEST(PathStyle, DefaultsAreTheDialogsStartingStyle)
{
    const TPath s;
    EXPECT_EQ(s.Color, 255);
    EXPECT_EQ(s.Width, 5);
    EXPECT_EQ(s.Smoothing, 1.0);
    EXPECT_EQ(s.Progress, 100.0);
    EXPECT_EQ(s.PixelAspect, 1.0);
    EXPECT_EQ(s.DashKind, 0);
    EXPECT_EQ(s.StartCap, 1);
    EXPECT_EQ(s.EndCap, 2);
    EXPECT_EQ(s.BorderSize, 0);
    EXPECT_EQ(s.BorderColor, 0);
    EXPECT_EQ(s.ShadowDistance, 0);
    EXPECT_EQ(s.ShadowOpacity, 50);
    EXPECT_EQ(s.RestColor, 0xFFFFFF);
    EXPECT_EQ(s.RestOpacity, 0);
}

TEST(PathStyle, StreamIs68BytesAtTheFixedOffsets)
{
    const TPath s = Distinct();
    const QByteArray b = Written(s);
    // This has to stop the test on a wrong size, since the reads below go up to byte 67 unchecked.
    ASSERT_EQ(b.size(), 68);
    EXPECT_EQ(Int32At(b, 0), 0x123456);
    EXPECT_EQ(Int32At(b, 4), 7);
    EXPECT_EQ(DoubleAt(b, 8), 2.5);
    EXPECT_EQ(DoubleAt(b, 16), 42.25);
    EXPECT_EQ(DoubleAt(b, 24), 1.5);
    // Two integers and three doubles fill bytes 0 to 31. The nine integers from DashKind to
    // RestOpacity follow, the last at 32 + 4 * 8 = 64, which ends at 68.
    const int32_t ints[] = {3, 4, 0, 2, 0x00FF00, 6, 70, 0x808080, 35};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Int32At(b, 32 + 4 * i), ints[i]) << "offset " << 32 + 4 * i;
}

TEST(PathStyle, RoundTripsAndReadsAfterOtherData)
{
    for (const TPath& original : {TPath(), Distinct()}) {
        BinaryStream stream;
        stream.WriteInt32(99);
        WritePathStyle(stream, original);
        stream.WriteInt32(-1);
        stream.Seek(4);
        // The target starts with values other than the defaults, and with a width that neither
        // original has, so a read that does nothing cannot pass.
        TPath read = Distinct();
        read.Width = 1;
        ReadPathStyle(stream, read);
        EXPECT_TRUE(read.Equals(original));
        EXPECT_EQ(stream.ReadInt32(), -1) << "exactly 68 bytes consumed";
    }
}

TEST(PathStyle, TruncatedStreamIsRefusedAndLeavesTheStyle)
{
    const QByteArray b = Written(Distinct());
    // One byte short is enough: the reader must fail before it changes the style or moves the
    // position.
    BinaryStream stream(b.left(67), "path.test");
    TPath s;
    EXPECT_THROW(ReadPathStyle(stream, s), StreamError);
    EXPECT_TRUE(s.Equals(TPath()));
    EXPECT_EQ(stream.Position(), 0);
}

TEST(PathStyle, EqualsComparesEveryFieldExactly)
{
    const TPath base = Distinct();
    EXPECT_TRUE(base.Equals(*base.Clone()));
    TPath copy;
    copy.Assign(base);
    EXPECT_TRUE(copy.Equals(base));
    const auto differs = [&](auto change) {
        TPath s = base;
        change(s);
        return !s.Equals(base);
    };
    EXPECT_TRUE(differs([](TPath& s) { s.Color ^= 1; }));
    // The next double above 2.5 already counts as different, so the comparison has no tolerance.
    EXPECT_TRUE(differs([](TPath& s) { s.Smoothing = std::nextafter(s.Smoothing, 9.0); }));
    EXPECT_TRUE(differs([](TPath& s) { s.Progress += 1e-12; }));
    EXPECT_TRUE(differs([](TPath& s) { s.PixelAspect = std::numeric_limits<double>::quiet_NaN(); }));
    EXPECT_TRUE(differs([](TPath& s) { s.RestOpacity += 1; }));
    EXPECT_TRUE(differs([](TPath& s) { s.ShadowDistance += 1; }));
}

TEST(PathStyle, DrawingSanitisesValuesFromAStream)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A row gives the raw values, then the wanted ones. Progress is held to 0..100, with 100 for
    // NaN and minus infinity. An aspect that is NaN, infinite or not positive becomes 1, and
    // others are held to 0.05..20, so 1e-9 gives 0.05. Smoothing is held to 0..4, with 1 for NaN
    // and infinity. Width is held to 1..99, border and shadow distance to 0..99, and both
    // opacities to 0..100.
    struct Case {
        double progress, aspect, smoothing;
        int32_t width, border, shadow, shadowOpacity, restOpacity;
        double wantProgress, wantAspect, wantSmoothing;
        int32_t wantWidth, wantBorder, wantShadow, wantShadowOpacity, wantRestOpacity;
    } cases[] = {
        {nan, nan, nan, 0, -1, -5, -1, -3, 100, 1, 1, 1, 0, 0, 0, 0},
        {150, 0, 9, 1000, 500, 100, 101, 200, 100, 1, 4, 99, 99, 99, 100, 100},
        {-5, -2, -1, -7, 3, 4, 30, 40, 0, 1, 0, 1, 3, 4, 30, 40},
        {-inf, inf, inf, 5, 0, 0, 50, 0, 100, 1, 1, 5, 0, 0, 50, 0},
        {37.5, 1e-9, 0.5, 99, 99, 99, 0, 100, 37.5, 0.05, 0.5, 99, 99, 99, 0, 100},
        {1, 1e9, 2, 2, 2, 2, 2, 2, 1, 20, 2, 2, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        TPath s;
        s.Progress = c.progress;
        s.PixelAspect = c.aspect;
        s.Smoothing = c.smoothing;
        s.Width = c.width;
        s.BorderSize = c.border;
        s.ShadowDistance = c.shadow;
        s.ShadowOpacity = c.shadowOpacity;
        s.RestOpacity = c.restOpacity;
        s.DashKind = 9;
        s.EndCap = -4;
        const TPath d = SanePathStyle(s);
        EXPECT_EQ(d.Progress, c.wantProgress) << c.progress;
        EXPECT_EQ(d.PixelAspect, c.wantAspect) << c.aspect;
        EXPECT_EQ(d.Smoothing, c.wantSmoothing) << c.smoothing;
        EXPECT_EQ(d.Width, c.wantWidth);
        EXPECT_EQ(d.BorderSize, c.wantBorder);
        EXPECT_EQ(d.ShadowDistance, c.wantShadow);
        EXPECT_EQ(d.ShadowOpacity, c.wantShadowOpacity);
        EXPECT_EQ(d.RestOpacity, c.wantRestOpacity);
        EXPECT_EQ(d.DashKind, 9) << "kinds are kept; drawing maps them";
        EXPECT_EQ(d.EndCap, -4);
    }
}

TEST(PathStyle, ApplyChangesCopiesOnlyWhatTheDialogChanged)
{
    const TPath initial;
    TPath edited = initial;
    edited.Progress = 40;
    // Only Progress differs between initial and edited, so the target goes from 42.25 to 40 and
    // keeps its other values, even though they differ from initial.
    TPath target = Distinct();
    EXPECT_TRUE(ApplyPathChanges(initial, edited, target));
    TPath want = Distinct();
    want.Progress = 40;
    EXPECT_TRUE(target.Equals(want));

    // Every field takes part, the pixel aspect included.
    TPath all = Distinct();
    TPath target2;
    EXPECT_TRUE(ApplyPathChanges(initial, all, target2));
    EXPECT_TRUE(target2.Equals(all));

    TPath untouched = Distinct();
    EXPECT_FALSE(ApplyPathChanges(initial, initial, untouched));
    EXPECT_TRUE(untouched.Equals(Distinct()));
}

TEST(PathStyle, PathGlyphsComeFromTheProgramsPictures)
{
    LoadPathGlyphs();
    EXPECT_FALSE(PathPointGlyph().IsEmpty());
    EXPECT_FALSE(PathPlaceholderGlyph().IsEmpty());
    EXPECT_FALSE(SameRG(PathPointGlyph(), PathPlaceholderGlyph()));
}
