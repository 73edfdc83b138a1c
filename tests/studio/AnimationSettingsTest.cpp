/*
 * Checks the film settings and the codec record inside them: the frame count and rate derived from
 * them, their equality, and their stored form. Saving and loading are compared with bytes built
 * separately, and the same bytes are then patched or cut to test refusal. The codec writes its own
 * part within the settings' stream, so a change to its layout also moves the settings fields
 * behind it.
 */
#include <gtest/gtest.h>

#include "platform/BinaryStream.h"
#include "studio/AVICodec.h"
#include "studio/AnimationSettings.h"

#include <QByteArray>

namespace {
// The preview index counts only when preview is true; the remaining fields keep their defaults.
TAnimationSettings Film(int32_t seconds, int32_t frames, double rate, bool preview = false,
                        int32_t previewRate = 0)
{
    TAnimationSettings s;
    s.Duration.Seconds = seconds;
    s.Duration.Frames = frames;
    s.Duration.FrameRate = rate;
    s.Preview = preview;
    s.PreviewRate = previewRate;
    return s;
}

TAVICompressOptions CinepakOptions()
{
    // The numeric fields differ from one another, so two fields swapped in the stored form would
    // show up. Parms stays empty and is stored as a size of zero.
    TAVICompressOptions o;
    o.fccType = MakeFourCC('v', 'i', 'd', 's');
    o.fccHandler = MakeFourCC('c', 'v', 'i', 'd');
    o.dwKeyFrameEvery = 15;
    o.dwQuality = 7500;
    o.dwFlags = 8;
    o.dwInterleaveEvery = 1;
    o.Format = QByteArray("\x01\x02\x03", 3);
    return o;
}

// Built apart from the code, with Python:
//   name = "Cin\xe9pak".encode("cp1252"); path = b"C:/Filme/Flug"
//   struct.pack('<iid', 10, 0, 25.0) + struct.pack('<iiiB', 640, 480, 1, 1)
//   + struct.pack('<i', len(name)) + name + b'vids' + b'cvid'
//   + struct.pack('<IIIII', 15, 7500, 0, 8, 1) + struct.pack('<I', 3) + bytes([1, 2, 3])
//   + struct.pack('<I', 0) + struct.pack('<i', 4) + struct.pack('<i', len(path)) + path
//   + struct.pack('<BiBB', 1, 2, 1, 0)
const char kStoredSettingsHex[] =
    "0a00000000000000000000000000394080020000e001000001000000010700000043696ee970616b7669647363"
    "7669640f0000004c1d00000000000008000000010000000300000001020300000000040000000d000000433a2f"
    "46696c6d652f466c756701020000000100";

// The same record as in the recipe above. The accented letter tests the encoding: the name is
// stored in 7 bytes, where UTF-8 would need 8. FlashJpeg keeps its default and gives the final
// zero byte.
TAnimationSettings StoredSettings()
{
    TAnimationSettings s = Film(10, 0, 25, true, 2);
    s.Width = 640;
    s.Height = 480;
    s.FileFormat = FileFormatPictures;
    s.Compressed = true;
    s.Codec.SetOptions("Cin\u00e9pak", CinepakOptions());
    s.PictureType = PictureTypePng;
    s.Path = "C:/Filme/Flug";
    s.Optimize = true;
    return s;
}

QByteArray Saved(const TAnimationSettings& s)
{
    BinaryStream stream;
    s.SaveToStream(stream);
    return stream.Data();
}
} // namespace

TEST(AnimationSettings, FramesToWriteAndAviRate)
{
    struct Case { int32_t seconds, frames; double rate; bool preview; int32_t index; int32_t written, milli; };
    const Case cases[] = {
        {10, 0, 25, false, 0, 250, 25000},
        {10, 0, 25, true, 1, 83, 8300},     // 250 / 3 = 83.3
        {10, 0, 25, true, 0, 125, 12500},
        {10, 0, 25, true, 2, 50, 5000},     // the third choice: every 5th frame
        {10, 0, 25, true, 3, 25, 2500},
        {10, 0, 25, true, 5, 5, 500},
        {10, 0, 25, true, 6, 250, 25000},   // outside the choices: every frame
        {10, 0, 25, true, -1, 250, 25000},
        {10, 0, 25, false, 5, 250, 25000},  // the index counts only with the preview on
        {0, 1, 25, false, 0, 1, 25000},
        {0, 0, 25, false, 0, 1, 1000000},   // at least one frame; the seconds count as 0.001
        {0, 2, 50, true, 1, 1, 25000},      // 2 / 3 rounds to 1
    };
    for (const Case& c : cases) {
        const TAnimationSettings s = Film(c.seconds, c.frames, c.rate, c.preview, c.index);
        EXPECT_EQ(s.FramesToWrite(), c.written) << c.seconds << "s " << c.frames << " index " << c.index;
        EXPECT_EQ(s.AviRateMilli(), c.milli) << c.seconds << "s " << c.frames << " index " << c.index;
    }
    // Index 2 names the choice of every 5th frame; an index past the choices gives an empty key.
    EXPECT_STREQ(TAnimationSettings::PreviewChoiceKey(2), "steFrameRate5");
    EXPECT_STREQ(TAnimationSettings::PreviewChoiceKey(6), "");
}

TEST(AnimationSettings, StoredFormIsByteExactAndRoundTrips)
{
    const QByteArray expected = QByteArray::fromHex(kStoredSettingsHex);
    const TAnimationSettings s = StoredSettings();
    EXPECT_EQ(Saved(s).toHex(), expected.toHex());

    TAnimationSettings read;
    BinaryStream in(expected);
    read.LoadFromStream(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(read.Equals(s));
    EXPECT_EQ(read.Codec.GetName(), "Cin\u00e9pak");
    EXPECT_EQ(read.Codec.GetOptions().Format, QByteArray("\x01\x02\x03", 3));
    EXPECT_TRUE(read.Codec.GetOptions().Parms.isEmpty());
    EXPECT_EQ(Saved(read), expected);

    // A fresh record: 50 fps, everything else empty.
    const TAnimationSettings fresh;
    EXPECT_EQ(fresh.Duration.FrameRate, 50.0);
    // Loaded over a filled record, so a field or codec block that the load skips would keep its
    // old value and break the equality.
    TAnimationSettings back = StoredSettings();
    BinaryStream freshStream(Saved(fresh));
    back.LoadFromStream(freshStream);
    EXPECT_TRUE(back.Equals(fresh));
}

TEST(AnimationSettings, EqualityLooksAtEveryField)
{
    const TAnimationSettings base = StoredSettings();
    // Each call starts from a new copy and first confirms that it equals the base, so the one
    // change made by the caller is what causes the difference.
    const auto differs = [&](auto change) {
        TAnimationSettings other;
        other.Assign(base);
        EXPECT_TRUE(other.Equals(base));
        change(other);
        return !other.Equals(base);
    };
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Duration.Frames = 1; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Duration.FrameRate = 30; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Width = 641; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Height = 481; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.FileFormat = FileFormatAvi; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Compressed = false; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Codec.Options.dwQuality = 1; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.PictureType = PictureTypeJpeg; }));
    // Differs from the base in one letter's case only: paths are compared exactly.
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Path = "C:/Filme/flug"; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Preview = false; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.PreviewRate = 3; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.Optimize = false; }));
    EXPECT_TRUE(differs([](TAnimationSettings& s) { s.FlashJpeg = true; }));
}

// Settings load all or nothing, unlike the animation list, which keeps the entries read before the
// damage. Values out of range, lengths beyond the data and streams that end early all throw
// StreamError. A length of -1 reads as nearly 4 GB when unsigned, and adding it to a position in
// 32 bits would wrap round.
TEST(AnimationSettings, DamagedStreamsAreRefusedAndLeaveTheSettings)
{
    const QByteArray good = QByteArray::fromHex(kStoredSettingsHex);
    const auto patched = [&](int offset, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    const auto int32 = [](int32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
        return b;
    };
    // Offsets: duration 0, width 16, height 20, file format 24, compressed 28,
    // name 29, fields 40, cbFormat 68, format 72, cbParms 75, picture type 79.
    std::vector<std::pair<const char*, QByteArray>> cases = {
        {"negative width", patched(16, int32(-640))},
        {"huge height", patched(20, int32(1 << 20))},
        {"file format 2", patched(24, int32(2))},
        {"picture type 5", patched(79, int32(5))},
        {"rate 0", patched(8, QByteArray(8, '\0'))},
        {"name past the end", patched(29, int32(100000))},
        {"format block past the end", patched(68, int32(1000))},
        {"format block of 4 GB", patched(68, int32(-1))},
        {"parameter block past the end", patched(75, int32(40))},
    };
    // Each shorter length is tried, from the empty stream up to one missing byte, so every field
    // is cut at least once.
    for (int n = 0; n < good.size(); ++n)
        cases.emplace_back("truncated", good.left(n));
    for (const auto& [what, bytes] : cases) {
        // These values differ from the stored ones, so a field taken over before the error would
        // show in the comparison.
        TAnimationSettings s = Film(3, 1, 30);
        s.Path = "kept";
        const TAnimationSettings before = s;
        BinaryStream in(bytes);
        EXPECT_THROW(s.LoadFromStream(in), StreamError) << what << " " << bytes.size();
        EXPECT_TRUE(s.Equals(before)) << what;
    }
}

TEST(AVICodec, EqualityComparesTheBlocksToo)
{
    TAVICodec a, b;
    a.SetOptions("Cinepak", CinepakOptions());
    b.Assign(a);
    EXPECT_TRUE(a.Equals(b));

    // From here b is set again for each check with one deviation from a, first in the format
    // block, then in the parameter block, then in the case of a letter in the name.
    TAVICompressOptions o = CinepakOptions();
    o.Format[1] = 9;  // same size, other content: another film
    b.SetOptions("Cinepak", o);
    EXPECT_FALSE(a.Equals(b));
    o = CinepakOptions();
    o.Parms = QByteArray("q=5", 3);
    b.SetOptions("Cinepak", o);
    EXPECT_FALSE(a.Equals(b));
    b.SetOptions("cinepak", CinepakOptions());
    EXPECT_FALSE(a.Equals(b));

    // The copy is the codec's own.
    TAVICompressOptions source = CinepakOptions();
    b.SetOptions("Cinepak", source);
    source.Format[0] = 7;
    EXPECT_TRUE(a.Equals(b));
}

TEST(AVICodec, EmptyBlocksReadBackAsNone)
{
    TAVICodec empty;
    empty.SetOptions("steUncompressed", {});
    BinaryStream out;
    empty.SaveToStream(out);
    // 4 + 15 name bytes, seven fields, two zero sizes.
    EXPECT_EQ(out.Size(), 4 + 15 + 7 * 4 + 4 + 4);
    TAVICodec read;
    // The target starts with a format block, so reading a size of zero has to clear it, not leave
    // it in place.
    read.SetOptions("other", CinepakOptions());
    BinaryStream in(out.Data());
    read.LoadFromStream(in);
    EXPECT_TRUE(read.GetOptions().Format.isEmpty());
    EXPECT_TRUE(read.GetOptions().Parms.isEmpty());
    EXPECT_TRUE(read.Equals(empty));
}

// The encoder is chosen by the handler code alone, as the type is the same for all cases.
// Uncompressed codes in either case, a zero handler and an unknown code all give an empty name, so
// callers cannot tell these apart by the name.
TEST(AVICodec, HandlerCodesNameTheirEncoder)
{
    const auto encoder = [](uint32_t handler) {
        TAVICodec c;
        TAVICompressOptions o;
        o.fccType = MakeFourCC('v', 'i', 'd', 's');
        o.fccHandler = handler;
        c.SetOptions("x", o);
        return c.EncoderName();
    };
    EXPECT_EQ(encoder(MakeFourCC('M', 'J', 'P', 'G')), "mjpeg");
    EXPECT_EQ(encoder(MakeFourCC('X', 'V', 'I', 'D')), "mpeg4");
    EXPECT_EQ(encoder(MakeFourCC('c', 'v', 'i', 'd')), "cinepak");
    EXPECT_EQ(encoder(MakeFourCC('D', 'I', 'B', ' ')), "");
    EXPECT_EQ(encoder(MakeFourCC('d', 'i', 'b', ' ')), "");
    EXPECT_EQ(encoder(0), "");
    EXPECT_EQ(encoder(MakeFourCC('Q', 'Q', 'Q', 'Q')), "");
    EXPECT_EQ(FourCCText(MakeFourCC('c', 'v', 'i', 'd')), "cvid");
}
