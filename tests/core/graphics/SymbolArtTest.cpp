/*
 * Puts symbol styles through their defaults, width, comparison, copying, release and file form,
 * and checks the stream form of the metafiles they can own. Tests mostly take a style from
 * DefaultSymbol or PictureSymbol, change a few fields and look at the outcome. A style is a
 * 128-byte record in Rec plus owned pictures in Pictures. A picture counts where the flag in the
 * one and the pointer in the other are both set, so several tests break that pair on purpose. The
 * file tests also read raw bytes, which pins the stored layout as well as the round trip.
 */
#include "core/graphics/SymbolArt.h"

#include "core/graphics/RasterImage.h"
#include "RasterFixtures.h"
#include "platform/BinaryStream.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// InitSymbolArt does not write the two picture flags, so here they keep what the construction of
// TSymbolArt gave them.
TSymbolArt DefaultSymbol()
{
    TSymbolArt art;
    InitSymbolArt(art.Rec);
    return art;
}

// The length comes from strlen, so the text must hold no zero byte, and its terminator is not
// stored.
std::unique_ptr<TMetafile> Svg(const char* text)
{
    auto mf = std::make_unique<TMetafile>();
    SetMetafileBytes(*mf, std::vector<uint8_t>(text, text + std::strlen(text)));
    return mf;
}

// Sets each picture together with its flag. Every call builds new picture objects, so two results
// share nothing and can only be equal by content.
TSymbolArt PictureSymbol()
{
    TSymbolArt art = DefaultSymbol();
    art.Rec.Kind = SymbolKindPicture;
    art.Pictures.Raster = MakeFilled(4, 3, clRed);
    art.Rec.HasRaster = 1;
    art.Pictures.Metafile = Svg("<svg width='2' height='2'/>");
    art.Rec.HasMetafile = 1;
    return art;
}

} // namespace

TEST(SymbolArt, DefaultsAndWidth)
{
    TSymbolArt art;
    // Fills the record with a value that is no default, so a field the initialiser skips shows up
    // as 0xAB.
    std::memset(&art.Rec, 0xAB, sizeof art.Rec);
    InitSymbolArt(art.Rec);
    const TSymbolArtRec& r = art.Rec;
    EXPECT_EQ(r.Kind, SymbolKindCircle);
    EXPECT_EQ(r.Name.length, 0);
    EXPECT_EQ(r.Size, 12);
    EXPECT_EQ(r.Color, clRed);
    EXPECT_EQ(r.FrameSize, 2);
    EXPECT_EQ(r.FrameColor, clBlack);
    EXPECT_EQ(r.BorderSize, 0);
    EXPECT_EQ(r.BorderColor, clBlack);
    EXPECT_EQ(r.ShadowDistance, 0);
    EXPECT_EQ(r.ShadowOpacity, 50);
    EXPECT_EQ(r.PixelAspect, 1.0);
    EXPECT_EQ(r.HasRaster, 0xAB);   // the picture flags are not the defaults' business
    EXPECT_EQ(r.HasMetafile, 0xAB);
    EXPECT_EQ(SymbolArtWidth(r), 12);
    // Unlike InitSymbolArt, the reset clears the picture flags too. It frees nothing here, as this
    // style has no pictures.
    ResetSymbolArt(art.Rec);
    EXPECT_EQ(art.Rec.HasRaster, 0);
    EXPECT_EQ(art.Rec.HasMetafile, 0);
}

TEST(SymbolArt, WidthScalesByTheAspectWithTiesToEven)
{
    struct Case {
        uint8_t kind;
        double aspect;
        int32_t width;
    };
    // With the fields set below, a circle is 12 + 3 + 2 = 17 wide before scaling and a ball 12 + 3
    // = 15. Both 8.5 and 7.5 become 8, which rounding halves up would not give for the circle.
    const Case cases[] = {
        {SymbolKindCircle, 2.0, 8},   // 17 / 2 = 8.5
        {SymbolKindBall, 2.0, 8},     // 15 / 2 = 7.5: the ball has no border
        {SymbolKindCircle, 0.5, 34},
        {SymbolKindCircle, 0.0, 17},  // 0 counts as 1
        {SymbolKindCircle, 1.0, 17},
    };
    for (const Case& c : cases) {
        TSymbolArtRec r{};
        InitSymbolArt(r);
        r.Kind = c.kind;
        r.ShadowDistance = 3;
        r.BorderSize = 2;
        r.FrameSize = 40;   // not part of the width
        r.PixelAspect = c.aspect;
        EXPECT_EQ(SymbolArtWidth(r), c.width) << int(c.kind) << " " << c.aspect;
    }
    // 2.5 goes down to 2 and 3.5 goes up to 4, so neither cutting off nor rounding halves up would
    // pass both lines.
    EXPECT_EQ(ScaleByAspect(5, 2.0), 2);
    EXPECT_EQ(ScaleByAspect(7, 2.0), 4);
}

TEST(SymbolArt, KindFromListIndex)
{
    // The indexes 0 to 6 are the kind values themselves. One past the end and a negative index
    // both fall back to 0.
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(ToSymbolKind(i), i);
    EXPECT_EQ(ToSymbolKind(7), 0);
    EXPECT_EQ(ToSymbolKind(-3), 0);
}

TEST(SymbolArt, SameLookByKind)
{
    TSymbolArt a = DefaultSymbol();
    TSymbolArt b = DefaultSymbol();
    b.Rec.Name.set("Lyon");
    EXPECT_TRUE(SameSymbolArt(a, b));   // the name never counts

    a.Rec.Kind = b.Rec.Kind = SymbolKindBall;
    b.Rec.FrameSize = 9;
    EXPECT_TRUE(SameSymbolArt(a, b));    // a ball has no frame
    b.Rec.BorderColor = 7;
    EXPECT_FALSE(SameSymbolArt(a, b));   // but its border is drawn
    // Each field is put back before the next one changes, so every expected difference has a
    // single cause.
    b.Rec.BorderColor = a.Rec.BorderColor;
    // The border adds nothing to a ball's width, yet its size still takes part in the comparison.
    b.Rec.BorderSize = a.Rec.BorderSize + 5;
    EXPECT_FALSE(SameSymbolArt(a, b));
    b.Rec.BorderSize = a.Rec.BorderSize;
    b.Rec.Color = 1;
    EXPECT_FALSE(SameSymbolArt(a, b));

    a = DefaultSymbol();
    b = DefaultSymbol();
    b.Rec.FrameSize = 3;
    EXPECT_FALSE(SameSymbolArt(a, b));
    b = DefaultSymbol();
    b.Rec.PixelAspect = 2;
    EXPECT_FALSE(SameSymbolArt(a, b));

    // Copying the whole record first removes the other differences, so the two results below
    // depend on the kind alone. Such symbols do not even match a style with equal fields.
    a.Rec = b.Rec;
    a.Rec.Kind = b.Rec.Kind = SymbolKindPicture;
    EXPECT_FALSE(SameSymbolArt(a, b));   // picture symbols without pictures
    a.Rec.Kind = b.Rec.Kind = 9;
    EXPECT_FALSE(SameSymbolArt(a, b));   // unknown kind
}

// Picture symbols are the same as soon as one of their two pictures agrees. The steps go through
// the combinations: only the raster differs, then both differ, then only the metafile differs.
TEST(SymbolArt, PictureSymbolsCompareTheirPictures)
{
    TSymbolArt a = PictureSymbol();
    TSymbolArt b = PictureSymbol();
    EXPECT_TRUE(SameSymbolArt(a, b));
    b.Pictures.Raster->Fill(clWhite);
    EXPECT_TRUE(SameSymbolArt(a, b));     // the metafiles still agree
    b.Pictures.Metafile = Svg("<svg width='3' height='2'/>");
    EXPECT_FALSE(SameSymbolArt(a, b));
    b.Pictures.Raster->Fill(clRed);
    EXPECT_TRUE(SameSymbolArt(a, b));
    // A flag without a picture, or a picture without its flag, is no picture.
    b.Rec.HasRaster = 0;
    // The metafiles still differ at this point (width 3 against 2), so the raster was the only
    // match and losing its flag decides the result.
    EXPECT_FALSE(SameSymbolArt(a, b));
    b.Rec.HasRaster = 1;
    b.Pictures.Raster.reset();
    EXPECT_FALSE(SameSymbolArt(a, b));
}

TEST(SymbolArt, AssignMakesOwnCopiesOfThePictures)
{
    const TSymbolArt src = PictureSymbol();
    TSymbolArt dst = DefaultSymbol();
    // Clears the destination, so that equal bytes afterwards must have come from the assignment.
    std::memset(&dst.Rec, 0, sizeof dst.Rec);
    AssignSymbolArt(dst, src);
    EXPECT_EQ(dst.Rec.Kind, SymbolKindPicture);
    // Leaves out the first 16 bytes and compares the other 112, up to the end of the 128-byte
    // record.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&dst.Rec) + 16, reinterpret_cast<const char*>(&src.Rec) + 16, 112), 0);
    EXPECT_EQ(dst.Rec.HasRaster, 1);
    EXPECT_EQ(dst.Rec.HasMetafile, 1);
    EXPECT_EQ(dst.Rec.RasterRef, 0u);
    // Stops the test if a copy is missing, because a null pointer would also pass the two checks
    // for different addresses.
    ASSERT_TRUE(dst.Pictures.Raster && dst.Pictures.Metafile);
    EXPECT_NE(dst.Pictures.Raster.get(), src.Pictures.Raster.get());
    EXPECT_NE(dst.Pictures.Metafile.get(), src.Pictures.Metafile.get());
    EXPECT_TRUE(SameSymbolArt(dst, src));

    // An existing picture object is reused, not replaced.
    const TRG* kept = dst.Pictures.Raster.get();
    AssignSymbolArt(dst, src);
    EXPECT_EQ(dst.Pictures.Raster.get(), kept);

    // From a style without pictures: the destination's pictures go.
    AssignSymbolArt(dst, DefaultSymbol());
    EXPECT_EQ(dst.Rec.HasRaster, 0);
    EXPECT_EQ(dst.Rec.HasMetafile, 0);
    EXPECT_FALSE(dst.Pictures.Raster);
    EXPECT_FALSE(dst.Pictures.Metafile);

    // Assigning a style to itself must not release the destination's pictures before copying,
    // since they are the source as well.
    TSymbolArt self = PictureSymbol();
    AssignSymbolArt(self, self);
    EXPECT_TRUE(self.Pictures.Raster && self.Rec.HasRaster);
}

TEST(SymbolArt, CopiesOfAStyleAreDeep)
{
    TSymbolArt a = PictureSymbol();
    TSymbolArt b = a;
    EXPECT_NE(a.Pictures.Raster.get(), b.Pictures.Raster.get());
    // Writing to one raster after the copy shows that the pixels are separate too, which different
    // object addresses alone do not prove.
    a.Pictures.Raster->Fill(clWhite);
    EXPECT_EQ(b.Pictures.Raster->GetPixelColor(0, 0), clRed);
}

TEST(SymbolArt, FreeAndDropUnused)
{
    TSymbolArt art = PictureSymbol();
    DropUnusedSymbolPictures(art);
    EXPECT_TRUE(art.Pictures.Raster);   // a picture symbol keeps them
    // A star draws no picture, so changing the kind is what makes both pictures unused.
    art.Rec.Kind = SymbolKindStar;
    DropUnusedSymbolPictures(art);
    EXPECT_FALSE(art.Pictures.Raster);
    EXPECT_FALSE(art.Pictures.Metafile);
    EXPECT_EQ(art.Rec.HasRaster, 0);

    TSymbolArt detached = PictureSymbol();
    // Detaching clears the flags in the record and leaves the objects with their owner.
    // FreeSymbolArt afterwards has to go by the pointers, because the flags are already 0.
    DetachSymbolArtPictures(detached.Rec);
    EXPECT_EQ(detached.Rec.HasRaster, 0);
    EXPECT_TRUE(detached.Pictures.Raster);   // nothing freed
    FreeSymbolArt(detached);
    EXPECT_FALSE(detached.Pictures.Raster);
}

TEST(SymbolArt, MemorySizeCountsThePictures)
{
    EXPECT_EQ(SymbolArtMemorySize(DefaultSymbol()), 128);
    const TSymbolArt art = PictureSymbol();
    const int64_t svg = static_cast<int64_t>(std::strlen("<svg width='2' height='2'/>"));
    // The record's 128 bytes, 4 x 3 pixels of 3 bytes, the 27 bytes of SVG text, and 10000 on top
    // for each picture: 128 + 36 + 10000 + 27 + 10000 = 20191.
    EXPECT_EQ(SymbolArtMemorySize(art), 128 + 4 * 3 * 3 + 10000 + svg + 10000);

}

TEST(Metafile, StreamFormAndDamagedLengths)
{
    TMetafile mf;
    SetMetafileBytes(mf, {'<', 's', 'v', 'g', '/', '>'});
    EXPECT_EQ(mf.Format, TMetafileFormat::Svg);
    BinaryStream out;
    WriteMetafileToStream(out, mf);
    // The bytes follow a four-byte length, lowest byte first: 4 + 6 = 10. The size is passed
    // explicitly because the zeros in the length would end a plain C string.
    EXPECT_EQ(out.Data(), QByteArray("\x06\x00\x00\x00<svg/>", 10));
    BinaryStream in(out.Data());
    TMetafile read;
    ReadMetafileFromStream(in, read);
    EXPECT_TRUE(SameMetafile(read, mf));
    EXPECT_EQ(MetafileSize(read), 6);

    // In turn: a length of 7 before only 6 bytes, the largest signed 32-bit length with no data,
    // -2 when read as signed, and a length field cut in half.
    for (const QByteArray& bad : {QByteArray("\x07\x00\x00\x00<svg/>", 10), QByteArray("\xFF\xFF\xFF\x7F", 4),
                                  QByteArray("\xFE\xFF\xFF\xFF", 4), QByteArray("\x01\x00", 2)}) {
        BinaryStream s(bad, "Symbol.OSY");
        // Starts as a filled metafile, so a reader that changed its target before the data proved
        // complete would be noticed.
        TMetafile untouched = mf;
        EXPECT_THROW(ReadMetafileFromStream(s, untouched), StreamError);
        EXPECT_TRUE(SameMetafile(untouched, mf));
    }
}

TEST(Metafile, EnhancedMetafileSizeFromItsHeader)
{
    std::vector<uint8_t> emf(88, 0);
    // Copies the value in byte by byte, since the buffer is a byte array and not an array of
    // integers.
    auto put = [&](size_t at, int32_t v) { std::memcpy(&emf[at], &v, 4); };
    put(0, 1);       // header record
    put(4, 88);
    put(8, 10);      // bounds: left, top, right, bottom (inclusive)
    put(12, 20);
    put(16, 109);
    put(20, 69);
    std::memcpy(&emf[40], " EMF", 4);
    TMetafile mf;
    SetMetafileBytes(mf, emf);
    EXPECT_EQ(mf.Format, TMetafileFormat::Emf);
    // The bounds include their last pixel, hence the added 1: 109 - 10 + 1 = 100 wide and 69 - 20
    // + 1 = 50 high.
    EXPECT_EQ(mf.Width, 100);
    EXPECT_EQ(mf.Height, 50);

    // Reuses the same object, so the width of 100 from the previous bytes has to be cleared when
    // the format is not recognised.
    SetMetafileBytes(mf, {1, 2, 3});
    EXPECT_EQ(mf.Format, TMetafileFormat::Unknown);
    EXPECT_EQ(mf.Width, 0);
}

namespace {

// The string keeps zero bytes, so its size is the file size. A file that cannot be opened gives an
// empty string.
std::string FileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

} // namespace

TEST(SymbolArtFile, AShapeSymbolIsItsRecordAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Circle.OSY");
    TSymbolArt art = DefaultSymbol();
    art.Rec.Name.set("Kreis");
    art.Rec.RasterRef = 0xDEADBEEF;   // in-memory slots are never stored
    art.Rec.HasMetafile = 1;          // a flag without a picture is no picture
    SaveSymbolArtFile(path.toStdString(), art);
    const std::string bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 128u);
    // Copies the raw bytes into a record without the loader, so the checks on what was stored do
    // not rely on it.
    TSymbolArtRec stored;
    std::memcpy(&stored, bytes.data(), 128);
    EXPECT_EQ(stored.RasterRef, 0u);
    EXPECT_EQ(stored.HasMetafile, 0);
    EXPECT_EQ(stored.Name.str(), "Kreis");

    // Loads over a style that owns both pictures, so the test sees them being removed.
    TSymbolArt loaded = PictureSymbol();
    ASSERT_TRUE(LoadSymbolArtFile(path.toStdString(), loaded));
    EXPECT_EQ(std::memcmp(&loaded.Rec, &stored, 128), 0);
    EXPECT_FALSE(loaded.Pictures.Raster);   // pictures the file does not announce are gone
    EXPECT_FALSE(loaded.Pictures.Metafile);
}

TEST(SymbolArtFile, RasterThenMetafileRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Picture.OSY");
    TSymbolArt art = PictureSymbol();
    // One black pixel in the red raster makes its position matter. A uniform raster would still
    // match with its rows or columns swapped.
    art.Pictures.Raster->SetPixelColor(1, 2, clBlack);
    SaveSymbolArtFile(path.toStdString(), art);
    const std::string bytes = FileBytes(path);
    // Makes sure that the substr call at offset 128 lies inside the file; past the end it would
    // throw.
    ASSERT_GT(bytes.size(), 140u);
    // The raster comes directly after the record, behind a five-byte mark that includes a zero,
    // and the metafile's bytes end the file.
    EXPECT_EQ(bytes.substr(128, 5), std::string("TIFF\0", 5));
    const std::string svg = "<svg width='2' height='2'/>";
    EXPECT_EQ(bytes.substr(bytes.size() - svg.size()), svg);

    TSymbolArt loaded = DefaultSymbol();
    ASSERT_TRUE(LoadSymbolArtFile(path.toStdString(), loaded));
    EXPECT_TRUE(loaded.Pictures.Raster && loaded.Pictures.Metafile);
    EXPECT_TRUE(SameRG(*loaded.Pictures.Raster, *art.Pictures.Raster));
    EXPECT_TRUE(SameMetafile(*loaded.Pictures.Metafile, *art.Pictures.Metafile));
    EXPECT_TRUE(SameSymbolArt(loaded, art));
}

TEST(SymbolArtFile, SavedAgainAfterLoadingTheBytesAreTheSame)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("First.OSY");
    const QString second = dir.filePath("Second.OSY");
    TSymbolArt art = PictureSymbol();
    art.Rec.Name.set("Gipfel");
    art.Rec.ShadowDistance = 3;
    // 1.37 has no exact binary form, so a detour through a shorter number type or rounded text
    // would change the stored bytes.
    art.Rec.PixelAspect = 1.37;
    SaveSymbolArtFile(first.toStdString(), art);
    TSymbolArt loaded = DefaultSymbol();
    ASSERT_TRUE(LoadSymbolArtFile(first.toStdString(), loaded));
    SaveSymbolArtFile(second.toStdString(), loaded);
    EXPECT_EQ(FileBytes(first), FileBytes(second));
}

TEST(SymbolArtFile, DamagedOrMissingFilesLeaveTheStyleAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Picture.OSY");
    SaveSymbolArtFile(path.toStdString(), PictureSymbol());
    const std::string whole = FileBytes(path);

    const TSymbolArt before = DefaultSymbol();
    // All three cuts leave the 128-byte record whole and damage what follows; the last takes 3
    // bytes off the metafile. The loader therefore must not hand over the record before the
    // pictures have been read.
    for (size_t cut : {size_t(130), size_t(200), whole.size() - 3}) {
        const QString damaged = dir.filePath(QString("Cut%1.OSY").arg(cut));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.data(), static_cast<qint64>(cut));
        // Closing writes out buffered bytes, so the loader sees the file at its full cut length.
        f.close();
        TSymbolArt art = DefaultSymbol();
        EXPECT_FALSE(LoadSymbolArtFile(damaged.toStdString(), art)) << cut;
        EXPECT_EQ(std::memcmp(&art.Rec, &before.Rec, 128), 0) << cut;
    }
    TSymbolArt art = DefaultSymbol();
    EXPECT_FALSE(LoadSymbolArtFile(dir.filePath("Missing.OSY").toStdString(), art));
    // A pipe (no writer will ever come) or a folder is no style file; neither hangs.
    const std::string pipe = dir.filePath("Pipe.OSY").toStdString();
    // An ordinary blocking open for reading waits on a pipe until a writer appears, so a loader
    // that simply opened the path would stop the test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(LoadSymbolArtFile(pipe, art));
    EXPECT_FALSE(LoadSymbolArtFile(dir.path().toStdString(), art));
    EXPECT_EQ(std::memcmp(&art.Rec, &before.Rec, 128), 0);

    // A file shorter than the record fills its beginning and is no error.
    const QString shortFile = dir.filePath("Short.OSY");
    QFile f(shortFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The single byte lands in Kind, the first byte of the record, where 4 means the star. The
    // rest of the style keeps its earlier values, such as the size of 12.
    f.write("\x04", 1);
    f.close();
    ASSERT_TRUE(LoadSymbolArtFile(shortFile.toStdString(), art));
    EXPECT_EQ(art.Rec.Kind, SymbolKindStar);
    EXPECT_EQ(art.Rec.Size, 12);
}
