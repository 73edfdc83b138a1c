// The makefilm program run as a process on a program folder whose "Data"
// holds the fixture world: a film document made from a map document with a
// growing path, a text and a symbol, and its films checked by ffprobe, the
// independent SWF parsers and Ruffle.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <map>
#include <string>

#include "tests/core/document/DocumentFixture.h"
#include "tests/flash/SwfCheckTools.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// Each test gets a temporary program folder of its own, with a copy of makefilm, links to the data
// and a small map saved as "World.OLR". Run starts the program as a separate process and leaves
// its output in out and err for the checks that follow. SetUp only names the film document
// "World.OLA"; a test creates it with --new or writes its bytes itself.
class MakeFilmTest : public DocumentFixture {
protected:
    // The base class comes first, since Rec() and MapObjects are used further down. A failed
    // ASSERT in here keeps the test body from running.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        ASSERT_TRUE(program.isValid());
        const QString built = QString(ORMELIND_PROGRAM_DIR) + "/makefilm";
        ASSERT_TRUE(QFile::exists(built)) << "makefilm is built into the program folder";
        // QFile::copy takes the permissions along, so the copy can be started like the built
        // program.
        ASSERT_TRUE(QFile::copy(built, program.filePath("makefilm")));
        QDir(program.path()).mkpath("Data");
        const QString fixture = QString::fromStdString(FixtureDataFolder());
        for (const char* sub : {"Math", "Topo", "Vec", "Veg"})
            ASSERT_TRUE(QFile::link(fixture + sub, program.filePath(QString("Data/") + sub))) << sub;
        // The locale data comes from the built program's folder, not from the fixture as the four
        // parts above do.
        ASSERT_TRUE(QFile::link(QString(ORMELIND_PROGRAM_DIR) + "/Data/Locale", program.filePath("Data/Locale")));

        // A small world map with a path across it, a text and a symbol.
        TMapSettingsRec& r = Rec();
        r.MapWidth = 96;
        r.MapHeight = 48;
        r.LandSource = 2;
        r.SeaSource = 2;
        r.LandShading = 0;
        r.SeaShading = 0;
        // These three objects are the "3 animated objects" that a test looks for in the program's
        // output.
        MapObjects->AddCopy(*samples::Path(4));
        MapObjects->AddCopy(*samples::Text("Alps"));
        MapObjects->AddCopy(*samples::Symbol());
        mapDocument = program.filePath("World.OLR");
        // Saved last: DocumentBytes() has to see the settings and objects changed above.
        WriteFile(mapDocument.toStdString(), DocumentBytes());
        document = program.filePath("World.OLA");
    }

    // Returns the program's exit code, or -1 when it did not start, crashed or was still running
    // after 240000 ms, which is four minutes. After a failed wait out and err still hold the text
    // of the run before.
    int Run(const QStringList& args)
    {
        QProcess p;
        p.start(program.filePath("makefilm"), args);
        if (!p.waitForFinished(240000))
            return -1;
        // Each run replaces the text of the last one, so a test checks out and err before it calls
        // Run again.
        out = p.readAllStandardOutput().toStdString();
        err = p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir program;
    QString mapDocument, document;
    std::string out, err;
};

TEST_F(MakeFilmTest, FilmsOfEveryCodecAndAPictureSeries)
{
    REQUIRE_TOOL("ffprobe");
    // One second at 25 frames a second: the 25 frames, or 25 pictures, expected throughout this
    // test.
    ASSERT_EQ(Run({"--new", mapDocument, document, "--size", "64x40", "--seconds", "1", "--rate", "25"}), 0) << err;
    EXPECT_NE(out.find("3 animated objects"), std::string::npos) << out;

    // The codec as the program's option names it, the name ffprobe reports for it, and the tag in
    // the AVI. A null tag is not checked, as for the uncompressed film.
    const struct { const char* codec; const char* name; const char* tag; } cases[] = {
        {"uncompressed", "rawvideo", nullptr}, {"mjpeg", "mjpeg", "MJPG"}, {"libx264", "h264", "H264"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        const QString film = program.filePath(QString("film-") + c.codec + ".avi");
        ASSERT_EQ(Run({document, "--output", film, "--codec", c.codec}), 0) << err;
        EXPECT_NE(out.find("per film second"), std::string::npos) << out;
        // "film.avi" is the AVI name itself: neither extended nor respelled,
        // and no file of the program's spelling or a work file is left.
        const QString written = film;
        ASSERT_TRUE(QFile::exists(written)) << out;
        // chopped(4) takes off ".avi", so this looks for the same name with the upper-case
        // extension.
        EXPECT_FALSE(QFile::exists(film.chopped(4) + ".AVI"));
        EXPECT_NE(out.find(written.toStdString()), std::string::npos) << out;
        auto p = ProbeVideoStream(written);
        EXPECT_EQ(p["codec_name"], c.name);
        if (c.tag)
            EXPECT_EQ(p["codec_tag_string"], c.tag);
        EXPECT_EQ(p["width"], "64");
        EXPECT_EQ(p["height"], "40");
        EXPECT_EQ(p["r_frame_rate"], "25/1");
        EXPECT_EQ(p["nb_read_frames"], "25");
    }

    ASSERT_EQ(Run({document, "--output", program.filePath("pic"), "--format", "pictures"}), 0) << err;
    // The numbers are padded with zeros to four digits, so sorting by name is also the order of
    // the frames.
    const QStringList pictures = QDir(program.path()).entryList({"pic*.TIF"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 25);
    // A name without an extension gives TIF pictures, numbered from 1.
    EXPECT_EQ(pictures.first(), "pic0001.TIF");
    EXPECT_EQ(pictures.last(), "pic0025.TIF");

    // The series' picture type follows the name's extension, its spelling kept.
    const struct { const char* output; const char* first; const char* codec; } series[] = {
        {"png.png", "png0001.png", "png"}, {"jpg.JPG", "jpg0001.JPG", "mjpeg"}, {"bmp.Bmp", "bmp0001.Bmp", "bmp"}};
    for (const auto& c : series) {
        SCOPED_TRACE(c.output);
        ASSERT_EQ(Run({document, "--output", program.filePath(c.output), "--format", "pictures"}), 0) << err;
        // Every output name in the table has three letters before its dot. The pattern made from
        // them takes in any extension, so a picture written in another spelling would push the
        // count above 25.
        const QString prefix = QString(c.output).left(3);
        const QStringList written = QDir(program.path()).entryList({prefix + "*"}, QDir::Files, QDir::Name);
        ASSERT_EQ(written.size(), 25) << written.join(' ').toStdString();
        EXPECT_EQ(written.first(), c.first);
        EXPECT_EQ(ProbeVideoStream(program.filePath(c.first))["codec_name"], c.codec);
    }
    // Names that begin with a dot are listed only with QDir::Hidden; without it this check would
    // pass whatever was left behind.
    EXPECT_TRUE(QDir(program.path()).entryList({".makefilm*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// The options for checking interrupted films: parts of a given size, and
// settling what a killed run left, as the next film run in the folder would.
TEST_F(MakeFilmTest, PartBytesSplitTheFilmAndSettleFinishesAKilledRunsCommit)
{
    REQUIRE_TOOL("ffprobe");
    ASSERT_EQ(Run({"--new", mapDocument, document, "--size", "64x40", "--seconds", "1", "--rate", "25"}), 0) << err;
    QDir(program.path()).mkdir("films");
    const QString films = program.filePath("films");
    // An uncompressed frame takes 64 * 40 * 3 = 7680 bytes, so the limit of 76800 holds ten
    // frames. The 25 frames then fall into parts of 10, 10 and 5.
    ASSERT_EQ(Run({document, "--output", films + "/film", "--codec", "uncompressed", "--part-bytes",
                   QString::number(64 * 40 * 3 * 10)}),
              0)
        << err;
    // "film.AVI" is the first part but sorts last, because "-" comes before "." in the character
    // order. Hidden files are listed as well, so a leftover work file would fail the comparison.
    EXPECT_EQ(QDir(films).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"film-2.AVI", "film-3.AVI", "film.AVI"}));
    for (const auto& [part, frames] : {std::pair{"film.AVI", "10"}, {"film-2.AVI", "10"}, {"film-3.AVI", "5"}})
        EXPECT_EQ(ProbeVideoStream(films + "/" + part)["nb_read_frames"], frames) << part;
    // A part size of 0 is refused as a bad argument.
    EXPECT_EQ(Run({document, "--part-bytes", "0"}), 1);

    // A run killed after it decided to commit: its part goes in place, the
    // older film's surplus part goes.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        // The file is closed when the lambda returns, so its bytes are on disk before makefilm
        // reads them. The ASSERT ends only the lambda, not the test.
        QFile f(films + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(".film.AVI.1-ab.work", "killed run's film");
    // The record such a run leaves: a heading, then lines with tabs between their fields. "work"
    // pairs the hidden file with its final name, "remove" names a part of the older film, and
    // "commit" at the end stands for the decision to go through with it.
    put(".film.1-ab.film-run", "ormelind film run 1\nwork\t.film.AVI.1-ab.work\tfilm.AVI\n"
                               "remove\tfilm-2.AVI\nremove\tfilm-3.AVI\ncommit\n");
    ASSERT_EQ(Run({"--settle", films}), 0) << err;
    EXPECT_NE(out.find("1 interrupted film runs settled"), std::string::npos) << out;
    // Only the film is left: parts 2 and 3 are removed, and the work file and the record are gone
    // too.
    EXPECT_EQ(QDir(films).entryList(QDir::Files | QDir::Hidden), QStringList{"film.AVI"});
    QFile f(films + "/film.AVI");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content shows that the work file took the place of the ten-frame part of the same name
    // written earlier.
    EXPECT_EQ(f.readAll(), "killed run's film");
}

TEST_F(MakeFilmTest, FlashFilmsOfAVideoDocumentAndOfAFlashDocument)
{
    // A map video written as SWF: the document is taken as a Flash film.
    ASSERT_EQ(Run({"--new", mapDocument, document, "--size", "64x40", "--seconds", "1", "--rate", "25"}), 0) << err;
    ASSERT_EQ(Run({document, "--output", program.filePath("film.swf"), "--format", "swf"}), 0) << err;
    // Unlike an AVI name, the extension is respelled here: "film.swf" is written as "film.SWF",
    // with an HTML page beside it.
    const QString movie = program.filePath("film.SWF");
    ASSERT_TRUE(QFile::exists(movie)) << out;
    ASSERT_TRUE(QFile::exists(program.filePath("film.HTML")));
    EXPECT_NE(out.find("25 frames"), std::string::npos) << out;
    // A video codec does not go with a Flash film, so the pair is refused with exit code 1.
    EXPECT_EQ(Run({document, "--format", "swf", "--codec", "mjpeg"}), 1);

    // A Flash document of its own, written where its defaults say.
    const QString flash = program.filePath("Flash.OLA");
    ASSERT_EQ(Run({"--new", mapDocument, flash, "--size", "48x32", "--seconds", "2", "--rate", "12", "--format", "swf"}),
              0)
        << err;
    // No output is named, so the film goes to the document's default, which takes its name from
    // the map: "World.OLR" gives "World.SWF".
    ASSERT_EQ(Run({flash}), 0) << err;
    const QString own = program.filePath("World.SWF");
    ASSERT_TRUE(QFile::exists(own)) << out;

    // Without the SWF checker the test ends here as passed, having shown that both films are
    // written.
    if (!HaveSwfCheck())
        return;
    // Frames are seconds times rate: 1 * 25 = 25 for the first film and 2 * 12 = 24 for the
    // second.
    const struct { QString file; int frames, width, height; double rate; } films[] = {
        {movie, 25, 64, 40, 25}, {own, 24, 48, 32, 12}};
    for (const auto& f : films) {
        SCOPED_TRACE(f.file.toStdString());
        const QJsonObject check = SwfCheck(f.file);
        EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check).toJson().toStdString();
        // The count in the header and the number of frames shown are separate things in the file,
        // so each is checked by itself.
        EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), f.frames);
        EXPECT_EQ(check["showFrames"].toInt(), f.frames);
        // Goes on to the next film instead of ending the test, so the parser's checks run for both
        // even without a player.
        if (!HavePlayer())
            continue;
        const TPlayed played = Play(f.file, 500);
        EXPECT_TRUE(played.Error.isEmpty()) << played.Error.toStdString();
        EXPECT_EQ(played.Metadata["numFrames"].toInt(), f.frames);
        EXPECT_EQ(played.Metadata["width"].toInt(), f.width);
        EXPECT_EQ(played.Metadata["height"].toInt(), f.height);
        // SWF keeps the frame rate in steps of 1/256, so the value is compared with a small
        // tolerance.
        EXPECT_NEAR(played.Metadata["frameRate"].toDouble(), f.rate, 0.01);
    }
}

TEST_F(MakeFilmTest, BadArgumentsAndDocumentsAreRefused)
{
    // --help is the usage on the standard output, every kind listed.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.find("usage: makefilm"), std::string::npos) << out;
    EXPECT_NE(out.find("--kind map|flash|globe"), std::string::npos) << out;
    EXPECT_TRUE(err.empty()) << err;
    // No arguments at all is an error: the usage goes to the error output with exit code 1, while
    // --help writes it to the standard output with 0.
    EXPECT_EQ(Run({}), 1);
    EXPECT_NE(err.find("--kind map|flash|globe"), std::string::npos) << err;
    // Documents too short for their kind are named, without the usage.
    for (int size : {0, 1, 3}) {
        SCOPED_TRACE(size);
        // Lengths of 0, 1 and 3 bytes all fall short of the four-byte kind that a document begins
        // with. Exit code 3 is for a document that is refused, 1 for bad arguments.
        WriteFile(document.toStdString(), QByteArray(size, '\x02'));
        EXPECT_EQ(Run({document}), 3);
        EXPECT_NE(err.find("World.OLA"), std::string::npos) << err;
        EXPECT_NE(err.find("not an animation document"), std::string::npos) << err;
        EXPECT_EQ(err.find("usage"), std::string::npos) << err;
    }
    // The document is still the three-byte one from the loop, yet the exit code is 1 and not 3:
    // the unknown format decides.
    EXPECT_EQ(Run({document, "--format", "mpeg"}), 1);
    // A document that does not exist counts as a bad argument, not as a refused document.
    EXPECT_EQ(Run({program.filePath("none.OLA")}), 1);
    // The length is given because the bytes contain zeros, at which a plain string would end. With
    // twelve bytes the document has a full kind, unlike those above, and is still refused with 3.
    WriteFile(document.toStdString(), QByteArray("\x02\x00\x00\x00\xC8\x00\x00\x00\xFF\xFF\xFF\x7F", 12));
    EXPECT_EQ(Run({document}), 3);
    EXPECT_NE(err.find("World.OLA"), std::string::npos) << err;
    EXPECT_EQ(Run({"--new", mapDocument, document, "--kind", "flat"}), 1);
}

TEST_F(MakeFilmTest, ANewDocumentOfAMapThatCannotBeDrawnIsRefusedByItsField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const TMapSettingsRec good = Rec();
    // Each case names the field the error message must mention and the change that spoils it.
    // Infinite and undefined numbers are covered as well as margins below and far above the usable
    // range.
    const struct { const char* field; std::function<void(TMapSettingsRec&)> spoil; } cases[] = {
        {"extract", [&](TMapSettingsRec& r) { r.Extract.LonMin = nan; }},
        {"extract", [&](TMapSettingsRec& r) { r.Extract.LatMax = inf; }},
        {"rotation", [&](TMapSettingsRec& r) { r.RotationLon = -inf; }},
        {"rotation", [&](TMapSettingsRec& r) { r.RotationLat = nan; }},
        {"margins", [](TMapSettingsRec& r) { r.MarginX = -2; }},
        {"margins", [](TMapSettingsRec& r) { r.MarginY = 2000000000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Starts each case from the good settings, so that a single field is spoilt. Otherwise the
        // extract from the first case would still be wrong in the later ones and could be the
        // field reported.
        Rec() = good;
        c.spoil(Rec());
        const QString map = program.filePath("Spoilt.OLR");
        WriteFile(map.toStdString(), DocumentBytes());
        // Clears away any earlier document, so that the check at the end of the loop shows that
        // this run wrote none.
        QFile::remove(document);
        EXPECT_EQ(Run({"--new", map, document}), 3);
        // For a spoilt margin, for example, the text must contain "the map's margins".
        EXPECT_NE(err.find(std::string("the map's ") + c.field), std::string::npos) << err;
        EXPECT_NE(err.find("Spoilt.OLR"), std::string::npos) << err;
        EXPECT_FALSE(QFile::exists(document));
    }
    Rec() = good;
    // The margins at their largest still make a document.
    Rec().MarginX = 0;
    WriteFile(mapDocument.toStdString(), DocumentBytes());
    EXPECT_EQ(Run({"--new", mapDocument, document}), 0) << err;
}

TEST_F(MakeFilmTest, GlobeFilmTurnsOnceAround)
{
    REQUIRE_TOOL("ffmpeg");
    ASSERT_EQ(Run({"--new", mapDocument, document, "--kind", "globe", "--size", "64x48", "--seconds", "1", "--rate",
                   "10"}),
              0)
        << err;
    int32_t kind = 0;
    QFile doc(document);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    // The kind is the first four bytes of the document; a globe film has 1 there.
    ASSERT_EQ(doc.read(reinterpret_cast<char*>(&kind), 4), 4);
    EXPECT_EQ(kind, 1);
    doc.close();
    const QString film = program.filePath("globe.AVI");
    ASSERT_EQ(Run({document, "--output", film}), 0) << err;
    auto p = ProbeVideoStream(film);
    EXPECT_EQ(p["width"], "64");
    EXPECT_EQ(p["height"], "48");
    EXPECT_EQ(p["nb_read_frames"], "10");
    // One checksum for each frame, so equal sums stand for equal pictures.
    QStringList sums = FrameSums(film);
    ASSERT_EQ(sums.size(), 10);
    // The turn ends where it began, so the last frame repeats the first. This has to be compared
    // before removeDuplicates changes the list.
    EXPECT_EQ(sums.first(), sums.last());
    // removeDuplicates returns how many entries it took out. Exactly 1 of the 10 means that nine
    // pictures differ from each other, so the globe moves on with every frame and only the closing
    // one repeats.
    EXPECT_EQ(sums.removeDuplicates(), 1);
    // The program's temporary layer files went with it.
    EXPECT_TRUE(QDir(program.path()).entryList({"*.LAY"}, QDir::Files).isEmpty());
}

} // namespace
