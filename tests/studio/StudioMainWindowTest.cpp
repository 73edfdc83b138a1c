// The studio as a user drives it: the program started on a program folder of
// its own, a map document of the fixture world made into a new map video,
// its film settings changed and undone, saved and reopened, films made
// through the film dialog and checked by ffprobe, Cancel during a film, the
// editor's save message over the channel enabling Refresh, the recent files,
// file drop, the bars kept in the INI file and the questions before unsaved
// work is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include "core/services/AppServices.h"
#include "core/app/RecentFiles.h"
#include "core/document/MapDocument.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/SymbolObject.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "platform/IniFile.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "studio/Animation.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/Captions.h"
#include "studio/DurationChange.h"
#include "studio/MainFrame.h"
#include "studio/MakeFilm.h"
#include "studio/MakeFilmProgress.h"
#include "studio/NewAnimation.h"
#include "studio/ObjectSelection.h"
#include "studio/PaneMapView.h"
#include "studio/PaneToolBars.h"
#include "studio/PlaybackClock.h"
#include "studio/Preview.h"
#include "studio/QSStudioForm.h"
#include "studio/ProgramInfo.h"
#include "studio/PropertiesPane.h"
#include "studio/PropertiesPanel.h"
#include "studio/Timeline.h"
#include "studio/SettingsFormat.h"
#include "studio/StandardBar.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "studio/VideoTimeEdit.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/DialogDriving.h"

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }

// What the user picks in the file dialogs.
struct TChosenFiles : TStudioFileChoices {
    std::string Map, Open, SaveAs;
    bool ChooseAnimationFile(std::string& f) override { return Take(Open, f); }
    bool ChooseSaveFile(std::string& f) override { return Take(SaveAs, f); }
    bool ChooseMapFile(std::string& f) override { return Take(Map, f); }
    static bool Take(const std::string& chosen, std::string& f)
    {
        if (chosen.empty())
            return false;
        f = chosen;
        return true;
    }
};

class StudioMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A channel of this process alone: the tests run side by side.
        platform::SetChannelNamespace("studio-main-window-" + std::to_string(QCoreApplication::applicationPid()));
        program = std::make_unique<TStudioProgram>(folder.ProgramFile("OrmelindStudio"));
        auto boxes = std::make_unique<THeadlessMessageBoxes>();
        messages = boxes.get();
        AppServices().ReplaceMessageBoxes(std::move(boxes));
        auto files = std::make_unique<TChosenFiles>();
        chosen = files.get();
        Form().FileChoices = std::move(files);
        root = QString::fromStdString(folder.Root());
        MakeMapDocument();
    }

    void TearDown() override
    {
        // A set-up that skipped or failed before the program started leaves none.
        if (!program)
            return;
        Form().Flow().Modified = false;
        program.reset();
        platform::SetChannelNamespace({});
        StudioRecentFiles().Clear();
    }

    TOrmelindStudioForm& Form() { return program->MainForm(); }

    // A small world map with a path across it, a text and a symbol.
    void MakeMapDocument(int32_t width = 96, int32_t height = 48)
    {
        TMapSettingsHolder& s = CurrentMapSettings();
        s.Rec.MapWidth = width;
        s.Rec.MapHeight = height;
        s.Rec.LandSource = 2;
        s.Rec.SeaSource = 2;
        s.Rec.LandShading = 0;
        s.Rec.SeaShading = 0;
        TObjectList objects;
        objects.AddCopy(*samples::Path(4));
        objects.AddCopy(*samples::Text("Alps"));
        objects.AddCopy(*samples::Symbol());
        BinaryStream stream;
        WriteMapDocument(s, stream, true, objects);
        mapDocument = (root + "/World.OLR").toStdString();
        stream.SaveToFile(QString::fromStdString(mapDocument));
        chosen->Map = mapDocument;
    }

    // New with the video button, OK, then OK in the film settings of the new document.
    void NewMapVideo(const std::function<void()>& inSettings = {})
    {
        TNewAnimationForm* dialog = Form().NewAnimationForm;
        WhenShown(dialog, [this, dialog, inSettings] {
            Click(dialog->VideoButton);
            WhenShown(Form().SettingsForm, [this, inSettings] {
                if (inSettings)
                    inSettings();
                Click(Form().SettingsForm->OKButton);
            });
            Click(dialog->OKButton);
        });
        Click(Form().StandardFrame->NewButton);
    }

    // A film of 64 x 40 (or the size given) at 25 frames per second, one second long.
    void SmallFilmSettings(const QString& width = "64", const QString& height = "40")
    {
        TAnimationSettingsForm* f = Form().SettingsForm;
        TypeAndLeave(f->FormatFrame->WidthEdit, width, f->FormatFrame->HeightEdit);
        TypeAndLeave(f->FormatFrame->HeightEdit, height, f->FormatFrame->WidthEdit);
    }

    std::string Probe(const QString& file)
    {
        const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                 "-show_entries", "stream=codec_name,width,height,r_frame_rate,nb_read_frames",
                                                 "-of", "csv=p=0", file});
        EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
        return r.Out.trimmed().toStdString();
    }

    bool Enabled(const char* action) { return Form().Action(action)->isEnabled(); }

    // A new globe of the film size, six frames, saved; the preview shows another
    // moment and then the first, as a user looks around; the film through the film
    // dialog. The frames' sums of the studio's film, and the saved document.
    struct TGlobeFilm {
        QStringList Frames;
        std::string Document;
    };

    TGlobeFilm StudioGlobeFilm(const QString& width, const QString& height)
    {
        TGlobeFilm film;
        TNewAnimationForm* dialog = Form().NewAnimationForm;
        WhenShown(dialog, [this, dialog, width, height] {
            Click(dialog->GlobeButton);
            WhenShown(Form().SettingsForm, [this, width, height] {
                SmallFilmSettings(width, height);
                Click(Form().SettingsForm->OKButton);
            });
            Click(dialog->OKButton);
        });
        Click(Form().StandardFrame->NewButton);
        TAnimation* doc = Form().Animation();
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return film;
        EXPECT_EQ(doc->Kind, AnimationKindGlobe);
        doc->Settings.Duration.Seconds = 0;
        doc->Settings.Duration.Frames = 6;
        doc->Settings.Optimize = false;
        doc->Settings.Path = (root + "/Studio").toStdString();
        film.Document = (root + "/Globe.OLA").toStdString();
        EXPECT_TRUE(doc->SaveToFile(film.Document)) << doc->LastError;
        doc->Position.Frames = 3;
        Form().PreviewPane->Refresh();
        doc->Position.Frames = 0;
        Form().PreviewPane->Refresh();
        WhenShown(Form().MakeFilmForm, [this] { Click(Form().MakeFilmForm->StartButton); });
        Click(Form().StandardFrame->FilmButton);
        const QString studioFilm = root + "/Studio.AVI";
        EXPECT_TRUE(QFileInfo::exists(studioFilm)) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
        film.Frames = FrameSums(studioFilm);
        return film;
    }

    TTempProgramFolder folder;
    QString root;
    std::unique_ptr<TStudioProgram> program;
    THeadlessMessageBoxes* messages = nullptr;
    TChosenFiles* chosen = nullptr;
    std::string mapDocument;
};

TEST_F(StudioMainWindowTest, ANewMapVideoIsSetUpUndoneSavedReopenedAndFilmed)
{
    REQUIRE_TOOL("ffprobe");
    EXPECT_FALSE(Enabled("FileSaveAction"));
    EXPECT_FALSE(Enabled("FilmMakeAction"));
    EXPECT_TRUE(Enabled("FileNewAction"));

    NewMapVideo([this] { SmallFilmSettings(); });
    TAnimation* doc = Form().Animation();
    ASSERT_NE(doc, nullptr) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
    EXPECT_EQ(doc->Kind, AnimationKindMapVideo);
    EXPECT_EQ(doc->Name, "World");
    EXPECT_EQ(doc->List.Count(), 3);
    EXPECT_EQ(doc->Settings.Width, 64);
    EXPECT_EQ(doc->Settings.Height, 40);
    EXPECT_EQ(Form().windowTitle().toStdString(), "Ormelind 2.0 Studio - World");
    // The desktop shows the caption as it is: it would add a display name of the application.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_TRUE(Form().Flow().Modified);
    EXPECT_TRUE(Enabled("FileSaveAction"));
    EXPECT_TRUE(Enabled("FilmMakeAction"));
    EXPECT_FALSE(Enabled("EditUndoAction"));
    EXPECT_FALSE(Enabled("EditRefreshAction"));
    EXPECT_TRUE(Form().FilmConvertMenu->isVisible());

    // The length halved in the settings dialog, then undone and redone.
    const int32_t seconds = doc->Settings.Duration.Seconds;
    WhenShown(Form().SettingsForm, [this] {
        TAnimationSettingsForm* f = Form().SettingsForm;
        TypeAndLeave(f->VideoTimeFrame->Edit, "000100", f->FormatFrame->WidthEdit);
        WhenShown(f->DurationChange, [f] {
            Click(f->DurationChange->RelativeButton);
            Click(f->DurationChange->OKButton);
        });
        Click(f->OKButton);
    });
    Click(Form().StandardFrame->SettingsButton);
    EXPECT_EQ(doc->Settings.Duration.Seconds, 1);
    ASSERT_TRUE(Enabled("EditUndoAction"));
    Click(Form().StandardFrame->UndoButton);
    EXPECT_EQ(doc->Settings.Duration.Seconds, seconds);
    EXPECT_FALSE(Enabled("EditUndoAction"));
    ASSERT_TRUE(Enabled("EditRedoAction"));
    Click(Form().StandardFrame->RedoButton);
    EXPECT_EQ(doc->Settings.Duration.Seconds, 1);
    doc->Settings.Duration.FrameRate = 25;

    // Save writes the document into the animations folder under its name.
    Click(Form().StandardFrame->SaveButton);
    const std::string saved = AnimationsFolder + "World.OLA";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved))) << saved;
    EXPECT_FALSE(Form().Flow().Modified);
    EXPECT_FALSE(Enabled("FileSaveAction"));
    EXPECT_EQ(StudioRecentFiles().Entries().front(), saved);

    // Reopened: the same settings and timings.
    chosen->Open = saved;
    Click(Form().StandardFrame->OpenButton);
    doc = Form().Animation();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Settings.Duration.Seconds, 1);
    EXPECT_EQ(doc->Settings.Width, 64);
    EXPECT_EQ(doc->List.Count(), 3);
    EXPECT_FALSE(Enabled("EditUndoAction"));

    // A film through the film dialog: Start, the progress window, the AVI.
    doc->Settings.Path = (root + "/Tour").toStdString();
    bool progressShown = false;
    WhenShown(Form().MakeFilmForm, [this, &progressShown] {
        WhenShown(Form().MakeFilmForm->Progress, [&progressShown] { progressShown = true; });
        Click(Form().MakeFilmForm->StartButton);
    });
    Click(Form().StandardFrame->FilmButton);
    EXPECT_TRUE(progressShown);
    const QString film = root + "/Tour.AVI";
    ASSERT_TRUE(QFileInfo::exists(film)) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
    EXPECT_EQ(Probe(film), "rawvideo,64,40,25/1,25");
    // The settings were those of entry: no undo entry.
    EXPECT_FALSE(Enabled("EditUndoAction"));
    // The keyboard is the main window's again: Ctrl+N opens the new-animation dialog.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Form());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &Form());
    bool newShown = false;
    WhenShown(Form().NewAnimationForm, [this, &newShown] {
        newShown = true;
        Form().NewAnimationForm->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(newShown);

    // Cancel during the next film (another name): no file is left.
    doc->Settings.Path = (root + "/Stopped").toStdString();
    messages->Answers = {TMessageAnswer::Yes};
    WhenShown(Form().MakeFilmForm, [this] {
        TMakeFilmForm* f = Form().MakeFilmForm;
        WhenShown(f->Progress, [f] { Click(f->Progress->CancelButton); });
        Click(f->StartButton);
        // A cancelled film leaves the dialog open.
        WhenShown(f, [f] { Click(f->CancelButton); });
    });
    Click(Form().StandardFrame->FilmButton);
    EXPECT_TRUE(messages->Answers.empty());  // the stop question was asked
    EXPECT_TRUE(QDir(root).entryList({"Stopped*"}, QDir::Files).isEmpty())
        << QDir(root).entryList({"Stopped*"}, QDir::Files).join(",").toStdString();
}

TEST_F(StudioMainWindowTest, TheEditorsSaveMessageEnablesRefreshOnlyWhenTheMapChanged)
{
    NewMapVideo();
    TAnimation* doc = Form().Animation();
    ASSERT_NE(doc, nullptr);
    Form().Flow().Modified = false;
    ASSERT_NE(program->Channel(), nullptr);
    platform::TLocalProgramLink link(folder.Root());
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 250 && !done(); ++i)
            QTest::qWait(20);
    };
    // The message with the map unchanged leaves Refresh off.
    bool arrived = false;
    const auto connection = QObject::connect(&Form(), &TOrmelindStudioForm::MapSaveNotified, [&] { arrived = true; });
    platform::SendSaveMessage(link);
    waitFor([&] { return arrived; });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(Enabled("EditRefreshAction"));

    // The editor saved the map again, with one more object: Refresh comes on.
    QFile::remove(QString::fromStdString(mapDocument));
    {
        TObjectList objects;
        objects.AddCopy(*samples::Path(4));
        objects.AddCopy(*samples::Text("Alps"));
        objects.AddCopy(*samples::Symbol());
        objects.AddCopy(*samples::Text("Rhine"));
        BinaryStream stream;
        WriteMapDocument(CurrentMapSettings(), stream, true, objects);
        stream.SaveToFile(QString::fromStdString(mapDocument));
    }
    QFile(QString::fromStdString(mapDocument))
        .setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    // Wrong check values are ignored.
    arrived = false;
    link.Post(platform::TProgramId::Studio, {platform::MapSavedMessage, 1, 2});
    QTest::qWait(100);
    EXPECT_FALSE(arrived);
    EXPECT_FALSE(Enabled("EditRefreshAction"));
    platform::SendSaveMessage(link);
    waitFor([&] { return arrived; });
    ASSERT_TRUE(Enabled("EditRefreshAction"));
    QObject::disconnect(connection);

    Click(Form().StandardFrame->RefreshButton);
    EXPECT_EQ(doc->List.Count(), 4);
    EXPECT_FALSE(Enabled("EditRefreshAction"));
    EXPECT_TRUE(Form().Flow().Modified);
}

TEST_F(StudioMainWindowTest, LeavingUnsavedWorkAsksAndOnlyASuccessfulSaveGoesOn)
{
    NewMapVideo();
    ASSERT_NE(Form().Animation(), nullptr);
    ASSERT_TRUE(Form().Flow().Modified);
    const std::string other = (root + "/Other.OLA").toStdString();
    ASSERT_TRUE(Form().Animation()->SaveToFile(other));
    chosen->Open = other;

    // Cancel: nothing happens.
    messages->Answers = {TMessageAnswer::Cancel};
    Click(Form().StandardFrame->OpenButton);
    EXPECT_EQ(Form().Animation()->Name, "World");
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Buttons, TMessageButtons::YesNoCancel);

    // Yes, but Save As is cancelled: the command stops, the work stays.
    messages->Answers = {TMessageAnswer::Yes};
    chosen->SaveAs.clear();
    Form().FileOpenActionExecute();
    EXPECT_EQ(Form().Animation()->Name, "World");
    EXPECT_TRUE(Form().Flow().Modified);

    // Closing the window asks too, and Cancel keeps it open.
    messages->Answers = {TMessageAnswer::Cancel};
    EXPECT_FALSE(Form().close());
    EXPECT_TRUE(Form().isVisible());

    // Yes with a name: saved there, then the other document opens.
    messages->Answers = {TMessageAnswer::Yes};
    chosen->SaveAs = (root + "/Saved").toStdString();
    Form().FileOpenActionExecute();
    EXPECT_TRUE(QFileInfo::exists(root + "/Saved.OLA"));
    EXPECT_EQ(Form().Animation()->Name, "Other");
    EXPECT_FALSE(Form().Flow().Modified);
    EXPECT_EQ(Form().windowTitle().toStdString(), "Ormelind 2.0 Studio - Other");

    // A missing document is reported by name and changes nothing.
    const size_t before = messages->Shown.size();
    EXPECT_FALSE(Form().OpenAnimation((root + "/Gone.OLA").toStdString(), true));
    ASSERT_EQ(messages->Shown.size(), before + 1);
    EXPECT_NE(messages->Shown.back().Text.find("Gone.OLA"), std::string::npos);
    EXPECT_EQ(Form().Animation()->Name, "Other");
}

TEST_F(StudioMainWindowTest, RecentFilesAndDropOpenDocumentsOfAKnownKindOnly)
{
    NewMapVideo();
    ASSERT_NE(Form().Animation(), nullptr);
    const QString a = root + "/A.OLA", b = root + "/B.ola";
    ASSERT_TRUE(Form().Animation()->SaveToFile(a.toStdString()));
    ASSERT_TRUE(Form().Animation()->SaveToFile(b.toStdString()));
    Form().Flow().Modified = false;

    // A dropped non-document is passed over; the document after it opens.
    QFile text(root + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("x");
    text.close();
    Form().DropFiles({root + "/notes.txt", b});
    EXPECT_EQ(Form().Animation()->Name, "B");
    Form().DropFiles({a});
    EXPECT_EQ(Form().Animation()->Name, "A");
    EXPECT_EQ(StudioRecentFiles().Entries(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));

    // Opening from the list does not reorder it.
    QAction* second = nullptr;
    for (QAction* action : Form().FileMenu->actions())
        if (action->objectName() == "RecentFile1")
            second = action;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->text().endsWith(b));
    second->trigger();
    EXPECT_EQ(Form().Animation()->Name, "B");
    EXPECT_EQ(StudioRecentFiles().Entries().front(), a.toStdString());

    // The stored kinds 0 and 7 of earlier map videos open as a map video (and
    // are saved as one); a kind the studio does not know is refused and the
    // open document stays.
    const struct { char kind; const char* name; bool opens; } kinds[] = {
        {0, "Zero", true}, {7, "Seven", true}, {4, "Four", false}, {9, "Nine", false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString odd = root + "/" + k.name + ".OLA";
        ASSERT_TRUE(QFile::copy(a, odd));
        QFile bad(odd);
        ASSERT_TRUE(bad.open(QIODevice::ReadWrite));
        bad.write(QByteArray(1, k.kind) + QByteArray(3, '\0'));
        bad.close();
        Form().Flow().Modified = false;
        EXPECT_EQ(Form().OpenAnimation(odd.toStdString(), true), k.opens);
        ASSERT_NE(Form().Animation(), nullptr);
        if (!k.opens) {
            EXPECT_EQ(Form().Animation()->Name, "A");
            continue;
        }
        EXPECT_EQ(Form().Animation()->Name, k.name);
        EXPECT_EQ(Form().Animation()->Kind, AnimationKindMapVideo);
        ASSERT_TRUE(Form().Animation()->SaveToFile(odd.toStdString()));
        int32_t stored = -1;
        ASSERT_TRUE(ReadAnimationKind(odd.toStdString(), stored));
        EXPECT_EQ(stored, AnimationKindMapVideo);
        Form().DropFiles({a});
    }
}

TEST_F(StudioMainWindowTest, TheTimelineHasRoomAndThePanesDivisionIsKept)
{
    // Shown at the design size first, then made large (as maximising does):
    // the division follows, and the chart of a picked object can be read.
    NewMapVideo();
    ASSERT_NE(Form().Animation(), nullptr);
    Form().showNormal();
    Form().resize(849, 493);
    QTest::qWait(50);
    ASSERT_TRUE(Form().LayoutDone);
    Form().resize(1600, 1000);
    QTest::qWait(50);
    auto* pane = qobject_cast<TPropertiesFrame*>(Form().PropertiesFrame);
    ASSERT_NE(pane, nullptr);
    TObjectList picked;
    picked.AddCopy(Form().Animation()->Map.Objects.GetObject(0));
    pane->ShowObjects(picked);
    QApplication::processEvents();
    TTimelineGraph* graph = pane->TimelineFrame->TimelineGraph;
    const int third = (Form().centralWidget()->height() - Form().StandardFrame->height() - 6) / 3;
    EXPECT_NEAR(Form().VertSplitter->sizes()[1], third, 1);
    EXPECT_GE(graph->PlotHeight(), 150);
    EXPECT_LE(std::abs(Form().HorzSplitter->sizes()[0] - Form().HorzSplitter->sizes()[1]), 1);

    // The user drags the splitter above the property pane up:
    // kept when the window changes its size, and at the next start.
    QSplitterHandle* handle = Form().VertSplitter->handle(1);
    const QPoint middle(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QTest::mouseMove(handle, middle - QPoint(0, 50));
    QTest::mouseMove(handle, middle - QPoint(0, 100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(0, 100));
    const int chosen = Form().VertSplitter->sizes()[1];
    EXPECT_GT(chosen, third + 50);
    const int selection = Form().HorzSplitter->sizes()[0];
    Form().resize(1500, 950);
    QTest::qWait(50);
    EXPECT_EQ(Form().VertSplitter->sizes()[1], chosen);
    EXPECT_EQ(Form().HorzSplitter->sizes()[0], selection);

    const std::string ini = IniFileName;
    Form().Flow().Modified = false;
    program.reset();
    {
        const platform::IniFile file(ini);
        EXPECT_EQ(file.ReadInteger("MainForm", "PropertiesHeight", -1), chosen);
        EXPECT_EQ(file.ReadInteger("MainForm", "SelectionWidth", -1), selection);
    }
    program = std::make_unique<TStudioProgram>(folder.ProgramFile("OrmelindStudio"));
    Form().showNormal();
    Form().resize(1500, 950);
    QTest::qWait(50);
    EXPECT_EQ(Form().VertSplitter->sizes()[1], chosen);
    EXPECT_EQ(Form().HorzSplitter->sizes()[0], selection);
}

TEST_F(StudioMainWindowTest, BarsAndFoldersAreKeptInTheIniFileAndPanesMaximize)
{
    // The first show halves the width and gives the property pane a third.
    Form().showNormal();
    Form().resize(900, 600);
    QTest::qWait(50);
    Form().FirstShowLayout();
    const QList<int> widths = Form().HorzSplitter->sizes();
    EXPECT_LE(std::abs(widths[0] - widths[1]), 1);
    const QList<int> heights = Form().VertSplitter->sizes();
    EXPECT_NEAR(heights[1], (Form().centralWidget()->height() - Form().StandardFrame->height() - 6) / 3, 1);

    // Maximising the preview hides the others; restoring brings them back.
    Click(Form().PreviewFrame->CaptionFrame->MaximizeButton);
    EXPECT_FALSE(Form().SelectionFrame->isVisible());
    EXPECT_FALSE(Form().PropertiesFrame->isVisible());
    Click(Form().PreviewFrame->CaptionFrame->RestoreButton);
    EXPECT_TRUE(Form().SelectionFrame->isVisible());
    EXPECT_TRUE(Form().PropertiesFrame->isVisible());

    // Two bars switched off through the View menu, written at the end.
    Form().Action("ViewStandardAction")->trigger();
    Form().Action("ViewPreviewCaptionAction")->trigger();
    EXPECT_FALSE(Form().StandardFrame->isVisible());
    EXPECT_FALSE(Form().PreviewFrame->CaptionFrame->isVisible());
    const std::string ini = IniFileName;
    program.reset();
    {
        const platform::IniFile file(ini);
        EXPECT_FALSE(file.ReadBool("Preferences", "StandardBar", true));
        EXPECT_FALSE(file.ReadBool("Preferences", "PreviewCaptionBar", true));
        EXPECT_TRUE(file.ReadBool("Preferences", "PreviewNavigationBar", false));
        EXPECT_FALSE(file.ReadString("Path", "Animations", "").empty());
    }
    // The next start reads them back.
    program = std::make_unique<TStudioProgram>(folder.ProgramFile("OrmelindStudio"));
    EXPECT_FALSE(Form().Action("ViewStandardAction")->isChecked());
    EXPECT_FALSE(Form().StandardFrame->isVisible());
    EXPECT_TRUE(Form().Action("ViewSelectionCaptionAction")->isChecked());
    EXPECT_FALSE(Form().PreviewFrame->CaptionFrame->isVisible());
}

} // namespace

namespace {

TEST_F(StudioMainWindowTest, AGlobeFilmFromTheStudioHasTheFramesOfTheSameDocumentFilmedAlone)
{
    REQUIRE_TOOL("ffmpeg");
    const TGlobeFilm studio = StudioGlobeFilm("64", "40");
    ASSERT_EQ(studio.Frames.size(), 6);

    // The saved document filmed by a document of its own, as makefilm does.
    std::unique_ptr<TAnimation> alone = CreateAnimation(AnimationKindGlobe);
    ASSERT_TRUE(alone->LoadFromFile(studio.Document, true)) << alone->LastError;
    alone->Settings.Path = (root + "/Alone").toStdString();
    ASSERT_TRUE(alone->MakeFilm());
    EXPECT_EQ(studio.Frames, FrameSums(root + "/Alone.AVI"));
}

// The studio on a program folder whose "Data" is the real geodata; skipped while
// it is not built.
class StudioOnRealGeoDataTest : public StudioMainWindowTest {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path real = ProgramDataFolder();
        if (!fs::exists(real / "Topo" / "TopoArr.bin") || !fs::exists(real / "Vec" / "See.BIN")) {
            if (RunningInCI())
                FAIL() << "the real geodata is missing in " << real;
            GTEST_SKIP() << "the real geodata is not built (tools/geodata_builder/make_data.sh)";
        }
        for (const char* sub : {"Math", "Topo", "Vec", "Veg", "Server"}) {
            const fs::path mine = fs::path(folder.Root()) / "Data" / sub;
            fs::remove_all(mine);
            if (fs::exists(real / sub))
                fs::create_directory_symlink(fs::canonical(real / sub), mine);
        }
        StudioMainWindowTest::SetUp();
        MakeMapDocument(320, 160);
    }
};

TEST_F(StudioOnRealGeoDataTest, AGlobeFilmFromTheStudioHasTheFramesMakefilmWritesOfItsDocument)
{
    REQUIRE_TOOL("ffmpeg");
    // A globe of 150 pixels lies where the terrain fades between two detail levels.
    const TGlobeFilm studio = StudioGlobeFilm("200", "150");
    ASSERT_EQ(studio.Frames.size(), 6);

    const QString film = root + "/Alone.AVI";
    const ToolResult made = RunTool(QString(ORMELIND_PROGRAM_DIR) + "/makefilm",
                                    {QString::fromStdString(studio.Document), "--output", film}, 300000);
    ASSERT_TRUE(made.Ok()) << made.Err.toStdString();
    const QStringList alone = FrameSums(film);
    EXPECT_EQ(studio.Frames.join(' ').toStdString(), alone.join(' ').toStdString());
    // A whole turn: the last frame shows the first again.
    EXPECT_EQ(alone.front().toStdString(), alone.back().toStdString());
}

TEST_F(StudioMainWindowTest, KindsOfNewDocumentsAndConversionKeepMapSettingsAndTimings)
{
    // The globe button: a turning-globe document named after the map.
    TNewAnimationForm* dialog = Form().NewAnimationForm;
    WhenShown(dialog, [this, dialog] {
        Click(dialog->GlobeButton);
        if (CreateAnimation(AnimationKindGlobe)->Output)
            WhenShown(Form().SettingsForm, [this] { Click(Form().SettingsForm->OKButton); });
        Click(dialog->OKButton);
    });
    Click(Form().StandardFrame->NewButton);
    ASSERT_NE(Form().Animation(), nullptr);
    EXPECT_EQ(Form().Animation()->Kind, AnimationKindGlobe);
    EXPECT_EQ(Form().Animation()->Name, "World");
    EXPECT_EQ(Form().Animation()->List.Count(), 3);
    EXPECT_FALSE(Form().FilmConvertMenu->isVisible());  // a globe does not convert
    // The dialog keeps the last choice.
    EXPECT_TRUE(dialog->GlobeButton->isChecked());

    // A map video with a timing of its own, converted to Flash and back.
    Form().Flow().Modified = false;
    Click(dialog->VideoButton);
    NewMapVideo();
    TAnimation* video = Form().Animation();
    ASSERT_EQ(video->Kind, AnimationKindMapVideo);
    video->List.Get(0).Properties[0].Start = 0.3;
    video->Settings.Width = 72;
    const std::string map = video->Map.FileName;
    ASSERT_TRUE(Form().FilmConvertMenu->isVisible());
    Form().FilmConvertMenu->trigger();
    TAnimation* flash = Form().Animation();
    ASSERT_EQ(flash->Kind, AnimationKindMapFlash);
    EXPECT_EQ(flash->Name, "World");
    EXPECT_EQ(flash->Map.FileName, map);
    EXPECT_EQ(flash->Map.Objects.Count(), 3);
    EXPECT_EQ(flash->Settings.Width, 72);
    EXPECT_DOUBLE_EQ(flash->List.Get(0).Properties[0].Start, 0.3);
    EXPECT_TRUE(Form().Flow().Modified);
    ASSERT_TRUE(Form().NewAnimationForm->ConvertAnimation(Form()));
    TAnimation* back = Form().Animation();
    EXPECT_EQ(back->Kind, AnimationKindMapVideo);
    EXPECT_EQ(back->Map.FileName, map);
    EXPECT_EQ(back->Settings.Width, 72);
    EXPECT_DOUBLE_EQ(back->List.Get(0).Properties[0].Start, 0.3);
    EXPECT_EQ(back->Map.Raster.Width(), 96);
}

TEST_F(StudioMainWindowTest, TheAboutBoxIsOneWindowThatEscapeCloses)
{
    TProgramInfoForm* first = nullptr;
    QTimer::singleShot(200, [&] {
        first = ProgramInfoForm();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->OKButton->isVisible());
        QTest::keyClick(first, Qt::Key_Escape);
    });
    Form().HelpInfoActionExecute();
    TProgramInfoForm* second = nullptr;
    QTimer::singleShot(200, [&] {
        second = ProgramInfoForm();
        if (second)
            Click(second->OKButton);
    });
    Form().HelpInfoActionExecute();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->isVisible());
}

TEST_F(StudioMainWindowTest, ThePropertyPaneEditsTheOpenDocumentAndUndoRevertsIt)
{
    NewMapVideo([this] { SmallFilmSettings(); });
    TAnimation* doc = Form().Animation();
    ASSERT_NE(doc, nullptr);
    auto* pane = qobject_cast<TPropertiesFrame*>(Form().PropertiesFrame);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->TimelineFrame->isHidden());  // nothing picked yet

    // The path picked (as the selection pane hands it over), its progress made to ease upward.
    TObjectList picked;
    picked.AddCopy(doc->Map.Objects.GetObject(0));
    pane->ShowObjects(picked);
    QApplication::processEvents();
    ASSERT_FALSE(pane->TimelineFrame->isHidden());
    const int32_t shown = pane->ShownProperty();
    const int32_t before = doc->List.Get(0).Property(shown).ChronoType;
    QComboBox* box = pane->PanelFrame->ChronoBox;
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(4, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(doc->List.Get(0).Property(shown).ChronoType, 4);
    ASSERT_TRUE(Enabled("EditUndoAction"));
    Click(Form().StandardFrame->UndoButton);
    EXPECT_EQ(doc->List.Get(0).Property(shown).ChronoType, before);
    EXPECT_FALSE(Enabled("EditUndoAction"));

    // The zoom goes through the main window back to the pane's timeline.
    pane->ShowObjects(picked);
    QApplication::processEvents();
    const int width = pane->TimelineFrame->TimelineGraph->width();
    Click(pane->PanelFrame->ZoomInButton);
    EXPECT_EQ(pane->PanelFrame->ZoomBar->value(), 40);
    EXPECT_GT(pane->TimelineFrame->TimelineGraph->width(), width);
}

// The selection and preview panes in their places: the new document's map and
// objects shown, a symbol picked with a click, playback on the window's timer
// ticks to the last frame, and the developer window behind its shortcut
// loading the two test documents in turn (never while a film frame renders).
TEST_F(StudioMainWindowTest, ThePanesShowTheDocumentPickPlayAndTheTestWindowLoads)
{
    auto* selection = dynamic_cast<TSelectionFrame*>(Form().SelectionPane);
    auto* preview = dynamic_cast<TPreviewFrame*>(Form().PreviewPane);
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Form().SelectionFrame, selection);
    EXPECT_EQ(Form().PreviewFrame, preview);
    EXPECT_FALSE(selection->MapView().Widget()->isEnabled());

    // A map document whose symbol keeps its pixel place (no geographic position).
    {
        TSymbolArt style;
        InitSymbolArt(style.Rec);
        TSymbolObject symbol(*samples::Raster(9, 9, 0x405060),
                             MakeObjectInitRec(30, 20, GenKindUser, NoGeoPosition, 0, "noID", true, false), style,
                             style);
        TObjectList objects;
        objects.AddCopy(symbol);
        BinaryStream stream;
        WriteMapDocument(CurrentMapSettings(), stream, true, objects);
        stream.SaveToFile(QString::fromStdString(mapDocument));
    }
    NewMapVideo([this] { SmallFilmSettings(); });
    TAnimation* doc = Form().Animation();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(selection->MapView().Widget()->isEnabled());
    EXPECT_EQ(selection->MapImage().BitmapWidth(), doc->Map.TotalWidth());
    EXPECT_EQ(preview->MapImage().BitmapWidth(), 64);
    EXPECT_EQ(preview->MapImage().BitmapHeight(), 40);
    EXPECT_GE(preview->RenderCount, 1);

    // A click on the symbol picks it.
    TVectorObject* symbol = nullptr;
    for (int32_t i = 0; i < doc->Map.Objects.Count(); ++i)
        if (doc->Map.Objects.GetObject(i).GetKind() == KindSymbol)
            symbol = &doc->Map.Objects.GetObject(i);
    ASSERT_NE(symbol, nullptr);
    const TViewObject& item = selection->MapImage().Object(symbol->GetViewIndex());
    Form().show();
    QApplication::processEvents();
    selection->MapView().SetZoom(100);
    const QPoint at = selection->MapView()
                          .Widget()
                          ->BitmapToViewport()
                          .map(QPointF(item.Left + item.Width / 2.0, item.Top + item.Height / 2.0))
                          .toPoint();
    QTest::mouseClick(selection->MapView().Widget()->viewport(), Qt::LeftButton, {}, at);
    TObjectList picked;
    Form().SelectionPane->CollectSelection(picked);
    ASSERT_EQ(picked.Count(), 1);
    EXPECT_EQ(picked.GetObject(0).GetId(), symbol->GetId());

    // Play: the window's ticks step the preview on a clock that gains 300 ms a tick.
    struct TStepClock : TPlaybackClock {
        int64_t Frequency() const override { return 1000; }
        int64_t Counter() const override { return Now; }
        int64_t Now = 0;
    } clock;
    preview->SetClock(&clock);
    Click(preview->ActionFrame->PanelFrame->PlayButton);
    ASSERT_TRUE(Form().Flow().Playing);
    EXPECT_FALSE(Enabled("FileNewAction"));
    const int32_t last = doc->Settings.Duration.GetTotalFrames();
    for (int i = 0; i < 100 && Form().Flow().Playing; ++i) {
        clock.Now += 300;
        Form().PlaybackTick();
    }
    EXPECT_FALSE(Form().Flow().Playing);
    EXPECT_EQ(doc->Position.GetTotalFrames(), last);
    EXPECT_FALSE(preview->ActionFrame->PanelFrame->PlayButton->isChecked());
    EXPECT_TRUE(Enabled("FileNewAction"));
    preview->SetClock(nullptr);

    // The developer window: hidden until its keys, then Load takes the test
    // documents of the temporary folder in turn.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", root.toUtf8());
    ASSERT_TRUE(doc->SaveToFile(QSTestAnimationPath(0)));
    doc->Settings.Width = 48;
    ASSERT_TRUE(doc->SaveToFile(QSTestAnimationPath(1)));
    Form().Flow().Modified = false;
    EXPECT_FALSE(Form().QSStudioForm->isVisible());
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QTest::keyClick(&Form(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Form().QSStudioForm->isVisible());
    Form().QSStudioForm->TestBox->setCurrentIndex(0);
    Click(Form().QSStudioForm->StartButton);
    Form().QSStudioForm->TimerTimer();
    EXPECT_EQ(Form().DocumentFile(), QSTestAnimationPath(1));
    EXPECT_EQ(Form().Animation()->Settings.Width, 48);
    Form().Flow().Rendering = true;
    Form().QSStudioForm->TimerTimer();
    Form().Flow().Rendering = false;
    EXPECT_EQ(Form().DocumentFile(), QSTestAnimationPath(1));
    Form().QSStudioForm->TimerTimer();
    EXPECT_EQ(Form().DocumentFile(), QSTestAnimationPath(1));  // tick 3: document 1 again
    Form().QSStudioForm->TimerTimer();
    EXPECT_EQ(Form().DocumentFile(), QSTestAnimationPath(0));
    EXPECT_EQ(Form().Animation()->Settings.Width, 64);
    Click(Form().QSStudioForm->StopButton);
    EXPECT_FALSE(Form().QSStudioForm->Timer->isActive());
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

} // namespace

namespace {

// Answers for the editor: running or not; records what the studio asked.
struct TRecordingLink : platform::TProgramLink {
    bool Running = false;
    std::vector<std::string> Calls;
    bool Post(platform::TProgramId target, const platform::TChannelFrame& frame) override
    {
        Calls.push_back(std::string("post ") + platform::ProgramFileName(target) +
                        (frame == platform::RaiseFrame() ? " raise" : " other"));
        return Running;
    }
    bool Start(platform::TProgramId target) override
    {
        Calls.push_back(std::string("start ") + platform::ProgramFileName(target));
        return true;
    }
};

TEST_F(StudioMainWindowTest, TheEditorButtonRaisesTheRunningEditorOrStartsIt)
{
    TRecordingLink link;
    platform::SetProgramLink(&link);
    Click(Form().StandardFrame->OrmelindButton);
    link.Running = true;
    Form().Action("ExtrasOrmelindAction")->trigger();
    platform::SetProgramLink(nullptr);
    EXPECT_EQ(link.Calls, (std::vector<std::string>{"post Ormelind raise", "start Ormelind", "post Ormelind raise"}));
}

} // namespace
