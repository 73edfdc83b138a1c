/*
 * Checks reading and writing of picture files, both against the program's own reader and against
 * outside tools. Pattern() and FlatColours() make pictures whose pixels follow from their
 * position; they are saved, then read back or handed to a tool. ParsePnm() turns what netpbm
 * writes into pixels for the two Expect helpers, and MagickDifference() has ImageMagick compare a
 * file with a PNG that Qt wrote, so that an error shared by encoder and decoder still shows.
 * Further tests cover damaged files, failed saves and details of GIF and TGA.
 */
#include "core/graphics/JpegGifCodecs.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/graphics/SimpleCodecs.h"
#include "tests/support/ExternalTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Many colours and a transparent region with graded alpha.
std::unique_ptr<TRG> Pattern(int w, int h, bool withAlpha)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red is the lowest byte of a colour, then green, then blue. At x = 10, y = 3 they are
            // 70, 15 and (10 ^ 3) * 3 = 27.
            r->SetPixelColor(x, y, (x * 7 % 256) | ((y * 5 % 256) << 8) | (((x ^ y) * 3 % 256) << 16));
            // The first four columns are fully transparent; further right alpha varies, as 10 * 9
            // + 3 * 3 = 99 at x = 10, y = 3. The colours are the same either way, so tests can
            // compare a picture with alpha with its opaque twin.
            if (withAlpha)
                r->SetAlpha(x, y, x < 4 ? 0 : (x * 9 + y * 3) % 256);
        }
    return r;
}

// Few colours (a map with flat areas), fully transparent margin.
std::unique_ptr<TRG> FlatColours(int w, int h)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    const TColor colours[] = {0x20A040, 0xC08020, 0xFFFFFF, 0x000000, 0x3050F0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blocks of 5 x 4 pixels step through the five colours, few enough for a GIF palette
            // to hold them exactly.
            r->SetPixelColor(x, y, colours[(x / 5 + y / 4) % 5]);
            // The margin is three columns at the left and two rows at the top. Alpha is 0 or 255
            // only, as GIF can keep nothing between.
            r->SetAlpha(x, y, (x < 3 || y < 2) ? 0 : 255);
        }
    return r;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A netpbm picture (P5 grey or P6 colour, maxval 255).
struct Pnm {
    int Width = 0, Height = 0, Channels = 0;
    QByteArray Pixels;
};

Pnm ParsePnm(const QByteArray& d)
{
    Pnm p;
    int pos = 0;
    // Skips blanks and comments from # to the end of their line, then returns the characters up to
    // the next blank. At the end of the data it returns an empty array, which toInt() turns into
    // 0.
    auto token = [&]() {
        while (pos < d.size()) {
            if (d[pos] == '#')
                while (pos < d.size() && d[pos] != '\n')
                    ++pos;
            else if (isspace(static_cast<unsigned char>(d[pos])))
                ++pos;
            else
                break;
        }
        int start = pos;
        while (pos < d.size() && !isspace(static_cast<unsigned char>(d[pos])))
            ++pos;
        return d.mid(start, pos - start);
    };
    const QByteArray magic = token();
    // An unknown kind gets 0 channels, which the checks in both Expect helpers reject.
    p.Channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    p.Width = token().toInt();
    p.Height = token().toInt();
    const int maxval = token().toInt();
    // Exactly one blank separates the header from the pixels. Skipping more would eat first pixels
    // whose value happens to be that of a blank.
    ++pos;
    EXPECT_EQ(maxval, 255);
    p.Pixels = d.mid(pos);
    EXPECT_EQ(p.Pixels.size(), p.Width * p.Height * p.Channels);
    return p;
}

void ExpectPnmEqualsRgb(const Pnm& p, const TRG& r, const char* what)
{
    // ASSERT leaves this helper, not the test that calls it. It stands before the loop because the
    // offsets rely on three channels and on both sizes.
    ASSERT_EQ(p.Channels, 3) << what;
    ASSERT_EQ(p.Width, r.Width()) << what;
    ASSERT_EQ(p.Height, r.Height()) << what;
    int differing = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            const auto* px = reinterpret_cast<const uint8_t*>(p.Pixels.constData()) + (y * p.Width + x) * 3;
            const TColor c = r.GetPixelColor(x, y);
            if (px[0] != (c & 0xFF) || px[1] != ((c >> 8) & 0xFF) || px[2] != ((c >> 16) & 0xFF))
                ++differing;
        }
    EXPECT_EQ(differing, 0) << what;
}

void ExpectPgmEqualsAlpha(const Pnm& p, TRG& r, const char* what)
{
    ASSERT_EQ(p.Channels, 1) << what;
    int differing = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (static_cast<uint8_t>(p.Pixels[y * p.Width + x]) != r.GetAlpha(x, y))
                ++differing;
    EXPECT_EQ(differing, 0) << what;
}

// ImageMagick's count of differing pixels (alpha included) against a
// reference that Qt writes as PNG.
QString MagickDifference(const QString& file, const TRG& reference, const QTemporaryDir& dir)
{
    const QString ref = dir.filePath("reference.png");
    RasterToQImage(reference).save(ref);
    // compare prints its number on the error output, and its exit code is not zero when pictures
    // differ. So the text is returned and the exit code is left alone; equal pictures give "0".
    const ToolResult r = RunTool("compare", {"-metric", "AE", file, ref, "null:"});
    return r.Err.trimmed();
}

void RequireMissingTool() { REQUIRE_TOOL("no-such-checking-tool"); }
void HaveMissingTool() { EXPECT_FALSE(HAVE_TOOL("no-such-checking-tool")); }

// What the two tool checks report for a missing program with CI set as given.
std::vector<testing::TestPartResult::Type> MissingToolResults(void (*check)(), const char* ci)
{
    return CheckResultsWithCi(check, ci);
}

} // namespace

TEST(CheckingTools, AMissingToolFailsInCiAndIsSkippedElsewhere)
{
    using Type = testing::TestPartResult::Type;
    // A required tool that is missing is a fatal failure with CI at "true", and a skip with CI
    // unset or "false".
    EXPECT_EQ(MissingToolResults(RequireMissingTool, "true"), std::vector<Type>{Type::kFatalFailure});
    EXPECT_EQ(MissingToolResults(RequireMissingTool, nullptr), std::vector<Type>{Type::kSkip});
    EXPECT_EQ(MissingToolResults(RequireMissingTool, "false"), std::vector<Type>{Type::kSkip});
    EXPECT_EQ(MissingToolResults(HaveMissingTool, "true"), std::vector<Type>{Type::kNonFatalFailure});
    // Elsewhere HAVE_TOOL gives false and reports nothing, so a test goes on without that tool's
    // part.
    EXPECT_EQ(MissingToolResults(HaveMissingTool, nullptr), std::vector<Type>{});
}

TEST(PictureFiles, FormatFollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(PictureFormatOfFile("a/map.TIF"), TPictureFormat::Tiff);
    EXPECT_EQ(PictureFormatOfFile("map.jpeg"), TPictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOfFile("map.Jp2"), TPictureFormat::Jp2);
    EXPECT_EQ(PictureFormatOfFile("map.j2k"), TPictureFormat::J2k);
    EXPECT_EQ(PictureFormatOfFile("map.OLR"), TPictureFormat::Unknown);
    // Without a dot there is no extension, even where the name spells one; a name that ends in a
    // dot has an empty one.
    EXPECT_EQ(PictureFormatOfFile("tif"), TPictureFormat::Unknown);
    EXPECT_EQ(PictureFormatOfFile("map."), TPictureFormat::Unknown);
    TRG r;
    r.Allocate(2, 2, rgkRGB);
    QTemporaryDir dir;
    EXPECT_THROW(SavePictureFile(r, dir.filePath("x.xyz")), PictureError);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xyz")));
    TRG empty;
    EXPECT_THROW(SavePictureFile(empty, dir.filePath("x.png")), PictureError);
}

TEST(PictureFiles, EveryFormatRoundTripsThroughOurOwnReader)
{
    QTemporaryDir dir;
    auto src = Pattern(45, 23, true);
    auto flat = FlatColours(30, 20);
    // What each format keeps; every codec of the table must have its row.
    struct Keeps {
        TPictureFormat format;
        bool lossless;
        bool alpha;
    };
    // GIF stands as not lossless because Pattern() has more colours than a palette of 256 entries;
    // its few-colour case is checked after the loop.
    const Keeps keeps[] = {{TPictureFormat::Tiff, true, true}, {TPictureFormat::Bmp, true, false},
                           {TPictureFormat::Pcx, true, false},  {TPictureFormat::Png, true, true},
                           {TPictureFormat::Tga, true, true},   {TPictureFormat::Jp2, true, true},
                           {TPictureFormat::J2k, true, true},   {TPictureFormat::Jpeg, false, false},
                           {TPictureFormat::Gif, false, false}};
    ASSERT_EQ(PictureCodecs().size(), std::size(keeps));
    for (const TPictureCodec* codec : PictureCodecs()) {
        const Keeps* c = std::find_if(std::begin(keeps), std::end(keeps),
                                      [&](const Keeps& k) { return k.format == codec->Format; });
        ASSERT_NE(c, std::end(keeps)) << codec->Name;
        for (const QString& ext : QString(codec->Extensions).split(' ')) {
            const QString path = dir.filePath("p." + ext.toUpper());
            SavePictureFile(*src, path);
            const QByteArray bytes = ReadAll(path);
            EXPECT_EQ(IdentifyPicture(bytes), codec) << codec->Name;
            std::unique_ptr<TRG> back = ReadPictureFile(path);
            ASSERT_EQ(back->Width(), 45) << codec->Name;
            ASSERT_EQ(back->Height(), 23) << codec->Name;
            // SameRG() is asked for BMP and PCX too, whose files drop alpha, so it has to pass on
            // colours alone. Alpha is therefore compared by itself below.
            if (c->lossless)
                EXPECT_TRUE(SameRG(*back, *src)) << codec->Name;
            if (c->alpha)
                for (int y = 0; y < 23; ++y)
                    for (int x = 0; x < 45; ++x)
                        ASSERT_EQ(back->GetAlpha(x, y), src->GetAlpha(x, y)) << codec->Name << " " << x << "," << y;
        }
    }
    // GIF keeps few colours exactly and binary transparency.
    SavePictureFile(*flat, dir.filePath("f.gif"));
    std::unique_ptr<TRG> gif = ReadPictureFile(dir.filePath("f.gif"));
    // The loops start past the transparent margin, whose colours the GIF need not keep.
    for (int y = 2; y < 20; ++y)
        for (int x = 3; x < 30; ++x)
            ASSERT_EQ(gif->GetPixelColor(x, y), flat->GetPixelColor(x, y));
    EXPECT_EQ(gif->GetAlpha(0, 5), 0);
    EXPECT_EQ(gif->GetAlpha(10, 10), 255);
}

TEST(PictureFiles, BmpPcxAndTgaAreReadByNetpbm)
{
    REQUIRE_TOOL("bmptopnm");
    REQUIRE_TOOL("pcxtoppm");
    REQUIRE_TOOL("tgatoppm");
    QTemporaryDir dir;
    auto src = Pattern(37, 19, true);   // odd width: row padding and PCX line padding
    auto opaque = Pattern(37, 19, false);
    SavePictureFile(*src, dir.filePath("m.bmp"));
    SavePictureFile(*src, dir.filePath("m.pcx"));
    SavePictureFile(*src, dir.filePath("m.tga"));
    SavePictureFile(*opaque, dir.filePath("o.tga"));

    // o.tga comes from the opaque picture but is still compared with src, since both have the same
    // colours.
    for (const auto& [tool, file] : {std::pair{"bmptopnm", "m.bmp"}, std::pair{"pcxtoppm", "m.pcx"},
                                     std::pair{"tgatoppm", "m.tga"}, std::pair{"tgatoppm", "o.tga"}}) {
        const QString out = dir.filePath(QString(file) + ".ppm");
        const ToolResult r = RunTool("sh", {"-c", QString("%1 '%2' > '%3'").arg(tool, dir.filePath(file), out)});
        ASSERT_TRUE(r.Ok()) << tool << ": " << r.Err.toStdString();
        ExpectPnmEqualsRgb(ParsePnm(ReadAll(out)), *src, file);
    }
    // The TGA alpha channel, read by a decoder other than ImageMagick.
    const QString alphaOut = dir.filePath("alpha.pgm");
    // tgatoppm writes alpha to the named file and the colours to standard output, so no shell
    // redirection is needed.
    const ToolResult a = RunTool("tgatoppm", {"-alphaout=" + alphaOut, dir.filePath("m.tga")});
    ASSERT_TRUE(a.Ok()) << a.Err.toStdString();
    ExpectPgmEqualsAlpha(ParsePnm(ReadAll(alphaOut)), *src, "tga alpha");
    // Byte 16 of a TGA header is the pixel size in bits: 24 without transparency, 32 with an alpha
    // byte.
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(dir.filePath("o.tga"))[16]), 24);
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(dir.filePath("m.tga"))[16]), 32);
}

TEST(PictureFiles, TiffPngJpegGifAndJpeg2000AreReadByTheirReferenceTools)
{
    REQUIRE_TOOL("compare");
    QTemporaryDir dir;
    auto src = Pattern(40, 24, true);
    for (const char* ext : {"tif", "png", "jp2", "j2k", "tga"}) {
        const QString path = dir.filePath(QString("m.") + ext);
        SavePictureFile(*src, path);
        if (QString(ext) == "tga")
            continue;   // ImageMagick is no TGA reference (see the netpbm test)
        EXPECT_EQ(MagickDifference(path, *src, dir), "0") << ext;
    }
    // From here on the tools are optional: outside CI, a missing one leaves out only its own
    // block.
    if (HAVE_TOOL("tiffinfo")) {
        const ToolResult t = RunTool("tiffinfo", {"-D", dir.filePath("m.tif")});
        EXPECT_TRUE(t.Ok() && t.Out.contains("Extra Samples: 1<unassoc-alpha>")) << t.Out.toStdString();
    }
    if (HAVE_TOOL("pngcheck")) {
        const ToolResult p = RunTool("pngcheck", {"-v", dir.filePath("m.png")});
        EXPECT_TRUE(p.Ok() && p.Out.contains("RGB+alpha")) << p.Out.toStdString();
    }
    if (HAVE_TOOL("opj_dump")) {
        for (const char* ext : {"jp2", "j2k"}) {
            const ToolResult j = RunTool("opj_dump", {"-i", dir.filePath(QString("m.") + ext)});
            EXPECT_TRUE(j.Ok() && j.Out.contains("numcomps=4")) << ext << j.Out.toStdString();
        }
    }
    if (HAVE_TOOL("opj_decompress")) {
        const QString out = dir.filePath("j.png");
        ASSERT_TRUE(RunTool("opj_decompress", {"-i", dir.filePath("m.jp2"), "-o", out}).Ok());
        EXPECT_EQ(MagickDifference(out, *src, dir), "0");
    }

    // JPEG: valid for jpeginfo, and close to the picture.
    auto opaque = Pattern(40, 24, false);
    const QString jpg = dir.filePath("m.jpg");
    TPictureSaveParams high;
    high.JpegQuality = 95;
    SavePictureFile(*opaque, jpg, high);
    if (HAVE_TOOL("jpeginfo")) {
        const ToolResult j = RunTool("jpeginfo", {"-c", jpg});
        EXPECT_TRUE(j.Ok() && j.Out.contains(" OK") && !j.Out.contains("ERROR") && !j.Out.contains("WARNING")) << j.Out.toStdString();
    }
    const QString ref = dir.filePath("opaque.png");
    RasterToQImage(*opaque).save(ref);
    // JPEG is lossy, so the signal-to-noise ratio has to exceed 25 dB instead of the pixels being
    // equal. The picture is opaque because JPEG has no alpha.
    const ToolResult psnr = RunTool("compare", {"-metric", "PSNR", jpg, ref, "null:"});
    EXPECT_GT(psnr.Err.trimmed().toDouble(), 25.0) << psnr.Err.toStdString();

    // GIF: few colours come out exact, transparency included.
    auto flat = FlatColours(30, 20);
    const QString gif = dir.filePath("f.gif");
    SavePictureFile(*flat, gif);
    if (HAVE_TOOL("giftext")) {
        const ToolResult g = RunTool("giftext", {gif});
        EXPECT_TRUE(g.Ok() && g.Out.contains("Transparency on")) << g.Out.toStdString() << g.Err.toStdString();
    }
    EXPECT_EQ(MagickDifference(gif, *flat, dir), "0");
}

TEST(PictureFiles, EveryFormatPassesImageMagicksStrictReading)
{
    REQUIRE_TOOL("identify");
    QTemporaryDir dir;
    auto src = Pattern(37, 19, true);
    for (const char* ext : {"tif", "bmp", "jpg", "gif", "pcx", "png", "tga", "jp2", "j2k"}) {
        const QString path = dir.filePath(QString("s.") + ext);
        SavePictureFile(*src, path);
        // With -regard-warnings a warning counts as a failure, so an oddity that ImageMagick would
        // otherwise read past is caught as well.
        const ToolResult id = RunTool("identify", {"-regard-warnings", "-format", "%w %h", path});
        EXPECT_TRUE(id.Ok()) << ext << ": " << id.Err.toStdString();
        EXPECT_EQ(id.Out.trimmed(), "37 19") << ext;
    }
}

TEST(PictureFiles, A32BitTgaWithoutAttributeBitsIsOpaque)
{
    auto src = Pattern(9, 5, true);
    QByteArray tga = EncodeTga(*src);
    ASSERT_EQ(static_cast<uint8_t>(tga[16]), 32);
    std::unique_ptr<TRG> withAlpha = DecodePicture(tga, "a.tga");
    // Shows that the unaltered file does have alpha, so the change below is what makes the picture
    // opaque.
    EXPECT_EQ(withAlpha->GetAlpha(0, 0), 0);
    // Pixels start after the 18-byte header and take four bytes with alpha last, so alpha is at
    // 21, 25, 29 and so on.
    for (int i = 18 + 3; i < tga.size(); i += 4)
        tga[i] = 0;            // the fourth bytes as such writers leave them
    // The low four bits of the descriptor count the alpha bits. The upper ones hold the row order
    // and have to stay as they are, or the colours could be compared upside down.
    tga[17] = static_cast<char>(tga[17] & 0xF0);   // no attribute bits
    std::unique_ptr<TRG> opaque = DecodePicture(tga, "o.tga");
    EXPECT_FALSE(RasterHasTransparency(*opaque));
    EXPECT_EQ(opaque->GetAlpha(0, 0), 255);
    EXPECT_TRUE(SameRG(*opaque, *Pattern(9, 5, false)));   // the colours
}

TEST(PictureFiles, AFailedSaveLeavesTheExistingPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("map.png");
    SavePictureFile(*Pattern(5, 4, false), path);
    const QByteArray before = ReadAll(path);
    TRG empty;
    EXPECT_THROW(SavePictureFile(empty, path), PictureError);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"map.png"});   // no temporary left behind
}

TEST(PictureFiles, TheViewSavesItsFlattenedMapWithItsParameters)
{
    REQUIRE_TOOL("identify");
    QTemporaryDir dir;
    TRGImage view;
    // The margins add 10 to the width and 6 to the height, which gives the 40 x 26 expected below.
    view.ShowRGWithMargin(*FlatColours(30, 20), 10, 6, 0, true);
    view.SaveParams.Tiff = TiffCompression::None;
    const QString path = dir.filePath("Map.TIF");
    view.SaveToFile(path);
    const ToolResult id = RunTool("identify", {"-regard-warnings", "-format", "%w %h %[compression]", path});
    EXPECT_TRUE(id.Ok()) << id.Err.toStdString();
    EXPECT_EQ(id.Out.trimmed(), "40 26 None");
    EXPECT_THROW(view.SaveToFile(dir.filePath("nodir/x.png")), PictureError);
}

TEST(PictureFiles, DamagedBmpPcxTgaAndGifAreRefused)
{
    auto src = Pattern(21, 13, true);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray bmp = EncodeBmp(*src), pcx = EncodePcx(*src), tga = EncodeTga(*src), gif = EncodeGif(*src);
    const QByteArray jpg = EncodeJpeg(*src, 90);
    QByteArray bmpHuge = bmp;
    // The width is four bytes, low byte first, from 18 on. The top byte stays 0, so it reads as
    // 16777215 and not as a negative number.
    bmpHuge[18] = static_cast<char>(0xFF);
    bmpHuge[19] = static_cast<char>(0xFF);
    bmpHuge[20] = static_cast<char>(0xFF);   // width 16 million
    QByteArray pcxBadPlanes = pcx;
    // Byte 65 holds the number of colour planes, which is 3 for RGB.
    pcxBadPlanes[65] = 7;
    QByteArray tgaType = tga;
    tgaType[2] = 1;   // colour-mapped
    // A 10 x 10 screen whose image claims 60000 x 60000 pixels in a few bytes.
    const QByteArray gifHuge("GIF89a\x0A\x00\x0A\x00\x80\x00\x00"
                             "\x00\x00\x00\xFF\xFF\xFF"
                             "\x2C\x00\x00\x00\x00\x60\xEA\x60\xEA\x00"
                             "\x02\x02\x44\x01\x00\x3B",
                             36);
    // Ends right after the image descriptor: giflib fails to read the code
    // size without setting an error code, and has no text for code 0.
    const QByteArray gifNoCodeSize("GIF89a\x02\x00\x02\x00\x80\x00\x00"
                                   "\x00\x00\x00\xFF\xFF\xFF"
                                   "\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00",
                                   29);
    // The cuts fall in different places: near the end of the pixel data, halfway through the file,
    // or within the header, as with 10 of the 18 bytes of a TGA header.
    for (const Case& c : {Case{"cut bmp", bmp.left(bmp.size() - 10)}, Case{"huge bmp", bmpHuge},
                          Case{"cut pcx", pcx.left(pcx.size() / 2)}, Case{"planes pcx", pcxBadPlanes},
                          Case{"cut tga", tga.left(tga.size() - 1)}, Case{"type tga", tgaType},
                          Case{"header tga", tga.left(10)}, Case{"cut gif", gif.left(gif.size() / 2)}, Case{"huge gif", gifHuge},
                          Case{"descriptor gif", gifNoCodeSize},
                          Case{"cut jpg", jpg.left(jpg.size() / 2)}, Case{"header jpg", jpg.left(30)}}) {
        try {
            DecodePicture(c.bytes, QString("pic ") + c.name);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PictureError& e) {
            // The case name is part of the picture name given to the decoder, so this checks that
            // the message tells which file failed. An exception of another type is not caught here
            // and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
    try {
        // Calls the GIF decoder directly and wants the program's own text, as giflib offers none
        // here.
        DecodeGif(gifNoCodeSize, "short.gif");
        ADD_FAILURE() << "gif without code size: no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged GIF data"), std::string::npos) << e.what();
    }
    // The declared size itself is refused, before the pixels are allocated.
    try {
        // 60000 x 60000 would be 3.6 billion pixels; the 10 x 10 screen size alone would not give
        // that away.
        DecodePicture(gifHuge, "huge.gif");
        ADD_FAILURE() << "huge gif: no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than allowed"), std::string::npos) << e.what();
    }
}

TEST(PictureFiles, AnInterlacedGifOfAnotherWriterKeepsItsRowOrder)
{
    REQUIRE_TOOL("/usr/bin/convert");
    QTemporaryDir dir;
    // Every row a colour of its own, so that a row out of place shows.
    auto rows = std::make_unique<TRG>();
    rows->Allocate(6, 21, rgkRGB);
    // Red rises by 12 a row and blue falls by 12, from 0 and 255 at the top to 240 and 15 in row
    // 20.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 6; ++x)
            rows->SetPixelColor(x, y, TColor(y * 12) | (TColor(255 - y * 12) << 16));
    const QString png = dir.filePath("rows.png");
    ASSERT_TRUE(RasterToQImage(*rows).save(png));
    // "GIF" makes an interlaced file, which stores rows 0, 8, 16, then 4, 12, 20, then 2, 6, 10
    // and so on, then the odd ones. The reader has to put them back; "None" is the plain order for
    // comparison.
    for (const char* interlace : {"None", "GIF"}) {
        const QString gif = dir.filePath(QString("rows-%1.gif").arg(interlace));
        const ToolResult made = RunTool("/usr/bin/convert", {png, "-interlace", interlace, gif});
        ASSERT_TRUE(made.Ok()) << made.Err.toStdString();
        std::unique_ptr<TRG> back = ReadPictureFile(gif);
        ASSERT_EQ(back->Height(), 21);
        for (int y = 0; y < 21; ++y)
            ASSERT_EQ(back->GetPixelColor(2, y), rows->GetPixelColor(2, y)) << interlace << " row " << y;
    }
}

TEST(PictureFiles, AGifPaletteEntryOfTwoColoursIsTheirMeanRoundedToEven)
{
    // 256 reds and one transparent pixel leave 255 entries: the two brightest reds
    // share one, 254.5, a tie.
    TRG reds;
    reds.Allocate(257, 1, rgkRGB);
    for (int x = 0; x < 256; ++x) {
        reds.SetPixelColor(x, 0, TColor(x) | (TColor(77) << 8) | (TColor(200) << 16));
        reds.SetAlpha(x, 0, 255);
    }
    reds.SetAlpha(256, 0, 0);
    std::unique_ptr<TRG> back = DecodeGif(EncodeGif(reds), "reds.gif");
    ASSERT_EQ(back->Width(), 257);
    // Rounding 254.5 up would give 255; to the even neighbour it is 254, and both pixels must get
    // it.
    const TColor shared = 254 | (TColor(77) << 8) | (TColor(200) << 16);
    EXPECT_EQ(back->GetPixelColor(254, 0), shared);
    EXPECT_EQ(back->GetPixelColor(255, 0), shared);
    // The next red keeps its own value, so the merge did not spread beyond the one pair.
    EXPECT_EQ(back->GetPixelColor(253, 0), TColor(253) | (TColor(77) << 8) | (TColor(200) << 16));
    EXPECT_EQ(back->GetAlpha(256, 0), 0);
}
