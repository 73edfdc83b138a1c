/*
 * Checks how the program derives its folder names, INI file name and interface language from the
 * path of the executable, and how nested busy-cursor calls are counted. All of these are
 * process-wide variables, so the fixture gives each test its own temporary program folder and
 * resets the variables afterwards. Start-up takes two calls in a fixed order: InitSystemData
 * chooses the language and sets names relative to the program root, then MakeFoldersAbsolute puts
 * that root in front of them.
 */
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A fresh program folder in a temporary directory, optionally with the folders that
// select the German interface.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        // Symbolic links are resolved here, and the path has no trailing slash, so a root-relative
        // name such as "/Maps/" can be appended directly.
        root = QDir(dir.path()).canonicalPath().toStdString();
    }
    void TearDown() override
    {
        while (BusyCount > 0)
            EndBusy();
        // The loop leaves a negative count alone, such as the -1 that one EndBusy too many
        // produces, so it is reset here.
        BusyCount = 0;
        EnableBusyCursor();
        FinalizeSystemData();
        Language = 0;
    }
    void MakeDir(const std::string& relative)
    {
        std::filesystem::create_directories(root + "/" + relative);
    }
    void Start()
    {
        // The program file is not created; its path alone determines the folders.
        InitSystemData(root + "/Ormelind");
        MakeFoldersAbsolute();
    }

    QTemporaryDir dir;
    std::string root;
};

struct FolderCase {
    const char* name;
    // Points at the global variable, so the table, built once, shows the value at the time of each
    // comparison.
    const std::string* folder;
    const char* english;
    const char* german;
};

// Expected names in their root-relative form, as they stand between InitSystemData and
// MakeFoldersAbsolute. The absolute form is the root plus this text: "/tmp/a" and "/Maps/" give
// "/tmp/a/Maps/". Films share the animations folder, and export shares the import folder.
const std::vector<FolderCase>& FolderCases()
{
    static const std::vector<FolderCase> cases = {
        {"DataFolder", &DataFolder, "/Data/", "/Data/"},
        {"ResourcePicturesFolder", &ResourcePicturesFolder, "/Data/Ressource/Pictures/", "/Data/Ressource/Pictures/"},
        {"ResourceIconsFolder", &ResourceIconsFolder, "/Data/Ressource/Icons/", "/Data/Ressource/Icons/"},
        {"ResourceMovieFolder", &ResourceMovieFolder, "/Data/Ressource/Movie/", "/Data/Ressource/Movie/"},
        {"LocaleFolder", &LocaleFolder, "/Data/Locale/", "/Data/Locale/"},
        {"MapsFolder", &MapsFolder, "/Maps/", "/Karten/"},
        {"AnimationsFolder", &AnimationsFolder, "/Animations/", "/Animationen/"},
        {"FilmsFolder", &FilmsFolder, "/Animations/", "/Animationen/"},
        {"SymbolPicturesFolder", &SymbolPicturesFolder, "/Pictures/Symbols/", "/Bilder/Symbole/"},
        {"PicturesFolder", &PicturesFolder, "/Pictures/", "/Bilder/"},
        {"ImportFolder", &ImportFolder, "/Import/", "/Import/"},
        {"ExportFolder", &ExportFolder, "/Import/", "/Import/"},
        {"ExtractTemplatesFolder", &ExtractTemplatesFolder, "/Templates/Map Extract/", "/Vorlagen/Kartenausschnitt/"},
        {"MapTypeTemplatesFolder", &MapTypeTemplatesFolder, "/Templates/Map Type/", "/Vorlagen/Kartentyp/"},
        {"TextTemplatesFolder", &TextTemplatesFolder, "/Templates/Text/", "/Vorlagen/Text/"},
        {"SymbolTemplatesFolder", &SymbolTemplatesFolder, "/Templates/Symbols/", "/Vorlagen/Symbole/"},
        {"HelpFolder", &HelpFolder, "/Help/", "/Hilfe/"},
    };
    return cases;
}

TEST_F(FoldersTest, EnglishLayoutEvenWithEnglishFoldersPresent)
{
    // The English names do not take part in choosing the language; it stays 0 with or without
    // them.
    MakeDir("Templates");
    MakeDir("Help");
    InitSystemData(root + "/Ormelind");
    EXPECT_EQ(Language, 0);
    EXPECT_EQ(ProgramFolder, root + "/");
    EXPECT_EQ(ProgramRoot, root);
    for (const FolderCase& c : FolderCases())
        EXPECT_EQ(*c.folder, c.english) << c.name << " before start-up";

    MakeFoldersAbsolute();
    for (const FolderCase& c : FolderCases())
        EXPECT_EQ(*c.folder, root + c.english) << c.name;
    EXPECT_EQ(IniFileName, root + "/Ormelind.INI");
}

TEST_F(FoldersTest, GermanLayoutFromEitherLanguageFolder)
{
    for (const char* marker : {"Vorlagen", "Hilfe"}) {
        // Each round gets a new directory, so that in the second one "Hilfe" stands alone and has
        // to select German without "Vorlagen".
        QTemporaryDir other;
        ASSERT_TRUE(other.isValid());
        root = QDir(other.path()).canonicalPath().toStdString();
        MakeDir(marker);
        Start();
        EXPECT_EQ(Language, 1) << marker;
        for (const FolderCase& c : FolderCases())
            EXPECT_EQ(*c.folder, root + c.german) << c.name << " with " << marker;
        FinalizeSystemData();
    }
}

// A plain file named "Vorlagen" must not switch the interface to German.
TEST_F(FoldersTest, LanguageFolderMustBeADirectory)
{
    QFile file(QString::fromStdString(root + "/Vorlagen"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    InitSystemData(root + "/Ormelind");
    EXPECT_EQ(Language, 0);
}

// The last extension is replaced, so "OrmelindStudio.exe" gives "OrmelindStudio.INI", while a name
// without one just gains ".INI". Both forms of GetIniFileName, returning and filling a string,
// must agree.
TEST_F(FoldersTest, IniFileNameDropsTheProgramExtension)
{
    InitSystemData(root + "/OrmelindStudio.exe");
    EXPECT_EQ(GetIniFileName(), root + "/OrmelindStudio.INI");
    std::string name = "unchanged";
    GetIniFileName(name);
    EXPECT_EQ(name, root + "/OrmelindStudio.INI");
}

// Here ProgramFolder keeps its slash but ProgramRoot is empty, so that root plus "/Maps/" does not
// begin with two slashes.
TEST_F(FoldersTest, ProgramInTheFilesystemRoot)
{
    InitSystemData("/Ormelind");
    EXPECT_EQ(ProgramFolder, "/");
    EXPECT_EQ(ProgramRoot, "");
    EXPECT_EQ(GetIniFileName(), "/Ormelind.INI");
}

TEST_F(FoldersTest, RunningProgramFolderIsTheTestsFolder)
{
    InitSystemData();
    // Qt knows this directory only while an application object exists, so the test program must
    // create one before running the tests.
    const std::string exe = QDir(QCoreApplication::applicationDirPath()).canonicalPath().toStdString();
    EXPECT_EQ(ProgramRoot, exe);
    EXPECT_EQ(ProgramFolder, exe + "/");
}

TEST_F(FoldersTest, ExportFolderFollowsImportUntilSetOtherwise)
{
    Start();
    EXPECT_EQ(ExportFolder, ImportFolder);
    // The two folders are separate strings that merely start out equal; assigning one does not
    // carry the other along.
    ExportFolder = root + "/Elsewhere/";
    EXPECT_NE(ExportFolder, ImportFolder);
}

TEST_F(FoldersTest, StaleTempFileOfAnimationsIsRemoved)
{
    MakeDir("Animations");
    QFile temp(QString::fromStdString(root + "/Animations/Temp"));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("x");
    // Closed before start-up because Windows refuses to delete a file that is still open in the
    // usual way.
    temp.close();
    Start();
    EXPECT_FALSE(std::filesystem::exists(root + "/Animations/Temp"));
}

TEST_F(FoldersTest, TempDirectoryOfAnimationsIsLeftAlone)
{
    // The inner folder makes Temp a non-empty directory, so the test would notice if its contents
    // were removed too.
    MakeDir("Animations/Temp/keep");
    Start();
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Animations/Temp/keep"));
}

TEST_F(FoldersTest, CheckMapsFolderKeepsExistingAndResetsMissing)
{
    // Selects German, which makes "/Karten/" the default that a missing folder falls back to.
    MakeDir("Vorlagen");
    MakeDir("Mine");
    Start();
    MapsFolder = root + "/Mine/";
    CheckMapsFolder();
    EXPECT_EQ(MapsFolder, root + "/Mine/");

    MapsFolder = root + "/Gone/";
    CheckMapsFolder();
    EXPECT_EQ(MapsFolder, root + "/Karten/");  // the default need not exist
}

// These setters write the root-relative form again, even after start-up has made the names
// absolute, and they read Language at the time of the call.
TEST_F(FoldersTest, DefaultFoldersFollowTheLanguage)
{
    Start();
    SetDefaultMapsFolder();
    SetDefaultAnimationFolder();
    SetDefaultFilmFolder();
    EXPECT_EQ(MapsFolder, "/Maps/");
    EXPECT_EQ(AnimationsFolder, "/Animations/");
    EXPECT_EQ(FilmsFolder, "/Animations/");
    Language = 1;
    SetDefaultMapsFolder();
    SetDefaultAnimationFolder();
    SetDefaultFilmFolder();
    EXPECT_EQ(MapsFolder, "/Karten/");
    EXPECT_EQ(AnimationsFolder, "/Animationen/");
    EXPECT_EQ(FilmsFolder, "/Animationen/");
}

// Qt returns null when no override cursor is set; that case is reported as the arrow.
Qt::CursorShape ScreenCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST_F(FoldersTest, BusyCursorNestsAndSurvivesOneEndTooMany)
{
    BeginBusy();
    BeginBusy();
    EXPECT_EQ(BusyCount, 2);
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    EndBusy();
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    EndBusy();
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // One call too many is counted but leaves the cursor alone. The next BeginBusy brings the
    // count from -1 to 0 and still shows the hourglass, so a count of 0 does not prove that the
    // cursor is normal. The pairs that follow run one lower than usual: 0, 1, 0, -1.
    EndBusy();
    EXPECT_EQ(BusyCount, -1);
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
    BeginBusy();
    EXPECT_EQ(BusyCount, 0);
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    BeginBusy();
    EndBusy();
    EndBusy();
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
}

// While disabled, both calls leave count and cursor as they are. An EndBusy made in that time is
// lost, so the count stays at 1 and another EndBusy is needed once the cursor is enabled again.
TEST_F(FoldersTest, DisabledBusyCursorChangesNothing)
{
    DisableBusyCursor();
    BeginBusy();
    EXPECT_EQ(BusyCount, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EnableBusyCursor();
    BeginBusy();
    DisableBusyCursor();
    EndBusy();  // disabled: the hourglass stays until enabled again
    EXPECT_EQ(BusyCount, 1);
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    EnableBusyCursor();
    EndBusy();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FoldersTest, FinalizeReleasesTheNames)
{
    Start();
    FinalizeSystemData();
    EXPECT_TRUE(ProgramFolder.empty());
    EXPECT_TRUE(MapsFolder.empty());
    EXPECT_TRUE(IniFileName.empty());
}

} // namespace
