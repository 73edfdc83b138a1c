// File > Import and File > Export through their windows on a whole editor:
// the import window shows its progress centred on the main window, which
// takes no input meanwhile; a real click on Cancel midway adds nothing; a full
// import is one undo step; the map document window exists, localised, hidden.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "ui/ImportObjectsForm.h"
#include "ui/LoadMapWindow.h"
#include "core/document/MapDocumentFlows.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSize.h"
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Refuses every frame and every start, so the editor under test neither reaches nor launches
// another program.
class TQuietLink : public platform::TProgramLink {
public:
    bool Post(platform::TProgramId, const platform::TChannelFrame&) override { return false; }
    bool Start(platform::TProgramId) override { return false; }
};

// Runs a whole editor in a temporary program folder, with its main window shown at a known size
// and a map drawn. Much of the state it touches is global, so TearDown has to put it back.
class ObjectFileFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the editor is constructed, so that its start already goes through the quiet
        // link.
        platform::SetProgramLink(&link);
        program = std::make_unique<TEditorProgram>(folder.ProgramFile());
        // Headless boxes keep a message from waiting for a click that nobody makes.
        AppServices().ReplaceMessageBoxes(std::make_unique<THeadlessMessageBoxes>());
        form = &program->MainForm();
        form->showNormal();
        form->resize(900, 650);
        // Lets the pending resize and layout take effect before the map size is taken from the
        // view.
        QApplication::processEvents();
        ResetMapSizeToView();
        ASSERT_TRUE(form->DrawMap(false));
        QApplication::processEvents();
    }
    // The editor goes first, while the link and the tables still exist. A test may already have
    // reset program; resetting the empty pointer again does nothing. The globals are then put back
    // for the next test.
    void TearDown() override
    {
        program.reset();
        platform::SetProgramLink(nullptr);
        ResetMapFileState();
        HostedInStudio = true;
        LocaleTable.clear();
        Language = 0;
    }
    std::string List(int lines)
    {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += std::to_string(i % 80) + ";" + std::to_string(i % 170) + ";0;Place " + std::to_string(i) + "\n";
        const std::string path = folder.Root() + "/places.txt";
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.c_str());
        return path;
    }

    // The folder and the link stand before program because it uses both, and members are destroyed
    // in reverse order.
    TTempProgramFolder folder;
    TQuietLink link;
    std::unique_ptr<TEditorProgram> program;
    // Not owned: it refers to the main form of program and must not be used after program.reset().
    TOrmelindMainForm* form = nullptr;
};

TEST_F(ObjectFileFormsTest, ImportThroughTheWindowCancelledMidwayAddsNothingAndAFullImportIsOneStep)
{
    TImportObjectsForm& window = ImportObjectsForm();
    EXPECT_EQ(window.windowTitle().toStdString(), Translate("steImportObjects"));
    EXPECT_EQ(window.CancelButton->text().toStdString(), Translate("ste&Cancel"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.parentWidget(), nullptr);
    const std::string list = List(60);
    // Stands in for the file dialog; returning true means that a file was chosen.
    window.ChooseFile = [&](std::string& path) {
        path = list;
        return true;
    };
    // Counts are compared with these starting values, so the test does not depend on an empty map
    // or an empty undo list.
    const int32_t before = MapObjects->Count();
    const int32_t steps = WorkList->Count();
    // Midway the window shows over the disabled main window, and Cancel is clicked.
    bool clicked = false;
    // Called from within the running import. The flag lets only the first report of 50 percent or
    // more do the checks and click.
    window.OnProgress = [&](int percent) {
        if (clicked || percent < 50)
            return;
        clicked = true;
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(form->isEnabled());
        EXPECT_TRUE(window.CancelButton->isEnabled());
        EXPECT_EQ(window.ProgressBar->value(), percent);
        // A distance of 2 allows one pixel on each axis, as halving an odd difference can give.
        EXPECT_LE((window.geometry().center() - form->geometry().center()).manhattanLength(), 2);
        EXPECT_EQ(window.minimumSize(), window.maximumSize());   // a fixed border
        QTest::mouseClick(window.CancelButton, Qt::LeftButton);
    };
    form->Action("FileImportObjectsAction")->trigger();
    // trigger() returns after the import has ended. Without this check, a run that never reported
    // 50 percent would skip the checks in the handler unnoticed.
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(window.Cancelled);
    EXPECT_EQ(window.result(), TProgressForm::CancelResult);
    EXPECT_EQ(MapObjects->Count(), before);
    EXPECT_EQ(WorkList->Count(), steps);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(form->isEnabled());

    int last = -1;
    // Replaces the cancelling handler, so the same list now runs to its end; Cancelled must have
    // been cleared by the new run.
    window.OnProgress = [&](int percent) { last = percent; };
    form->Action("FileImportObjectsAction")->trigger();
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(window.Cancelled);
    EXPECT_EQ(MapObjects->Count(), before + 60);
    EXPECT_EQ(WorkList->Count(), steps + 1);
    EXPECT_TRUE(form->isEnabled());
    // One step takes the whole import back.
    form->UndoCommand();
    EXPECT_EQ(MapObjects->Count(), before);
}

TEST_F(ObjectFileFormsTest, ExportThroughTheWindowWritesTheObjectFile)
{
    const std::string list = List(3);
    ImportObjectsForm().ChooseFile = [&](std::string& path) {
        path = list;
        return true;
    };
    // Brings three objects into the map, so that the export has something to write.
    form->Action("FileImportObjectsAction")->trigger();
    TExportObjectsForm& window = ExportObjectsForm();
    EXPECT_EQ(window.windowTitle().toStdString(), Translate("steExportObjects"));
    EXPECT_EQ(window.CancelButton, nullptr);
    const std::string out = folder.Root() + "/mine.OOJ";
    window.ChooseFile = [&](std::string& path) {
        path = out;
        return true;
    };
    bool shown = false;
    // The state is recorded while the export window is up and checked afterwards, so a handler
    // that is never called fails the test.
    window.OnShown = [&] {
        shown = window.isVisible() && !form->isEnabled();
        EXPECT_LE((window.geometry().center() - form->geometry().center()).manhattanLength(), 2);
    };
    form->Action("FileExportObjectsAction")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(form->isEnabled());
    QFile file(QString::fromStdString(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 4);
}

TEST_F(ObjectFileFormsTest, TheMapDocumentWindowIsMadeAndLocalisedAtStartButNotShown)
{
    TDateiLadenFenster* window = DateiLadenFenster();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), Translate("steLoadMap"));
    // The check above would also hold if both sides were the bare key; this one rules that out.
    EXPECT_NE(window->windowTitle(), "steLoadMap");
    ASSERT_NE(window->CancelButton, nullptr);
    EXPECT_EQ(window->CancelButton->text().toStdString(), Translate("ste&Cancel"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->MainWindow, form);
    // Shown modally, Cancel ends it with the result 2.
    QTimer::singleShot(0, window, [window] { QTest::mouseClick(window->CancelButton, Qt::LeftButton); });
    EXPECT_EQ(window->exec(), 2);
    EXPECT_FALSE(window->isVisible());
    // The window lives no longer than the editor, and its accessor must then give null.
    program.reset();
    EXPECT_EQ(DateiLadenFenster(), nullptr);
}

} // namespace

namespace {
// The filters of the file dialog that the call opens; the dialog is cancelled.
QStringList DialogFiltersOf(const std::function<void()>& call)
{
    QStringList filters;
    // The call must open a modal dialog and stay in it until this timer fires, as the handler
    // writes to a local of this function. Rejecting the dialog lets the call return; with no file
    // dialog active the list stays empty.
    QTimer::singleShot(20, [&filters] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        dialog->reject();
    });
    call();
    return filters;
}
} // namespace

TEST_F(ObjectFileFormsTest, TheObjectFileDialogsListTheirFiltersAsTheirTextsRead)
{
    // With no ChooseFile set, the forms open the real file dialog, whose filters are wanted here.
    ExportObjectsForm().ChooseFile = nullptr;
    ImportObjectsForm().ChooseFile = nullptr;
    // The part before the first '|' is the visible text: "A (*.x)|*.x" gives "A (*.x)".
    const QString exportText = QString::fromStdString(Translate("steFileFilterObjectExport")).section('|', 0, 0);
    EXPECT_EQ(DialogFiltersOf([] { ExportObjectsForm().ExportObjects(); }), QStringList{exportText});
    const QStringList import = DialogFiltersOf([this] { ImportObjectsForm().ImportObjects(form->MapImage()); });
    ASSERT_EQ(import.size(), 2);
    for (const QString& entry : import) {
        SCOPED_TRACE(entry.toStdString());
        // Qt reads the patterns from one pair of brackets, separated by spaces, so a semicolon
        // left in an entry would spoil them.
        EXPECT_EQ(entry.count('('), 1);
        EXPECT_FALSE(entry.contains(';'));
    }
    EXPECT_TRUE(import[0].contains("*.OOJ *.xls *.txt *.csv"));
}
