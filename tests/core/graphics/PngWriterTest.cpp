// The PNG writer's default path (rows filtered and deflated in pieces on every core,
// joined into one zlib stream) read back by independent decoders: every pixel of RGB,
// RGBA and grey pictures that span several pieces, with odd widths.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>

#include "core/graphics/PngCodec.h"
#include "core/graphics/RasterImage.h"
#include "tests/support/ExternalTools.h"

namespace {

// The standard output of a decoder, as bytes.
QByteArray Decoded(const QStringList& args)
{
    QProcess p;
    p.start(FindTool("pngtopnm"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

void Pattern(TRG& r, int32_t w, int32_t h, int32_t kind, bool alpha)
{
    r.Allocate(w, h, kind);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Smooth areas, edges and noise, so that every row filter is chosen somewhere.
            const int32_t v = (x * 7 + y * 3) % 256;
            const int32_t n = (x * 2654435761u + y * 40503u) >> 24 & 0xFF;
            const int32_t red = y < h / 3 ? v : y < 2 * h / 3 ? n : (x / 9) * 20 % 256;
            if (kind == rgkGrey8)
                r.SetPixel8(x, y, red);
            else
                r.SetPixelColor(x, y, RGBRecToColor(MakeRGBRec(red, (v * 3) % 256, (x + n) % 256)));
            if (alpha)
                r.SetAlpha(x, y, (x + y) % 256);
        }
}

} // namespace

TEST(PngWriter, PiecesDecodeExactlyWithIndependentDecoders)
{
    REQUIRE_TOOL("pngtopnm");
    REQUIRE_TOOL("pngcheck");
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        int32_t Kind;
        bool Alpha;
    } cases[] = {{"rgb", rgkRGB, false}, {"rgba", rgkRGB, true}, {"grey", rgkGrey8, false}};
    for (const TCase& c : cases) {
        TRG r;
        Pattern(r, 301, 203, c.Kind, c.Alpha);  // four pieces of 64 rows, the last short
        const QByteArray png = EncodePng(r, 6);
        const QString file = dir.filePath(QString(c.Name) + ".png");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
        f.close();
        const ToolResult check = RunTool("pngcheck", {file});
        EXPECT_TRUE(check.Ok()) << c.Name << ": " << check.Out.toStdString();
        // pngtopnm writes the colours (P6 or P5), with -alpha the alpha plane (P5).
        const QByteArray bytes = Decoded({file});
        ASSERT_FALSE(bytes.isEmpty()) << c.Name;
        const qsizetype header = bytes.indexOf("255\n") + 4;
        const int32_t channels = c.Kind == rgkGrey8 ? 1 : 3;
        ASSERT_EQ(bytes.size() - header, qsizetype(301) * 203 * channels) << c.Name;
        int32_t wrong = 0;
        for (int32_t y = 0; y < 203; ++y)
            for (int32_t x = 0; x < 301; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + header) +
                                (size_t(y) * 301 + size_t(x)) * size_t(channels);
                if (c.Kind == rgkGrey8)
                    wrong += p[0] != r.GetPixel8(x, y);
                else
                    wrong += RGBRecToColor(MakeRGBRec(p[0], p[1], p[2])) != r.GetPixelColor(x, y);
            }
        EXPECT_EQ(wrong, 0) << c.Name;
        if (c.Alpha) {
            const QByteArray ab = Decoded({"-alpha", file});
            ASSERT_FALSE(ab.isEmpty());
            const qsizetype ah = ab.indexOf("255\n") + 4;
            int32_t wrongAlpha = 0;
            for (int32_t y = 0; y < 203; ++y)
                for (int32_t x = 0; x < 301; ++x)
                    wrongAlpha += uint8_t(ab[ah + qsizetype(y) * 301 + x]) != r.GetAlpha(x, y);
            EXPECT_EQ(wrongAlpha, 0);
        }
    }
}

// The writer's bytes are fixed: the same picture gives the same file, byte for byte,
// however its rows are converted, filtered and shared out among the threads. The
// digests were taken from the writer that converted the whole picture first and
// filtered every row on one thread per piece.
TEST(PngWriter, BytesStayTheSame)
{
    struct TCase {
        const char* Name;
        int32_t Kind;
        bool Alpha;
        int32_t Width;
        int32_t Level;
        const char* Digest;
    } cases[] = {
        {"rgb", rgkRGB, false, 301, 6, "b7f0398fe833def726dc972189f1083a129228ab72a3301373a536e33d5808ff"},
        {"rgba", rgkRGB, true, 301, 6, "3983d68d9216b71242ff302cff82eab6e978e10c23113409251bd50760d09790"},
        {"grey", rgkGrey8, false, 301, 6, "a850853e5f7813ac90d49e8877e747ebee741c68b26d7aeecc2223141bc97e14"},
        {"rgb level 1", rgkRGB, false, 301, 1, "16e8b2332e8e5ef4ad2c9c56fccce09f11271b0bbd0391cb6adffefd45734fa3"},
        {"one column", rgkRGB, true, 1, 6, "c640e0e38afa635fef1d9dde073f44f3b5366252d1cdc8ed5c647f323cbce581"},
        {"two columns", rgkGrey8, false, 2, 3, "7de7c12e066139abafe1d91017946afc6f331a1509de1b4dee8502e2d0e4ece8"},
    };
    for (const TCase& c : cases) {
        TRG r;
        Pattern(r, c.Width, 203, c.Kind, c.Alpha);
        const QByteArray png = EncodePng(r, c.Level);
        EXPECT_EQ(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString(), c.Digest)
            << c.Name;
    }
}
