/*
 * Checks the text style record from its defaults to its use on a canvas. The storage tests fill
 * every byte, padding included, with a known pattern, send the record through a file or stream and
 * compare raw memory, so a lost, shifted or cleared byte shows. The other tests set named fields
 * and check how two styles compare, how the font name follows the pixel aspect, and what font a
 * canvas ends up with. Some results depend on the machine: a missing font or a file system without
 * sparse files changes the expectation or skips the rest of a test.
 */
#include "core/graphics/TextArt.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/FontInstalled.h"
#include "core/graphics/FontSubstitution.h"

#include "platform/BinaryStream.h"

#include <QFont>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// Fills the whole record, padding included, through a byte pointer. Byte 0 is 11, byte 1 is 48,
// byte 7 is 270, which wraps to 14. As 37 is odd, no value repeats within 256 bytes, so data
// shifted by a few bytes cannot match by chance. The fields hold nonsense, so use the result for
// byte comparison or overwrite it first.
TTextArtRec Patterned()
{
    TTextArtRec rec;
    auto* bytes = reinterpret_cast<unsigned char*>(&rec);
    for (size_t i = 0; i < sizeof rec; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    return rec;
}

// A file that cannot be opened yields an empty string, not an error, so callers check the size
// before looking at the bytes. Binary mode keeps the content free of line-end translation.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TextArt, InitWritesEveryDefaultAndKeepsTheText)
{
    // Starting from the pattern rather than zeros exposes a field that InitTextArt leaves out,
    // even one whose default is 0.
    TTextArtRec rec = Patterned();
    rec.Text.set("Bremen");
    // Taken after the text is set and before the defaults are written, as the reference for the
    // padding checks at the end.
    const TTextArtRec before = rec;
    InitTextArt(rec);
    EXPECT_EQ(rec.Text.str(), "Bremen");
    EXPECT_EQ(rec.Kind, TextKindOutlined);
    EXPECT_EQ(rec.Font.Name.str(), "Arial");
    EXPECT_EQ(rec.Font.Size, 12);
    EXPECT_EQ(rec.Font.Style, 0);
    EXPECT_EQ(rec.Font.Color, 0xFFFFFF);
    EXPECT_EQ(rec.Font.Antialias, 1);
    EXPECT_EQ(rec.Font.Alignment, 0);
    EXPECT_EQ(rec.Font.PixelAspect, 1.0);
    EXPECT_EQ(rec.OutlineSize, 1);
    EXPECT_EQ(rec.OutlineColor, 0);
    EXPECT_EQ(rec.FrameColor, 0xFFFFFF);
    EXPECT_EQ(rec.FrameShape, 0);
    EXPECT_EQ(rec.FrameSize, 1);
    EXPECT_EQ(rec.FrameDistance, 0);
    EXPECT_EQ(rec.FillColor, 0);
    EXPECT_EQ(rec.FillOpacity, 100);
    EXPECT_EQ(rec.FrameBorderSize, 0);
    EXPECT_EQ(rec.FrameBorderColor, 0);
    EXPECT_EQ(rec.Altitude3D, 2);
    EXPECT_EQ(rec.BorderSize3D, 1);
    EXPECT_EQ(rec.BorderColor3D, 0);
    EXPECT_EQ(rec.ShadowType3D, 1);
    EXPECT_EQ(rec.ShadowOpacity3D, 50);
    // Padding is left as it was.
    EXPECT_EQ(std::memcmp(rec.Pad257, before.Pad257, sizeof rec.Pad257), 0);
    EXPECT_EQ(std::memcmp(rec.Pad604, before.Pad604, sizeof rec.Pad604), 0);
    EXPECT_EQ(std::memcmp(rec.Font.Pad261, before.Font.Pad261, sizeof rec.Font.Pad261), 0);
}

TEST(TextArt, SameLookIgnoresTheTextAndTheFieldsOfOtherKinds)
{
    TTextArtRec a{};
    InitTextArt(a);
    a.Text.set("Paris");
    TTextArtRec b = a;
    b.Text.set("Rome");
    EXPECT_TRUE(SameTextArt(a, b));

    b.FrameColor = 0x123456;     // outlined: frame fields do not count
    b.Altitude3D = 9;
    EXPECT_TRUE(SameTextArt(a, b));
    // Both records change kind together, so the kind itself is no difference. Framed then sees the
    // FrameColor changed above, and 3D sees Altitude3D, 9 against 2.
    a.Kind = b.Kind = TextKindFramed;
    EXPECT_FALSE(SameTextArt(a, b));
    a.Kind = b.Kind = TextKind3D;
    EXPECT_FALSE(SameTextArt(a, b));
    a.Kind = b.Kind = TextKindPlain;
    // OutlineSize is now 4 against the default 1, which a plain text must ignore.
    b.OutlineSize = 4;
    EXPECT_TRUE(SameTextArt(a, b));
    a.Kind = b.Kind = 7;          // an unknown kind compares only the common fields
    EXPECT_TRUE(SameTextArt(a, b));

    struct Change {
        const char* what;
        void (*apply)(TTextArtRec&);
    };
    // Each entry changes one field that counts for every kind. The font name is compared with
    // case, and the pixel aspect without tolerance: 1.0000001 already differs from 1.0.
    const Change changes[] = {
        {"font name case", [](TTextArtRec& r) { r.Font.Name.set("arial"); }},
        {"size", [](TTextArtRec& r) { r.Font.Size = 13; }},
        {"style", [](TTextArtRec& r) { r.Font.Style = TextStyleItalic; }},
        {"alignment", [](TTextArtRec& r) { r.Font.Alignment = 2; }},
        {"colour", [](TTextArtRec& r) { r.Font.Color = 1; }},
        {"antialiasing", [](TTextArtRec& r) { r.Font.Antialias = 0; }},
        {"pixel aspect", [](TTextArtRec& r) { r.Font.PixelAspect = 1.0000001; }},
        {"kind", [](TTextArtRec& r) { r.Kind = TextKindPlain; }},
    };
    TTextArtRec base{};
    InitTextArt(base);
    for (const Change& c : changes) {
        // A fresh copy for each change, so that an ignored field cannot hide behind a difference
        // left by an earlier one.
        TTextArtRec other = base;
        c.apply(other);
        EXPECT_FALSE(SameTextArt(base, other)) << c.what;
    }
}

TEST(TextArt, KindFromListIndex)
{
    // The indexes 0 to 3 map to themselves; anything outside, negative ones included, falls back
    // to kind 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 0}, {-1, 0}};
    for (auto [index, kind] : cases)
        EXPECT_EQ(ToTextKind(index), kind) << index;
}

TEST(TextArt, FileHoldsExactlyTheRecordImage)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Label.OTX").toStdString();
    const TTextArtRec rec = Patterned();
    SaveTextArtFile(path, rec);
    const std::string bytes = ReadFile(path);
    // This must stop the test on failure, because the comparison below reads 608 bytes from the
    // string whatever its length. The exact size also shows that the file has neither header nor
    // trailer.
    ASSERT_EQ(bytes.size(), 608u);
    EXPECT_EQ(std::memcmp(bytes.data(), &rec, 608), 0);

    TTextArtRec loaded{};
    ASSERT_TRUE(LoadTextArtFile(path, loaded));
    EXPECT_EQ(std::memcmp(&loaded, &rec, 608), 0);
}

TEST(TextArt, ShortFileFillsTheBeginningAndMissingFileChangesNothing)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Short.OTX").toStdString();
    {
        // The inner block closes the stream, which flushes the ten bytes to disk before the file
        // is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "0123456789";
    }
    TTextArtRec rec = Patterned();
    const TTextArtRec before = rec;
    ASSERT_TRUE(LoadTextArtFile(path, rec));
    EXPECT_EQ(std::memcmp(&rec, "0123456789", 10), 0);
    // Of the 608 bytes the file supplies 10; the remaining 598 must keep what the record held
    // before, not turn to zero.
    EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(&rec) + 10, reinterpret_cast<const char*>(&before) + 10, 598), 0);

    // The first load overwrote ten bytes, so the record is restored before the missing file is
    // tried.
    rec = before;
    EXPECT_FALSE(LoadTextArtFile(dir.filePath("Missing.OTX").toStdString(), rec));
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

TEST(TextArt, AWrongFileOfAnySizeCostsOnlyTheRecord)
{
    QTemporaryDir dir;
    // A huge file (sparse, so it takes no disk) whose start is a style image: only
    // the record is read, the rest is never loaded.
    const std::string big = dir.filePath("Big.OTX").toStdString();
    const TTextArtRec rec = Patterned();
    SaveTextArtFile(big, rec);
    std::error_code ec;
    // Grows the file to 64 GiB. The cast comes before the shift because 64 << 30 does not fit a
    // 32-bit int.
    std::filesystem::resize_file(big, std::uintmax_t(64) << 30, ec);
    // Skipping leaves the test here, so the folder and pipe checks below do not run either.
    if (ec)
        GTEST_SKIP() << "no sparse files here: " << ec.message();
    TTextArtRec loaded{};
    ASSERT_TRUE(LoadTextArtFile(big, loaded));
    EXPECT_EQ(std::memcmp(&loaded, &rec, sizeof rec), 0);

    // A folder or a pipe (no writer will ever come) is no style file; neither hangs.
    TTextArtRec untouched = rec;
    EXPECT_FALSE(LoadTextArtFile(dir.path().toStdString(), untouched));
    const std::string pipe = dir.filePath("Pipe.OTX").toStdString();
    // An ordinary blocking open for reading would wait on this pipe until a writer opens it, so a
    // loader that did so would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(LoadTextArtFile(pipe, untouched));
    EXPECT_EQ(std::memcmp(&untouched, &rec, sizeof rec), 0);
}

TEST(TextArt, SavingIntoAMissingFolderThrowsAndNamesTheFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("no/such/folder/Label.OTX").toStdString();
    // Caught by hand because the message is checked as well. If nothing is thrown, FAIL reports
    // it; an exception of another type is not caught here and fails the test too.
    try {
        SaveTextArtFile(path, Patterned());
        FAIL() << "saving must fail";
    } catch (const StreamError& e) {
        EXPECT_NE(std::string(e.what()).find("Label.OTX"), std::string::npos);
    }
}

TEST(TextArt, StreamReadTakesWhatTheStreamHolds)
{
    BinaryStream out;
    const TTextArtRec rec = Patterned();
    WriteTextArt(out, rec);
    // A marker right behind the record. If ReadTextArt took one byte too many or too few, the
    // final ReadInt32 would not give 42.
    out.WriteInt32(42);
    BinaryStream in(out.Data());
    TTextArtRec read{};
    ReadTextArt(in, read);
    EXPECT_EQ(std::memcmp(&read, &rec, sizeof rec), 0);
    EXPECT_EQ(in.ReadInt32(), 42);
}

TEST(TextArt, NarrowFontFollowsThePixelAspect)
{
    const bool narrowInstalled = QFontDatabase::hasFamily("Liberation Sans Narrow");

    TTextArtFontRec font{};
    font.Name.set("Arial");
    font.PixelAspect = 1.0;
    AdaptFontToScale(font, 1.2);
    EXPECT_EQ(font.PixelAspect, 1.2);
    EXPECT_EQ(font.Name.str(), narrowInstalled ? "Arial Narrow" : "Arial");
    AdaptFontToScale(font, 1.5);   // no crossing: nothing changes but the aspect
    EXPECT_EQ(font.Name.str(), narrowInstalled ? "Arial Narrow" : "Arial");
    // Going back to a square aspect undoes the swap, so the name returns to Arial.
    AdaptFontToScale(font, 1.0);
    EXPECT_EQ(font.Name.str(), "Arial");
    EXPECT_EQ(font.PixelAspect, 1.0);

    TTextArtFontRec other{};
    other.Name.set("Times New Roman");
    other.PixelAspect = 1.0;
    // This face keeps its name at the wider aspect, yet the new aspect is still stored.
    AdaptFontToScale(other, 1.19);
    EXPECT_EQ(other.Name.str(), "Times New Roman");
    EXPECT_EQ(other.PixelAspect, 1.19);

    // A narrow font on a square map that was never stretched stays as chosen.
    TTextArtFontRec chosen{};
    chosen.Name.set("Arial Narrow");
    chosen.PixelAspect = 1.0;
    AdaptFontToScale(chosen, 0.8);
    EXPECT_EQ(chosen.Name.str(), "Arial Narrow");
}

TEST(FontSubstitution, StandInsForTheFacesStylesName)
{
    EXPECT_EQ(SubstituteFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(SubstituteFontFamily("arial narrow"), "Liberation Sans Narrow");
    EXPECT_EQ(SubstituteFontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(SubstituteFontFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(SubstituteFontFamily("DejaVu Sans"), "DejaVu Sans");
    // Called twice on purpose: the size check below requires that repeating the registration adds
    // no second entry.
    RegisterFontSubstitutes();
    RegisterFontSubstitutes();
    const QStringList narrow = QFont::substitutes("Arial Narrow");   // Qt keeps them in lower case
    ASSERT_EQ(narrow.size(), 1);
    EXPECT_EQ(narrow[0].compare("Liberation Sans Narrow", Qt::CaseInsensitive), 0);

    if (!QFontDatabase::hasFamily("Liberation Sans Narrow"))
        GTEST_SKIP() << "Liberation Sans Narrow is not installed (fonts-liberation)";
    EXPECT_TRUE(FontInstalled("Arial Narrow"));
    EXPECT_FALSE(FontInstalled("No Such Face 123"));
    EXPECT_FALSE(FontInstalled(""));
}

TEST(TextArt, FontPartOntoACanvas)
{
    TTextArtFontRec font{};
    font.Name.set("Arial");
    font.Color = 0x0000FF;
    font.Style = TextStyleBold | TextStyleStrikeOut;
    struct Case {
        int32_t points;
        int pixels;
    };
    // The pixel sizes equal points times 4/3, rounded: 12 gives 16, 8 gives 10.67 and so 11, 9
    // gives 12, 3 gives 4. Size 0 is raised to 1, since QFont accepts only pixel sizes above zero.
    for (const Case c : {Case{12, 16}, Case{8, 11}, Case{9, 12}, Case{3, 4}, Case{0, 1}}) {
        font.Size = c.points;
        // A new canvas each time, so no font setting carries over from the case before.
        TCanvas canvas;
        ApplyTextArtFont(canvas, font);
        EXPECT_EQ(canvas.Font().pixelSize(), c.pixels) << c.points;
        EXPECT_EQ(canvas.Font().family(), "Liberation Sans");
        EXPECT_TRUE(canvas.Font().bold());
        EXPECT_FALSE(canvas.Font().italic());
        EXPECT_FALSE(canvas.Font().underline());
        EXPECT_TRUE(canvas.Font().strikeOut());
        EXPECT_EQ(canvas.FontColor(), 0x0000FF);
        EXPECT_EQ(canvas.BrushStyle(), Qt::NoBrush);
    }
    // Now bold must be off and italic and underline on, the reverse of the loop above, and a name
    // without a substitute must reach the canvas as it is.
    font.Style = TextStyleItalic | TextStyleUnderline;
    font.Name.set("Some Face");
    TCanvas canvas;
    ApplyTextArtFont(canvas, font);
    EXPECT_EQ(canvas.Font().family(), "Some Face");
    EXPECT_FALSE(canvas.Font().bold());
    EXPECT_TRUE(canvas.Font().italic());
    EXPECT_TRUE(canvas.Font().underline());
}
