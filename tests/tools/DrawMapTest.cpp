// The drawmap program run as a process on a program folder whose "Data" holds
// the fixture world.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// Each test gets its own temporary program folder, runs the copied executable there as a child
// process, and judges it by exit status, captured text and the picture file read back. SetUp lays
// out the folder before every test body, with the data linked in rather than copied. Run then
// fills out and err, which the assertions read, so they must be checked before the next Run
// replaces them. Two tests go around parts of this: one starts its own process to change the
// environment, another swaps a linked data folder for a real one.
class DrawMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The program is copied, not linked, so that the executable itself lies beside the Data
        // folder made below; Run passes it neither a data path nor a working directory.
        const QString program = QString(ORMELIND_PROGRAM_DIR) + "/drawmap";
        ASSERT_TRUE(QFile::exists(program)) << "drawmap is built into the program folder";
        ASSERT_TRUE(QFile::copy(program, dir.filePath("drawmap")));
        // The links below need this folder to exist, since QFile::link creates no parent folders.
        QDir(dir.path()).mkpath("Data");
        const QString fixture = QString::fromStdString(FixtureDataFolder());
        // The subfolders are linked one by one, so a test can replace a single one without
        // touching the shared fixture. The name is appended without a separator, so
        // FixtureDataFolder() has to end in a slash.
        for (const char* sub : {"Math", "Topo", "Vec", "Veg"})
            ASSERT_TRUE(QFile::link(fixture + sub, dir.filePath(QString("Data/") + sub))) << sub;
        ASSERT_TRUE(QFile::link(QString(ORMELIND_PROGRAM_DIR) + "/Data/Locale", dir.filePath("Data/Locale")));
    }

    // Returns the exit code, or -1 when the process does not start, crashes or takes longer than
    // two minutes. On a failed start or a timeout it returns before reading the streams, so out
    // and err still hold the text of the run before.
    int Run(const QStringList& args)
    {
        QProcess p;
        p.start(dir.filePath("drawmap"), args);
        if (!p.waitForFinished(120000))
            return -1;
        out = p.readAllStandardOutput().toStdString();
        err = p.readAllStandardError().toStdString();
        // QProcess gives a meaningful exitCode() only after a normal exit, so a crash is mapped to
        // -1 and cannot pass for one of the program's own codes.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Deletes the folder with its contents when the test ends; the data links go as links, and the
    // fixture they point to stays.
    QTemporaryDir dir;
    std::string out, err;
};

TColor Rgb(int r, int g, int b) { return RGBRecToColor(MakeRGBRec(r, g, b)); }

} // namespace

TEST_F(DrawMapTest, DrawsAndSavesTheMapWithPhaseTimes)
{
    const QString file = dir.filePath("world.png");
    ASSERT_EQ(Run({"LandSource=2", "SeaSource=2", "LandShading=0", "SeaShading=0", "MapWidth=360", "MapHeight=180",
                   file}),
              0)
        << err;
    EXPECT_NE(out.find("map creation"), std::string::npos) << out;
    EXPECT_NE(out.find(" ms"), std::string::npos) << out;
    const std::unique_ptr<TRG> picture = ReadPictureFile(file);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 360);
    ASSERT_EQ(picture->Height(), 180);
    // One pixel a degree: (110 E, 20 S) on the southern continent, open sea at (100 W, 50 S).
    EXPECT_EQ(picture->GetPixelColor(290, 110), Rgb(60, 130, 50));
    EXPECT_EQ(picture->GetPixelColor(80, 140), Rgb(10, 25, 70));
}

TEST_F(DrawMapTest, AreaSetsTheExtractInTrueDegrees)
{
    const QString file = dir.filePath("north.bmp");
    // The northern continent, 0..30 E and 40..60 N, with sea around it.
    ASSERT_EQ(Run({"Area=-10,40,35,65", "MapWidth=200", "MapHeight=120", "LandColor=255,0,0", "SeaColor=0,0,255",
                   "LandShading=0", "SeaShading=0", file}),
              0)
        << err;
    EXPECT_NE(out.find("200 x 120 pixels"), std::string::npos) << out;
    const std::unique_ptr<TRG> picture = ReadPictureFile(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPixelColor(100, 60), Rgb(255, 0, 0));  // 15 E, 50 N
    EXPECT_EQ(picture->GetPixelColor(10, 60), Rgb(0, 0, 255));   // 7.5 W, 50 N
}

TEST_F(DrawMapTest, SavesEveryPictureFormatByItsExtension)
{
    for (const char* ext : {"tif", "bmp", "jpg", "gif", "pcx", "png", "tga", "jp2"}) {
        const QString file = dir.filePath(QString("map.") + ext);
        ASSERT_EQ(Run({"MapWidth=64", "MapHeight=32", "Projection=5", file}), 0) << ext << ": " << err;
        const std::unique_ptr<TRG> picture = ReadPictureFile(file);
        ASSERT_TRUE(picture) << ext;
        // Only the size is compared: a lossy format such as JPEG need not give back exact colours.
        EXPECT_EQ(picture->Width(), 64) << ext;
        EXPECT_EQ(picture->Height(), 32) << ext;
    }
}

TEST_F(DrawMapTest, BadArgumentsEndWithAMessage)
{
    // The message is the part of the error text that must appear, mostly the name of the field at
    // fault, so rewording the program's errors can break a case here.
    struct Case { QStringList args; const char* message; };
    for (const Case& c : {Case{{"Projection=6", "x.png"}, "Projection"}, Case{{"Foo=1", "x.png"}, "Foo"},
                          Case{{"LandSource=1.5", "x.png"}, "LandSource"}, Case{{"SeaColor=1,2", "x.png"}, "SeaColor"},
                          Case{{"Area=10,10,0,20", "x.png"}, "west and east must differ"}, Case{{"MapWidth=0", "x.png"}, "MapWidth"},
                          Case{{"LandSource=1", "x.xyz"}, "extension"}, Case{{"LandSource=1"}, "no output file"},
                          Case{{"LandStops.11=1,0,1,0,0,0", "x.png"}, "stop number"},
                          Case{{"Projection=5", "Extract=-180,180,-90,90", "x.png"}, "at most 180"},
                          Case{{"Projection=4", "Area=-100,100,-45,45", "x.png"}, "at most 180"},
                          Case{{"--colour", "x.png"}, "unknown option \"--colour\""},
                          Case{{"LakeVisible=1", "x.png"}, "did you mean LakesVisible?"},
                          Case{{"landsource=1", "x.png"}, "did you mean LandSource?"},
                          Case{{"MapWidth=100", "Area=0,1,-80,80", "x.png"}, "give MapHeight too"},
                          Case{{"MapWidth=100", dir.filePath("missing/x.png")}, "does not exist"}})
    {
        // Bad arguments end with 1, which keeps them apart from the 3 for unusable data and the 4
        // for a refused output in the tests below.
        EXPECT_EQ(Run(c.args), 1) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
    }
}

TEST_F(DrawMapTest, AzimuthalMapsWithoutAnExtractShowAHemisphere)
{
    // A new map's whole world is wider than a globe can show (it would collapse into one
    // colour): without an extract of its own the map shows the hemisphere around the centre.
    for (const char* projection : {"Projection=4", "Projection=5"}) {
        ASSERT_EQ(Run({projection, "MapWidth=64", "MapHeight=64", dir.filePath("globe.png")}), 0) << err;
        // From -90 to 90 is 180 degrees, just the widest extract that the bad-argument cases above
        // allow for these two projections.
        EXPECT_NE(out.find("extract -90..90 / -90..90"), std::string::npos) << out;
    }
}

TEST_F(DrawMapTest, AMissingOrDamagedColourGridIsNamedWhenTheMapAsksForItsColours)
{
    // The fixture's colour grid replaced by a folder that is empty, then by one
    // holding the grid cut short.
    const QString grid = QString::fromStdString(FixtureDataFolder()) + "Veg/VegArr.BIN";
    // Removes the link, not the fixture's folder. This must come before the cut grid is written:
    // through a link still in place, opening VegArr.BIN for writing would truncate the fixture's
    // own file.
    ASSERT_TRUE(QFile::remove(dir.filePath("Data/Veg")));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data/Veg"));
    const QStringList colours = {"LandSource=2", "SeaSource=2", "MapWidth=64", "MapHeight=32", dir.filePath("veg.png")};
    EXPECT_EQ(Run(colours), 3);
    EXPECT_NE(err.find("Veg/VegArr.BIN: missing; the vegetation or satellite colours"), std::string::npos) << err;
    EXPECT_FALSE(QFile::exists(dir.filePath("veg.png")));
    // A map without those colours needs no grid.
    EXPECT_EQ(Run({"LandSource=1", "SeaSource=1", "MapWidth=64", "MapHeight=32", dir.filePath("plain.png")}), 0) << err;

    QFile in(grid);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile cut(dir.filePath("Data/Veg/VegArr.BIN"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Six bytes short: the whole grid is 2700 x 1350 x 6 = 21870000 bytes, which leaves the
    // 21869994 expected in the message below.
    cut.write(in.read(in.size() - 6));
    // Closing flushes the buffered bytes; without it the child process could find a shorter file
    // than the one meant.
    cut.close();
    EXPECT_EQ(Run(colours), 3);
    EXPECT_NE(err.find("Veg/VegArr.BIN"), std::string::npos) << err;
    EXPECT_NE(err.find("21869994"), std::string::npos) << "the fault names the size found: " << err;
    EXPECT_FALSE(QFile::exists(dir.filePath("veg.png")));
}

TEST_F(DrawMapTest, AnOutputLinkedToADeviceIsRefusedAndTheDeviceStays)
{
    // A null device node of our own (making one needs root).
    const QByteArray device = QFile::encodeName(dir.filePath("null"));
    // The node lies in the test's own folder, so a program that wrongly replaced its target would
    // harm this node and not the system's null device.
    if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here";
    // This local hides the fixture's out, so the program's standard output cannot be read by that
    // name in this test; err is still the member.
    const QString out = dir.filePath("full.png");
    ASSERT_TRUE(QFile::link(dir.filePath("null"), out));
    EXPECT_EQ(Run({"MapWidth=64", "MapHeight=32", "Projection=5", out}), 4);
    EXPECT_NE(err.find("it is a device"), std::string::npos) << err;
    struct stat st {};
    // The node is asked for by its own path, not through the link, to show that the refused run
    // has not put a regular file in its place.
    ASSERT_EQ(::stat(device.constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(DrawMapTest, RunsQuietlyWithoutARuntimeFolder)
{
    // Run hands down the test's own environment unchanged, so this test needs a process of its own
    // to take the variable away.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.start(dir.filePath("drawmap"), {"MapWidth=32", "MapHeight=16", "Projection=5", dir.filePath("q.png")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // Qt prints a warning that names this variable when it is unset and a runtime folder is looked
    // up; that text must not reach the user.
    EXPECT_FALSE(err.contains("XDG_RUNTIME_DIR")) << err.toStdString();
}

TEST_F(DrawMapTest, TheMapIsSizedAsTheEditorSizesIt)
{
    struct TCase {
        QStringList Args;
        int Width, Height;
    };
    // A missing side follows from the extract's proportions: 50 by 30 degrees at width 100 gives
    // 100 x 30 / 50 = 60. Across the date line, 170 E to 170 W counts as 20 degrees, so 30 degrees
    // of latitude give 100 x 30 / 20 = 150. With both sides given the picture keeps them, unless
    // FitToExtract shrinks it to the map: 200 x 200 becomes 200 x 100 for the 2:1 world.
    const TCase cases[] = {
        {{"MapWidth=360"}, 360, 180},                                    // the height follows the world
        {{"MapHeight=90"}, 180, 90},
        {{"MapWidth=200", "MapHeight=200"}, 200, 200},                   // the picture, with margins
        {{"MapWidth=200", "MapHeight=200", "FitToExtract=1"}, 200, 100}, // the map inside the box
        {{"Projection=2", "MapWidth=270"}, 270, 180},                    // The Times shows 270 degrees
        {{"Area=-10,40,35,65", "MapWidth=100"}, 100, 60},
        {{"Area=170,-170,-30,0", "MapWidth=100"}, 100, 150},             // across the date line
    };
    for (const TCase& c : cases) {
        QStringList args = c.Args;
        args << "LandColor=255,0,0" << "SeaColor=0,0,255" << "BackgroundColor=0,255,0" << "LandShading=0"
             << "SeaShading=0" << dir.filePath("sized.bmp");
        // Every case writes the same file, so a failed run has to stop the test here; otherwise
        // the picture of the case before would be measured.
        ASSERT_EQ(Run(args), 0) << args.join(' ').toStdString() << ": " << err;
        const std::unique_ptr<TRG> picture = ReadPictureFile(dir.filePath("sized.bmp"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width(), c.Width) << c.Args.join(' ').toStdString();
        EXPECT_EQ(picture->Height(), c.Height) << c.Args.join(' ').toStdString();
        const std::string size = std::to_string(c.Width) + " x " + std::to_string(c.Height) + " pixels";
        EXPECT_NE(out.find(size), std::string::npos) << "the printed size is the file's: " << out;
    }
    // The square picture of the world: the map in the middle, margins above and below.
    ASSERT_EQ(Run({"MapWidth=200", "MapHeight=200", "BackgroundColor=0,255,0", "SeaColor=0,0,255", "SeaShading=0",
                   dir.filePath("square.bmp")}),
              0)
        << err;
    const std::unique_ptr<TRG> square = ReadPictureFile(dir.filePath("square.bmp"));
    ASSERT_TRUE(square);
    // The 2:1 world fills 200 x 100 pixels, rows 50 to 149, so rows 2 and 197 lie in the margins
    // and show the background. At 1.8 degrees a pixel, x = 20 is -180 + 36 = 144 W.
    EXPECT_EQ(square->GetPixelColor(100, 2), Rgb(0, 255, 0));
    EXPECT_EQ(square->GetPixelColor(100, 197), Rgb(0, 255, 0));
    EXPECT_EQ(square->GetPixelColor(20, 100), Rgb(0, 0, 255));  // 144 W on the equator: sea
}

TEST_F(DrawMapTest, HelpExplainsTheFieldsAndUnusedFieldsAreNamed)
{
    ASSERT_EQ(Run({"--help"}), 0);
    // These texts pin defaults and ranges as well as wording, so changing a field's default or
    // limits means changing them here too.
    for (const char* text : {"LandSource=integer (0..3), default 0", "0 one colour, 1 height colours",
                             "5 orthographic", "positive to the south", "--cross-fade", "MapWidth=integer (1..20000), default 600",
                             "GridVisible=integer (0..1), default 0", "W above E runs across the date line"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
    EXPECT_NE(out.find("not drawn yet"), std::string::npos);
    // A field that is accepted but not drawn gives a notice on the error stream while the run
    // still succeeds with 0.
    ASSERT_EQ(Run({"MapWidth=64", "InternalBordersVisible=1", dir.filePath("internal.png")}), 0) << err;
    EXPECT_NE(err.find("InternalBordersVisible: not drawn yet"), std::string::npos) << err;
    ASSERT_EQ(Run({"MapWidth=64", "TownsVisible=1", dir.filePath("towns.png")}), 0) << err;
    // The counterpart: a field that is drawn must not be reported, so the notice has to depend on
    // the field and not appear for every visibility switch.
    EXPECT_EQ(err.find("TownsVisible: not drawn yet"), std::string::npos) << err;
}
