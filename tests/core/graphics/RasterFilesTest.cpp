/*
 * Checks that rasters survive being saved and read again through document streams, TIFF, PNG and
 * JPEG 2000 files, numbered part files and the clipboard, and that damaged input ends in the right
 * exception. A test typically builds a raster with Pattern, sends it through a writer and a
 * loader, then compares colours with SameRG and transparency separately with ExpectSameAlpha. Some
 * checks bring in external programs, so that a writer and a loader cannot simply share the same
 * mistake. The clipboard test installs its own clipboard service and has to remove it at the end.
 */
#include "core/graphics/Jpeg2000Codec.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/graphics/TiffCodec.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "platform/Clipboard.h"
#include "tests/support/ExternalTools.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A colourful raster whose pixels all differ, optionally with a transparent corner.
std::unique_ptr<TRG> Pattern(int w, int h, bool withAlpha)
{
    // Red depends on x, green on y and blue on their sum. As 37 and 53 are odd, their multiples
    // modulo 256 repeat after 256 steps, so no two pixels match up to 256 x 256. Pixel (3, 2) gets
    // red 111, green 106 and blue 55.
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            r->SetPixelColor(x, y, (x * 37 % 256) | ((y * 53 % 256) << 8) | (((x + y) * 11 % 256) << 16));
            // The six pixels at the top left become fully transparent. Beyond them alpha follows x
            // * 13 + y, so (3, 0) gets 39 and partial values are covered too.
            if (withAlpha)
                r->SetAlpha(x, y, (x < 3 && y < 2) ? 0 : (x * 13 + y) % 256);
        }
    return r;
}

// ASSERT_TRUE returns from the function it stands in, so a failed open leaves this helper while
// the calling test goes on. The file closes when f goes out of scope, which makes the bytes
// available before the caller opens the path again.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The sizes are compared first because the loops take their bounds from a and read b at the same
// places. The first difference ends the helper, so a bad plane gives one message instead of one
// per pixel.
void ExpectSameAlpha(TRG& a, TRG& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.GetAlpha(x, y), b.GetAlpha(x, y)) << x << "," << y;
}

} // namespace

TEST(RasterStream, LzwRasterFollowedByAnIntegerReadsBack)
{
    auto src = Pattern(37, 21, false);
    BinaryStream s;
    s.WriteInt32(-5);   // the raster need not start at 0
    SaveRGToStreamLZW(*src, s);
    s.WriteInt32(123456);

    // Behind the 4 bytes of the leading integer comes a 12-byte header: the magic with its closing
    // zero, three more bytes, then the data length at offset 8. Hence the seek to 4 + 8 = 12. The
    // magic is compared with an explicit size because it contains a zero byte.
    const QByteArray& d = s.Data();
    EXPECT_EQ(QByteArray(d.constData() + 4, 5), QByteArray("TIFF\0", 5));
    BinaryStream header(d);
    header.Seek(12);
    const int32_t n = header.ReadInt32();
    // The stored length counts the TIFF data alone, without the leading integer, the header or the
    // trailing integer.
    EXPECT_EQ(n, d.size() - 4 - 12 - 4);

    BinaryStream r(d);
    EXPECT_EQ(r.ReadInt32(), -5);
    TRG back;
    LoadRGFromFileStream(back, r);
    EXPECT_TRUE(SameRG(back, *src));
    EXPECT_FALSE(back.HasAlpha());
    // The loader has to stop exactly behind the TIFF data, or whatever a document stores next
    // would be misread.
    EXPECT_EQ(r.ReadInt32(), 123456);
}

TEST(RasterStream, AlphaComesBackOnlyWhenItHoldsTransparency)
{
    // The two passes differ in the writer; the loader is the same and is not told which
    // compression was used.
    for (bool lzw : {false, true}) {
        auto withHole = Pattern(9, 7, true);
        BinaryStream s;
        lzw ? SaveRGToStreamLZW(*withHole, s) : SaveRGToStream(*withHole, s);
        BinaryStream r(s.Data());
        TRG back;
        LoadRGFromStream(back, r);
        ASSERT_TRUE(back.HasAlpha());
        EXPECT_TRUE(SameRG(back, *withHole));
        ExpectSameAlpha(back, *withHole);

        auto opaque = Pattern(9, 7, false);
        opaque->SetOpaque();   // a plane of only 255s
        BinaryStream s2;
        lzw ? SaveRGToStreamLZW(*opaque, s2) : SaveRGToStream(*opaque, s2);
        BinaryStream r2(s2.Data());
        TRG back2;
        LoadRGFromStream(back2, r2);
        // A plane without any transparency says nothing, so it is expected to be gone after the
        // round trip while the colours still match.
        EXPECT_FALSE(back2.HasAlpha());
        EXPECT_TRUE(SameRG(back2, *opaque));
    }
}

TEST(RasterStream, GreyAndBlackAndWhiteKeepTheirKind)
{
    for (int kind : {rgkBlackWhite, rgkGrey8, rgkGrey16}) {
        TRG src;
        src.Allocate(13, 5, kind);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                src.SetPixelColor(x, y, ((x + y) % 3 == 0) ? 0xFFFFFF : (x * 19 % 256) * 0x010101);
        BinaryStream s;
        SaveRGToStreamLZW(src, s);
        BinaryStream r(s.Data());
        TRG back;
        LoadRGFromStream(back, r);
        EXPECT_EQ(back.Kind(), kind);
        EXPECT_TRUE(SameRG(back, src)) << "kind " << kind;
    }
}

TEST(RasterStream, LyingOrTruncatedStreamsAreErrorsAndLeaveTheRasterAlone)
{
    auto src = Pattern(8, 8, true);
    BinaryStream s;
    SaveRGToStream(*src, s);
    const QByteArray good = s.Data();

    // Each copy breaks one thing: a letter of the magic, its closing zero, or the little-endian
    // length in bytes 8 to 11. Setting the two low bytes to 0xFF claims at least 65535 bytes, and
    // setting the top bit of byte 11 makes the length negative. Ten bytes end in the middle of the
    // length.
    QByteArray badMagic = good;
    badMagic[1] = 'O';
    QByteArray noZero = good;
    noZero[4] = 'X';
    QByteArray pastEnd = good;
    pastEnd[8] = static_cast<char>(0xFF);
    pastEnd[9] = static_cast<char>(0xFF);
    QByteArray negative = good;
    negative[11] = static_cast<char>(0x80);
    QByteArray cutHeader = good.left(10);
    QByteArray cutData = good.left(good.size() - 20);
    // Header and length stay valid here, so the failure comes from the TIFF data behind them and
    // still has to arrive as a StreamError.
    QByteArray garbage = good;
    for (int i = 12; i < 40; ++i)
        garbage[i] = static_cast<char>(0xA5);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"bad magic", badMagic}, Case{"no zero", noZero}, Case{"length past end", pastEnd},
                          Case{"negative length", negative}, Case{"cut header", cutHeader},
                          Case{"cut data", cutData}, Case{"garbage TIFF", garbage}}) {
        // A small raster of known size and colour shows whether a failed load has touched its
        // target. A loader that allocated before it had decoded everything would fail the two
        // checks at the end of the loop.
        TRG target;
        target.Allocate(2, 3, rgkRGB);
        target.Fill(0x123456);
        BinaryStream r(c.bytes, "layers of map.OLR");
        try {
            LoadRGFromStream(target, r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const StreamError& e) {
            EXPECT_NE(std::string(e.what()).find("map.OLR"), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(target.Width(), 2) << c.name;
        EXPECT_EQ(target.GetPixelColor(1, 1), 0x123456) << c.name;
    }
}

TEST(RasterStream, ALengthPastTheEndNamesTheBytesThatFollowTheHeader)
{
    BinaryStream s;
    SaveRGToStream(*Pattern(4, 4, false), s);
    // The true length is whatever follows the 12-byte header. Claiming one byte more is the
    // smallest lie, and it pins both numbers in the message.
    const int64_t data = s.Size() - 12;
    s.Seek(8);
    s.WriteInt32(static_cast<int32_t>(data + 1));
    BinaryStream r(s.Data(), "symbol.OSY");
    TRG target;
    try {
        LoadRGFromStream(target, r);
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("length " + std::to_string(data + 1) + " does not fit the " + std::to_string(data) + " bytes"),
                  std::string::npos)
            << what;
    }
    // A refused load puts the stream back where the raster began.
    EXPECT_EQ(r.Position(), 0);
}

TEST(RasterStream, TiffDataIsReadByAnIndependentDecoder)
{
    REQUIRE_TOOL("tiffinfo");
    QTemporaryDir dir;
    auto rgb = Pattern(40, 30, false);
    auto rgba = Pattern(40, 30, true);
    struct Case {
        TRG* raster;
        TiffCompression compression;
        QStringList expected;
    };
    const Case cases[] = {
        {rgb.get(), TiffCompression::LZW, {"Compression Scheme: LZW", "Samples/Pixel: 3", "Predictor: horizontal"}},
        {rgba.get(), TiffCompression::LZW, {"Compression Scheme: LZW", "Samples/Pixel: 4", "Extra Samples: 1<unassoc-alpha>"}},
        {rgb.get(), TiffCompression::None, {"Compression Scheme: None", "Samples/Pixel: 3"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The files are numbered in the order of the cases, and the comparison further down relies
        // on t1.tif being the RGBA one.
        const QString path = dir.filePath(QString("t%1.tif").arg(i++));
        WriteFile(path, EncodeTiff(*c.raster, c.compression));
        // With -D tiffinfo also decompresses the image data, so damage in the strips shows up and
        // not just a bad directory.
        const ToolResult info = RunTool("tiffinfo", {"-D", path});
        ASSERT_TRUE(info.Ok()) << info.Err.toStdString();
        for (const QString& e : c.expected)
            EXPECT_TRUE(info.Out.contains(e)) << e.toStdString() << "\n" << info.Out.toStdString();
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_FALSE(info.Err.contains("rror")) << info.Err.toStdString();
        if (c.compression == TiffCompression::LZW && c.raster == rgb.get()) {
            EXPECT_FALSE(info.Out.contains("Extra Samples"));
        }
    }
    if (HAVE_TOOL("compare")) {
        // ImageMagick decodes the RGBA file to the same pixels as a PNG made by Qt.
        const QString png = dir.filePath("ref.png");
        ASSERT_TRUE(RasterToQImage(*rgba).save(png));
        // The AE metric counts differing pixels and is printed on the error stream; null: discards
        // the difference picture.
        const ToolResult cmp = RunTool("compare", {"-metric", "AE", dir.filePath("t1.tif"), png, "null:"});
        EXPECT_EQ(cmp.Err.trimmed(), "0") << cmp.Err.toStdString();
    }
}

TEST(RasterFiles, PartFileIndexIsExactAndCaseSensitive)
{
    // Index 0 stands both for .F01 and for every name without a part suffix, so it does not prove
    // that a name is a part file. In the last case the suffix belongs to a folder and must not
    // count.
    const std::pair<const char*, int> cases[] = {
        {"N40E010.F01", 0}, {"N40E010.F02", 1}, {"a/b.F03", 2}, {"x.F04", 3}, {"x.F05", 4},
        {"x.f04", 0},       {"x.TIF", 0},       {"x.F06", 0},   {"noext", 0}, {"dir.F04/name", 0},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(PartFileIndex(name), index) << name;
    EXPECT_EQ(PartFileSuffix(0), ".F01");
    EXPECT_EQ(PartFileSuffix(4), ".F05");
    EXPECT_THROW(PartFileSuffix(5), RangeError);
}

TEST(RasterFiles, FindsLoadsAndTestsPartFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    auto src = Pattern(12, 10, true);
    WriteFile(folder + "T.F04", EncodeJpeg2000(*src, Jpeg2000Form::J2K));
    ASSERT_TRUE(RasterToQImage(*src).save(folder + "T.F02", "PNG"));   // Qt's own PNG writer

    // The name is completed in place and without the folder. With parts .F02 and .F04 both
    // present, .F02 is chosen; a name without any part file stays as it was.
    QString name = "T";
    FindRasterFileExt(name, folder);
    EXPECT_EQ(name, "T.F02");
    QString missing = "U";
    FindRasterFileExt(missing, folder);
    EXPECT_EQ(missing, "U");

    TRG png, j2k;
    LoadRasterFile(png, folder + "T.F02");
    LoadRasterFile(j2k, folder + "T.F04");
    EXPECT_TRUE(SameRG(png, *src));
    ExpectSameAlpha(png, *src);
    EXPECT_TRUE(SameRG(j2k, *src));
    ExpectSameAlpha(j2k, *src);

    // Parts 2 and 4 have no decoder: the raster stays exactly as it was.
    WriteFile(folder + "V.F03", "whatever");
    WriteFile(folder + "V.F05", "whatever");
    for (const char* n : {"V.F03", "V.F05"}) {
        TRG keep;
        keep.Allocate(3, 3, rgkRGB);
        keep.Fill(0x010203);
        LoadRasterFile(keep, folder + n);
        EXPECT_EQ(keep.Width(), 3);
        EXPECT_EQ(keep.GetPixelColor(2, 2), 0x010203);
    }

    // An empty part file does not count as existing.
    WriteFile(folder + "E.F01", QByteArray());
    EXPECT_FALSE(RasterFileExists(folder + "E"));
    EXPECT_TRUE(RasterFileExists(folder + "T"));
    WriteFile(folder + "S.F06", "data");   // matches ".F0*" but is no part file
    EXPECT_FALSE(RasterFileExists(folder + "S"));
    EXPECT_FALSE(RasterFileExists(folder + "Nothing"));
}

TEST(RasterFiles, LoadersReadPicturesOfOtherWritersAndRefuseDamagedOnes)
{
    QTemporaryDir dir;
    auto src = Pattern(33, 17, true);
    const QString png = dir.filePath("a.png");
    ASSERT_TRUE(RasterToQImage(*src).save(png));
    if (HAVE_TOOL("opj_compress")) {
        const QString jp2 = dir.filePath("a.jp2");
        const ToolResult enc = RunTool("opj_compress", {"-i", png, "-o", jp2, "-n", "3"});
        ASSERT_TRUE(enc.Ok()) << enc.Err.toStdString();
        TRG fromJp2;
        LoadRGFromJ2K(fromJp2, jp2);
        EXPECT_TRUE(SameRG(fromJp2, *src));
        ExpectSameAlpha(fromJp2, *src);
    }
    if (HAVE_TOOL("/usr/bin/convert")) {
        const QString tif = dir.filePath("im.tif");
        ASSERT_TRUE(RunTool("/usr/bin/convert", {png, "-compress", "zip", tif}).Ok());
        TRG fromTiff;
        LoadRGFromTIFF(fromTiff, tif);
        EXPECT_TRUE(SameRG(fromTiff, *src));
        ExpectSameAlpha(fromTiff, *src);
    }

    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = f.readAll();
    const QByteArray j2kBytes = EncodeJpeg2000(*src, Jpeg2000Form::JP2);
    const QByteArray tifBytes = EncodeTiff(*src, TiffCompression::LZW);
    struct Case {
        QString file;
        QByteArray bytes;
        // The loader that belongs to the format of the bytes; all three share this signature.
        void (*load)(TRG&, const QString&);
    };
    const Case damaged[] = {
        {"cut.png", pngBytes.left(pngBytes.size() / 2), LoadRGFromPNG},
        {"notpng.png", "GIF89a....", LoadRGFromPNG},
        {"cut.jp2", j2kBytes.left(j2kBytes.size() / 2), LoadRGFromJ2K},
        {"header.jp2", j2kBytes.left(20), LoadRGFromJ2K},
        {"cut.tif", tifBytes.left(tifBytes.size() / 3), LoadRGFromTIFF},
        {"text.tif", "II*\0garbage", LoadRGFromTIFF},
    };
    for (const Case& c : damaged) {
        const QString path = dir.filePath(c.file);
        WriteFile(path, c.bytes);
        TRG keep;
        keep.Allocate(1, 1, rgkRGB);
        keep.Fill(0x0A0B0C);
        try {
            c.load(keep, path);
            ADD_FAILURE() << c.file.toStdString() << ": no error";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file.toStdString()), std::string::npos) << e.what();
        }
        EXPECT_EQ(keep.Width(), 1);
        EXPECT_EQ(keep.GetPixelColor(0, 0), 0x0A0B0C);
    }
    TRG none;
    EXPECT_THROW(LoadRGFromTIFF(none, dir.filePath("missing.tif")), PictureError);
}

TEST(RasterFiles, ColorToWordReadsGreenAndRed)
{
    // Red is the low byte and green the next, so red 0x2A and green 0x30 give 0x302A. Any blue, as
    // in 0x01302A, does not fit a word and is refused, and so is a negative colour.
    EXPECT_EQ(ColorToWord(0x00302A), 0x302A);
    EXPECT_EQ(ColorToWord(0), 0);
    EXPECT_EQ(ColorToWord(0xFFFF), 0xFFFF);
    EXPECT_THROW(ColorToWord(0x01302A), RangeError);
    EXPECT_THROW(ColorToWord(-1), RangeError);
}

TEST(RasterClipboard, CopyAndPasteKeepPixelsAndAlpha)
{
    MemoryClipboard cb;
    SetClipboardService(&cb);
    auto src = Pattern(6, 4, true);
    EXPECT_TRUE(CopyRGToClipboard(*src));
    TRG back;
    PasteRGFromClipboard(back);
    EXPECT_TRUE(SameRG(back, *src));
    ExpectSameAlpha(back, *src);

    cb.Locked = true;   // another program holds the clipboard: nothing is put
    auto other = Pattern(2, 2, false);
    EXPECT_FALSE(CopyRGToClipboard(*other));
    EXPECT_EQ(cb.Image().width(), 6);

    // Unlike a failed stream load, a failed paste empties its target: the width goes from 5 to 0.
    cb.Clear();
    TRG target;
    target.Allocate(5, 5, rgkRGB);
    EXPECT_THROW(PasteRGFromClipboard(target), PictureError);
    EXPECT_EQ(target.Width(), 0);
    // The service is a local object, so it must be removed before cb goes out of scope.
    SetClipboardService(nullptr);
}

TEST(RasterFiles, APictureThatClaimsAHugeSizeIsRefusedBeforeAllocation)
{
    // A hand-made TIFF directory: 200000 x 100000 RGB pixels in one strip of 12 bytes.
    BinaryStream s;
    s.WriteBytes("II*\0", 4);
    s.WriteUInt32(8);
    const struct {
        uint16_t tag, type;
        uint32_t count, value;
    } entries[] = {
        {256, 4, 1, 200000}, {257, 4, 1, 100000}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 2},
        {273, 4, 1, 200},    {277, 3, 1, 3},      {278, 4, 1, 100000}, {279, 4, 1, 12},
    };
    // Nine entries of 12 bytes, the 2-byte count and the 4-byte end marker take the file from
    // offset 8 to 122. The filler then runs to 212, so the strip at offset 200 really has its 12
    // bytes and the claimed size is what remains to be refused.
    s.WriteUInt16(static_cast<uint16_t>(std::size(entries)));
    for (const auto& e : entries) {
        s.WriteUInt16(e.tag);
        s.WriteUInt16(e.type);
        s.WriteUInt32(e.count);
        s.WriteUInt32(e.value);
    }
    s.WriteUInt32(0);
    while (s.Size() < 212)
        s.WriteUInt8(0x55);
    EXPECT_THROW(DecodeTiff(s.Data(), "huge.tif"), PictureError);

    // The same claim inside a document's raster stream is a stream error.
    BinaryStream doc;
    // The same 12-byte header the writers produce, built by hand: magic, zero bytes up to offset
    // 8, then a truthful length.
    doc.WriteBytes("TIFF\0\0\0\0", 8);
    doc.WriteInt32(static_cast<int32_t>(s.Size()));
    doc.WriteByteArray(s.Data());
    BinaryStream r(doc.Data(), "map.OLR");
    TRG target;
    EXPECT_THROW(LoadRGFromStream(target, r), StreamError);
}
