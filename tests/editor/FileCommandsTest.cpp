// The editor's file commands on a whole program: a map with a text saved,
// reopened by every road (open, recent list, drop, command line) and saved
// again; the recent-files list; the studio notified after every save; a
// failing save that keeps the old files; the exit that keeps unsaved work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSize.h"
#include "editor/EditorProgram.h"
#include "editor/FileCommands.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"
#include "editor/QSStart.h"
#include "core/app/RecentFiles.h"
#include "platform/IniFile.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "tests/support/FailingHandOver.h"
#include "tests/support/MapStateChecks.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so equal
// results mean something only when one side is known to have content.
QByteArray Bytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what would go to the studio.
class TRecordingLink : public platform::TProgramLink {
public:
    // Keeps the frames meant for the studio and lets frames for other programs go unrecorded. The
    // false result tells the caller that nothing was delivered, and Start refuses as well, so no
    // second program comes into a test.
    bool Post(platform::TProgramId target, const platform::TChannelFrame& frame) override
    {
        if (target == platform::TProgramId::Studio)
            Posted.push_back(frame);
        return false;
    }
    bool Start(platform::TProgramId) override { return false; }
    std::vector<platform::TChannelFrame> Posted;
};

} // namespace

// Works on the list alone, without the editor window. Five adds to a list of four push out the
// oldest path, a.OLR, and what is left is read back from the INI file, newest first.
TEST(RecentFiles, FiveOpensLeaveTheNewestFourInOrderInTheIniFile)
{
    TTempProgramFolder folder;
    const std::string ini = folder.Root() + "/Ormelind.INI";
    {
        // A foreign section is written before the list is loaded, so that the check on Path/Maps
        // further down shows that storing the list keeps the other settings in the file.
        platform::IniFile other(ini);
        other.WriteString("Path", "Maps", "/somewhere/");
        other.UpdateFile();
    }
    TRecentFiles list;
    list.Load(ini);
    EXPECT_TRUE(list.Entries().empty());
    for (const char* path : {"/m/a.OLR", "/m/b.OLR", "/m/c.OLR", "/m/d.OLR", "/m/e.OLR"})
        ASSERT_TRUE(list.Add(path));
    const std::vector<std::string> newest{"/m/e.OLR", "/m/d.OLR", "/m/c.OLR", "/m/b.OLR"};
    EXPECT_EQ(list.Entries(), newest);
    // An entry opened again moves to the top and is not listed twice.
    list.Add("/m/c.OLR");
    // Taking c out of e, d, c, b and putting it in front gives c, e, d, b. The length stays four,
    // so b is not pushed out by the repeated path.
    const std::vector<std::string> moved{"/m/c.OLR", "/m/e.OLR", "/m/d.OLR", "/m/b.OLR"};
    EXPECT_EQ(list.Entries(), moved);

    // No save call stands between Add and this read: adding an entry writes it to the file by
    // itself. The keys run from H0 for the newest to H3, and there is no H4.
    const platform::IniFile stored(ini);
    EXPECT_EQ(stored.ReadString("HauptFenster.MRUList", "H0", ""), "/m/c.OLR");
    EXPECT_EQ(stored.ReadString("HauptFenster.MRUList", "H3", ""), "/m/b.OLR");
    EXPECT_FALSE(stored.ValueExists("HauptFenster.MRUList", "H4"));
    EXPECT_EQ(stored.ReadString("Path", "Maps", ""), "/somewhere/");
    TRecentFiles again;
    again.Load(ini);
    EXPECT_EQ(again.Entries(), moved);
}

class FileCommandsTest : public ::testing::Test {
protected:
    // The order counts. The studio link is in place before the program is built, the message boxes
    // are replaced once it exists, and the window is shown and sized before the map takes its size
    // from the view and is drawn.
    void SetUp() override
    {
        platform::SetProgramLink(&link);
        RecentFiles().Clear();
        program = std::make_unique<TEditorProgram>(folder.ProgramFile());
        // The services take ownership of the headless boxes; the raw pointer kept in the fixture
        // is how a test queues answers and reads what was shown.
        auto headless = std::make_unique<THeadlessMessageBoxes>();
        boxes = headless.get();
        AppServices().ReplaceMessageBoxes(std::move(headless));
        form = &program->MainForm();
        form->showNormal();
        form->resize(900, 650);
        QApplication::processEvents();
        ResetMapSizeToView();
        ASSERT_TRUE(form->DrawMap(false));
        QApplication::processEvents();
        form->ToolFrame->AskText = [](QPoint, QString& text) {
            text = "Ormelind";
            return true;
        };
        // The program's own save dialog is kept before the hook is replaced, because one test puts
        // it back to look at the real dialog.
        realSaveDialog = MapFileHooks().ChooseSavePicture;
        // Stands in for the save dialog. An empty saveAs plays Cancel; otherwise the name is
        // handed on with filter index 6, whatever its extension. The tests set saveAs before the
        // command runs.
        MapFileHooks().ChooseSavePicture = [this](const std::string&, const std::string&, const std::string&,
                                                  int32_t& filterIndex, std::string& chosen) {
            if (saveAs.empty())
                return false;
            chosen = saveAs;
            filterIndex = 6;
            return true;
        };
        // The open dialog follows the same rule: an empty openPath is a cancelled dialog.
        MapFileHooks().ChooseOpenPicture = [this](const std::string&, const std::string&, std::string& chosen) {
            chosen = openPath;
            return !openPath.empty();
        };
        // The closing slash matters, since the tests append bare file names to this string.
        maps = folder.Root() + "/MyMaps/";
        QDir().mkpath(QString::fromStdString(maps));
    }

    // The program goes first, while the link it may still use is set. The link pointer is then
    // cleared because the link is a member of this fixture, and the remaining lines put
    // process-wide state back for the next test.
    void TearDown() override
    {
        program.reset();
        platform::SetProgramLink(nullptr);
        RecentFiles().Clear();
        ResetMapFileState();
        HostedInStudio = true;
        LocaleTable.clear();
        Language = 0;
    }

    // Takes map pixels without the margin. Half of each margin is added to reach bitmap pixels,
    // which the form turns into a point of the viewport. The click there asks for the text, and
    // the hook from SetUp answers "Ormelind".
    void PlaceText(int x, int y)
    {
        form->Action("ModeTextAction")->trigger();
        QWidget* viewport = form->MapImageWidget()->viewport();
        const QPoint at = form->BitmapToClient(
            QPointF(x + form->MapImage().MarginX() / 2, y + form->MapImage().MarginY() / 2));
        QTest::mouseMove(viewport, at);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Forget the map so that a reopen has to bring it back.
    void ForgetMap()
    {
        // The object list, the view's objects and the file name are cleared separately. Left in
        // place, they could make the checks after a reopen pass although nothing had been loaded.
        ClearObjectList();
        form->MapImage().RemoveAllObjects();
        MapFileName.clear();
        form->UpdateMainCaption();
    }

    // Declared before the program, the folder and the link are destroyed after it.
    TTempProgramFolder folder;
    TRecordingLink link;
    std::unique_ptr<TEditorProgram> program;
    THeadlessMessageBoxes* boxes = nullptr;
    TOrmelindMainForm* form = nullptr;
    std::string saveAs, openPath, maps;
    decltype(TMapFileHooks::ChooseSavePicture) realSaveDialog;
};

// The saved bytes are the yardstick for the whole test: after each road has brought the map back,
// saving it again must give the same document and the same picture byte for byte.
TEST_F(FileCommandsTest, AMapSavedAsPngComesBackByEveryRoadAndSavesAgainUnchanged)
{
    PlaceText(120, 90);
    ASSERT_EQ(MapObjects->Count(), 1);
    // Asserted before the save, so that the false found after it is known to come from saving.
    ASSERT_TRUE(ProcessManager->ModifiedForAsking);
    saveAs = maps + "First.png";
    ASSERT_TRUE(SaveMapAsCommand(*form));
    const std::string document = maps + "First.OLR";
    const QByteArray olr = Bytes(document), png = Bytes(maps + "First.png");
    ASSERT_FALSE(olr.isEmpty());
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_TRUE(form->windowTitle().contains("First"));
    // The desktop shows the caption as it is: it would add a display name of the application.
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), QCoreApplication::applicationName().toStdString());
    EXPECT_FALSE(ProcessManager->ModifiedForAsking);
    EXPECT_EQ(RecentFiles().Entries(), std::vector<std::string>{document});
    // One save, one frame. Later the count is 2 after the second save, which shows that the
    // openings in between posted nothing.
    ASSERT_EQ(link.Posted.size(), 1u);
    EXPECT_TRUE(platform::IsMapSavedNotification(link.Posted[0]));
    // The map copy holds nothing between commands.
    EXPECT_LE(form->MapImageCopy().BitmapWidth(), 10);

    // Checks what a road brought back and then forgets the map again, so the next road starts from
    // nothing and cannot pass on the result of the one before.
    auto reopened = [&](const char* road) {
        SCOPED_TRACE(road);
        EXPECT_EQ(MapObjects->Count(), 1);
        EXPECT_EQ(MapFileName, "First");
        EXPECT_TRUE(form->windowTitle().contains("First"));
        EXPECT_FALSE(ProcessManager->ModifiedForAsking);
        EXPECT_EQ(RecentFiles().Entries().front(), document);
        ForgetMap();
    };
    ForgetMap();
    // The picture is named here, yet the document beside it is what gets loaded: First.png leads
    // to First.OLR, which stands at the top of the recent list afterwards.
    openPath = maps + "First.png";
    OpenMapCommand(*form);
    reopened("open");
    RecentFileClick(*form, document);
    reopened("recent list");
    // Of three dropped files only the second has a document: it opens, the third is ignored.
    QFile(QString::fromStdString(maps + "Other.png")).open(QIODevice::WriteOnly);
    DropFiles(*form, {maps + "Missing.png", maps + "First.png", maps + "Other.png"});
    reopened("drop");
    // One message for the whole drop, although two of the three files have no document. The number
    // is kept to show at the end that the later commands brought no further message.
    const size_t notFound = boxes->Shown.size();
    EXPECT_EQ(notFound, 1u);
    // Not followed by the usual check and forgetting, because the save below needs the map open.
    ASSERT_TRUE(OpenCommandLineMap(*form, maps + "First.png"));
    EXPECT_EQ(MapObjects->Count(), 1);

    // Saved again under its name: the same document and the same picture.
    ASSERT_TRUE(SaveMapCommand(*form));
    const QByteArray resaved = Bytes(document);
    EXPECT_EQ(resaved, olr);
    EXPECT_EQ(Bytes(maps + "First.png"), png);
    EXPECT_EQ(link.Posted.size(), 2u);
    // And once more.
    ForgetMap();
    // A second round of loading and saving shows that the document does not drift with repetition.
    RecentFileClick(*form, document);
    ASSERT_TRUE(SaveMapCommand(*form));
    EXPECT_EQ(Bytes(document), resaved);
    EXPECT_EQ(Bytes(maps + "First.png"), png);
    EXPECT_EQ(boxes->Shown.size(), notFound);
}

TEST_F(FileCommandsTest, ADocumentWhoseDrawingFailsLeavesTheOpenMapAsItWasByEveryRoad)
{
    // A saved document: the whole world with one text.
    PlaceText(120, 90);
    saveAs = maps + "First.png";
    ASSERT_TRUE(SaveMapAsCommand(*form));
    const std::string document = maps + "First.OLR";
    // The open map: another extract, named, with two texts not saved.
    ForgetMap();
    // The settings differ from those of the saved document, so an extract or projection taken over
    // from the failed load would be noticed.
    CurrentMapSettings().Rec.Projection = 0;
    CurrentMapSettings().Rec.Extract = {0, 40, 20, 40};
    ASSERT_TRUE(form->DrawMap(false));
    PlaceText(60, 50);
    PlaceText(200, 140);
    ASSERT_EQ(MapObjects->Count(), 2);
    // Name, extension and filter index differ from what saving First.png left behind (.png and 6),
    // so a half-finished load cannot hide behind equal values.
    MapFileName = "Harbour";
    MapImageExt = ".jpg";
    MapImageFilterIndex = 3;
    form->UpdateMainCaption();
    const TMapState before = StateOf(*form);
    ASSERT_TRUE(before.modifiedForAsking);
    const std::vector<std::string> recent = RecentFiles().Entries();

    // Drawings fail while this object exists; declared here, it covers all four roads below.
    TFailingHandOver failing;
    // The roads are called through one signature without a result, which is why the command line
    // checks its false result inside its own lambda.
    struct Road {
        const char* name;
        std::function<void()> open;
    } roads[] = {
        {"open", [&] { OpenMapCommand(*form); }},
        {"recent list", [&] { RecentFileClick(*form, document); }},
        {"drop", [&] { DropFiles(*form, {maps + "First.png"}); }},
        {"command line", [&] { EXPECT_FALSE(OpenCommandLineMap(*form, maps + "First.png")); }},
    };
    openPath = maps + "First.png";
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Taken anew for each road, since messages pile up in the same list. The answer is queued
        // anew as well, and the last message must be the error.
        const size_t shown = boxes->Shown.size();
        boxes->Answers = {TMessageAnswer::No};   // the open map is given up, were the new one shown
        road.open();
        ASSERT_FALSE(boxes->Shown.empty());
        EXPECT_GT(boxes->Shown.size(), shown);
        EXPECT_EQ(boxes->Shown.back().Kind, TMessageKind::Error);
        TMapState after = StateOf(*form);
        // The width is made equal before the comparison, so that ExpectSameMap judges the
        // remaining state only.
        after.width = before.width;   // what the view shows after a failure is the drawing's own affair
        ExpectSameMap(before, after);
        EXPECT_EQ(MapImageExt, ".jpg");
        EXPECT_EQ(MapImageFilterIndex, 3);
        EXPECT_EQ(RecentFiles().Entries(), recent);
    }
}

TEST_F(FileCommandsTest, TheDeveloperWindowsLoadTestOpensTheDocumentBesideItsPictureAndShowsIt)
{
    // The test picture lies in the temporary folder; this test gives it one of its own.
    const std::string temp = folder.Root() + "/tmp";
    QDir().mkpath(QString::fromStdString(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temp));
    ASSERT_EQ(QSTestPicturePath(), temp + "/Karte1.TIF");
    PlaceText(120, 90);
    // The load test names Karte1.TIF, but a PNG is saved here. The two names share the base
    // Karte1, and with it the document Karte1.OLR, which is what the test loads.
    saveAs = temp + "/Karte1.png";
    ASSERT_TRUE(SaveMapAsCommand(*form));
    ForgetMap();
    RecentFiles().Clear();
    ASSERT_EQ(MapObjects->Count(), 0);

    TQSForm& qs = *form->QSForm;
    qs.TestBox->setCurrentRow(2);
    ASSERT_EQ(qs.TestBox->currentItem()->text(), "Load");
    // Starts a timer of 10000 milliseconds. The test does not wait for it but calls the tick
    // handler itself, so the counter shows exactly the calls made here.
    qs.StartButtonClick();
    EXPECT_EQ(qs.Timer->interval(), 10000);
    EXPECT_TRUE(qs.Timer->isActive());
    const size_t shown = boxes->Shown.size();
    qs.TimerTimer();
    EXPECT_EQ(qs.CounterLabel->text(), "1");
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(MapFileName, "Karte1");
    EXPECT_TRUE(form->windowTitle().contains("Karte1"));
    EXPECT_EQ(RecentFiles().Entries(), std::vector<std::string>{temp + "/Karte1.OLR"});
    EXPECT_EQ(boxes->Shown.size(), shown);
    // Without the document: the file-not-found message at every tick, and the map stays.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(temp + "/Karte1.OLR")));
    // Failing ticks are counted too: one good tick and these two give 3, with two more messages
    // than before.
    qs.TimerTimer();
    qs.TimerTimer();
    EXPECT_EQ(qs.CounterLabel->text(), "3");
    ASSERT_EQ(boxes->Shown.size(), shown + 2);
    EXPECT_NE(boxes->Shown.back().Text.find("Karte1.OLR"), std::string::npos);
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(MapFileName, "Karte1");
    qs.StopButtonClick();
    EXPECT_FALSE(qs.Timer->isActive());
    // The variable is put back as it was found; one that was empty or not set is removed.
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

TEST_F(FileCommandsTest, TheSaveDialogOfAFreshProgramFolderOpensInItsMapsFolder)
{
    const QString mapsFolder = QString::fromStdString(folder.Root() + "/Maps");
    ASSERT_EQ(MapsFolder, folder.Root() + "/Maps/");
    ASSERT_FALSE(QDir(mapsFolder).exists());
    MapFileHooks().ChooseSavePicture = realSaveDialog;
    MapFileName = "Atlas";
    QString shownFolder, shownName;
    // Triggering the action blocks until the dialog is closed, so the look at it is queued
    // beforehand and runs in the dialog's own event loop. If no file dialog comes up, both strings
    // stay empty and the comparisons fail.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            shownName = dialog->selectedFiles().value(0);
            dialog->reject();
        }
    });
    form->Action("FileSaveAsAction")->trigger();
    EXPECT_EQ(shownFolder.toStdString(), mapsFolder.toStdString());
    EXPECT_EQ(shownName.toStdString(), (mapsFolder + "/Atlas").toStdString());
    EXPECT_TRUE(QDir(mapsFolder).isEmpty());
}

TEST_F(FileCommandsTest, ACancelledSaveAsWritesNothingButStillTellsTheStudio)
{
    PlaceText(60, 50);
    // With no name the hook answers like Cancel. The command returns false and the map stays
    // modified, yet the studio gets its one frame.
    saveAs.clear();
    EXPECT_FALSE(SaveMapAsCommand(*form));
    ASSERT_EQ(link.Posted.size(), 1u);
    EXPECT_TRUE(platform::IsMapSavedNotification(link.Posted[0]));
    EXPECT_TRUE(RecentFiles().Entries().empty());
    EXPECT_TRUE(ProcessManager->ModifiedForAsking);
    EXPECT_TRUE(QDir(QString::fromStdString(maps)).isEmpty());
}

TEST_F(FileCommandsTest, ASaveThatFailsMidwayKeepsTheOldPictureAndDocumentAndSaysSo)
{
    PlaceText(60, 50);
    saveAs = maps + "Kept.png";
    ASSERT_TRUE(SaveMapAsCommand(*form));
    const QByteArray olr = Bytes(maps + "Kept.OLR");
    // The second text makes the map differ from the saved document, so unchanged bytes after the
    // failed save mean that the old document was kept or brought back.
    PlaceText(200, 120);
    ASSERT_TRUE(ProcessManager->ModifiedForAsking);
    // The picture cannot be written (its name is taken by a folder), after
    // the document could have been.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(maps + "Kept.png")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(maps + "Kept.png")));
    EXPECT_FALSE(SaveMapCommand(*form));
    EXPECT_EQ(Bytes(maps + "Kept.OLR"), olr);
    ASSERT_EQ(boxes->Shown.size(), 1u);
    EXPECT_EQ(boxes->Shown[0].Kind, TMessageKind::Error);
    EXPECT_TRUE(ProcessManager->ModifiedForAsking);
    EXPECT_EQ(MapObjects->Count(), 2);
    // The first save and the failed one have each posted a frame.
    EXPECT_EQ(link.Posted.size(), 2u);
}

TEST_F(FileCommandsTest, YesThenACancelledSaveDialogKeepsTheMapOpen)
{
    PlaceText(60, 50);
    const int32_t before = MapObjects->Count();
    // Exit: Yes to "save?", then Cancel in the save dialog: nothing ends.
    saveAs.clear();
    // One answer is enough: Yes leads to the save dialog, whose Cancel comes from the empty saveAs
    // and not from a message box.
    boxes->Answers = {TMessageAnswer::Yes};
    EXPECT_FALSE(ConfirmExit());
    // The recent list and the drop do not load over the map either.
    saveAs.clear();
    // Yes followed by the cancelled save dialog, then Cancel, are queued for the two dropped
    // names. The open map and its modified state must outlast both.
    boxes->Answers = {TMessageAnswer::Yes, TMessageAnswer::Cancel};
    DropFiles(*form, {maps + "A.png", maps + "B.png"});
    EXPECT_EQ(MapObjects->Count(), before);
    EXPECT_TRUE(ProcessManager->ModifiedForAsking);
    // Cancel leaves the window open.
    boxes->Answers = {TMessageAnswer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FileCommandsTest, TheRecentEntriesFollowThePrintItemInTheFileMenu)
{
    PlaceText(60, 50);
    // Saved in the order One, Two, so the newest-first list shows Two.OLR as number 1.
    for (const char* name : {"One.png", "Two.png"}) {
        saveAs = maps + name;
        ASSERT_TRUE(SaveMapAsCommand(*form));
    }
    QMenu* file = nullptr;
    // The menu is found by the print action it holds, not by its title, which depends on the
    // language.
    for (QMenu* menu : form->menuBar()->findChildren<QMenu*>())
        if (menu->actions().contains(form->Action("FilePrintAction")))
            file = menu;
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (QAction* action : file->actions())
        texts << action->text();
    const qsizetype print = texts.indexOf(form->Action("FilePrintAction")->text());
    ASSERT_GE(print, 0);
    const QStringList entries = texts.filter(".OLR");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].startsWith("&1 ") && entries[0].endsWith("Two.OLR"));
    EXPECT_TRUE(entries[1].startsWith("&2 ") && entries[1].endsWith("One.OLR"));
    // Positions in the list of texts are positions in the menu: the first entry comes after Print
    // and the last one before Exit.
    EXPECT_GT(texts.indexOf(entries[0]), print);
    EXPECT_LT(texts.indexOf(entries[1]), texts.indexOf(form->Action("FileExitAction")->text()));
}
