// Every window of the editor as the program opens it, in English and in German: no
// text still a "ste" key, no text that does not fit its control, every window on the
// screen and the dialogs over the main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/services/AppServices.h"
#include "core/services/GeoDataDialogs.h"
#include "core/settings/HostedInStudio.h"
#include "ui/ImportObjectsForm.h"
#include "ui/LoadMapWindow.h"
#include "core/services/Messages.h"
#include "ui/PathStyleDialog.h"
#include "ui/PictureStyleDialog.h"
#include "core/services/ProgressWindow.h"
#include "ui/SymbolStyleDialog.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSize.h"
#include "core/objects/ObjectList.h"
#include "core/objects/VectorObject.h"
#include "editor/CitySearch.h"
#include "editor/EditingSeam.h"
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"
#include "editor/ObjectProperties.h"
#include "editor/PrintMap.h"
#include "editor/ProgrammInfo.h"
#include "editor/SplashScreen.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WindowTextChecks.h"
#include "tests/support/WindowTextsFixture.h"

namespace {

// Gives each test a running editor in the language of its parameter, with a map already drawn.
// Tests open windows through the form and hand them to Inspect, whose last window argument names
// the window they belong over, or nullptr for none.
class EditorWindowTexts : public WindowTextsTest {
protected:
    void SetUp() override
    {
        // The folder comes first because the program is built on the program file inside it, and
        // the language is chosen by how the folder is made. The check of Language stops the test
        // early if the wrong one was loaded: 1 for German, 0 for English.
        folder = std::make_unique<TTempProgramFolder>(GetParam().German);
        program = std::make_unique<TEditorProgram>(folder->ProgramFile());
        ASSERT_EQ(Language, GetParam().German ? 1 : 0);
        form = &program->MainForm();
        form->showNormal();
        StartOn(form);
        ResetMapSizeToView();
        // Commands such as Save As are disabled until there is a map, so one is drawn before any
        // test triggers them.
        ASSERT_TRUE(form->DrawMap(false));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The base class cleans up first, while the windows still exist. Then the program goes
        // before the folder it was built on, and the process-wide values are put back for the
        // tests that follow.
        WindowTextsTest::TearDown();
        PrintHooks() = {};
        program.reset();
        folder.reset();
        HostedInStudio = true;
        LocaleTable.clear();
        Language = 0;
    }

    // Runs the main window's command and checks every modal window it shows.
    QStringList Command(const char* action, const QString& what, QWidget* over)
    {
        // A missing action ends the call with an empty list, so a wrong name is reported as a
        // failure instead of crashing on the trigger.
        QAction* a = form->Action(action);
        EXPECT_NE(a, nullptr) << action;
        if (!a)
            return {};
        EXPECT_TRUE(a->isEnabled()) << action;
        // The trigger does not return while a modal window is open, so the windows are inspected
        // from the callback during that time. The class name goes into the label, which tells
        // windows of the same command apart in a failure.
        const QStringList met = WhileModal([a] { a->trigger(); }, [&](QWidget* w) {
            Inspect(w, what + " (" + w->metaObject()->className() + ")", over);
            return false;
        });
        EXPECT_FALSE(met.isEmpty()) << what.toStdString() << " showed no window";
        return met;
    }

    std::unique_ptr<TTempProgramFolder> folder;
    std::unique_ptr<TEditorProgram> program;
    // Points into the program and is not owned here; it is valid only until the program is reset.
    TOrmelindMainForm* form = nullptr;
};

TEST_P(EditorWindowTexts, TheMainWindowItsMenusBarsAndTips)
{
    Inspect(form, "main window", nullptr);
    InspectMenus(form->menuBar());
    // The context menus of the view.
    for (QMenu* menu : {form->PopupMenu, form->PathMenu}) {
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(RawKeysIn(menu).isEmpty()) << RawKeysIn(menu).join("\n").toStdString();
    }
    // The tool buttons show their tips in every mode.
    for (QAbstractButton* b : form->ToolFrame->findChildren<QAbstractButton*>()) {
        // An empty tip and a tip that still holds a key are separate failures; the object name
        // tells which button is meant.
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(HoldsRawKey(b->toolTip())) << b->objectName().toStdString() << ": " << b->toolTip().toStdString();
    }
}

TEST_P(EditorWindowTexts, TheMapDialogs)
{
    // The places checked below differ only if the main window is away from the middle of the
    // screen; otherwise a dialog over it and one at the screen's centre would coincide.
    OffCentre();
    // Each command shows its one dialog; the templates belong to the screen's centre.
    const struct {
        const char* Action;
        const char* What;
        bool OverMainWindow;
    } commands[] = {{"FileNewAction", "File > New", true},
                    {"MapExtractTemplateAction", "Map > Templates", false},
                    {"MapExtractBorderAction", "Map > Borders", true},
                    {"MapExtractProjectionAction", "Map > Projection", true},
                    {"MapSizeAdjustAction", "Map > Size", true},
                    {"MapTypeAction", "Map > Map type", true}};
    for (const auto& c : commands) {
        const QStringList met = Command(c.Action, c.What, c.OverMainWindow ? form : nullptr);
        // Command only demands at least one window; here a second one, such as an unexpected
        // message, fails too.
        EXPECT_EQ(met.size(), 1) << c.What << ": " << met.join(", ").toStdString();
    }
}

TEST_P(EditorWindowTexts, TheFileDialogsPrintingAndTheAboutBox)
{
    OffCentre();
    for (const char* action :
         {"FileOpenAction", "FileSaveAsAction", "FileImportObjectsAction", "FileExportObjectsAction"})
        Command(action, action, form);
    // Answers in place of the print dialog as if it had been accepted, and turns the output to PDF
    // so that no printer is needed. The hook is process-wide and is cleared in TearDown.
    PrintHooks().PrintDialog = [](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        return true;
    };
    EXPECT_EQ(Command("FilePrintAction", "File > Print", nullptr).size(), 1);

    // The about box and the two texts it opens.
    int texts = 0;
    // Two modal levels are nested here. While the about box is open, each button click opens a
    // text viewer, which the inner WhileModal checks against the about box. The viewers are
    // counted in texts, and the outer list has to hold the about box alone.
    const QStringList met = WhileModal([this] { form->Action("HelpInfoAction")->trigger(); }, [&](QWidget* w) {
        if (w == &ProgrammInfoForm()) {
            Inspect(w, "about box", nullptr);
            for (QPushButton* b : {ProgrammInfoForm().CopyrightButton, ProgrammInfoForm().LicenseButton})
                WhileModal([b] { b->click(); }, [&](QWidget* text) {
                    Inspect(text, "text viewer of " + b->objectName(), &ProgrammInfoForm());
                    ++texts;
                    return false;
                });
        }
        return false;
    });
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(met.size(), 1) << met.join(", ").toStdString();
}

TEST_P(EditorWindowTexts, TheStyleDialogsAndTheNewTextDialog)
{
    OffCentre();
    TTextArtRec text{};
    InitTextArt(text);
    text.Text.set("Ormelind");
    for (bool forTowns : {false, true}) {
        // Each round has a new dialog but shares the text record, so the towns round starts from
        // whatever the first one left in it.
        TTextAuswahlDialog dialog;
        InspectDialog(forTowns ? "text style for towns" : "text style", [&] { dialog.Execute(text, forTowns); }, form);
    }
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    for (bool forTowns : {false, true}) {
        TSymbolAuswahlDialog dialog;
        InspectDialog(forTowns ? "symbol style for towns" : "symbol style", [&] { dialog.Execute(symbol, forTowns); },
                      form);
    }
    TBild picture;
    TBildAuswahlDialog pictureDialog;
    InspectDialog("picture style", [&] { pictureDialog.Execute(picture); }, form);
    TPath path;
    TPathAuswahlDialog pathDialog;
    InspectDialog("path style", [&] { pathDialog.Execute(path); }, form);
    // The text tool's dialog, at the clicked point.
    TNewTextForm newText(form);
    QString typed;
    // The middle of the form, turned into screen coordinates: in a form of 800 by 600 the local
    // point is 400, 300, and the form's position on the screen is added to it.
    const QPoint at = form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2));
    InspectDialog("new text", [&] { newText.Execute(at.x(), at.y(), typed); }, form);
}

TEST_P(EditorWindowTexts, TheToolWindowsProgressWindowsAndPrompts)
{
    OffCentre();
    // The town search window beside the map.
    form->Action("ModeCityAction")->trigger();
    // The search window is checked for visibility next, so pending events are served first.
    QApplication::processEvents();
    ASSERT_TRUE(form->CitySearchForm->isVisible());
    Inspect(form->CitySearchForm, "town search", form);
    form->Action("ModeObjectAction")->trigger();

    // The progress window of a drawing, with its download line.
    TKartenZeichnenInfoFenster& progress = AppServices().ProgressWindow();
    // The flag is forced on so that the progress window opens whatever the setting was, and put
    // back after closing.
    const bool showProgress = ProcessManager->ShowProgress;
    ProcessManager->ShowProgress = true;
    progress.Oeffnen(true, false);
    progress.FortschrittsAnzeige(Translate("steGeoData"), 50);
    progress.FortschrittsAnzeigeDownload(30);
    QApplication::processEvents();
    // The window is searched for among the top-level widgets: visible, a dialog, not the main
    // form, and holding a push button.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != form && qobject_cast<QDialog*>(w) && w->findChild<QPushButton*>())
            Inspect(w, QString("progress window (") + w->metaObject()->className() + ")", form);
    progress.Schliessen();
    ProcessManager->ShowProgress = showProgress;

    // The progress windows of object files and map documents.
    for (TProgressForm* w :
         std::initializer_list<TProgressForm*>{&ImportObjectsForm(), &ExportObjectsForm(), DateiLadenFenster()}) {
        // These are shown without a modal loop, so they are inspected directly, and each is hidden
        // before the next appears.
        ASSERT_NE(w, nullptr);
        w->ShowCentred();
        QApplication::processEvents();
        Inspect(w, w->metaObject()->className(), form);
        w->hide();
    }

    // A message box, as every failure is told (it opens over the window that is
    // active when the failure happens).
    InspectDialog("message box", [] { ShowErrorMessage("steErrorDuringMapCreation"); }, nullptr);

    // The three prompts of the tile download.
    int prompts = 0;
    // Each prompt blocks until it is closed, so they run one after another. The shared counter
    // numbers them in the labels and must end at 3.
    for (const std::function<void()>& ask : std::initializer_list<std::function<void()>>{
             [] { TDialogGeoServerForm::ShowOnce(); }, [] { TDialogNoGeoDataForm::ShowIfEnabled(); },
             [] { TDialogInternetAccessForm::AskRetry(); }})
        WhileModal(ask, [&](QWidget* w) {
            Inspect(w, "download prompt " + QString::number(++prompts), form);
            return false;
        });
    EXPECT_EQ(prompts, 3);
}

TEST_P(EditorWindowTexts, ThePropertyWindowTheHelpWindowAndTheSplash)
{
    // The property window on each kind of object, as it shows for that kind.
    QTemporaryDir pictures;
    const QString pictureFile = pictures.filePath("picture.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(picture.save(pictureFile));
    // The two hooks answer the questions for a text and a picture file at once, so creating the
    // objects opens no modal dialog that would block the test.
    form->ToolFrame->AskText = [](QPoint, QString& text) {
        text = "Ormelind";
        return true;
    };
    form->ToolFrame->AskPictureFile = [&](QString& fileName) {
        fileName = pictureFile;
        return true;
    };
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    // Positions are fractions of the map, which keeps the objects apart at any usual size. On a
    // map of 1000 by 500 the text lies at 200, 100, the symbol at 400, 100 and the picture at 600,
    // 100, while the path runs from 200, 300 over 400, 300 to 600, 400.
    const int32_t w = s.MapWidth, h = s.MapHeight;
    form->SelectMode(ToolText);
    form->ToolFrame->CreateTextObject(QPoint(100, 100), w / 5, h / 5);
    form->SelectMode(ToolSymbol);
    form->ToolFrame->CreateSymbolObject(w * 2 / 5, h / 5);
    form->SelectMode(ToolPicture);
    form->ToolFrame->CreatePictureObject(w * 3 / 5, h / 5);
    form->SelectMode(ToolPathNew);
    form->ToolFrame->CreatePathObject(w / 5, h * 3 / 5);
    form->ToolFrame->AppendPathPoint(w * 2 / 5, h * 3 / 5);
    form->ToolFrame->AppendPathPoint(w * 3 / 5, h * 4 / 5);
    form->SelectMode(ToolObject);
    form->SetObjectPropertiesVisible(true);
    std::set<uint8_t> kinds;
    for (int32_t i = 0; i < MapObjects->Count(); ++i) {
        TVectorObject& o = MapObjects->GetObject(i);
        // The order of the conditions matters: insert runs last, so a skipped object, such as a
        // generated one, does not mark its kind as seen. For a kind already in the set, insert
        // gives false and the object is passed over, so each kind is inspected once.
        if (o.GetKind() > KindPath || o.IsGenerated() || !kinds.insert(o.GetKind()).second)
            continue;
        // Clears the previous round's selection, so the property window shows the one object
        // chosen next.
        editing::DeselectAll(form->MapImage());
        editing::SelectObject(form->MapImage(), o);
        PropertyWindowMayShow = true;
        form->UpdatePFActions();
        QApplication::processEvents();
        ASSERT_TRUE(form->ObjectPropertyForm->isVisible());
        Inspect(form->ObjectPropertyForm, "property window of kind " + QString::number(o.GetKind()), form, false);
    }
    // Text, symbol, picture and path: fewer means that one of the objects was not created or not
    // reached.
    EXPECT_EQ(kinds.size(), 4u);

    // The help window with its contents page.
    form->Action("HelpOrmelindAction")->trigger();
    QApplication::processEvents();
    // The help window is found by its class name through Qt's meta-object, so its type need not be
    // known here.
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TQtHelpViewer"))
            help = w;
    ASSERT_NE(help, nullptr);
    Inspect(help, "help window", nullptr);
    // Closed before the splash is grabbed from the screen, where another window could cover it.
    help->close();

    ShowSplashScreen(form);
    ASSERT_NE(SplashScreen(), nullptr);
    // Its picture is on the screen as soon as it shows, before the event loop runs.
    ASSERT_TRUE(SplashScreen()->windowHandle() && SplashScreen()->windowHandle()->isExposed());
    const QRect place(SplashScreen()->Image()->mapToGlobal(QPoint(0, 0)), SplashScreen()->Image()->size());
    // Grabs what the screen really shows at the label's place, since the label's own pixmap would
    // be there even if nothing had been painted yet.
    const QImage shown = form->screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
    const QImage splashPicture = SplashScreen()->Image()->pixmap().toImage();
    ASSERT_FALSE(splashPicture.isNull());
    // Each image is sampled at its own middle, so a scaled screen does not matter: a picture of
    // 400 by 300 shown at 800 by 600 compares point 200, 150 with 400, 300.
    const QPoint middle(shown.width() / 2, shown.height() / 2);
    const QPoint inPicture(splashPicture.width() / 2, splashPicture.height() / 2);
    EXPECT_EQ(shown.pixelColor(middle).rgb(), splashPicture.pixelColor(inPicture).rgb());
    Inspect(SplashScreen(), "splash", nullptr);
    CloseSplashScreen();
}

// The parameter's name becomes the end of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, EditorWindowTexts, BothInterfaceLanguages(),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
