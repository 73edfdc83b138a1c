/*
 * Loads small picture files through LoadPictureFile and checks which of two owners, a raster or a
 * metafile, holds the result. The files are written into a temporary folder first, from fixture
 * bytes, literals or Qt's own writer. The same pair of owners is passed to successive loads, so
 * each test also shows what happens to the picture held before: a successful load fills one owner
 * and clears the other, a failed one leaves both untouched.
 */
#include "core/graphics/PictureLoader.h"

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "MetafileFixtures.h"
#include "RasterFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The QFile goes out of scope on return, which flushes and closes it, so the caller can load the
// returned path at once.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The length is passed explicitly because the data holds zero bytes, at which a plain C string
// would end.
QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

} // namespace

TEST(PictureLoaderTest, MetafileReplacesARaster)
{
    QTemporaryDir dir;
    const QString emf = WriteFile(dir, "shape.emf", Bytes(EmfBytes(20, 10, 0, 0, 10, 10, 0x00FF00)));
    // Starts with a raster in place, so that the load has something to clear.
    std::unique_ptr<TRG> raster = MakeFilled(2, 2, clRed);
    std::unique_ptr<TMetafile> metafile;
    std::string error;
    ASSERT_TRUE(LoadPictureFile(emf, raster, metafile, &error)) << error;
    EXPECT_FALSE(raster);
    ASSERT_TRUE(metafile);
    EXPECT_EQ(metafile->Format, TMetafileFormat::Emf);

    // And a raster replaces the metafile; a PNG's partial alpha stays straight.
    auto picture = MakeFilled(3, 2, Rgb(200, 100, 50));
    // With alpha multiplied in, this pixel would come back as about (100, 50, 25) instead of (200,
    // 100, 50).
    picture->SetAlpha(1, 1, 128);
    const QString png = dir.filePath("p.png");
    SavePictureFile(*picture, png);
    ASSERT_TRUE(LoadPictureFile(png, raster, metafile, &error)) << error;
    EXPECT_FALSE(metafile);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->GetAlpha(1, 1), 128);
    EXPECT_EQ(raster->GetPixelColor(1, 1), Rgb(200, 100, 50));
}

TEST(PictureLoaderTest, SvgAndQtOnlyRastersLoad)
{
    QTemporaryDir dir;
    std::unique_ptr<TRG> raster;
    std::unique_ptr<TMetafile> metafile;
    const QString svg = WriteFile(dir, "a.svg", "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' "
                                                "width='30' height='20'><rect width='30' height='20'/></svg>");
    ASSERT_TRUE(LoadPictureFile(svg, raster, metafile));
    ASSERT_TRUE(metafile);
    EXPECT_EQ(metafile->Width, 30);
    EXPECT_EQ(metafile->Height, 20);
    // A portable pixmap (read by Qt): "P3", 2 x 1, red and blue.
    const QString ppm = WriteFile(dir, "a.ppm", "P3\n2 1\n255\n255 0 0  0 0 255\n");
    ASSERT_TRUE(LoadPictureFile(ppm, raster, metafile));
    ASSERT_TRUE(raster);
    EXPECT_FALSE(metafile);
    EXPECT_EQ(raster->GetPixelColor(0, 0), clRed);
    EXPECT_EQ(raster->GetPixelColor(1, 0), Rgb(0, 0, 255));
    // A Windows icon written by Qt's own writer.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 255, 0, 255));
    icon.setPixel(3, 4, qRgba(255, 0, 0, 0));
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    ASSERT_TRUE(QImageWriter(&buffer, "ico").write(icon));
    ASSERT_TRUE(LoadPictureFile(WriteFile(dir, "a.ico", ico), raster, metafile));
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->Width(), 16);
    EXPECT_EQ(raster->GetPixelColor(0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(raster->GetAlpha(3, 4), 0);
}

TEST(PictureLoaderTest, FailuresLeaveTheStyleAsItWas)
{
    QTemporaryDir dir;
    std::unique_ptr<TRG> raster = MakeFilled(2, 2, clRed);
    std::unique_ptr<TMetafile> metafile;
    // Comparing the address shows that the old object itself survives, not just an equal picture.
    TRG* const before = raster.get();
    // Explicit lengths keep the embedded zeros. The PNG case is its 8-byte signature, the 4-byte
    // chunk length and the name IHDR, 16 bytes in all, with no header data after them.
    struct Case { const char* name; QByteArray bytes; } cases[] = {
        {"text.txt", "just some text, no picture"},
        {"wmf.wmf", QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\0\0", 12)},
        {"cut.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"cut.emf", Bytes(EmfBytes(20, 10, 0, 0, 10, 10, 0)).left(60)},
        {"empty.bmp", QByteArray()},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the previous failure cannot satisfy
        // the check below.
        std::string error;
        EXPECT_FALSE(LoadPictureFile(WriteFile(dir, c.name, c.bytes), raster, metafile, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(raster.get(), before) << c.name;
        EXPECT_FALSE(metafile) << c.name;
    }
    std::string error;
    EXPECT_FALSE(LoadPictureFile(dir.filePath("missing.png"), raster, metafile, &error));
    EXPECT_FALSE(LoadPictureFile(dir.path(), raster, metafile, &error));   // a folder
    EXPECT_EQ(raster.get(), before);
}
