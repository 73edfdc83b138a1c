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

#include "core/app/AppServices.h"
#include "core/app/LoadMapWindow.h"
#include "core/document/MapDocument.h"
#include "core/objects/ObjectList.h"
#include "core/settings/BinaryStream.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramChannel.h"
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

namespace {

struct TLanguage {
    bool German;
    const char* Name;
};

struct TMapChoice : TStudioFileChoices {
    std::string Map;
    bool ChooseAnimationFile(std::string&) override { return false; }
    bool ChooseSaveFile(std::string&) override { return false; }
    bool ChooseMapFile(std::string& f) override
    {
        f = Map;
        return !f.empty();
    }
};

class StudioWindowTexts : public ::testing::TestWithParam<TLanguage> {
protected:
    void SetUp() override
    {
        platform::SetChannelNamespace("studio-window-texts-" + std::to_string(QCoreApplication::applicationPid()));
        folder = std::make_unique<TTempProgramFolder>(GetParam().German);
        program = std::make_unique<TStudioProgram>(folder->ProgramFile("OrmelindStudio"));
        ASSERT_EQ(Language, GetParam().German ? 1 : 0);
        AppServices().ReplaceMessageBoxes(std::make_unique<THeadlessMessageBoxes>());
        auto files = std::make_unique<TMapChoice>();
        files->Map = WriteMapDocument();
        Form().FileChoices = std::move(files);
        Form().showNormal();
        const QRect screen = Form().screen()->availableGeometry();
        Form().setGeometry(screen.x() + 10, screen.y() + 10, screen.width() * 3 / 4, screen.height() * 3 / 4);
        // Another window is the active one (the town search, the help, another
        // program's): the dialogs still open over the main window.
        decoy = std::make_unique<QWidget>();
        decoy->setWindowTitle("decoy");
        decoy->setGeometry(screen.right() - 220, screen.bottom() - 160, 200, 140);
        decoy->show();
        decoy->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        std::printf("%s: %s\n", GetParam().Name, qPrintable(inspected.join(", ")));
        Form().Flow().Modified = false;
        program.reset();
        decoy.reset();
        folder.reset();
        platform::SetChannelNamespace({});
        LocaleTable.clear();
        Language = 0;
    }

    TOrmelindStudioForm& Form() { return program->MainForm(); }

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

    // The main window at three quarters of the screen, as for working in it.
    void Roomy()
    {
        const QRect screen = Form().screen()->availableGeometry();
        Form().setGeometry(screen.x() + 10, screen.y() + 10, screen.width() * 3 / 4, screen.height() * 3 / 4);
        QApplication::processEvents();
    }

    // The main window small and off the screen's centre, so that a dialog centred
    // on the screen or on the active window is told from one on the main window.
    void OffCentre()
    {
        const QRect screen = Form().screen()->availableGeometry();
        Form().setGeometry(screen.x() + 10, screen.y() + 10, screen.width() * 45 / 100, screen.height() * 45 / 100);
        QApplication::processEvents();
        ASSERT_FALSE(Form().frameGeometry().contains(screen.center()));
    }

    void Inspect(QWidget* window, const QString& what, QWidget* over)
    {
        SCOPED_TRACE(std::string(GetParam().Name) + ": " + what.toStdString());
        ASSERT_TRUE(window->isVisible());
        const TWindowTextFaults faults = CheckWindowTexts(window);
        EXPECT_TRUE(faults.RawKeys.isEmpty()) << "raw keys:\n  " << faults.RawKeys.join("\n  ").toStdString();
        EXPECT_TRUE(faults.Clipped.isEmpty()) << "texts that do not fit:\n  "
                                              << faults.Clipped.join("\n  ").toStdString();
        EXPECT_EQ(OffScreen(window).toStdString(), "");
        if (over)
            EXPECT_EQ(NotOver(window, over).toStdString(), "");
        inspected << what;
    }

    // File > New as the user takes it: each kind looked at, then the kind of the
    // button (the video button when null).
    void NewDocument(QToolButton* TNewAnimationForm::*kindButton = &TNewAnimationForm::VideoButton)
    {
        TNewAnimationForm* dialog = Form().NewAnimationForm;
        WhileModal([this] { Form().FileNewActionExecute(); }, [&](QWidget* w) {
            if (w == dialog) {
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
            ADD_FAILURE() << "unexpected window " << w->metaObject()->className();
            return false;
        });
    }

    std::unique_ptr<TTempProgramFolder> folder;
    std::unique_ptr<QWidget> decoy;
    std::unique_ptr<TStudioProgram> program;
    QStringList inspected;
};

TEST_P(StudioWindowTexts, TheMainWindowItsMenusTheSplashAndTheAboutBox)
{
    Inspect(&Form(), "main window without a document", nullptr);
    for (QAction* top : Form().menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        QTimer::singleShot(50, menu, [&, menu] {
            Inspect(menu, "menu " + top->text(), nullptr);
            menu->close();
        });
        menu->exec(Form().mapToGlobal(QPoint(20, 20)));
    }

    ShowSplash();
    ASSERT_NE(ProgramInfoForm(), nullptr);
    Inspect(ProgramInfoForm(), "splash", nullptr);
    HideSplash();
    OffCentre();
    const QStringList met = WhileModal([this] { Form().HelpInfoActionExecute(); }, [&](QWidget* w) {
        Inspect(w, "about box", &Form());
        return false;
    });
    EXPECT_EQ(met.size(), 1);

    // The three file dialogs of the studio.
    TQtStudioFileChoices dialogs(&Form());
    std::string chosen;
    for (const auto& [what, ask] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"open animation", [&] { dialogs.ChooseAnimationFile(chosen); }},
             {"save animation", [&] { dialogs.ChooseSaveFile(chosen); }},
             {"choose map", [&] { dialogs.ChooseMapFile(chosen); }}})
        EXPECT_EQ(WhileModal(ask, [&, what = what](QWidget* w) {
                      Inspect(w, what, &Form());
                      return false;
                  }).size(),
                  1)
            << what;

    // The window of map documents, as it shows while one loads.
    TDateiLadenFenster* loading = DateiLadenFenster();
    ASSERT_NE(loading, nullptr);
    loading->ShowCentred();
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
    doc->Settings.Width = 64;
    doc->Settings.Height = 40;
    doc->Settings.Duration.FrameRate = 25;
    doc->Settings.Duration.Seconds = 1;
    doc->Settings.Path = folder->Root() + "/Film";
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
    WhileModal([this] { Form().FilmSettingsActionExecute(); }, [&](QWidget* w) {
        if (w == settings) {
            Inspect(w, "film settings", &Form());
            TVideoTime longer;
            longer.FrameRate = 25;
            longer.Seconds = 40;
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
    EXPECT_EQ(questions, 1);

    // The film dialog with each format, the codec chooser over it, and the film's
    // progress while it is made.
    TMakeFilmForm* film = Form().MakeFilmForm;
    bool progressSeen = false;
    WhileModal([this] { Form().FilmMakeActionExecute(); }, [&](QWidget* w) {
        if (w != film)
            return false;
        TSettingsFileFrame* file = film->FileFrame;
        for (int format = 0; format < file->FormatBox->count(); ++format) {
            file->FormatBox->setCurrentIndex(format);
            file->UpdateVisibility();
            Inspect(w, "film dialog, format " + file->FormatBox->currentText(), &Form());
        }
        file->FormatBox->setCurrentIndex(0);
        file->UpdateVisibility();

        // The film path's dialog.
        EXPECT_EQ(WhileModal([file] { file->PathButton->click(); }, [&](QWidget* d) {
                      Inspect(d, "film path", film);
                      return false;
                  }).size(),
                  1);

        TCodecChooserForm chooser(file);
        TAVICodec other;
        other.Name = "Lossless video (an encoder)";
        chooser.SetChoices({UncompressedAviCodec(), other}, UncompressedAviCodec());
        WhileModal([&] { chooser.exec(); }, [&](QWidget* c) {
            Inspect(c, "codec chooser", film);
            return false;
        });

        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!progressSeen && film->Progress->isVisible()) {
                progressSeen = true;
                Inspect(film->Progress, "film progress", &Form());
            }
        });
        poll.start(5);
        film->StartButton->click();
        return true;
    });
    EXPECT_TRUE(progressSeen);
}

TEST_P(StudioWindowTexts, TheGlobeAndFlashFilmsSettingsAndFilmDialogs)
{
    OffCentre();
    for (QToolButton* TNewAnimationForm::*kind : {&TNewAnimationForm::GlobeButton, &TNewAnimationForm::FlashButton}) {
        NewDocument(kind);
        TAnimation* doc = Form().Animation();
        ASSERT_NE(doc, nullptr);
        const QString name = (Form().NewAnimationForm->*kind)->objectName();
        Roomy();
        Inspect(&Form(), "main window with the document of " + name, nullptr);
        OffCentre();
        WhileModal([this] { Form().FilmSettingsActionExecute(); }, [&](QWidget* w) {
            Inspect(w, "film settings of " + name, &Form());
            return false;
        });
        WhileModal([this] { Form().FilmMakeActionExecute(); }, [&](QWidget* w) {
            TSettingsFileFrame* file = Form().MakeFilmForm->FileFrame;
            for (int format = 0; w == Form().MakeFilmForm && format < file->FormatBox->count(); ++format) {
                file->FormatBox->setCurrentIndex(format);
                file->UpdateVisibility();
                Inspect(w, "film dialog of " + name + ", format " + file->FormatBox->currentText(), &Form());
            }
            return false;
        });
        Form().Flow().Modified = false;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, StudioWindowTexts,
                         ::testing::Values(TLanguage{false, "English"}, TLanguage{true, "German"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
