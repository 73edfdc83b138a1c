// The picture codecs as one table: files that claim more than they hold, bytes
// of no known format, and files of other writers, for every format.
#include "core/graphics/Jpeg2000Codec.h"
#include "core/graphics/JpegGifCodecs.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SimpleCodecs.h"
#include "platform/BinaryStream.h"
#include "tests/support/ExternalTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The size every "huge" file below declares: allowed as a size, far more
// than the few bytes of the file can hold.
constexpr uint32_t kHuge = 20000;

// Writes the low byte first and drops what lies above bit 15. 20000 is 0x4E20 and becomes 20 4E.
QByteArray Le16(uint32_t v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}
QByteArray Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
QByteArray Be32(uint32_t v)
{
    const char b[4] = {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    return QByteArray(b, 4);
}
// Overwrites two bytes in place, high byte first. Both positions must already lie within the
// array, whose length does not change.
void PutBe16(QByteArray& d, qsizetype at, uint32_t v)
{
    d[at] = char((v >> 8) & 0xFF);
    d[at + 1] = char(v & 0xFF);
}
void PutBe32(QByteArray& d, qsizetype at, uint32_t v)
{
    PutBe16(d, at, v >> 16);
    PutBe16(d, at + 2, v & 0xFFFF);
}

std::unique_ptr<TRG> Small()
{
    auto r = std::make_unique<TRG>();
    r->Allocate(8, 8, rgkRGB);
    r->Fill(0x336699);
    return r;
}

// A little-endian TIFF of one strip of RGB rows, with a few bytes of data.
QByteArray HugeTiff(uint16_t compression)
{
    // One directory entry with a count of 1. Type 3 is a 16-bit value and type 4 a 32-bit one,
    // which decides how the value is written below.
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    // Tags must rise in a TIFF directory. The strip offset, tag 273, is 0 here because it depends
    // on the number of entries and is filled in while writing.
    const Entry entries[] = {{256, 4, kHuge}, {257, 4, kHuge}, {258, 3, 8},  {259, 3, compression}, {262, 3, 2},
                             {273, 4, 0},     {277, 3, 3},     {278, 4, kHuge}, {279, 4, 16}};
    // A count of 2 bytes, 12 bytes for an entry and 4 for the offset of the next directory: 2 + 12
    // * 9 + 4 = 114. With the 8-byte header the pixel data starts at 122.
    const uint32_t ifdSize = 2 + 12 * uint32_t(std::size(entries)) + 4;
    const uint32_t dataAt = 8 + ifdSize;
    QByteArray d = "II*" + QByteArray(1, '\0') + Le32(8) + Le16(uint16_t(std::size(entries)));
    for (const Entry& e : entries) {
        d += Le16(e.tag) + Le16(e.type) + Le32(1);
        const uint32_t v = e.tag == 273 ? dataAt : e.value;
        // A 16-bit value sits in the first two bytes of the four-byte value field, so it is padded
        // behind.
        d += e.type == 3 ? Le16(v) + Le16(0) : Le32(v);
    }
    // A next offset of 0 ends the directory list; the 16 bytes after it are the strip that tag 279
    // announces.
    d += Le32(0) + QByteArray(16, '\x11');
    return d;
}

QByteArray PngChunk(const char* type, const QByteArray& body)
{
    // The checksum covers the type and the body, while the length in front counts the body alone.
    // With a wrong checksum the file could be refused for that instead of its size.
    const QByteArray typed = QByteArray(type, 4) + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return Be32(uint32_t(body.size())) + typed + Be32(uint32_t(crc));
}

QByteArray HugePng()
{
    const QByteArray ihdr = Be32(kHuge) + Be32(kHuge) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // qCompress puts a four-byte length before the zlib data, which PNG does not have, so it is
    // cut off.
    const QByteArray idat = qCompress(QByteArray(64, '\0')).mid(4);   // a zlib stream
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
           PngChunk("IEND", {});
}

QByteArray HugeJpeg()
{
    QByteArray d = EncodeJpeg(*Small(), 90);
    // FF C0 marks the baseline frame header. Two bytes of marker, two of length and one of
    // precision come before the height, so height and width are at + 5 and + 7.
    const qsizetype sof = d.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    PutBe16(d, sof + 5, kHuge);
    PutBe16(d, sof + 7, kHuge);
    return d;
}

QByteArray HugeGif()
{
    // The screen and the image descriptor both declare 20000 x 20000, over a colour table of two
    // entries. The image data is a single block of two bytes, then the block end and the trailer.
    return "GIF89a" + Le16(kHuge) + Le16(kHuge) + QByteArray("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x2C", 10) +
           Le32(0) + Le16(kHuge) + Le16(kHuge) + QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
}

QByteArray HugeBmp()
{
    // The headers take 14 + 40 = 54 bytes and 64 bytes of pixels follow, so the file size and data
    // offset given here are true and only the picture size is not.
    return "BM" + Le32(54 + 64) + Le32(0) + Le32(54) + Le32(40) + Le32(kHuge) + Le32(kHuge) + Le16(1) + Le16(24) +
           Le32(0) + Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0) + QByteArray(64, '\x22');
}

QByteArray HugePcx()
{
    QByteArray d(128, '\0');
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 8;
    // Bytes 4 to 7 stay zero for the left and top edge. The right and bottom edge are inclusive,
    // so a width of 20000 is stored as 19999.
    d.replace(8, 4, Le16(kHuge - 1) + Le16(kHuge - 1));
    d[65] = 3;
    d.replace(66, 2, Le16(kHuge));
    return d + QByteArray("\xFF\x10\xFF\x10", 4);
}

QByteArray HugeTga(uint8_t type)
{
    QByteArray d(18, '\0');
    d[2] = char(type);
    d.replace(12, 4, Le16(kHuge) + Le16(kHuge));
    d[16] = 24;
    // Read as run-length data this is a packet of 128 equal pixels; read raw it is one pixel and a
    // byte more.
    return d + QByteArray("\xFF\x10\x20\x30", 4);
}

// Our own codestream with its size fields (and the JP2 header's) made huge.
QByteArray HugeJpeg2000(Jpeg2000Form form)
{
    QByteArray d = EncodeJpeg2000(*Small(), form);
    // The codestream starts with the markers FF 4F and FF 51. Adding 2 makes siz point at the
    // second, and a failed search gives 1, which the check below reports.
    const qsizetype siz = d.indexOf(QByteArray("\xFF\x4F\xFF\x51", 4)) + 2;
    EXPECT_GE(siz, 2);
    PutBe32(d, siz + 6, kHuge);    // Xsiz
    PutBe32(d, siz + 10, kHuge);   // Ysiz
    // The tile size grows with the picture, so it is still one tile.
    PutBe32(d, siz + 22, kHuge);   // XTsiz
    PutBe32(d, siz + 26, kHuge);   // YTsiz
    const qsizetype ihdr = d.indexOf("ihdr");
    // Only the JP2 form wraps the codestream in boxes. Its header box repeats the height and width
    // right after the four letters of its type, so they are changed to agree with the codestream.
    if (form == Jpeg2000Form::JP2 && ihdr > 0) {
        PutBe32(d, ihdr + 4, kHuge);
        PutBe32(d, ihdr + 8, kHuge);
    }
    return d;
}

struct HugeCase {
    TPictureFormat format;
    const char* name;
    // Called when the test reaches the row, so building the table makes no files.
    std::function<QByteArray()> make;
};

const std::vector<HugeCase>& HugeCases()
{
    static const std::vector<HugeCase> cases = {
        {TPictureFormat::Tiff, "raw tiff", [] { return HugeTiff(1); }},
        {TPictureFormat::Tiff, "lzw tiff", [] { return HugeTiff(5); }},
        {TPictureFormat::Tiff, "deflate tiff", [] { return HugeTiff(8); }},
        {TPictureFormat::Png, "png", HugePng},
        {TPictureFormat::Jpeg, "jpeg", HugeJpeg},
        {TPictureFormat::Gif, "gif", HugeGif},
        {TPictureFormat::Bmp, "bmp", HugeBmp},
        {TPictureFormat::Pcx, "pcx", HugePcx},
        {TPictureFormat::Tga, "raw tga", [] { return HugeTga(2); }},
        {TPictureFormat::Tga, "run-length tga", [] { return HugeTga(10); }},
        {TPictureFormat::Jp2, "jp2", [] { return HugeJpeg2000(Jpeg2000Form::JP2); }},
        {TPictureFormat::J2k, "j2k", [] { return HugeJpeg2000(Jpeg2000Form::J2K); }},
    };
    return cases;
}

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    // Returned instead of failing, so that the caller's search for a message fails and prints this
    // text.
    return "no error";
}

} // namespace

TEST(PictureCodecTable, AFewBytesClaimingAHugePictureAreRefusedBeforeAllocating)
{
    for (const TPictureCodec* codec : PictureCodecs())
        EXPECT_TRUE(std::any_of(HugeCases().begin(), HugeCases().end(),
                                [&](const HugeCase& c) { return c.format == codec->Format; }))
            << codec->Name << " has no huge-header row";
    for (const HugeCase& c : HugeCases()) {
        const QByteArray bytes = c.make();
        // The header must still be recognised. Otherwise decoding would fail for an unknown format
        // and say nothing about the size check.
        ASSERT_EQ(IdentifyPicture(bytes), PictureCodecOf(c.format)) << c.name;
        // The refusal comes from the size check, not from a decoder that ran out of data.
        const std::string error = ErrorOf([&] { DecodePicture(bytes, QString("huge ") + c.name); });
        EXPECT_NE(error.find("cannot hold a picture of 20000 x 20000"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(std::string("huge ") + c.name), std::string::npos) << error;
    }
}

TEST(PictureCodecTable, ARasterStreamHoldingAHugeTiffIsRefusedBeforeAllocating)
{
    const QByteArray tiff = HugeTiff(5);
    BinaryStream s(QByteArray("TIFF\0\0\0\0", 8) + Le32(uint32_t(tiff.size())) + tiff, "layer.OLR");
    TRG raster;
    raster.Allocate(3, 2, rgkRGB);
    const std::string error = ErrorOf([&] { LoadRGFromStream(raster, s); });
    EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
    // A refused load must leave the raster with its earlier width and the stream where it began.
    EXPECT_EQ(raster.Width(), 3);
    EXPECT_EQ(s.Position(), 0);
}

TEST(PictureCodecTable, PicturesUpToTwentyThousandPixelsASideAreAllowed)
{
    // Two limits are at work. 20000 x 20000 is 400 million pixels and passes, while 20001 x 20000
    // is too many although both sides are allowed. A side may be up to 65535, so 65536 x 1 fails
    // with few pixels.
    EXPECT_NO_THROW(CheckPictureSize(20000, 20000, "big"));
    EXPECT_NO_THROW(CheckPictureSize(65535, 6000, "wide"));
    EXPECT_THROW(CheckPictureSize(20001, 20000, "bigger"), PictureError);
    EXPECT_THROW(CheckPictureSize(65536, 1, "wider"), PictureError);
    // What the data can hold: exactly enough passes, one byte less does not.
    EXPECT_NO_THROW(CheckPictureData(100, 10, 3000, 3000, kUncodedExpansion, "exact"));
    EXPECT_THROW(CheckPictureData(100, 10, 3000, 2999, kUncodedExpansion, "short"), PictureError);
    // With an expansion of 1000, 3 bytes can stand for the 3000 needed, but 2 bytes for 2000 only.
    EXPECT_NO_THROW(CheckPictureData(100, 10, 3000, 3, 1000, "coded"));
    EXPECT_THROW(CheckPictureData(100, 10, 3000, 2, 1000, "coded short"), PictureError);
}

TEST(PictureCodecTable, BytesOfNoKnownFormatAreAnErrorNotAGuess)
{
    const QByteArray text = "just some text that is no picture at all";
    QByteArray zeros(40, '\0');
    // TGA has no signature at its start, so it has to be known by plausible header values; one
    // impossible value must be enough to reject it.
    QByteArray almostTga = EncodeTga(*Small());
    almostTga[17] = char(0xC0);   // reserved descriptor bits
    for (const QByteArray& bytes : {text, zeros, almostTga, QByteArray("\x0A\x07\x01\x08", 4), QByteArray()}) {
        EXPECT_EQ(IdentifyPicture(bytes), nullptr);
        const std::string error = ErrorOf([&] { DecodePicture(bytes, "mystery.dat"); });
        EXPECT_NE(error.find("\"mystery.dat\": not a picture of a known format"), std::string::npos) << error;
    }
    // Our own files of every format are recognised by their content.
    for (const TPictureCodec* codec : PictureCodecs())
        EXPECT_EQ(IdentifyPicture(codec->Encode(*Small(), {})), codec) << codec->Name;
}

namespace {

// The sources the outside writers convert, as netpbm files: many colours, few
// colours (for palette forms), grey, and colours with graded alpha.
struct Source {
    const char* file;
    int channels;   // 3, 1, or 4 with alpha
    bool fewColours;
};

// Works out one sample from its position, so the test can compute the wanted value again after
// decoding instead of keeping the picture.
uint8_t SourceSample(const Source& s, int x, int y, int c)
{
    if (s.fewColours) {
        static const uint8_t colours[5][3] = {{32, 160, 64}, {192, 128, 32}, {255, 255, 255}, {0, 0, 0}, {48, 80, 240}};
        // Blocks of 3 x 2 pixels cycle through the five colours: at x = 4, y = 5 the index is (1 +
        // 2) % 5 = 3, which is black.
        return colours[(x / 3 + y / 2) % 5][c];
    }
    // Channel 3 is alpha: zero in the first three columns, then graded, as in 10 * 11 + 5 * 7 =
    // 145 at x = 10, y = 5.
    if (c == 3)
        return uint8_t(x < 3 ? 0 : (x * 11 + y * 7) % 256);
    if (s.channels == 1)
        return uint8_t((x * 9 + y * 13) % 256);
    const int v[3] = {x * 7 % 256, y * 17 % 256, (x ^ y) * 5 % 256};
    return uint8_t(v[c]);
}

// The headers in SourceFile() spell out 23 and 13 as text, so a change here has to be made there
// too.
constexpr int kW = 23, kH = 13;

QByteArray SourceFile(const Source& s)
{
    QByteArray d;
    // P7 carries the alpha channel, which P5 and P6 cannot hold.
    if (s.channels == 4)
        d = QByteArray("P7\nWIDTH 23\nHEIGHT 13\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    else
        d = QByteArray(s.channels == 1 ? "P5" : "P6") + "\n23 13\n255\n";
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < s.channels; ++c)
                d.append(char(SourceSample(s, x, y, c)));
    return d;
}

struct WriterCase {
    const char* what;
    const char* tool;
    QStringList args;   // %in, %out replaced
    const char* out;    // output file name, its extension naming the format
    Source source;
    // A negative value stands for a picture the writer turned grey, where only equal channels are
    // asked for.
    int tolerance;      // largest difference of a colour sample (0: exact)
};

} // namespace

TEST(PictureCodecTable, EveryDecoderReadsFilesOfOtherWriters)
{
    const Source colour{"colour.ppm", 3, false}, few{"few.ppm", 3, true}, grey{"grey.pgm", 1, false},
        alpha{"alpha.pam", 4, false};
    // A row without %out uses a tool that writes to standard output. JPEG loses detail, so its
    // rows allow a difference.
    const std::vector<WriterCase> cases = {
        {"ImageMagick's palette BMP (124-byte header)", "convert", {"%in", "-type", "Palette", "%out"}, "im8.bmp", few, 0},
        {"ImageMagick's default BMP", "convert", {"%in", "%out"}, "im.bmp", colour, 0},
        {"netpbm's 24-bit BMP", "ppmtobmp", {"%in"}, "pbm.bmp", colour, 0},
        {"netpbm's palette BMP", "ppmtobmp", {"%in"}, "pbm8.bmp", few, 0},
        // (ImageMagick 6 writes TGA rows top first under a bottom-left origin,
        // which netpbm reads upside down as we do: its TGAs are no answer key.)
        {"netpbm's raw TGA", "ppmtotga", {"-rgb", "-norle", "%in"}, "pbm.tga", colour, 0},
        {"netpbm's run-length TGA", "ppmtotga", {"-rgb", "%in"}, "pbmrle.tga", colour, 0},
        {"netpbm's grey TGA", "ppmtotga", {"-mono", "%in"}, "pbmg.tga", grey, 0},
        {"netpbm's 24-bit PCX", "ppmtopcx", {"-24bit", "%in"}, "pbm.pcx", colour, 0},
        {"netpbm's palette PCX", "ppmtopcx", {"-8bit", "%in"}, "pbm8.pcx", few, 0},
        {"ImageMagick's PCX", "convert", {"%in", "%out"}, "im.pcx", colour, 0},
        {"ImageMagick's PNG", "convert", {"%in", "%out"}, "im.png", colour, 0},
        {"ImageMagick's grey PNG", "convert", {"%in", "%out"}, "img.png", grey, 0},
        {"ImageMagick's PNG with alpha", "convert", {"%in", "%out"}, "ima.png", alpha, 0},
        {"ImageMagick's grey PNG with alpha", "convert", {"%in", "-colorspace", "Gray", "%out"}, "imga.png",
         Source{"alpha.pam", 4, false}, -1},
        {"ImageMagick's palette PNG", "convert", {"%in", "PNG8:%out"}, "im8.png", few, 0},
        {"ImageMagick's interlaced PNG", "convert", {"%in", "-interlace", "PNG", "%out"}, "imi.png", alpha, 0},
        {"ImageMagick's 16-bit PNG", "convert", {"%in", "-depth", "16", "%out"}, "im16.png", colour, 0},
        {"netpbm's PNG", "pnmtopng", {"%in"}, "pbm.png", colour, 0},
        {"ImageMagick's LZW TIFF", "convert", {"%in", "-compress", "LZW", "%out"}, "imlzw.tif", colour, 0},
        {"ImageMagick's deflate TIFF", "convert", {"%in", "-compress", "Zip", "%out"}, "imzip.tif", colour, 0},
        {"ImageMagick's PackBits TIFF", "convert", {"%in", "-compress", "RLE", "%out"}, "imrle.tif", colour, 0},
        {"ImageMagick's tiled TIFF", "convert", {"%in", "-define", "tiff:tile-geometry=16x16", "%out"}, "imt.tif", colour, 0},
        {"ImageMagick's palette TIFF", "convert", {"%in", "-type", "Palette", "%out"}, "im8.tif", few, 0},
        {"ImageMagick's grey TIFF", "convert", {"%in", "%out"}, "img.tif", grey, 0},
        {"ImageMagick's TIFF with alpha", "convert", {"%in", "%out"}, "ima.tif", alpha, 0},
        {"netpbm's TIFF", "pnmtotiff", {"%in"}, "pbm.tif", colour, 0},
        {"ImageMagick's JPEG", "convert", {"%in", "-quality", "97", "%out"}, "im.jpg", colour, 24},
        {"ImageMagick's progressive JPEG", "convert", {"%in", "-quality", "97", "-interlace", "JPEG", "%out"}, "imp.jpg", colour, 24},
        {"ImageMagick's grey JPEG", "convert", {"%in", "-quality", "97", "%out"}, "img.jpg", grey, 12},
        {"netpbm's GIF", "ppmtogif", {"%in"}, "pbm.gif", few, 0},
        {"ImageMagick's GIF", "convert", {"%in", "%out"}, "im.gif", few, 0},
        {"OpenJPEG's JP2", "opj_compress", {"-n", "3", "-i", "%in", "-o", "%out"}, "opj.jp2", colour, 0},
        {"OpenJPEG's J2K", "opj_compress", {"-n", "3", "-i", "%in", "-o", "%out"}, "opj.j2k", colour, 0},
        {"OpenJPEG's grey J2K", "opj_compress", {"-n", "3", "-i", "%in", "-o", "%out"}, "opjg.j2k", grey, 0},
    };
    // Every format of the table is read from some other writer's file.
    for (const TPictureCodec* codec : PictureCodecs())
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                                [&](const WriterCase& c) { return PictureCodecOfFile(c.out) == codec; }))
            << codec->Name << " has no file of another writer";

    QTemporaryDir dir;
    for (const Source& s : {colour, few, grey, alpha}) {
        QFile f(dir.filePath(s.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SourceFile(s));
    }
    for (const WriterCase& c : cases) {
        REQUIRE_TOOL(c.tool);
        const QString out = dir.filePath(c.out);
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace("%in", dir.filePath(c.source.file)).replace("%out", out);
        // netpbm writes to standard output.
        const bool toStdout = !c.args.join(' ').contains("%out");
        if (toStdout) {
            for (QString& a : args)
                a = "'" + a + "'";
            args = QStringList{"-c", QString(c.tool) + " " + args.join(' ') + " > '" + out + "'"};
        }
        const ToolResult made = RunTool(toStdout ? "sh" : c.tool, args);
        ASSERT_TRUE(made.Ok()) << c.what << ": " << made.Err.toStdString();
        std::unique_ptr<TRG> back;
        // Caught here so that one unreadable file does not keep the later rows from being tried.
        try {
            back = ReadPictureFile(out);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            continue;
        }
        // A wrong size has to end the test, since the loop below reads every position of the 23 x
        // 13 picture.
        ASSERT_EQ(back->Width(), kW) << c.what;
        ASSERT_EQ(back->Height(), kH) << c.what;
        const bool withAlpha = c.source.channels == 4;
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t a = withAlpha ? SourceSample(c.source, x, y, 3) : 255;
                ASSERT_EQ(back->GetAlpha(x, y), a) << c.what << " alpha at " << x << "," << y;
                if (a == 0)
                    continue;   // writers may drop the colour of invisible pixels
                const TColor got = back->GetPixelColor(x, y);
                for (int ch = 0; ch < 3; ++ch) {
                    // A grey source has one channel, with which all three colour channels of the
                    // result are compared.
                    int want = SourceSample(c.source, x, y, c.source.channels == 1 ? 0 : ch);
                    if (c.tolerance < 0) {   // turned grey by the writer: any grey
                        // Taking the wanted value from the result keeps worst at 0; the real check
                        // is that each channel equals the lowest one.
                        want = (got >> (8 * ch)) & 0xFF;
                        EXPECT_EQ(want, got & 0xFF) << c.what << " not grey at " << x << "," << y;
                    }
                    worst = std::max(worst, std::abs(int((got >> (8 * ch)) & 0xFF) - want));
                }
            }
        EXPECT_LE(worst, std::max(c.tolerance, 0)) << c.what;
    }
}
