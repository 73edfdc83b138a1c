// The map film written as a Flash movie: the movie and its page checked by the
// independent SWF parsers and played by Ruffle; the map picture in the movie
// once, moved with the camera frame by frame; the background and picture
// kinds; Cancel and failures that leave an older film as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <vector>

#include "platform/BinaryStream.h"
#include "flash/SWFStream.h"
#include "studio/AnimationMapFlash.h"
#include "studio/AnimationOutputFlash.h"
#include "studio/FilmFileSet.h"
#include "tests/core/document/DocumentFixture.h"
#include "tests/studio/AnimationFixtures.h"
#include "tests/flash/SwfCheckTools.h"
#include "tests/support/SmallDisk.h"

namespace {

class MapFlashFilmTest : public DocumentFixture {
protected:
    // The filled map with margins (total 50 x 36) drawn as a colour ramp, every
    // object animated by its default timing; a film of 20 x 14, 1 s at 12 fps.
    void MakeDocument(TAnimation& doc)
    {
        FillMap();
        Rec().MarginX = 10;
        Rec().MarginY = 6;
        AssignMapSettings(doc.Map.Setting, CurrentMapSettings());
        // The objects of every kind but the path, which has no line drawn
        // yet, and a drawn path across the whole picture for the camera.
        for (int32_t i = 0; i < MapObjects->Count(); ++i)
            if (!dynamic_cast<const TPathObject*>(&MapObjects->GetObject(i)))
                doc.Map.Objects.AddCopy(MapObjects->GetObject(i));
        anim::AddPath(doc.Map.Objects, {{2, 2}, {48, 34}});
        doc.Map.Raster.Allocate(40, 30, rgkRGB);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                doc.Map.Raster.SetPixelColor(x, y, TColor(x * 6 | (y * 8) << 8));
        doc.List.BuildFromObjects(doc.Map.Objects);
        doc.Action.WorkObjects.CopyFrom(doc.Map.Objects);
        doc.Settings.Width = 20;
        doc.Settings.Height = 14;
        doc.Settings.Duration.FrameRate = 12;
        doc.Settings.Duration.Seconds = 1;
        doc.Settings.Path = Folder + "film";
    }

    std::string Shown() const { return messages->Shown.empty() ? std::string() : messages->Shown.back().Text; }

    static QString Json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson()); }

    static QByteArray Bytes(const std::string& file)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(MapFlashFilmTest, MovieHoldsTheMapOnceAndMovesItWithTheCamera)
{
    TAnimationMapFlash doc;
    MakeDocument(doc);
    ASSERT_EQ(doc.Settings.FramesToWrite(), 12);
    ASSERT_TRUE(doc.MakeFilm()) << Shown();
    const std::string movie = Folder + "film.SWF";
    EXPECT_EQ(doc.FilmFileName(), movie);
    EXPECT_EQ(Files(), (QStringList{"film.HTML", "film.SWF"}));
    EXPECT_EQ(doc.Action.FlashMaker, nullptr);
    EXPECT_EQ(doc.List.Get(0).FlashObject.Object, nullptr);
    const QByteArray page = Bytes(Folder + "film.HTML");
    EXPECT_TRUE(page.contains("src=\"film.SWF\"")) << page.toStdString();
    EXPECT_TRUE(page.contains("width=\"20\" height=\"14\"")) << page.toStdString();

    // Where the camera puts the map in every frame: the half margins less the crop's corner.
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 12; ++i) {
        doc.UpdateCamera(i / 11.0);
        ASSERT_TRUE(doc.Camera.IsSet());
        expected.push_back({(5 - doc.Camera.Left) * 20, (3 - doc.Camera.Top) * 20});
    }
    ASSERT_NE(expected.front(), expected.back()) << "the camera follows the path";

    if (!HaveSwfCheck())
        return;
    const QJsonObject check = SwfCheck(QString::fromStdString(movie));
    ASSERT_TRUE(check["errors"].toArray().isEmpty()) << Json(check).toStdString();
    EXPECT_TRUE(check["sawEnd"].toBool());
    const QJsonObject header = check["header"].toObject();
    EXPECT_EQ(header["frameCount"].toInt(), 12);
    EXPECT_EQ(check["showFrames"].toInt(), 12);
    EXPECT_EQ(header["frameRate"].toInt(), 12 * 256);
    EXPECT_EQ(header["xMax"].toInt(), 20 * 20);
    EXPECT_EQ(header["yMax"].toInt(), 14 * 20);

    // The map's picture is the first bitmap, of the map without margins, and
    // the only one of its size; every frame shows it where the camera says.
    int frame = 0, mapBitmap = -1, mapSized = 0;
    std::pair<int, int> at{-1, -1};
    std::vector<std::pair<int, int>> shown;
    for (const auto& value : check["tags"].toArray()) {
        const QJsonObject tag = value.toObject();
        const int code = tag["code"].toInt();
        if (code == 20 || code == 36) {
            if (mapBitmap < 0)
                mapBitmap = tag["id"].toInt();
            if (tag["width"].toInt() == 40 && tag["height"].toInt() == 30)
                ++mapSized;
        }
        if ((code == 26 || code == 70) && tag["depth"].toInt() == 1) {
            const QJsonObject m = tag["matrix"].toObject();
            at = {m["translateX"].toInt(), m["translateY"].toInt()};
        }
        if (code == 1) {
            shown.push_back(at);
            ++frame;
        }
    }
    EXPECT_GE(mapBitmap, 0);
    EXPECT_EQ(mapSized, 1);
    EXPECT_EQ(shown, expected);

    if (!HavePlayer())
        return;
    const TPlayed played = Play(QString::fromStdString(movie), 1000);
    EXPECT_TRUE(played.Error.isEmpty()) << played.Error.toStdString();
    EXPECT_EQ(played.Metadata["numFrames"].toInt(), 12) << Json(played.Metadata).toStdString();
    EXPECT_EQ(played.Metadata["width"].toInt(), 20);
    EXPECT_EQ(played.Metadata["height"].toInt(), 14);
    EXPECT_NEAR(played.Metadata["frameRate"].toDouble(), 12, 0.01);
    for (const QString& line : played.Console)
        EXPECT_FALSE(line.contains("EOF")) << line.toStdString();

    // The page plays the movie it names.
    const TPlayed viaPage = Play(QString::fromStdString(Folder + "film.HTML"), 500);
    EXPECT_TRUE(viaPage.Error.isEmpty()) << viaPage.Error.toStdString() << viaPage.Console.join("\n").toStdString();
    EXPECT_EQ(viaPage.Metadata["numFrames"].toInt(), 12) << Json(viaPage.Metadata).toStdString();
    EXPECT_EQ(viaPage.Metadata["width"].toInt(), 20);
}

TEST_F(MapFlashFilmTest, BackgroundAndPictureKindFollowTheMapAndTheJpegOption)
{
    if (!HaveSwfCheck())
        return;
    // The map's picture: an opaque lossless bitmap, one with alpha, or JPEG
    // (no alpha); a transparent map has no background colour.
    const struct { bool transparent, jpeg; int pictureCode; } cases[] = {
        {false, false, 20}, {true, false, 36}, {true, true, 21}, {false, true, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << ", jpeg " << c.jpeg);
        TAnimationMapFlash doc;
        MakeDocument(doc);
        doc.Map.Setting.Rec.BackgroundTransparent = c.transparent;
        doc.Map.Setting.Rec.BackgroundColor = {0x10, 0x20, 0x30};
        doc.Settings.FlashJpeg = c.jpeg;
        doc.Settings.Duration.Seconds = 0;
        doc.Settings.Duration.Frames = 2;
        ASSERT_TRUE(doc.MakeFilm()) << Shown();
        const QJsonObject check = SwfCheck(QString::fromStdString(Folder + "film.SWF"));
        ASSERT_TRUE(check["errors"].toArray().isEmpty()) << Json(check).toStdString();
        int background = 0, firstPicture = 0;
        for (const auto& value : check["tags"].toArray()) {
            const int code = value.toObject()["code"].toInt();
            if (code == 9)
                ++background;
            if (!firstPicture && (code == 20 || code == 36 || code == 21 || code == 6 || code == 35))
                firstPicture = code;
        }
        EXPECT_EQ(background, c.transparent ? 0 : 1);
        EXPECT_EQ(firstPicture, c.pictureCode);
    }
}

TEST_F(MapFlashFilmTest, CancelAndFailuresLeaveTheOlderFilm)
{
    TAnimationMapFlash doc;
    MakeDocument(doc);
    ASSERT_TRUE(doc.MakeFilm()) << Shown();
    const QByteArray movie = Bytes(Folder + "film.SWF"), page = Bytes(Folder + "film.HTML");
    auto unchanged = [&] {
        EXPECT_EQ(Files(), (QStringList{"film.HTML", "film.SWF"}));
        EXPECT_TRUE(Bytes(Folder + "film.SWF") == movie);
        EXPECT_TRUE(Bytes(Folder + "film.HTML") == page);
    };
    doc.Settings.Duration.Seconds = 2;  // a film that would differ from the one there

    // Cancel confirmed after the third frame.
    int frames = 0;
    doc.Action.ProcessMessages = [&] {
        if (++frames == 4)
            doc.Action.Cancelled = true;
    };
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_FALSE(doc.MakeFilm());
    EXPECT_EQ(frames, 4);
    unchanged();
    doc.Action.ProcessMessages = nullptr;

    // Rates and lengths a movie header cannot carry are refused before any frame.
    const struct { double rate; int32_t seconds; const char* shown; } refused[] = {
        {256, 1, "256"}, {1000, 1, "1000"}, {50, 1400, "70000"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.shown);
        doc.Action.Reset();
        doc.Settings.Duration.FrameRate = r.rate;
        doc.Settings.Duration.Seconds = r.seconds;
        const size_t before = messages->Shown.size();
        EXPECT_FALSE(doc.MakeFilm());
        ASSERT_EQ(messages->Shown.size(), before + 1);
        EXPECT_NE(Shown().find(r.shown), std::string::npos) << Shown();
        EXPECT_TRUE(doc.Action.CreateError);
        unchanged();
    }

    // A movie that cannot be created (its folder would be a file) names its
    // file and writes no page.
    doc.Action.Reset();
    doc.Settings.Duration.FrameRate = 12;
    WriteFile(Folder + "blocked", "a file, not a folder");
    doc.Settings.Path = Folder + "blocked/film";
    EXPECT_FALSE(doc.MakeFilm());
    EXPECT_NE(Shown().find("blocked/film.SWF"), std::string::npos) << Shown();
    QFile::remove(QString::fromStdString(Folder + "blocked"));
    unchanged();
}

// A run killed while it puts the movie and the page in place: the next run in
// the folder settles it, to both old files before the decision and to both new
// ones after; the page never describes another movie than the one beside it.
TEST_F(MapFlashFilmTest, AKilledRunLeavesTheOlderPairOrTheNewPairNeverOneOfEach)
{
    const struct { const char* step; bool isNew; } cases[] = {
        {"staged", false}, {"decided", true}, {"renamed 1", true}, {"renamed 2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TAnimationMapFlash doc;
        MakeDocument(doc);
        ASSERT_TRUE(doc.MakeFilm()) << Shown();
        const QByteArray oldMovie = Bytes(Folder + "film.SWF"), oldPage = Bytes(Folder + "film.HTML");
        doc.Settings.Width = 30;  // the page gives the movie's size
        auto* output = dynamic_cast<TAnimationOutputFlash*>(doc.Output.get());
        ASSERT_NE(output, nullptr);
        output->CommitStep = [&](const std::string& step) {
            if (step == c.step)
                throw std::runtime_error("killed");
        };
        doc.MakeFilm();  // the seam's exception plays the kill
        output->CommitStep = nullptr;
        TFilmFileSet::SettleFolder(dir.path());
        EXPECT_EQ(Files(), (QStringList{"film.HTML", "film.SWF"}));
        const QByteArray movie = Bytes(Folder + "film.SWF"), page = Bytes(Folder + "film.HTML");
        EXPECT_EQ(movie == oldMovie, !c.isNew);
        EXPECT_EQ(page == oldPage, !c.isNew);
        EXPECT_EQ(page.contains("width=\"30\""), c.isNew) << page.toStdString();
        const TSWFFileImage image = ReadSWFFileImage(std::vector<uint8_t>(movie.begin(), movie.end()));
        EXPECT_EQ(image.FrameRect.XMax - image.FrameRect.XMin, (c.isNew ? 30 : 20) * 20);
    }
}

TEST_F(MapFlashFilmTest, AFullDiskKeepsTheOlderPairAndSaysWhy)
{
    TSmallDisk disk(1 << 20);
    REQUIRE_SMALL_DISK(disk);
    TAnimationMapFlash doc;
    MakeDocument(doc);
    doc.Settings.Path = disk.FilePath("film").toStdString();
    ASSERT_TRUE(doc.MakeFilm()) << Shown();
    const QByteArray movie = Bytes(doc.Settings.Path + ".SWF"), page = Bytes(doc.Settings.Path + ".HTML");
    doc.Settings.Duration.Seconds = 3;
    disk.FillLeaving(4096);  // the run's record, no more
    EXPECT_FALSE(doc.MakeFilm());
    EXPECT_TRUE(doc.Action.CreateError);
    EXPECT_NE(Shown().find(doc.Settings.Path + ".SWF"), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("No space left on device"), std::string::npos) << Shown();
    disk.Unfill();
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"film.HTML", "film.SWF"}));
    EXPECT_TRUE(Bytes(doc.Settings.Path + ".SWF") == movie);
    EXPECT_TRUE(Bytes(doc.Settings.Path + ".HTML") == page);
}

TEST_F(MapFlashFilmTest, ConversionKeepsTheFilmAndTheDocumentReadsBackAsFlash)
{
    TAnimationMapVideo video;
    MakeDocument(video);
    video.Position.Frames = 5;
    TAnimationMapFlash flash;
    flash.Assign(video);
    EXPECT_EQ(flash.GetKind(), AnimationKindMapFlash);
    EXPECT_TRUE(flash.Settings.Equals(video.Settings));
    EXPECT_EQ(flash.List.Count(), video.List.Count());
    EXPECT_EQ(flash.Position.Frames, 5);
    EXPECT_EQ(flash.Map.Raster.Width(), 40);
    EXPECT_EQ(flash.FilmFileName(), Folder + "film.SWF");
    EXPECT_EQ(video.FilmFileName(), Folder + "film.AVI");

    const std::string file = Folder + "flash.OLA";
    ASSERT_TRUE(flash.SaveToFile(file)) << flash.LastError;
    int32_t kind = 0;
    ASSERT_TRUE(ReadAnimationKind(file, kind));
    std::unique_ptr<TAnimation> read = CreateAnimation(kind);
    ASSERT_NE(dynamic_cast<TAnimationMapFlash*>(read.get()), nullptr);
    ASSERT_TRUE(read->LoadFromFile(file, false)) << read->LastError;
    EXPECT_TRUE(read->Settings.Equals(flash.Settings));
    // A Flash document is not read as a video.
    TAnimationMapVideo other;
    EXPECT_FALSE(other.LoadFromFile(file, false));

    const TAnimationOutput& out = *read->Output;
    EXPECT_EQ(out.DefaultFrameRate(), 50);
    EXPECT_FALSE(out.HasVideoOptions());
    QStringList sizes;
    out.ListFormats(sizes);
    EXPECT_EQ(sizes.size(), 6);
    // A preview of every 2nd frame plays at half the rate, keeping the length.
    read->Settings.Preview = true;
    read->Settings.PreviewRate = 0;
    EXPECT_DOUBLE_EQ(TAnimationOutputFlash::MovieFrameRate(read->Settings), 6);
}

TEST_F(MapFlashFilmTest, TheFirstMovieMakesItsFolder)
{
    TAnimationMapFlash doc;
    MakeDocument(doc);
    doc.Settings.Path = Folder + "Animations/film";
    ASSERT_TRUE(doc.MakeFilm()) << Shown();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder + "Animations/film.SWF")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder + "Animations/film.HTML")));
}

} // namespace
