/*
 * Checks that the context numbers of the two programs lead to existing help pages in both
 * languages, and that a help request reaches a viewer. The HelpBooks tests walk the topic tables
 * and search the HTML text itself. The fixture tests go through the service: SetHelpBook sets the
 * book and folder, ShowHelpContext and ShowHelpContents look a page up in them, and the headless
 * viewer records a page or a problem. SetHelpBook therefore has to precede a request whose page is
 * checked. The remaining tests cover the Qt viewer, the F1 key and the folder of an installed
 * program.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/services/Help.h"
#include "core/services/HelpTopics.h"
#include "platform/widgets/QtHelpViewer.h"
#include "tests/support/CoreFixture.h"

namespace fs = std::filesystem;

namespace {

// Reads the file in one go and in binary, so line ends arrive unchanged. A file that cannot be
// opened gives an empty string, and a search in it then finds nothing.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The help context numbers the windows of the two programs pass.
const std::set<int32_t> EditorContexts{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 230, 240, 250};
const std::set<int32_t> StudioContexts{20, 30, 40, 50, 80};

class HelpTest : public CoreFixture {
protected:
    // The cast is unchecked: it relies on the fixture having started the services with a
    // THeadlessHelpViewer. With another viewer type the recorded fields would be read from the
    // wrong object.
    THeadlessHelpViewer& Viewer() { return static_cast<THeadlessHelpViewer&>(AppServices().Help().Viewer()); }
};

} // namespace

TEST(HelpBooks, EveryContextHasAPageInBothLanguagesWithItsAnchor)
{
    const fs::path source = fs::path(ORMELIND_SOURCE_DIR) / "help";
    for (const auto& [book, contexts] : {std::pair{&EditorHelpBook(), EditorContexts},
                                         std::pair{&StudioHelpBook(), StudioContexts}}) {
        // Several topics may share one context number, which the set counts once. The comparison
        // below fails both for a number without a topic and for a topic whose number is not in the
        // list.
        std::set<int32_t> covered;
        for (const THelpTopic& t : book->Topics)
            covered.insert(t.Context);
        EXPECT_EQ(covered, contexts);
        for (const char* language : {"Help", "Hilfe"}) {
            EXPECT_TRUE(fs::is_regular_file(source / language / book->ContentsPage)) << language;
            for (const THelpTopic& t : book->Topics) {
                const fs::path page = source / language / t.Page;
                // A missing page ends the test here, so the text searches below do not add
                // misleading failures for a file that could not be read.
                ASSERT_TRUE(fs::is_regular_file(page)) << page;
                const std::string text = ReadText(page);
                // An empty anchor means the topic names no place within its page. An anchor such
                // as "sea" has to occur in the page as name="sea", quotes included.
                if (*t.Anchor)
                    EXPECT_NE(text.find(std::string("name=\"") + t.Anchor + "\""), std::string::npos) << page;
                // Every page leads back to its contents.
                EXPECT_NE(text.find(std::string("href=\"") + book->ContentsPage + "\""), std::string::npos) << page;
            }
        }
    }
    // The build lays out the English pages in the program folder.
    for (const THelpTopic& t : EditorHelpBook().Topics)
        EXPECT_TRUE(fs::is_regular_file(fs::path(ORMELIND_PROGRAM_DIR) / "Help" / t.Page)) << t.Page;
}

TEST(HelpBooks, TheGermanPagesAreGerman)
{
    const fs::path source = fs::path(ORMELIND_SOURCE_DIR) / "help";
    EXPECT_NE(ReadText(source / "Hilfe" / "new-map.html").find("lang=\"de\""), std::string::npos);
    EXPECT_NE(ReadText(source / "Hilfe" / "index.html").find("Inhalt"), std::string::npos);
    EXPECT_NE(ReadText(source / "Help" / "index.html").find("lang=\"en\""), std::string::npos);
}

TEST_F(HelpTest, AContextOpensItsPageAtItsAnchorAndContentsTheIndex)
{
    const std::string folder = std::string(ORMELIND_SOURCE_DIR) + "/help/Hilfe/";
    AppServices().Help().SetHelpBook(EditorHelpBook(), folder);
    // 240 belongs to a topic with an anchor, 10 to another page, and the contents request has no
    // number at all. Together they make three pages but just two recorded contexts.
    ShowHelpContext(240);
    ShowHelpContext(10);
    ShowHelpContents();
    ASSERT_EQ(Viewer().Pages.size(), 3u);
    EXPECT_EQ(Viewer().Pages[0].File, folder + "map-type.html");
    EXPECT_EQ(Viewer().Pages[0].Anchor, "sea");
    EXPECT_EQ(Viewer().Pages[1].File, folder + "new-map.html");
    EXPECT_EQ(Viewer().Pages[2].File, folder + "index.html");
    EXPECT_EQ(Viewer().ContentsPage, folder + "index.html");
    EXPECT_EQ(AppServices().Help().Contexts, (std::vector<int32_t>{240, 10}));
    EXPECT_EQ(AppServices().Help().ContentsRequests, 1);

    // The studio's numbers mean the studio's dialogs.
    AppServices().Help().SetHelpBook(StudioHelpBook(), folder);
    // The same number depends on the book set last. Pages keeps the entries of the first book,
    // which is why the checks from here on look at back().
    ShowHelpContext(30);
    EXPECT_EQ(Viewer().Pages.back().File, folder + "film-settings.html");
    // The geodata notices the studio shares with the editor find their page there too.
    ShowHelpContext(80);
    EXPECT_EQ(Viewer().Pages.back().File, folder + "geodata.html");
    EXPECT_EQ(Viewer().Problems, 0);
}

TEST_F(HelpTest, AMissingPageOrTopicIsReportedInTheWindow)
{
    LocaleTable = {{"steHelpPageMissing", "Seite $ fehlt.", "Page $ is missing."},
                   {"steHelpTopicMissing", "Nummer $ fehlt.", "Number $ is missing."}};
    // The folder exists but holds no pages. Context 110 therefore finds its topic and fails at the
    // file, while 999 already fails at the topic and gives the other message, with the number in
    // place of the $.
    QTemporaryDir empty;
    const std::string folder = empty.path().toStdString() + "/";
    AppServices().Help().SetHelpBook(EditorHelpBook(), folder);
    ShowHelpContext(110);
    EXPECT_EQ(Viewer().Problem, "Page " + folder + "text-style.html is missing.");
    ShowHelpContents();
    EXPECT_EQ(Viewer().Problem, "Page " + folder + "index.html is missing.");
    ShowHelpContext(999);
    EXPECT_EQ(Viewer().Problem, "Number 999 is missing.");
    EXPECT_TRUE(Viewer().Pages.empty());
    EXPECT_EQ(Viewer().Problems, 3);
}

// Uses the real widget without the service. ShowPage makes the window visible by itself, and the
// anchor travels as the fragment of the browser's URL, apart from the file name.
TEST(QtHelpViewer, ShowsThePageAtItsAnchorAndGoesBackToTheContents)
{
    const std::string folder = std::string(ORMELIND_SOURCE_DIR) + "/help/Help/";
    TQtHelpViewer viewer;
    viewer.SetContentsPage(folder + "index.html");
    viewer.ShowPage(folder + "map-type.html", "waters");
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.Browser()->source().fileName(), "map-type.html");
    EXPECT_EQ(viewer.Browser()->source().fragment(), "waters");
    EXPECT_TRUE(viewer.Browser()->toPlainText().contains("Waters"));
    viewer.ContentsButton()->click();
    EXPECT_EQ(viewer.Browser()->source().fileName(), "index.html");
    viewer.ShowProblem("The help page x was not found.");
    EXPECT_TRUE(viewer.Browser()->toPlainText().contains("The help page x was not found."));
}

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include "ui/HelpKey.h"
#include "core/settings/Folders.h"
#include "tests/support/TempProgramFolder.h"

TEST_F(HelpTest, F1InADialogOpensItsTopicAndInTheMainWindowTheContents)
{
    QMainWindow main;
    SetHelpContents(&main);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. In
    // the opposite order the main window would delete an object that lives on the stack.
    QDialog dialog(&main);
    SetHelpContext(&dialog, 50);
    auto* edit = new QLineEdit(&dialog);
    main.show();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    // The key goes to the line edit, which has no context of its own; the 50 comes from the dialog
    // around it. The main window is the dialog's parent, yet its contents must not open as well.
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(AppServices().Help().Contexts, std::vector<int32_t>{50});
    EXPECT_EQ(AppServices().Help().ContentsRequests, 0);
    QApplication::setActiveWindow(&main);
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_EQ(AppServices().Help().ContentsRequests, 1);
    EXPECT_EQ(AppServices().Help().Contexts.size(), 1u);
    // The Help button does the same as F1.
    ShowWindowHelp(&dialog);
    EXPECT_EQ(AppServices().Help().Contexts, (std::vector<int32_t>{50, 50}));
}

TEST_F(HelpTest, AGermanProgramFolderOpensTheGermanPages)
{
    for (const bool german : {false, true}) {
        TTempProgramFolder folder(german);
        // HelpFolder is read after these two calls, since they set up the folders of the temporary
        // program. Each round closes with FinalizeSystemData while that folder still exists, so
        // the second language starts afresh.
        InitSystemData(folder.ProgramFile());
        MakeFoldersAbsolute();
        AppServices().Help().SetHelpBook(EditorHelpBook(), HelpFolder);
        EXPECT_EQ(AppServices().Help().ContentsFile(), folder.Root() + (german ? "/Hilfe/index.html" : "/Help/index.html"));
        FinalizeSystemData();
    }
}
