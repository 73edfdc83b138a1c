// The animation document ".OLA": byte-exact round trips, hostile documents
// refused without harm, atomic saves, and the film loop of a map film with its
// camera, checked by ffprobe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/BinaryStream.h"
#include "studio/Animation.h"
#include "studio/AnimationOutputVideo.h"
#include "tests/core/document/DocumentFixture.h"
#include "tests/support/ExternalTools.h"

namespace {

// Builds a small document in memory and remembers where its blocks begin, so that tests can cut or
// change it at a chosen place. The three offsets mean something only after MakeDocument has run.
class AnimationDocumentTest : public DocumentFixture {
protected:
    // An animation document of the filled map: header, map block, settings, list.
    QByteArray MakeDocument(int32_t kind = AnimationKindMapVideo)
    {
        // The objects are written twice, in the map block and as the source of the list, so the
        // map must be filled before anything is written.
        FillMap();
        BinaryStream stream;
        stream.WriteInt32(kind);
        stream.WriteInt32(200);
        stream.WriteString(Folder + "Alps.OLR");
        stream.WriteDouble(46000.5);
        // What lies before this point is the header: the kind at byte 0, a second number at 4, the
        // length of the path at 8, then the path itself and the file time in the last 8 bytes.
        mapStart = stream.Position();
        WriteMapDocument(CurrentMapSettings(), stream, true, *MapObjects);
        settingsStart = stream.Position();
        TAnimationSettings settings;
        // A tiny film, 20 by 14 pixels, keeps the tests that really render it quick.
        settings.Width = 20;
        settings.Height = 14;
        settings.Duration.FrameRate = 25;
        settings.Duration.Seconds = 1;
        settings.Path = Folder + "film";
        settings.SaveToStream(stream);
        listStart = stream.Position();
        TAnimationList list;
        list.BuildFromObjects(*MapObjects);
        list.SaveToStream(stream);
        return stream.Data();
    }

    int64_t mapStart = 0, settingsStart = 0, listStart = 0;
};

TEST_F(AnimationDocumentTest, RoundTripIsByteIdenticalThroughAFile)
{
    const QByteArray bytes = MakeDocument();
    const std::string file = Folder + "Alps.OLA";
    WriteFile(file, bytes);
    TAnimationMapVideo doc;
    ASSERT_TRUE(doc.LoadFromFile(file, false)) << doc.LastError;
    // The path and time of the map come from the document's header, not from the name of the file
    // that was loaded.
    EXPECT_EQ(doc.Map.FileName, Folder + "Alps.OLR");
    EXPECT_DOUBLE_EQ(doc.Map.FileTime, 46000.5);
    EXPECT_EQ(doc.Settings.Width, 20);
    EXPECT_GT(doc.List.Count(), 0);
    // Loading also carries the frame rate over from the settings to the film position.
    EXPECT_DOUBLE_EQ(doc.Position.FrameRate, 25.0);
    const std::string copy = Folder + "Copy.OLA";
    ASSERT_TRUE(doc.SaveToFile(copy)) << doc.LastError;
    QFile f(QString::fromStdString(copy));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Any field that loading dropped or saving wrote differently would show here, including the
    // stored path and time.
    EXPECT_TRUE(f.readAll() == bytes);
    int32_t kind = 0;
    EXPECT_TRUE(ReadAnimationKind(copy, kind));
    EXPECT_EQ(kind, AnimationKindMapVideo);
    // A missing file gives false and no exception.
    EXPECT_FALSE(ReadAnimationKind(Folder + "none.OLA", kind));
}

TEST_F(AnimationDocumentTest, HostileDocumentsAreRefusedWithoutHarm)
{
    const QByteArray good = MakeDocument();
    // Overwrites four bytes with the number, lowest byte first as the stream stores it: -5 becomes
    // FB FF FF FF. The lambda works on a copy, so the good document stays whole for the next case.
    auto patched = [&](int64_t at, int32_t value) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b.data()[at + i] = char(uint32_t(value) >> (8 * i));
        return b;
    };
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    // The two path lengths aim at the arithmetic of the reader: one is so near the largest 32-bit
    // number that adding a position to it would overflow, the other is negative. The cut 3 bytes
    // before the map block falls inside the 8 bytes of the file time.
    std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"kind only", good.left(4)},
        {"other kind", patched(0, AnimationKindGlobe)},
        {"path length past the end", patched(8, 0x7FFFFFF0)},
        {"negative path length", patched(8, -5)},
        {"cut in the file time", good.left(mapStart - 3)},
        {"cut in the map document", good.left(mapStart + 100)},
        {"cut before the settings", good.left(settingsStart)},
        {"cut in the settings", good.left(settingsStart + 10)},
        // The map record's width beyond what a document may hold.
        {"broken embedded map", patched(mapStart + 24, 1 << 30)},
    };
    // Every cut of the map block and the settings.
    for (int64_t cut = 0; cut < listStart; cut += 97)
        cases.push_back({"cut at " + std::to_string(cut), good.left(cut)});

    // One document object goes through all the cases with values that no case contains. A load
    // must therefore read everything it needs before it changes the object, or a later check finds
    // 20 in place of 321.
    TAnimationMapVideo doc;
    doc.Name = "kept";
    doc.Settings.Width = 321;
    doc.Map.FileName = "before.OLR";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map's objects are shared with the rest of the program, so a load that fails must not
        // leave part of the document's objects among them.
        const int32_t objectsBefore = MapObjects->Count();
        BinaryStream stream(c.bytes, "hostile.OLA");
        EXPECT_ANY_THROW(doc.LoadFromStream(stream));
        EXPECT_EQ(doc.Settings.Width, 321);
        EXPECT_EQ(doc.Map.FileName, "before.OLR");
        EXPECT_EQ(MapObjects->Count(), objectsBefore);
    }
    // A list that ends early keeps the entries before the cut.
    BinaryStream shortList(good.left(good.size() - 3), "short.OLA");
    EXPECT_NO_THROW(doc.LoadFromStream(shortList));
    // The width changes from 321 to 20 at last, which shows that the shortened document was really
    // taken over.
    EXPECT_EQ(doc.Settings.Width, 20);

    // The file forms report the file.
    WriteFile(Folder + "cut.OLA", good.left(settingsStart + 10));
    // LoadFromFile turns the exception of the stream form into false and a text in LastError that
    // names the file.
    EXPECT_FALSE(doc.LoadFromFile(Folder + "cut.OLA", false));
    EXPECT_NE(doc.LastError.find("cut.OLA"), std::string::npos);
}

TEST_F(AnimationDocumentTest, SaveNeverLeavesAHalfFile)
{
    // Called only to fill the map; the bytes it returns are not needed.
    MakeDocument();
    TAnimationMapVideo doc;
    const std::string file = Folder + "Saved.OLA";
    WriteFile(file, "old document");
    // SaveToFile does not create a missing folder but reports the path it could not write.
    EXPECT_FALSE(doc.SaveToFile(Folder + "missing/Saved.OLA"));
    EXPECT_NE(doc.LastError.find("missing/Saved.OLA"), std::string::npos);
    ASSERT_TRUE(doc.SaveToFile(file));
    // The old content is 12 bytes long, so a larger file shows that it was replaced.
    EXPECT_GT(QFileInfo(QString::fromStdString(file)).size(), 12);
    // The pattern also matches names with something added after the extension, so a temporary file
    // left beside the document would be found.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.OLA*"}, QDir::Files), QStringList{"Saved.OLA"});
}

TEST_F(AnimationDocumentTest, CameraRectKeepsTheCropInsideTheMap)
{
    TAnimationMapVideo doc;
    doc.Map.Setting.Rec.MapWidth = 980;
    doc.Map.Setting.Rec.MarginX = 20;
    doc.Map.Setting.Rec.MapHeight = 590;
    doc.Map.Setting.Rec.MarginY = 10;
    doc.Settings.Width = 400;
    doc.Settings.Height = 300;
    // Map and margin together measure 1000 by 600. A target at 990, 10 would put the crop's left
    // edge at 990 - 200 = 790 and its top at 10 - 150 = -140; they are held to 1000 - 400 = 600
    // and 0. Targets outside the picture, such as -50, 1000, are limited in the same way.
    const struct { int32_t X, Y, left, top; } cases[] = {
        {990, 10, 600, 0}, {500, 300, 300, 150}, {0, 599, 0, 300}, {-50, 1000, 0, 300}};
    for (const auto& c : cases) {
        const TCamera cam = doc.CameraRect(c.X, c.Y);
        EXPECT_EQ(cam.Left, c.left) << c.X;
        EXPECT_EQ(cam.Top, c.top) << c.Y;
        EXPECT_EQ(cam.Width, 400);
        EXPECT_EQ(cam.Height, 300);
    }
    doc.Settings.Width = 1200;  // wider than the map: centred, the same for every frame
    // With a crop of 1200 the left edge becomes negative, -100, leaving 100 columns on each side
    // of the picture. If it followed the target, the picture would slide about within the film.
    EXPECT_EQ(doc.CameraRect(0, 0).Left, 500 - 600);
    EXPECT_EQ(doc.CameraRect(990, 0).Left, 500 - 600);
    // A film of the map's total size never crops.
    doc.Settings.Width = 1000;
    doc.Settings.Height = 600;
    doc.UpdateCamera(0.5);
    EXPECT_FALSE(doc.Camera.IsSet());
}

TEST_F(AnimationDocumentTest, WithoutACameraPathTheTargetIsTheMiddleOfThePictureWithItsMargins)
{
    // Margins of different sizes on both axes, so the map's own middle and the
    // picture's middle differ on each.
    TAnimationMapVideo doc;
    // With its margin the picture is 900 + 100 = 1000 wide and 560 + 40 = 600 high, so its middle
    // is 500, 300. Half the map alone would give 450, 280, so leaving out either margin shows.
    doc.Map.Setting.Rec.MapWidth = 900;
    doc.Map.Setting.Rec.MarginX = 100;
    doc.Map.Setting.Rec.MapHeight = 560;
    doc.Map.Setting.Rec.MarginY = 40;
    doc.Settings.Width = 400;
    doc.Settings.Height = 300;
    doc.Settings.Duration.FrameRate = 25;
    doc.Settings.Duration.Seconds = 1;
    for (double x : {0.0, 0.5, 1.0}) {
        // Starting at -1 makes sure that CameraTarget really sets both values.
        int32_t X = -1, Y = -1;
        doc.CameraTarget(x, X, Y);
        EXPECT_EQ(X, 500) << x;
        EXPECT_EQ(Y, 300) << x;
    }
    // The default target gives a centred crop: 500 - 200 = 300 and 300 - 150 = 150.
    const TCamera cam = doc.CameraRect(500, 300);
    EXPECT_EQ(cam.Left, 300);
    EXPECT_EQ(cam.Top, 150);
}

TEST_F(AnimationDocumentTest, MapFilmWritesEveryFrameAndCancelLeavesNone)
{
    const QByteArray bytes = MakeDocument();
    TAnimationMapVideo doc;
    BinaryStream stream(bytes, "film.OLA");
    doc.LoadFromStream(stream);
    // The map raster as the core would have drawn it (no geodata here).
    doc.Map.Raster.Allocate(40, 30, rgkRGB);
    // Red grows with x up to 234 and green with y up to 232. Neither overflows its byte, so every
    // pixel has a colour of its own.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            doc.Map.Raster.SetPixelColor(x, y, TColor(x * 6 | (y * 8) << 8));
    // The length is given in frames alone; the full second from the document would make 25 of
    // them.
    doc.Settings.Duration.Seconds = 0;
    doc.Settings.Duration.Frames = 10;
    ASSERT_EQ(doc.Settings.FramesToWrite(), 10);
    ASSERT_TRUE(doc.MakeFilm()) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
    const QString film = QString::fromStdString(doc.FilmFileName());
    EXPECT_EQ(film, QString::fromStdString(Folder + "film.AVI"));
    ASSERT_TRUE(QFileInfo::exists(film));
    // The rendered view has the size of the film, not the 40 by 30 of the map raster.
    EXPECT_EQ(doc.Action.RenderView.Width(), 20);
    EXPECT_EQ(doc.Action.RenderView.Height(), 14);
    if (HAVE_TOOL("ffprobe")) {
        // With -count_frames ffprobe decodes the stream and counts what is there, so a wrong
        // number in the file's header cannot hide missing frames.
        const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                                 "stream=width,height,nb_read_frames", "-of", "csv=p=0", film});
        EXPECT_EQ(r.Out.trimmed().toStdString(), "20,14,10");
    }

    // Cancel confirmed after the third frame: no film, the earlier one stays.
    int frames = 0;
    doc.Action.ProcessMessages = [&] {
        if (++frames == 4)
            doc.Action.Cancelled = true;
    };
    // The answer is laid ready because a cancel is confirmed by a question; without a yes the film
    // would not be given up.
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_FALSE(doc.MakeFilm());
    // The pattern would also find a partly written film under a similar name.
    EXPECT_EQ(QDir(dir.path()).entryList({"film*"}, QDir::Files), QStringList{"film.AVI"});
    if (HAVE_TOOL("ffprobe")) {
        const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                                 "stream=nb_read_frames", "-of", "csv=p=0", film});
        // The earlier film still has its 10 frames, so the cancelled run did not write into it.
        EXPECT_EQ(r.Out.trimmed().toStdString(), "10");
    }
}

} // namespace

namespace {

TEST_F(AnimationDocumentTest, TheFirstFilmMakesItsFolder)
{
    // A fresh program folder has no films folder yet, nor the folder below it
    // a user typed: the film makes them, as an AVI and as a picture series.
    const struct { int32_t format; const char* folder; const char* first; } cases[] = {
        {FileFormatAvi, "Animations/", "film.AVI"}, {FileFormatPictures, "New/Series/", "film0001.TIF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QByteArray bytes = MakeDocument();
        TAnimationMapVideo doc;
        BinaryStream stream(bytes, "film.OLA");
        doc.LoadFromStream(stream);
        doc.Map.Raster.Allocate(40, 30, rgkRGB);
        doc.Settings.Duration.Seconds = 0;
        doc.Settings.Duration.Frames = 2;
        doc.Settings.FileFormat = c.format;
        // The path ends in the bare name of the film, to which the extension, and for a picture
        // series the number, is added. In the second case two levels of folders have to be made.
        doc.Settings.Path = Folder + c.folder + "film";
        // Makes sure that the folder is really missing, since otherwise the test would prove
        // nothing.
        ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(Folder + c.folder)));
        ASSERT_TRUE(doc.MakeFilm()) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
        // Making the folders is no matter for a question or a warning to the user.
        EXPECT_TRUE(messages->Shown.empty());
        // A picture series is numbered from 0001, so this is the file of its first frame.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Folder + c.folder + c.first)));
    }
}

} // namespace
