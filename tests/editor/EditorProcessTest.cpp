// The editor as a process of its own: the real program file, linked into a program
// folder of the test's own (the program folder is the folder of the program file),
// driven by a script file and judged by the files it leaves and what it prints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/widgets/ProgramChannel.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class EditorProcessTest : public ::testing::Test {
protected:
    struct TRun {
        int ExitCode = -1;
        std::string Out;
        std::string Err;
    };

    void SetUp() override
    {
        // A hard link keeps the test cheap; the program file still names our folder.
        const fs::path editor = fs::path(ORMELIND_PROGRAM_DIR) / "Ormelind";
        std::error_code ec;
        fs::create_hard_link(editor, folder.ProgramFile(), ec);
        if (ec)
            fs::copy_file(editor, folder.ProgramFile());
        fs::create_directory(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(Maps());
    }

    std::string Runtime() const { return folder.Root() + "/runtime"; }
    std::string Maps() const { return folder.Root() + "/Maps/"; }
    std::string Ini() const { return folder.Root() + "/Ormelind.INI"; }

    // Runs the program to its end (at most a minute), with events of this process
    // served meanwhile (a channel server of the test).
    TRun Run(const std::string& script, const QStringList& arguments = {})
    {
        const std::string scriptFile = folder.Root() + "/script.txt";
        std::ofstream(scriptFile, std::ios::binary) << script;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORMELIND_TEST_SCRIPT", QString::fromStdString(scriptFile));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Runtime()));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(folder.Root()));
        process.start(QString::fromStdString(folder.ProgramFile()), arguments);
        TRun run;
        if (!process.waitForStarted(10000)) {
            ADD_FAILURE() << "the program did not start";
            return run;
        }
        QElapsedTimer clock;
        clock.start();
        while (!process.waitForFinished(20)) {
            QCoreApplication::processEvents();
            if (clock.elapsed() > 60000) {
                process.kill();
                process.waitForFinished(5000);
                ADD_FAILURE() << "the program did not end:\n" << process.readAllStandardError().toStdString();
                return run;
            }
        }
        QCoreApplication::processEvents();
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = process.readAllStandardOutput().toStdString();
        run.Err = process.readAllStandardError().toStdString();
        return run;
    }

    // Frames sent just before the program ended may still wait for this
    // process's events: served until they are read (at most five seconds).
    static void ServeUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TTempProgramFolder folder;
};

// The studio's end of the channel, on the runtime folder the program is given.
class TStudioChannel {
public:
    explicit TStudioChannel(const std::string& runtime) : oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
        platform::SetChannelNamespace({});
        server_.OnFrame = [this](const platform::TChannelFrame& frame) { Frames.push_back(frame); };
        listening_ = server_.Listen(platform::TProgramId::Studio);
    }
    ~TStudioChannel()
    {
        platform::SetChannelNamespace("ormelind-test-" + std::to_string(QCoreApplication::applicationPid()));
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }
    bool Listening() const { return listening_; }
    std::vector<platform::TChannelFrame> Frames;

private:
    QByteArray oldRuntime_;
    platform::TChannelServer server_;
    bool listening_ = false;
};

} // namespace

TEST_F(EditorProcessTest, AFirstStartWritesExactlyItsKeysOnExitAndTheNextStartKeepsThem)
{
    ASSERT_FALSE(fs::exists(Ini()));
    const TRun first = Run("maximize\nclose\n");
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_FALSE(Contains(first.Err, "message ")) << first.Err;
    {
        const platform::IniFile ini(Ini());
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"MainWindow", "Path", "Preferences", "Dialogs"}));
        EXPECT_EQ(ini.ReadSection("MainWindow"),
                  (std::vector<std::string>{"Maximized", "Left", "Top", "Width", "Height"}));
        EXPECT_EQ(ini.ReadSection("Path"), (std::vector<std::string>{"Maps", "PicturesSymbol", "PicturesPhoto",
                                                                     "Settings", "Text", "Symbols", "Import", "Export"}));
        EXPECT_EQ(ini.ReadSection("Preferences"),
                  (std::vector<std::string>{"Standardbar", "Toolbar", "Statusbar", "ObjectProperties",
                                            "ObjectPropertiesX", "ObjectPropertiesY", "PanControls"}));
        EXPECT_EQ(ini.ReadSection("Dialogs"), (std::vector<std::string>{"GeoData", "NoGeoData"}));
        EXPECT_EQ(ini.ReadString("MainWindow", "Maximized", ""), "1");
        EXPECT_EQ(ini.ReadString("Path", "Maps", ""), Maps());
    }

    // Every value away from its default: the next start takes them all, and its
    // exit writes them back as they were.
    fs::create_directories(folder.Root() + "/Mine");
    {
        platform::IniFile ini(Ini());
        ini.WriteString("MainWindow", "Maximized", "0");
        ini.WriteInteger("MainWindow", "Left", 40);
        ini.WriteInteger("MainWindow", "Top", 50);
        ini.WriteInteger("MainWindow", "Width", 640);
        ini.WriteInteger("MainWindow", "Height", 420);
        ini.WriteString("Path", "Text", folder.Root() + "/Mine/");
        ini.WriteString("Preferences", "Toolbar", "0");
        ini.WriteString("Preferences", "PanControls", "0");
        ini.WriteInteger("Preferences", "ObjectPropertiesX", 300);
        ini.WriteInteger("Preferences", "ObjectPropertiesY", 200);
        ini.WriteString("Dialogs", "GeoData", "0");
        ini.UpdateFile();
    }
    const std::string stored = ReadAll(Ini());
    const TRun second = Run("close\n");
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_EQ(ReadAll(Ini()), stored);
}

TEST_F(EditorProcessTest, ANewMapSavedThenOpenedFromTheCommandLineComesBackWholeAndTheStudioHearsOfEverySave)
{
    TStudioChannel studio(Runtime());
    ASSERT_TRUE(studio.Listening());

    // Save As is off until there is a map; then a new map is saved.
    const TRun made = Run("saveas\nnew\nfile " + Maps() + "First.PNG\nsaveas\ncaption\nclose\n");
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_TRUE(Contains(made.Err, "FileSaveAsAction is disabled")) << made.Err;
    EXPECT_TRUE(Contains(made.Out, "caption: Ormelind 2.0 - First\n")) << made.Out;
    ASSERT_TRUE(fs::exists(Maps() + "First.OLR"));
    const QImage picture(QString::fromStdString(Maps() + "First.PNG"));
    EXPECT_GT(picture.width(), 100);
    ServeUntil([&] { return !studio.Frames.empty(); });
    EXPECT_EQ(studio.Frames, std::vector<platform::TChannelFrame>{platform::MapSavedFrame()});

    // Opened by name at start-up: caption and recent files as Open gives them;
    // a cancelled Save As and one under a new name, both told to the studio.
    const TRun reopened =
        Run("caption\nfile\nsaveas\nfile " + Maps() + "Second.PNG\nsaveas\nclose\n", {QString::fromStdString(Maps() + "First.PNG")});
    ASSERT_EQ(reopened.ExitCode, 0) << reopened.Err;
    EXPECT_FALSE(Contains(reopened.Err, "message ")) << reopened.Err;
    EXPECT_TRUE(Contains(reopened.Out, "caption: Ormelind 2.0 - First\n")) << reopened.Out;
    ServeUntil([&] { return studio.Frames.size() >= 3; });
    EXPECT_EQ(studio.Frames.size(), 3u);
    EXPECT_EQ(ReadAll(Maps() + "Second.OLR"), ReadAll(Maps() + "First.OLR"));
    EXPECT_EQ(QImage(QString::fromStdString(Maps() + "Second.PNG")), picture);
    const platform::IniFile ini(Ini());
    EXPECT_EQ(ini.ReadSection("HauptFenster.MRUList"), (std::vector<std::string>{"H0", "H1"}));
    EXPECT_EQ(ini.ReadString("HauptFenster.MRUList", "H0", ""), Maps() + "Second.OLR");
    EXPECT_EQ(ini.ReadString("HauptFenster.MRUList", "H1", ""), Maps() + "First.OLR");
}

TEST_F(EditorProcessTest, AMapWithoutItsDocumentIsReportedAndTheProgramGoesOnWithoutIt)
{
    QImage lone(40, 30, QImage::Format_RGB32);
    lone.fill(Qt::white);
    ASSERT_TRUE(lone.save(QString::fromStdString(Maps() + "Lone.PNG")));
    const TRun run = Run("caption\nclose\n", {QString::fromStdString(Maps() + "Lone.PNG")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "message Warning: The file " + Maps() + "Lone.OLR was not found.")) << run.Err;
    EXPECT_TRUE(Contains(run.Out, "caption: Ormelind 2.0\n")) << run.Out;
    EXPECT_TRUE(platform::IniFile(Ini()).ReadSection("HauptFenster.MRUList").empty());
}

TEST_F(EditorProcessTest, AMissingGeodataTableEndsTheProgramWithAMessageNamingIt)
{
    fs::remove(folder.Root() + "/Data/Topo/TopoArr.bin");
    const TRun run = Run("close\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Contains(run.Err, "message Error: The program cannot start: geodata file " + folder.Root() +
                                      "/Data/Topo/TopoArr.bin"))
        << run.Err;
    EXPECT_FALSE(fs::exists(Ini()));
}
