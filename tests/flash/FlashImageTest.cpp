// Bitmap characters: lossless formats by depth and their pixel bytes, palette
// compaction, JPEG sizes, progressive JPEGs made baseline, the JPEG tag body,
// and damaged BMP and JPEG input refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>

#include "SwfBytes.h"
#include "flash/FlashImage.h"
#include "flash/JpegFiles.h"
#include "tests/support/ExternalTools.h"

namespace {

void Put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// A BMP file with a 40-byte info header; rows given bottom-up, each padded here.
Bytes MakeBmp(int32_t w, int32_t h, uint16_t bits, const std::vector<uint32_t>& palette, const std::vector<Bytes>& rows,
              uint32_t compression = 0)
{
    Bytes pixels;
    for (const Bytes& r : rows) {
        pixels.insert(pixels.end(), r.begin(), r.end());
        if (compression == 0)
            while (pixels.size() % 4)
                pixels.push_back(0);
    }
    const uint32_t off = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    Bytes b = {'B', 'M'};
    Put32(b, off + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, off);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, static_cast<uint32_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    for (const uint32_t c : palette)
        Put32(b, c); // 0x00RRGGBB is B, G, R, 0 in memory
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

QByteArray Jpeg(int w, int h, bool progressive)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "JPEG");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(img));
    return out;
}

std::span<const uint8_t> Span(const QByteArray& a) { return {reinterpret_cast<const uint8_t*>(a.constData()), size_t(a.size())}; }

} // namespace

TEST(FlashImage, LosslessFormatsByDepth)
{
    // 24 bits, 3 x 2: format 5, row width 3, each pixel 255, R, G, B from the top row down.
    TFlashImage rgb(nullptr);
    rgb.LoadFromBMPStream(MakeBmp(3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}));
    EXPECT_EQ(rgb.LosslessFormat, TFlashImage::lf24Bit);
    EXPECT_EQ(rgb.RowWidth, 3);
    EXPECT_FALSE(rgb.HasAlpha);
    EXPECT_EQ(rgb.LosslessBytes(), (Bytes{255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16,
                                          255, 3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7}));

    // 32-bit handle: alpha 0 is four zero bytes, others A, R, G, B as stored.
    TFlashBitmap h;
    h.Allocate(2, 1, 32);
    const uint8_t px[8] = {30, 20, 10, 0, 40, 50, 60, 128};
    std::copy(px, px + 8, h.Row(0));
    TFlashImage alpha(nullptr);
    alpha.LoadFromHandle(h);
    EXPECT_EQ(alpha.LosslessFormat, TFlashImage::lfAlpha32);
    EXPECT_TRUE(alpha.HasAlpha);
    EXPECT_EQ(alpha.MinVersion(), 3);
    EXPECT_EQ(alpha.LosslessBytes(), (Bytes{0, 0, 0, 0, 128, 60, 50, 40}));
    const Bytes tag = Written([&](TBitsEngine& e) { alpha.WriteToStream(e); });
    EXPECT_EQ((tag[0] | (tag[1] << 8)) >> 6, 36);

    // 16 bits: high byte first, rows padded to an even width.
    TFlashImage w15(nullptr);
    w15.LoadFromBMPStream(MakeBmp(1, 1, 16, {}, {{0x34, 0x12}}));
    EXPECT_EQ(w15.LosslessFormat, TFlashImage::lf15Bit);
    EXPECT_EQ(w15.RowWidth, 2);
    EXPECT_EQ(w15.LosslessBytes(), (Bytes{0x12, 0x34, 0, 0}));
}

TEST(FlashImage, ColourMappedPicturesKeepOnlyTheColoursInUse)
{
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101;
    palette[7] = 0xFF0000;
    palette[200] = 0x00FF00;
    // 5 pixels wide, two rows, entries 0, 7 and 200 only.
    TFlashImage img(nullptr);
    img.LoadFromBMPStream(MakeBmp(5, 2, 8, palette, {{200, 200, 0, 0, 7}, {0, 7, 200, 7, 0}}));
    EXPECT_EQ(img.LosslessFormat, TFlashImage::lfColorMapped);
    EXPECT_EQ(img.ColorCount, 3);
    EXPECT_EQ(img.RowWidth, 8);
    EXPECT_EQ(img.LosslessBytes(), (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 0,  // table: black, red, green
                                          0, 1, 2, 1, 0, 0, 0, 0,        // top row, 3 bytes of padding
                                          2, 2, 0, 0, 1, 0, 0, 0}));
    const Bytes tag = Written([&](TBitsEngine& e) { img.WriteToStream(e); });
    const Bytes body = BodyOf(tag);
    EXPECT_EQ(body[2], 3);      // format
    EXPECT_EQ(body[7], 2);      // table size - 1
    Bytes inflated(64);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, body.data() + 8, body.size() - 8), Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, img.LosslessBytes());

    // 4 bits with 2 of 16 entries in use; 1 bit with one colour.
    TFlashImage four(nullptr);
    four.LoadFromBMPStream(MakeBmp(3, 1, 4, std::vector<uint32_t>(16, 0x808080), {{0x95, 0x90}}));
    EXPECT_EQ(four.ColorCount, 2);
    EXPECT_EQ(four.LosslessBytes(), (Bytes{128, 128, 128, 128, 128, 128, 1, 0, 1, 0}));
    TFlashImage one(nullptr);
    one.LoadFromBMPStream(MakeBmp(16, 1, 1, {0, 0xFFFFFF}, {{0xFF, 0xFF}}));
    EXPECT_EQ(one.ColorCount, 1);
    const Bytes oneBytes = one.LosslessBytes();
    EXPECT_EQ(Bytes(oneBytes.begin(), oneBytes.begin() + 4), (Bytes{255, 255, 255, 0}));
    // The last pixel of a partial byte counts.
    TFlashImage two(nullptr);
    two.LoadFromBMPStream(MakeBmp(7, 1, 1, {0, 0xFFFFFF}, {{0x02}}));
    EXPECT_EQ(two.ColorCount, 2);

    // Rows that repeat the row before are renumbered as that row: three equal rows
    // between two others, entries 0, 7 and 200 again.
    TFlashImage repeated(nullptr);
    repeated.LoadFromBMPStream(MakeBmp(5, 5, 8, palette,
                                       {{7, 7, 7, 7, 7},
                                        {200, 0, 7, 0, 200},
                                        {200, 0, 7, 0, 200},
                                        {200, 0, 7, 0, 200},
                                        {0, 0, 0, 0, 0}}));
    ASSERT_EQ(repeated.ColorCount, 3);
    const Bytes pixels = repeated.LosslessBytes();
    ASSERT_EQ(pixels.size(), 9u + 5 * 8);
    EXPECT_EQ(Bytes(pixels.begin() + 9, pixels.end()),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0,  // top row first
                     2, 0, 1, 0, 2, 0, 0, 0,  //
                     2, 0, 1, 0, 2, 0, 0, 0,  //
                     2, 0, 1, 0, 2, 0, 0, 0,  //
                     1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST(FlashImage, JpegSizesAndProgressiveConversion)
{
    const QByteArray baseline = Jpeg(640, 480, false), progressive = Jpeg(64, 48, true);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(ReadJPEGSize(Span(baseline), w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    w = h = -1;
    EXPECT_FALSE(ReadJPEGSize(Span(progressive), w, h));
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(IsProgressiveJPEG(Span(progressive)));

    // Progressive files are rewritten as baseline with the same pixels.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(progressive);
    f.close();
    TFlashMovie m(0, 0, 100, 100, 12);
    TFlashImage& img = m.AddImage(path.toStdString());
    EXPECT_EQ(img.DataState, TFlashImage::dsConverted);
    EXPECT_EQ(img.Width, 64);
    EXPECT_EQ(img.Height, 48);
    EXPECT_TRUE(ReadJPEGSize(img.Data, w, h));
    const QImage before = QImage::fromData(progressive), after = QImage::fromData(img.Data.data(), int(img.Data.size()));
    EXPECT_EQ(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32));

    // A named baseline file is read when written: id, FF D9 FF D8, then the JPEG from FF D8 on.
    const QString bpath = dir.filePath("b.JPEG");
    QFile bf(bpath);
    ASSERT_TRUE(bf.open(QIODevice::WriteOnly));
    bf.write(baseline);
    bf.close();
    m.SetVersion(7);
    TFlashImage& named = m.AddImage(bpath.toStdString());
    EXPECT_EQ(named.DataState, TFlashImage::dsJPEGFile);
    const Bytes body = BodyOf(Written([&](TBitsEngine& e) { named.WriteToStream(e); }));
    Bytes expected = {uint8_t(named.GetCharacterId()), 0, 0xFF, 0xD9, 0xFF, 0xD8};
    expected.insert(expected.end(), baseline.begin(), baseline.end());
    EXPECT_EQ(body, expected);

    EXPECT_THROW(m.AddImage(dir.filePath("x.gif").toStdString()), std::runtime_error);
    try {
        TFlashImage other(nullptr, "picture.gif");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image format \"GIF\" not supported!");
    }
}

TEST(FlashImage, DamagedInputIsRefused)
{
    const Bytes good = MakeBmp(2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"no signature", with(0, {'X', 'M'})},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 3)},
        {"offset past the end", with(10, {0xFF, 0xFF, 0, 0})},
        {"negative offset", with(10, {0, 0, 0, 0x80})},
        {"huge width", with(18, {0xFF, 0xFF, 0xFF, 0x00})},
        {"zero width", with(18, {0, 0, 0, 0})},
        {"72000 x 72000", with(18, {0x40, 0x19, 0x01, 0, 0x40, 0x19, 0x01, 0})},
        {"7 bits", with(28, {7, 0})},
        {"RLE8 at 24 bits", with(30, {1, 0, 0, 0})},
        {"header of 20 bytes", with(14, {20, 0, 0, 0})},
    };
    for (const auto& [what, bytes] : bad) {
        TBMPReader r;
        EXPECT_THROW(r.LoadFromStream(bytes), TBMPError) << what;
    }
    // Run-length data that runs out, jumps past the picture or lies about its runs stops quietly.
    const std::vector<uint32_t> palette(256, 0);
    for (const Bytes& rle : {Bytes{5, 1}, Bytes{0, 2, 200, 200, 3, 4}, Bytes{0, 200, 1, 2}, Bytes{0, 0, 0, 0, 0, 0, 9, 9}}) {
        TBMPReader r;
        EXPECT_NO_THROW(r.LoadFromStream(MakeBmp(4, 2, 8, palette, {rle}, 1)));
    }

    int32_t w = 0, h = 0;
    const QByteArray jpeg = Jpeg(16, 16, true);
    for (const QByteArray& broken : {QByteArray("\xFF\xD8\xFF\xC0\x00", 5), jpeg.left(jpeg.size() / 3), QByteArray("hello")})
        EXPECT_THROW(JPEGToBaseline(Span(broken), w, h), TJPEGError);
}

namespace {

// The picture's RGB pixels from the top row down, as the movie carries them.
Bytes RgbOfLossless(TFlashImage& img)
{
    const Bytes b = img.LosslessBytes();
    Bytes rgb;
    if (img.LosslessFormat == TFlashImage::lf24Bit) {
        for (size_t i = 0; i < b.size(); i += 4)
            rgb.insert(rgb.end(), {b[i + 1], b[i + 2], b[i + 3]});
    } else if (img.LosslessFormat == TFlashImage::lfColorMapped) {
        const size_t table = size_t(img.ColorCount) * 3;
        for (int32_t y = 0; y < img.Height; ++y)
            for (int32_t x = 0; x < img.Width; ++x) {
                const size_t index = b.at(table + size_t(y) * img.RowWidth + x);
                EXPECT_LT(index, size_t(img.ColorCount));
                rgb.insert(rgb.end(), b.begin() + std::ptrdiff_t(index * 3), b.begin() + std::ptrdiff_t(index * 3 + 3));
            }
    }
    return rgb;
}

} // namespace

// Fixtures made by ImageMagick (tests/flash/data/bmp: 40- and 12-byte headers, 1, 4,
// 8 and 24 bits, RLE8) and one RLE4 file written by hand (a delta, an absolute run,
// a run cut at the row's end, the end of the bitmap before the last row is full),
// decoded by ffmpeg as the reference.
TEST(FlashImage, BmpFixturesDecodeLikeAnIndependentDecoder)
{
    REQUIRE_TOOL("ffmpeg");
    QTemporaryDir dir;
    const QDir fixtures(QStringLiteral(ORMELIND_SOURCE_DIR "/tests/flash/data/bmp"));
    int checked = 0;
    for (const QString& name : fixtures.entryList({"*.bmp"}, QDir::Files)) {
        const QString path = fixtures.filePath(name), raw = dir.filePath(name + ".rgb");
        const ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", raw});
        ASSERT_TRUE(r.Ok()) << name.toStdString() << ": " << r.Err.toStdString();
        QFile f(raw);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray want = f.readAll();
        TFlashImage img(nullptr, path.toStdString());
        const Bytes got = RgbOfLossless(img);
        EXPECT_EQ(HexOf(got), HexOf(Bytes(want.begin(), want.end()))) << name.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 8);

    // The RLE8 picture names 5 colours of a table of 256: only those are kept.
    TFlashImage rle(nullptr, fixtures.filePath("rle8.bmp").toStdString());
    EXPECT_EQ(rle.GetReader().Compression, TBMPReader::biRGB);
    EXPECT_LE(rle.ColorCount, 5);
}

TEST(FlashImage, TheJpegLeadFollowsTheFinalVersionOnEverySave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Jpeg(32, 24, false));
    f.close();
    const Bytes lead = {0xFF, 0xD9, 0xFF, 0xD8};
    auto hasLead = [&](const Bytes& file) { return std::search(file.begin(), file.end(), lead.begin(), lead.end()) != file.end(); };
    // The file attributes raise a version-7 movie to 8 while it is built: no lead,
    // on the first save as on the second.
    TFlashMovie raised(0, 0, 2000, 2000, 12);
    raised.SetVersion(7);
    raised.UseFileAttributes = true;
    raised.AddImage(path.toStdString());
    raised.ShowFrame(1);
    std::vector<Bytes> saves;
    for (int i = 0; i < 2; ++i) {
        raised.MakeStream();
        TByteStream out;
        raised.SaveToStream(out);
        saves.push_back(out.Bytes());
        EXPECT_EQ(raised.Version, 8);
        EXPECT_EQ(saves.back()[3], 8);
        EXPECT_FALSE(hasLead(saves.back())) << "save " << i + 1;
    }
    EXPECT_EQ(saves[0], saves[1]);
    // A movie that stays at 7 keeps the lead.
    TFlashMovie old(0, 0, 2000, 2000, 12);
    old.SetVersion(7);
    old.AddImage(path.toStdString());
    old.ShowFrame(1);
    old.MakeStream();
    TByteStream out;
    old.SaveToStream(out);
    EXPECT_TRUE(hasLead(out.Bytes()));
}
