/*
 * Starts the core in a temporary program folder and checks where settings, maps, templates, caches
 * and temporary files end up, depending on whether that folder can be written. The places are
 * installed before the core starts, since the folder globals are set from them, and the folders
 * are made absolute last. Those globals are shared by the whole process, so each test sets them
 * anew through Start.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <unistd.h>

#include "core/app/CoreState.h"
#include "core/settings/Folders.h"
#include "platform/Places.h"
#include "tests/support/TempProgramFolder.h"

using namespace platform;

namespace {
// The core started in a program folder with the places given.
class PlacesTest : public ::testing::Test {
protected:
    void Start(std::unique_ptr<TPlaces> places)
    {
        InstallPlaces(std::move(places));
        StartCoreState(folder.ProgramFile());
        MakeFoldersAbsolute();
    }
    void TearDown() override
    {
        // The core stops while the places it was started with are still installed.
        StopCoreState();
        InstallPlaces(nullptr);
    }
    TTempProgramFolder folder;
    QTemporaryDir home;
};
} // namespace

TEST_F(PlacesTest, AWritableProgramFolderKeepsEverythingBelowIt)
{
    // With no answer given, the places find out for themselves whether the program folder can be
    // written. It can, so the home folder must stay empty, as the last check shows.
    Start(std::make_unique<TStandardPlaces>(folder.Root(), std::nullopt, home.path().toStdString()));
    EXPECT_TRUE(Places().ProgramFolderWritable());
    EXPECT_EQ(IniFileName, folder.Root() + "/Ormelind.INI");
    EXPECT_EQ(MapsFolder, folder.Root() + "/Maps/");
    EXPECT_EQ(TextTemplatesFolder, folder.Root() + "/Templates/Text/");
    EXPECT_EQ(ShippedTemplatesFolder(TextTemplatesFolder), TextTemplatesFolder);
    EXPECT_EQ(Places().CacheRoot(), folder.Root() + "/Data");
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

TEST_F(PlacesTest, AReadOnlyProgramFolderSendsTheUsersFilesToTheUsersFolders)
{
    const std::string h = home.path().toStdString();
    // Passing false settles the question without a probe, so the read-only case runs on a writable
    // folder and for root as well.
    Start(std::make_unique<TStandardPlaces>(folder.Root(), false, h));
    EXPECT_FALSE(Places().ProgramFolderWritable());
    // Shipped files stay where they are.
    EXPECT_EQ(DataFolder, folder.Root() + "/Data/");
    EXPECT_EQ(LocaleFolder, folder.Root() + "/Data/Locale/");
    EXPECT_EQ(HelpFolder, folder.Root() + "/Help/");
    // The user's files go to the user's folders.
    EXPECT_EQ(IniFileName, h + "/config/Ormelind/Ormelind.INI");
    EXPECT_EQ(MapsFolder, h + "/documents/Ormelind/Maps/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(MapsFolder)).isDir());
    EXPECT_EQ(AnimationsFolder, h + "/documents/Ormelind/Animations/");
    EXPECT_EQ(TextTemplatesFolder, h + "/data/Ormelind/Templates/Text/");
    // The user's templates and the shipped ones are now two folders; with a writable program
    // folder they are one and the same.
    EXPECT_EQ(ShippedTemplatesFolder(TextTemplatesFolder), folder.Root() + "/Templates/Text/");
    EXPECT_EQ(Places().CacheRoot(), h + "/cache/Ormelind");
    // A maps folder that vanished falls back to the user's, not the program's.
    MapsFolder = "/nowhere/";
    CheckMapsFolder();
    EXPECT_EQ(MapsFolder, h + "/documents/Ormelind/Maps/");
}

TEST_F(PlacesTest, EachProcessHasATemporaryFolderOfItsOwn)
{
    Start(std::make_unique<TStandardPlaces>(folder.Root(), true, home.path().toStdString()));
    const std::string temp = ProcessTempFolder();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(temp)).isDir());
    // The process id in the name keeps programs that run at the same time apart.
    EXPECT_NE(temp.find(std::to_string(getpid())), std::string::npos);
    // Another program's folder is another one, and goes with it.
    std::string otherTemp;
    {
        TStandardPlaces other(folder.Root(), true);
        otherTemp = other.TempRoot();
        // Both objects live in this process, so the process id alone cannot tell their folders
        // apart.
        EXPECT_NE(otherTemp + "/", temp);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(otherTemp)).isDir());
    }
    // The folder goes when its object is destroyed, and the installed places' own folder must not
    // go with it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(otherTemp)));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(temp)).isDir());
}

TEST(FolderProbe, AFolderThatTakesNoFilesIsReadOnly)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FolderTakesFiles(dir.path().toStdString()));
    EXPECT_FALSE(FolderTakesFiles(dir.path().toStdString() + "/missing"));
    // Root writes everywhere; the probe is only checked for other users.
    if (geteuid() != 0) {
        // The folder can still be listed and entered, but no file can be created in it.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(FolderTakesFiles(dir.path().toStdString()));
        // Given only the folder, the places must reach the same answer as the probe.
        EXPECT_FALSE(TStandardPlaces(dir.path().toStdString()).ProgramFolderWritable());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
