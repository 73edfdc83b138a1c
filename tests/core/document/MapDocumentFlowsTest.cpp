// Save, Save As and Open of the editor: picture and document side by side,
// the maps folder put back after failures, the picture format remembered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "core/graphics/PictureFiles.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "platform/Places.h"
#include "tests/support/SmallDisk.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

// Drives the editor's save and open commands with real files in a temporary folder, while dialogs
// and message boxes are replaced by hooks and queued answers. The current map's name, picture
// format and folder are globals that these commands both read and change, so the tests check them
// along with the files. The picture to save comes from view through the MapCopyView hook. A
// recurring rule is that a failed command leaves the files, the open map and the maps folder as
// they were before it.
class MapFlowsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Each entry holds a key, the German text and the English text; Language 0 picks the
        // English one. Keys without an entry show up as the key itself, which is why some tests
        // look for names such as steErrorDuringFileSaving in the messages.
        LocaleTable = {{"steNewMapName", "Neue Karte ", "New map "},
                       {"steFileAlreadyExistsReplace", " gibt es schon. Ersetzen?", " already exists. Replace it?"},
                       {"steFileNotFound", "$ nicht gefunden.", "$ not found."}};
        view.ShowRG(*samples::Raster(40, 30, 0x336699));
        MapFileHooks().MapCopyView = [this] { return &view; };
        MapsFolder = Folder;
        // The folder that a failed command puts back into MapsFolder.
        PreviousMapsFolder = Folder;
    }

    static QByteArray FileBytes(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

    // The Save As dialog answers with this file and filter.
    void ChooseOnSave(const std::string& path, int32_t filter)
    {
        // Captures by copy, because the hook is called after this function has returned and its
        // parameters are gone.
        MapFileHooks().ChooseSavePicture = [=](const std::string&, const std::string&, const std::string&,
                                               int32_t& index, std::string& chosen) {
            index = filter;
            chosen = path;
            return true;
        };
    }

    TRGImage view;
};

TEST_F(MapFlowsTest, SavedMapOpensAndSavesAgainUnchanged)
{
    FillMap();
    ProcessManager->SetModified();
    ChooseOnSave(Folder + "Alps.png", 6);
    std::string doc;
    ASSERT_TRUE(SaveMapAs(doc)) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
    // The chosen name is that of the picture; the document goes beside it with the extension .OLR.
    EXPECT_EQ(doc, Folder + "Alps.OLR");
    EXPECT_EQ(ProcessManager->Modified, 0);
    // The left side is the format the extension calls for, the right side the one recognised from
    // the written bytes, so a picture saved in another format under this name would be noticed.
    EXPECT_EQ(PictureCodecOfFile("x.png"), IdentifyPicture(FileBytes(Folder + "Alps.png")));
    const QByteArray first = FileBytes(doc);

    FreshCore();
    // Clears the remembered name and format, so the values checked after opening must come from
    // the path and the document.
    ResetMapFileState();
    MapFileHooks().MapCopyView = [this] { return &view; };
    std::string path = Folder + "Alps.png";
    ASSERT_TRUE(LoadMapDocumentFile(path));
    EXPECT_EQ(path, Folder + "Alps.OLR");
    EXPECT_EQ(MapFileName, "Alps");
    EXPECT_EQ(MapImageExt, ".png");
    EXPECT_EQ(MapImageFilterIndex, 6);
    EXPECT_EQ(MapsFolder, Folder);
    SetMainLayerSlot(MainSlot);
    ASSERT_TRUE(SaveMap(doc));
    EXPECT_EQ(FileBytes(doc), first);
}

TEST_F(MapFlowsTest, SaveIntoAMissingFolderWritesNothing)
{
    MapsFolder = Folder + "gone/";
    PreviousMapsFolder = Folder;
    std::string doc;
    EXPECT_FALSE(SaveMapAndImage(Folder + "gone/", "Map", ".tif", doc));
    EXPECT_TRUE(doc.empty());
    // MapsFolder pointed at the missing folder before the call, so this shows that it is taken
    // back from PreviousMapsFolder.
    EXPECT_EQ(MapsFolder, Folder);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Text, "steErrorDirectoryDoesNotExist");
}

TEST_F(MapFlowsTest, TheFirstSaveMakesTheDefaultMapsFolder)
{
    // A fresh program folder: the maps folder named in the settings is not
    // there, nor the default one below the documents place.
    platform::InstallPlaces(std::make_unique<platform::TStandardPlaces>(Folder + "program", true));
    MapsFolder = Folder + "gone/";
    FillMap();
    MapFileName = "First";
    MapImageExt = ".png";
    const std::string maps = platform::Places().DocumentsRoot() + "/Maps/";
    ASSERT_FALSE(Exists(maps));
    std::string doc;
    const bool saved = SaveMap(doc);
    // Removed before the first check that can end the test, because a failing ASSERT returns at
    // once and would leave these places installed for later tests.
    platform::InstallPlaces(nullptr);
    ASSERT_TRUE(saved) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
    // The save succeeds in the default folder although MapsFolder named a missing one, so the
    // missing folder is neither an error here nor created in its place.
    EXPECT_EQ(doc, maps + "First.OLR");
    EXPECT_TRUE(Exists(maps + "First.OLR"));
    EXPECT_TRUE(Exists(maps + "First.png"));
}

TEST_F(MapFlowsTest, SaveAsOntoAnExistingMapAsksOnceWithTheBareName)
{
    ChooseOnSave(Folder + "Rhine.jpg", 3);
    WriteFile(Folder + "Rhine.OLR", "old");
    // One queued answer for the one question expected; picture and document together must not ask
    // twice.
    messages->Answers = {TMessageAnswer::No};
    std::string doc;
    EXPECT_FALSE(SaveMapAs(doc));
    ASSERT_EQ(messages->Shown.size(), 1u);
    // The question names the map without its folder or extension.
    EXPECT_EQ(messages->Shown[0].Text, "Rhine already exists. Replace it?");
    EXPECT_EQ(FileBytes(Folder + "Rhine.OLR"), "old");
    EXPECT_FALSE(Exists(Folder + "Rhine.jpg"));
    // The new name, format and folder stay current.
    EXPECT_EQ(MapFileName, "Rhine");
    EXPECT_EQ(MapImageExt, ".jpg");
    EXPECT_EQ(MapImageFilterIndex, 3);
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_TRUE(SaveMapAs(doc));
    EXPECT_NE(FileBytes(Folder + "Rhine.OLR"), "old");
    EXPECT_TRUE(Exists(Folder + "Rhine.jpg"));
}

// The write fails after some bytes, as on a full disk: the old document and
// picture stay whole and readable.
TEST_F(MapFlowsTest, SaveThatFailsMidwayKeepsTheOldFiles)
{
    FillMap();
    MapFileName = "Kept";
    MapImageExt = ".bmp";
    std::string doc;
    ASSERT_TRUE(SaveMap(doc));
    const QByteArray oldDoc = FileBytes(Folder + "Kept.OLR");
    const QByteArray oldPicture = FileBytes(Folder + "Kept.bmp");
    // The document has to be well above the 9000 byte limit set below, or the write would finish
    // before reaching it.
    ASSERT_GT(oldDoc.size(), 20000);
    MapObjects->AddCopy(*samples::Text("more"));
    view.ShowRG(*samples::Raster(40, 30, 0x00FF00));

    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write return an error, which the save code can then handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 9000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveMap(doc);
    // Limit and handler are put back before anything is checked, since the limit holds for every
    // file the process writes.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(doc.empty());
    ASSERT_FALSE(messages->Shown.empty());
    // The key is 24 characters long; what follows it is left open here.
    EXPECT_EQ(messages->Shown.back().Text.substr(0, 24), "steErrorDuringFileSaving");
    EXPECT_EQ(FileBytes(Folder + "Kept.OLR"), oldDoc);
    EXPECT_EQ(FileBytes(Folder + "Kept.bmp"), oldPicture);
    FreshCore();
    EXPECT_TRUE(LoadMapDocumentAuto(Folder + "Kept.OLR", false, true));
    // The six objects of the first save. The text added afterwards would have made seven, so the
    // old document was neither replaced nor mixed with the new one.
    EXPECT_EQ(MapObjects->Count(), 6);
}

// A full disk: the save says the system's reason and the file, and the older
// document and picture stay.
TEST_F(MapFlowsTest, AFullDiskIsReportedWithItsReasonAndTheFile)
{
    // 4 << 20 is 4194304 bytes, enough for the first save to succeed before the disk is filled.
    TSmallDisk disk(4 << 20);
    REQUIRE_SMALL_DISK(disk);
    FillMap();
    const std::string folder = disk.Path().toStdString() + "/";
    std::string doc;
    ASSERT_TRUE(SaveMapAndImage(folder, "Full", ".bmp", doc));
    const QByteArray oldDoc = FileBytes(folder + "Full.OLR"), oldPicture = FileBytes(folder + "Full.bmp");
    MapObjects->AddCopy(*samples::Text("more"));
    disk.FillLeaving(0);
    EXPECT_FALSE(SaveMapAndImage(folder, "Full", ".bmp", doc));
    disk.Unfill();
    ASSERT_FALSE(messages->Shown.empty());
    const std::string shown = messages->Shown.back().Text;
    EXPECT_EQ(shown.substr(0, 24), "steErrorDuringFileSaving");
    EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
    // The path is compared up to the dot only, so the message may name either the picture or the
    // document, whichever failed first.
    EXPECT_NE(shown.find(folder + "Full."), std::string::npos) << shown;
    EXPECT_EQ(FileBytes(folder + "Full.OLR"), oldDoc);
    EXPECT_EQ(FileBytes(folder + "Full.bmp"), oldPicture);
}

TEST_F(MapFlowsTest, OpenedPictureFormatIsLimitedToTheNineKnown)
{
    struct Case {
        const char* ext;
        int32_t index;
        const char* expectExt;
        int32_t expectIndex;
    };
    // A known extension is kept in its own letter case, as .J2K shows. An unknown or empty one
    // becomes .TIF with filter 1. With .tga and -3 the extension stays and only the filter goes to
    // 1.
    for (const Case c : {Case{".png", 6, ".png", 6}, Case{".J2K", 9, ".J2K", 9}, Case{".exe", 0, ".TIF", 1},
                         Case{"", 10, ".TIF", 1}, Case{".tga", -3, ".tga", 1}}) {
        ResetMapSettings(CurrentMapSettings());
        Rec().PictureExt.set(c.ext);
        Rec().SaveFilterIndex = c.index;
        // The document is made from the current settings, so the odd extension and index reach the
        // loader just as a file would bring them.
        WriteFile(Folder + "m.OLR", DocumentBytes());
        std::string path = Folder + "m.OLR";
        ASSERT_TRUE(LoadMapDocumentFile(path)) << c.ext;
        EXPECT_EQ(MapImageExt, c.expectExt);
        EXPECT_EQ(MapImageFilterIndex, c.expectIndex);
    }
}

TEST_F(MapFlowsTest, OpeningAMissingDocumentPutsTheFolderBack)
{
    MapsFolder = Folder;
    std::string path = Folder + "sub/none.tif";
    EXPECT_FALSE(LoadMapDocumentFile(path));
    // The path is switched to the document's extension even when opening fails, so the caller and
    // the message both name the file that was looked for.
    EXPECT_EQ(path, Folder + "sub/none.OLR");
    EXPECT_EQ(MapsFolder, Folder);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Text, Folder + "sub/none.OLR not found.");
    WriteFile(Folder + "broken.OLR", "short");
    path = Folder + "broken.OLR";
    EXPECT_FALSE(LoadMapDocumentFile(path));
    EXPECT_EQ(messages->Shown.back().Text.substr(0, 25), "steErrorDuringFileLoading");
}

TEST_F(MapFlowsTest, AFailedOpenLeavesTheOpenMapItsNameAndItsDocument)
{
    FillMap();
    WriteFile(Folder + "Good.OLR", DocumentBytes());
    FreshCore();
    std::string path = Folder + "Good.OLR";
    ASSERT_TRUE(LoadMapDocumentFile(path));
    const int32_t objects = MapObjects->Count();
    // The user edits the open map, then tries to open a damaged file and a
    // missing one in another folder.
    MapObjects->AddCopy(*samples::Text("edit"));
    Rec().MapWidth = 41;
    // The reference for the checks below: it covers whatever a document stores, not just the
    // object count and the width.
    const QByteArray edited = DocumentBytes();
    QDir(QString::fromStdString(Folder)).mkdir("other");
    const std::string otherFolder = Folder + "other/";
    // The settings take the first 6864 bytes, before the edit list. A cut at 7000 leaves them
    // whole and breaks off in what follows, so a loader that applied them too early would change
    // the width or the name of the open map.
    WriteFile(otherFolder + "Broken.OLR", DocumentBytes().left(7000));
    for (const std::string& bad : {otherFolder + "Broken.tif", otherFolder + "Missing.tif"}) {
        SCOPED_TRACE(bad);
        std::string badPath = bad;
        EXPECT_FALSE(LoadMapDocumentFile(badPath));
        EXPECT_EQ(MapFileName, "Good");
        EXPECT_EQ(MapsFolder, Folder);
        EXPECT_EQ(MapObjects->Count(), objects + 1);
        EXPECT_EQ(Rec().MapWidth, 41);
        EXPECT_EQ(DocumentBytes(), edited);
    }
    // Save writes the edits into the good document, and nothing under the broken name.
    std::string doc;
    ASSERT_TRUE(SaveMap(doc));
    EXPECT_EQ(doc, Folder + "Good.OLR");
    const QByteArray saved = FileBytes(Folder + "Good.OLR");
    EXPECT_EQ(saved, DocumentBytes());
    int32_t width = 0;
    // The width is a four byte integer at offset 24, so bytes 24 to 27 must exist before they are
    // copied.
    ASSERT_GT(saved.size(), 28);
    std::memcpy(&width, saved.constData() + 24, 4);
    EXPECT_EQ(width, 41);
    EXPECT_EQ(saved.size(), edited.size());
    EXPECT_FALSE(Exists(Folder + "Broken.OLR"));
    EXPECT_FALSE(Exists(otherFolder + "Broken.tif"));
    // The damaged file keeps its 7000 bytes: neither the failed open nor the later save wrote to
    // it.
    EXPECT_EQ(FileBytes(otherFolder + "Broken.OLR").size(), 7000);
}

TEST_F(MapFlowsTest, AskingToSaveNeverDropsUnsavedWork)
{
    // The result says whether the caller may go on and replace the map. It is true when nothing
    // changed, when the save succeeded or when the user answered No; it is false on Cancel and
    // when the save did not succeed.
    EXPECT_TRUE(AskSaveCurrentMap());   // nothing changed: no question
    ProcessManager->SetModified();
    bool saveAsRan = false;
    // The map has no name yet, so Yes leads to Save As rather than Save, and the result of that
    // command decides the answer.
    MapFileHooks().SaveAsCommand = [&] {
        saveAsRan = true;
        return false;   // cancelled or failed
    };
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_FALSE(AskSaveCurrentMap());
    EXPECT_TRUE(saveAsRan);
    MapFileHooks().SaveAsCommand = [] { return true; };
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_TRUE(AskSaveCurrentMap());
    messages->Answers = {TMessageAnswer::No};
    // The map still counts as modified, because the replaced command saved nothing; that is why
    // the question comes up again each time.
    EXPECT_TRUE(AskSaveCurrentMap());
    messages->Answers = {TMessageAnswer::Cancel};
    EXPECT_FALSE(AskSaveCurrentMap());
    // With a name the Save command runs.
    MapFileName = "Named";
    bool saveRan = false;
    // Assigns and returns true in one expression, so the command both records its run and reports
    // success.
    MapFileHooks().SaveCommand = [&] { return saveRan = true; };
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_TRUE(AskSaveCurrentMap());
    EXPECT_TRUE(saveRan);
}

TEST_F(MapFlowsTest, NewMapsAreNumberedPerRun)
{
    std::string a, b;
    MakeNewMapName(a);
    MakeNewMapName(b);
    // The number moves on with each name made, even though no map was saved under the first one.
    // The space before it comes from the text in LocaleTable.
    EXPECT_EQ(a, "New map 1");
    EXPECT_EQ(b, "New map 2");
}

} // namespace
