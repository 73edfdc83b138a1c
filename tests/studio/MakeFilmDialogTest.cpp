// The film dialog with real clicks: the quality rows by output, Start asking
// before an existing film file is replaced, a failed or cancelled film leaving
// the dialog open, and Cancel putting settings and timings of entry back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "AnimationFixtures.h"
#include "TestOutput.h"
#include "core/services/ProgressWindow.h"
#include "studio/DurationChange.h"
#include "studio/MakeFilm.h"
#include "studio/MakeFilmProgress.h"
#include "platform/widgets/WorkWindows.h"
#include <QWindow>
#include "studio/SettingsFile.h"
#include "studio/VideoTimeEdit.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/DialogDriving.h"

namespace {

// Drives the film dialog with mouse clicks and checks what is left in the settings, the timings
// and the windows. SetUp fills a small animation and gives the dialog a target of pointers to it,
// so its changes land directly in the members the tests read. The film is a lambda that reports
// progress instead of writing a video, and some tests swap it for their own before Run. Run
// arranges the clicks and then opens the dialog, so clicks, film and questions happen inside that
// one call. Answers to message boxes are queued before the click that raises them.
struct MakeFilmTest : CoreFixture {
    QTemporaryDir folder;
    TTestOutput choices;
    TAnimationAction action;
    TAnimationSettings settings;
    TAnimationList list;
    TMakeFilmForm form;
    TFilmTarget target;
    int films = 0;
    bool filmResult = true;
    std::vector<std::string> progressTexts;

    void SetUp() override
    {
        CoreFixture::SetUp();
        choices.Formats.AddSize(320, 240);
        choices.Formats.AddRate(25);
        settings.Width = 320;
        settings.Height = 240;
        settings.Duration.Seconds = 4;
        settings.Duration.FrameRate = 25;
        settings.Path = (folder.path() + "/Tour").toStdString();
        TObjectList objects;
        anim::AddPlain(objects);
        list.BuildFromObjects(objects);
        // A start is a share of the film's length, so 0.5 of 4 s lies at 2 s. The rescaling test
        // relies on this pair of numbers.
        list.Get(0).Properties[0].Start = 0.5;
        target.Settings = &settings;
        target.List = &list;
        target.Output = &choices;
        target.Action = &action;
        // Reads the path when called, so a test that puts a file at settings.Path plus ".AVI"
        // meets the name the dialog asks about.
        target.FilmFileName = [this] { return settings.Path + ".AVI"; };
        target.MakeFilm = [this] {
            ++films;
            EXPECT_TRUE(form.Progress->isVisible());
            action.ReportProgress(50, "Frame 50");
            // The text is copied while the film runs, because the progress window is closed again
            // by the time Run returns.
            progressTexts.push_back(form.Progress->TaskLabel->text().toStdString());
            EXPECT_EQ(form.Progress->ProgressBar->value(), 50);
            // Read at the end of each call, so a test can still choose failure after SetUp.
            return filmResult;
        };
    }
    // The action has to be registered first, since Execute returns only once the dialog has
    // closed. An action must therefore end with a click that closes it, or the test hangs.
    bool Run(const std::function<void()>& act)
    {
        WhenShown(&form, act);
        return form.Execute(target);
    }
    // Clicks 5 pixels from the left edge at half height. A check box or radio button stretched
    // wider than its text does not react in its empty right part, where the centre may fall.
    void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
};

TEST_F(MakeFilmTest, StartMakesTheFilmAndCloses)
{
    const bool changed = Run([&] {
        Click(form.QualityCheckBox);
        EXPECT_FALSE(form.QualityComboBox->isHidden());
        form.QualityComboBox->setCurrentIndex(2);
        Click(form.StartButton);
    });
    EXPECT_EQ(films, 1);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(settings.Preview);
    // The chosen row's index is stored as it is: row 2 gives 2.
    EXPECT_EQ(settings.PreviewRate, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Progress->isVisible());
    ASSERT_EQ(progressTexts.size(), 1u);
    EXPECT_EQ(progressTexts[0], "Frame 50");
}

TEST_F(MakeFilmTest, MapDrawingStepsDuringTheFilmShowUnderItsTask)
{
    // A listener of the map drawing before the film, and a globe-like film
    // whose frames redraw the map and report their steps.
    int earlierCalls = 0;
    KartenZeichnenInfoFenster->SetProgressListener([&](const std::string&, double) { ++earlierCalls; });
    std::string during;
    QWindow* progressParent = nullptr;
    bool staysOnTop = true;
    target.MakeFilm = [&] {
        // The progress is above its film dialog, not above every window (a
        // message during the film would be hidden under it).
        progressParent = form.Progress->windowHandle() ? form.Progress->windowHandle()->transientParent() : nullptr;
        staysOnTop = form.Progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        action.ReportProgress(10, "Frames");
        // Calls whichever listener is installed at this moment. It has to be the film's own, which
        // appends the step to the task, "Frames" and "Relief" giving "Frames Relief", while the
        // earlier one stays at 0 calls.
        KartenZeichnenInfoFenster->ProgressListener()("Relief", 40.0);
        during = form.Progress->TaskLabel->text().toStdString();
        return true;
    };
    Run([&] { Click(form.StartButton); });
    EXPECT_EQ(during, "Frames Relief");
    EXPECT_EQ(progressParent, form.windowHandle());
    EXPECT_FALSE(staysOnTop);
    EXPECT_EQ(earlierCalls, 0);
    // The earlier listener is back after the film.
    KartenZeichnenInfoFenster->ProgressListener()("after", 1.0);
    EXPECT_EQ(earlierCalls, 1);
    // The listener refers to a local counter, so it must be gone before the test returns.
    KartenZeichnenInfoFenster->SetProgressListener(nullptr);
}

TEST_F(MakeFilmTest, AnExistingFilmFileIsAskedAboutAndNoKeepsTheDialogOpen)
{
    QFile existing(QString::fromStdString(settings.Path + ".AVI"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old film");
    existing.close();
    // Used in order: No for the first Start, Yes for the second.
    messages->Answers = {TMessageAnswer::No, TMessageAnswer::Yes};
    bool openAfterNo = false;
    Run([&] {
        Click(form.StartButton);
        openAfterNo = form.isVisible();
        EXPECT_EQ(films, 0);
        Click(form.StartButton);
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(films, 1);
    EXPECT_EQ(messages->Shown.size(), 2u);
}

TEST_F(MakeFilmTest, AFailedFilmKeepsTheDialogAndCancelRestoresTheEntryState)
{
    filmResult = false;
    bool openAfterFailure = false;
    const bool changed = Run([&] {
        form.VideoTimeFrame->SetTimeUnlimited([] {
            TVideoTime t;
            t.Seconds = 8;
            t.FrameRate = 25;
            return t;
        }());
        // The longer film asks how the timings follow: absolute (kept at 2 s).
        WhenShown(form.DurationChange, [&] {
            Click(form.DurationChange->AbsoluteButton);
            Click(form.DurationChange->OKButton);
        });
        // The length question opens inside this click, which is why its handler is registered
        // beforehand.
        Click(form.StartButton);
        openAfterFailure = form.isVisible();
        EXPECT_EQ(settings.Duration.Seconds, 8);
        // 2 s of the new 8 s is 0.25.
        EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.25);
        // A second Start fits from the length already applied: no question, no second rescale.
        bool askedAgain = false;
        // Registered although no question is expected: if one came, the handler would close it and
        // the test would fail instead of waiting forever.
        WhenShown(form.DurationChange, [&] {
            askedAgain = true;
            Click(form.DurationChange->OKButton);
        });
        Click(form.StartButton);
        EXPECT_FALSE(askedAgain);
        // Halving once more would give 0.125.
        EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.25);
        Click(form.CancelButton);
    });
    EXPECT_TRUE(openAfterFailure);
    // The counter goes up before the result is returned, so failed films count too.
    EXPECT_EQ(films, 2);
    EXPECT_FALSE(changed);
    EXPECT_EQ(settings.Duration.Seconds, 4);
    EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.5);
}

TEST_F(MakeFilmTest, FlashOffersOnlyTheJpegOption)
{
    // Set before Run, because the dialog picks its rows from the output when it opens.
    choices.VideoOptions = choices.FileFormatChoice = choices.Compress = choices.Pictures = false;
    Run([&] {
        EXPECT_FALSE(form.JPEGCheckBox->isHidden());
        EXPECT_TRUE(form.QualityCheckBox->isHidden());
        EXPECT_TRUE(form.QualityComboBox->isHidden());
        EXPECT_TRUE(form.TempComboBox->isHidden());
        EXPECT_TRUE(form.FileFrame->FormatBox->isHidden());
        Click(form.JPEGCheckBox);
        Click(form.StartButton);
    });
    EXPECT_TRUE(settings.FlashJpeg);
}

TEST_F(MakeFilmTest, TheOptimizeOptionFollowsTheFileFormat)
{
    Run([&] {
        EXPECT_FALSE(form.TempComboBox->isHidden());
        form.FileFrame->FormatBox->setCurrentIndex(1);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends
        // it by hand.
        emit form.FileFrame->FormatBox->activated(1);
        EXPECT_TRUE(form.TempComboBox->isHidden());
        EXPECT_FALSE(form.FileFrame->PictureFormatBox->isHidden());
        Click(form.CancelButton);
    });
    // The format picked in the dialog must not survive Cancel.
    EXPECT_EQ(settings.FileFormat, FileFormatAvi);
}

TEST_F(MakeFilmTest, CancelDuringTheFilmIsAskedAndReachesTheLoop)
{
    std::vector<bool> cancelled;
    target.MakeFilm = [&] {
        for (int frame = 0; frame < 3 && !action.Cancelled; ++frame) {
            if (frame == 1)
                QTest::mouseClick(form.Progress->CancelButton, Qt::LeftButton);
            action.ReportProgress(frame * 30, "Frame");
            // Noted after the report: frame 0 gives false, frame 1 with its click gives true, and
            // the loop ends before frame 2.
            cancelled.push_back(action.Cancelled);
        }
        return !action.Cancelled;
    };
    // The question "stop the film?" is answered Yes.
    messages->Answers = {TMessageAnswer::Yes};
    Run([&] {
        Click(form.StartButton);
        EXPECT_TRUE(form.isVisible());
        // A cancelled film leaves the dialog open, so it still has to be closed for Run to return.
        Click(form.CancelButton);
    });
    EXPECT_EQ(cancelled, (std::vector<bool>{false, true}));
    EXPECT_EQ(messages->Shown.size(), 1u);
    EXPECT_FALSE(form.Progress->isVisible());
}

} // namespace

namespace {

TEST_F(MakeFilmTest, TheFilmsCancelStaysUsableWhenTheWindowBehindItIsDisabled)
{
    bool usable = false, ownsTheBoxes = false, above = false;
    target.MakeFilm = [&] {
        // Whatever the film disables behind its progress window, Cancel still works.
        form.setEnabled(false);
        usable = form.Progress->isEnabled() && form.Progress->CancelButton->isEnabled();
        ownsTheBoxes = platform::MessageBoxOwner() == form.Progress;
        above = form.Progress->windowHandle() && form.Progress->windowHandle()->transientParent() == form.windowHandle();
        QTest::mouseClick(form.Progress->CancelButton, Qt::LeftButton);
        action.ReportProgress(10, "Frame");
        // Enabled again before the film ends, as a disabled dialog would ignore the Cancel click
        // that closes it.
        form.setEnabled(true);
        return !action.Cancelled;
    };
    messages->Answers = {TMessageAnswer::Yes};
    Run([&] {
        Click(form.StartButton);
        Click(form.CancelButton);
    });
    EXPECT_TRUE(usable);
    EXPECT_TRUE(ownsTheBoxes);
    EXPECT_TRUE(above);
    EXPECT_TRUE(action.Cancelled);
    EXPECT_FALSE(form.Progress->isVisible());
}

} // namespace
