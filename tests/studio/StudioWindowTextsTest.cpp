// Every window of the studio as the program opens it, in English and in German: no
// text still a "ste" key, no text that does not fit its control, every window on the
// screen and the dialogs over the window they belong to.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

#include "core/services/AppServices.h"
#include "ui/LoadMapWindow.h"
#include "core/document/MapDocument.h"
#include "core/objects/ObjectList.h"
#include "platform/BinaryStream.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/ProgramChannel.h"
#include "studio/AVICodec.h"
#include "studio/Animation.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/CodecChooser.h"
#include "studio/DurationChange.h"
#include "studio/MakeFilm.h"
#include "studio/MakeFilmProgress.h"
#include "studio/NewAnimation.h"
#include "studio/ProgramInfo.h"
#include "studio/SettingsFile.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "studio/VideoTimeEdit.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WindowTextChecks.h"
#include "tests/support/WindowTextsFixture.h"

namespace {

// Answers the form's file questions without opening a dialog: opening and saving an animation
// behave as cancelled, and the map question gets the path set beforehand.
struct TMapChoice : TStudioFileChoices {
    std::string Map;
    bool ChooseAnimationFile(std::string&) override { return false; }
    bool ChooseSaveFile(std::string&) override { return false; }
    bool ChooseMapFile(std::string& f) override
    {
        // The caller's string is overwritten even when Map is empty; an empty path then counts as
        // cancelled.
        f = Map;
        return !f.empty();
    }
};

// Builds a fresh program in its own folder for each test and language. The tests share the form
// through Form() and create their documents with NewDocument.
class StudioWindowTexts : public WindowTextsTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side on separate channels. It is
        // set before the program is built, so that the program starts under this name.
        platform::SetChannelNamespace("studio-window-texts-" + std::to_string(QCoreApplication::applicationPid()));
        folder = std::make_unique<TTempProgramFolder>(GetParam().German);
        program = std::make_unique<TStudioProgram>(folder->ProgramFile("OrmelindStudio"));
        // The language must be the one of the parameter, 1 for German and 0 for English. A
        // mismatch ends the setup here, since the texts would be checked in the wrong language.
        ASSERT_EQ(Language, GetParam().German ? 1 : 0);
        AppServices().ReplaceMessageBoxes(std::make_unique<THeadlessMessageBoxes>());
        auto files = std::make_unique<TMapChoice>();
        files->Map = WriteMapDocument();
        Form().FileChoices = std::move(files);
        Form().showNormal();
        StartOn(&Form());
    }

    // The order matters: the changed mark is cleared while the form still exists, the program goes
    // before the folder it was started in, and the global language state is emptied last so that
    // the next test starts from English.
    void TearDown() override
    {
        WindowTextsTest::TearDown();
        Form().Flow().Modified = false;
        program.reset();
        folder.reset();
        platform::SetChannelNamespace({});
        LocaleTable.clear();
        Language = 0;
    }

    TOrmelindStudioForm& Form() { return program->MainForm(); }

    // Writes a 96 by 48 map with one path and one text into the temporary folder and returns its
    // file name. The size is set in the current map settings themselves, through a reference, so
    // it stays in force afterwards. This method hides the free function of the same name, which is
    // why the call inside needs the leading colons.
    std::string WriteMapDocument()
    {
        TMapSettingsHolder& s = CurrentMapSettings();
        s.Rec.MapWidth = 96;
        s.Rec.MapHeight = 48;
        TObjectList objects;
        objects.AddCopy(*samples::Path(4));
        objects.AddCopy(*samples::Text("Alps"));
        BinaryStream stream;
        ::WriteMapDocument(s, stream, true, objects);
        const std::string file = folder->Root() + "/World.OLR";
        stream.SaveToFile(QString::fromStdString(file));
        return file;
    }

    // File > New as the user takes it: each kind looked at, then the kind of the
    // button (the video button when null).
    void NewDocument(QToolButton* TNewAnimationForm::*kindButton = &TNewAnimationForm::VideoButton)
    {
        TNewAnimationForm* dialog = Form().NewAnimationForm;
        // The action blocks in its modal windows, and the handler is called with each of them. It
        // returns true when it has clicked the window's own button, and false to have the window
        // closed for it.
        WhileModal([this] { Form().FileNewActionExecute(); }, [&](QWidget* w) {
            if (w == dialog) {
                // The loop ends with the globe chosen, so the wanted kind has to be clicked again
                // before OK; for the default that means going back from globe to video.
                for (QToolButton* kind : {dialog->VideoButton, dialog->FlashButton, dialog->GlobeButton}) {
                    kind->click();
                    Inspect(w, "new animation, " + kind->objectName(), &Form());
                }
                (dialog->*kindButton)->click();
                dialog->OKButton->click();
                return true;
            }
            if (w == Form().SettingsForm) {
                Inspect(w, "film settings of a new " + (dialog->*kindButton)->objectName(), &Form());
                Form().SettingsForm->OKButton->click();
                return true;
            }
            // A window nobody planned for, such as a question about unsaved changes, fails the
            // test but is still closed, so the run goes on.
            ADD_FAILURE() << "unexpected window " << w->metaObject()->className();
            return false;
        });
    }

    std::unique_ptr<TTempProgramFolder> folder;
    std::unique_ptr<TStudioProgram> program;
};

TEST_P(StudioWindowTexts, TheMainWindowItsMenusTheSplashAndTheAboutBox)
{
    Inspect(&Form(), "main window without a document", nullptr);
    InspectMenus(Form().menuBar());

    ShowSplash();
    ASSERT_NE(ProgramInfoForm(), nullptr);
    Inspect(ProgramInfoForm(), "splash", nullptr);
    HideSplash();
    OffCentre();
    InspectDialog("about box", [this] { Form().HelpInfoActionExecute(); }, &Form());

    // The three file dialogs of the studio.
    TQtStudioFileChoices dialogs(&Form());
    std::string chosen;
    // The real dialogs are asked directly, because the form itself now holds the silent
    // TMapChoice. The list type is spelled out since it can't be deduced from nested braces with
    // lambdas, and the chosen path is not used.
    for (const auto& [what, ask] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"open animation", [&] { dialogs.ChooseAnimationFile(chosen); }},
             {"save animation", [&] { dialogs.ChooseSaveFile(chosen); }},
             {"choose map", [&] { dialogs.ChooseMapFile(chosen); }}})
        InspectDialog(what, ask, &Form());

    // The window of map documents, as it shows while one loads.
    TDateiLadenFenster* loading = DateiLadenFenster();
    ASSERT_NE(loading, nullptr);
    loading->ShowCentred();
    // Nothing is loading here, so the window is shown by hand and needs this pass to be laid out
    // before it is inspected.
    QApplication::processEvents();
    Inspect(loading, "map document progress", &Form());
    loading->hide();
}

TEST_P(StudioWindowTexts, TheDocumentsWindowsFilmSettingsFilmDialogCodecsAndProgress)
{
    OffCentre();
    NewDocument();
    TAnimation* doc = Form().Animation();
    ASSERT_NE(doc, nullptr);
    // A small, short film, 1 second at 25 frames per second or about 25 frames, keeps the real
    // film making at the end of the test quick.
    doc->Settings.Width = 64;
    doc->Settings.Height = 40;
    doc->Settings.Duration.FrameRate = 25;
    doc->Settings.Duration.Seconds = 1;
    doc->Settings.Path = folder->Root() + "/Film";
    // The settings were written straight into the document, past the form's actions, so the flow
    // has to be told of the change.
    Form().Flow().MarkModified();
    Roomy();
    Inspect(&Form(), "main window with a map video", nullptr);
    OffCentre();

    // The film settings, and the length question after a longer film (a timing
    // that the new length moves).
    ASSERT_GT(doc->List.Count(), 0);
    doc->List.Get(0).Properties[0].Start = 0.25;
    TAnimationSettingsForm* settings = Form().SettingsForm;
    int questions = 0;
    // One handler serves both windows: OK in the settings brings up the length question, which
    // then arrives here as a window of its own.
    WhileModal([this] { Form().FilmSettingsActionExecute(); }, [&](QWidget* w) {
        if (w == settings) {
            Inspect(w, "film settings", &Form());
            TVideoTime longer;
            longer.FrameRate = 25;
            longer.Seconds = 40;
            // Goes from 1 second to 40. Because the question is cancelled below, the film made
            // later is still the short one.
            settings->VideoTimeFrame->SetTimeUnlimited(longer);
            settings->OKButton->click();
            return true;
        }
        if (w == settings->DurationChange) {
            Inspect(w, "length question", &Form());
            ++questions;
        }
        return false;  // the question cancelled: the length stays
    });
    // Exactly one, so both a missing question and a repeated one fail.
    EXPECT_EQ(questions, 1);

    // The film dialog with each format, the codec chooser over it, and the film's
    // progress while it is made.
    TMakeFilmForm* film = Form().MakeFilmForm;
    // Declared outside the handler because the timer's slot sets it and the check after the dialog
    // reads it.
    bool progressSeen = false;
    WhileModal([this] { Form().FilmMakeActionExecute(); }, [&](QWidget* w) {
        if (w != film)
            return false;
        TSettingsFileFrame* file = film->FileFrame;
        for (int format = 0; format < file->FormatBox->count(); ++format) {
            file->FormatBox->setCurrentIndex(format);
            // Called explicitly because setCurrentIndex sends no signal when the index is already
            // current, as can happen with the first format.
            file->UpdateVisibility();
            Inspect(w, "film dialog, format " + file->FormatBox->currentText(), &Form());
        }
        // The loop leaves the last format selected; the film is made with the first.
        file->FormatBox->setCurrentIndex(0);
        file->UpdateVisibility();

        // The film path's dialog.
        InspectDialog("film path", [file] { file->PathButton->click(); }, film);

        // The chooser gets two fixed choices, so its texts don't depend on the encoders installed
        // on the machine.
        TCodecChooserForm chooser(file);
        TAVICodec other;
        other.Name = "Lossless video (an encoder)";
        chooser.SetChoices({UncompressedAviCodec(), other}, UncompressedAviCodec());
        InspectDialog("codec chooser", [&] { chooser.exec(); }, film);

        QTimer poll;
        // The flag is set before the inspection, so a timer tick during it can't inspect the
        // window a second time.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!progressSeen && film->Progress->isVisible()) {
                progressSeen = true;
                Inspect(film->Progress, "film progress", &Form());
            }
        });
        // Started before the click and local to this handler, so the progress window has to appear
        // while click() is still running.
        poll.start(5);
        film->StartButton->click();
        return true;
    });
    EXPECT_TRUE(progressSeen);
}

TEST_P(StudioWindowTexts, TheGlobeAndFlashFilmsSettingsAndFilmDialogs)
{
    OffCentre();
    // Pointers to members let the same value pick the button inside NewDocument and name the
    // document here.
    for (QToolButton* TNewAnimationForm::*kind : {&TNewAnimationForm::GlobeButton, &TNewAnimationForm::FlashButton}) {
        NewDocument(kind);
        TAnimation* doc = Form().Animation();
        ASSERT_NE(doc, nullptr);
        const QString name = (Form().NewAnimationForm->*kind)->objectName();
        Roomy();
        Inspect(&Form(), "main window with the document of " + name, nullptr);
        OffCentre();
        InspectDialog("film settings of " + name, [this] { Form().FilmSettingsActionExecute(); }, &Form());
        WhileModal([this] { Form().FilmMakeActionExecute(); }, [&](QWidget* w) {
            TSettingsFileFrame* file = Form().MakeFilmForm->FileFrame;
            // The window test sits in the loop condition, so any other window skips the formats.
            // Returning false then closes the dialog without making a film.
            for (int format = 0; w == Form().MakeFilmForm && format < file->FormatBox->count(); ++format) {
                file->FormatBox->setCurrentIndex(format);
                file->UpdateVisibility();
                Inspect(w, "film dialog of " + name + ", format " + file->FormatBox->currentText(), &Form());
            }
            return false;
        });
        // Otherwise File > New in the second pass could meet a document marked as changed, and a
        // question about it would count as an unexpected window.
        Form().Flow().Modified = false;
    }
}

// Runs every test of the fixture once per language. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, StudioWindowTexts, BothInterfaceLanguages(),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
