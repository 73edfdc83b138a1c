// The film settings dialog and its frames, driven by real clicks and typing:
// size and rate limits, the standard sizes, Flash's reduced rows, and the
// timings following a changed film length (or not, on Cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>

#include <functional>

#include "AnimationFixtures.h"
#include "TestOutput.h"
#include "core/settings/Localization.h"
#include "studio/AnimationOutputVideo.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/DurationChange.h"
#include "studio/SettingsFile.h"
#include <QToolButton>
#include "studio/SettingsFormat.h"
#include "studio/VideoTimeEdit.h"
#include "tests/support/DialogDriving.h"

namespace {

// Outputs with short, known lists of sizes and rates feed the settings frames, which are tried
// first by themselves and then inside the whole dialog. The order of the Add calls sets the
// indexes used below: entry 0 of each box is the adjusted value, so size 2 is NTSC and rate 3 is
// 50. A typed value counts once the focus leaves the field, so the helpers name a second widget to
// move to. The dialog blocks in Execute, so its clicks are queued first.
TTestOutput VideoOutput()
{
    TTestOutput c;
    c.Formats.AddFormat(720, 576, 25, "PAL");
    c.Formats.AddFormat(720, 480, 29.97, "NTSC");
    c.Formats.AddSize(640, 480);
    c.Formats.AddRate(25);
    c.Formats.AddRate(29.97);
    c.Formats.AddRate(50);
    return c;
}

// One size, one rate and no video: the file frame hides its format, compression and picture rows
// for such an output.
TTestOutput FlashOutput()
{
    TTestOutput c(/*video=*/false);
    c.Formats.AddSize(550, 400);
    c.Formats.AddRate(12);
    return c;
}

struct FormatFrameTest : ::testing::Test {
    // Declared first because the frame and the spare field below are made as its children. The
    // window owns both and deletes them, so the plain pointers need no clean-up.
    QWidget window;
    TSettingsFormatFrame* frame = new TSettingsFormatFrame(&window);
    // A field outside the frame that takes the focus, so that the frame's own edits are left and
    // check their value.
    QLineEdit* elsewhere = new QLineEdit(&window);
    TTestOutput choices = VideoOutput();
    TAnimationSettings settings;

    void SetUp() override
    {
        settings.Width = 720;
        settings.Height = 576;
        settings.Duration.FrameRate = 25;
        elsewhere->move(0, 120);
        window.show();
        window.activateWindow();
        // Focus moves only within an active window. Without this wait the typing tests could send
        // keys before the edits can take or lose the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        frame->Fill(settings, choices, false);
    }
};

TEST_F(FormatFrameTest, FillFindsTheStandardSizeAndRate)
{
    EXPECT_EQ(frame->SizeBox->currentIndex(), 1);  // PAL, after "steAdjusted"
    EXPECT_EQ(frame->FrameRateBox->currentIndex(), 1);
    // The rate field opens only for the adjusted entry. With a standard rate chosen it shows the
    // value but cannot be edited.
    EXPECT_FALSE(frame->FrameRateEdit->isEnabled());
    // No translation is set for this key here, so the box shows the key itself.
    EXPECT_EQ(frame->SizeBox->itemText(0), "steAdjusted");
}

TEST_F(FormatFrameTest, LeavingTheEditsRaisesToTheMinimumsAndClampsTheRate)
{
    // Width is raised to at least 20 and height to at least 10. The rate is held between 1 and
    // 100, so 250 becomes 100 and 0.5 becomes 1; text that is no number, such as "x", also ends at
    // 1.
    struct Case {
        QWidget* edit;
        const char* typed;
        QString shown;
    } cases[] = {
        {frame->WidthEdit, "5", "20"},
        {frame->HeightEdit, "0", "10"},
        {frame->FrameRateEdit, "250", "100"},
        {frame->FrameRateEdit, "x", "1"},
        {frame->FrameRateEdit, "0.5", "1"},
    };
    frame->FrameRateBox->setCurrentIndex(0);
    // Changing the index from code does not send the box's activated signal, so the rate field has
    // to be opened by hand before anything can be typed into it.
    frame->UpdateRateEdit();
    for (const Case& c : cases) {
        TypeAndLeave(c.edit, c.typed, elsewhere);
        // Spin boxes and line edits both have a text, but no common base class that offers it,
        // hence the two casts.
        const QString shown = qobject_cast<QSpinBox*>(c.edit) ? qobject_cast<QSpinBox*>(c.edit)->text()
                                                              : qobject_cast<QLineEdit*>(c.edit)->text();
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
    int32_t w = 0, h = 0;
    frame->GetSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
}

TEST_F(FormatFrameTest, TypingAWidthPutsTheSizeBoxOnAdjusted)
{
    // The height stays 576, and 700 x 576 matches none of the offered sizes, so the box falls back
    // to entry 0.
    TypeAndLeave(frame->WidthEdit, "700", elsewhere);
    EXPECT_EQ(frame->SizeBox->currentIndex(), 0);
}

TEST_F(FormatFrameTest, AStandardSizeWithItsOwnRateChangesTheRateToo)
{
    frame->SizeBox->setCurrentIndex(2);
    frame->SizeBoxSelect(2);  // NTSC, as the box's activated signal calls it
    EXPECT_EQ(frame->WidthEdit->value(), 720);
    EXPECT_EQ(frame->HeightEdit->value(), 480);
    EXPECT_DOUBLE_EQ(frame->GetFrameRate(), 29.97);
    // The NTSC entry carries a rate of its own, so the rate box moves to the matching entry as
    // well: 25 is 1, 29.97 is 2 and 50 is 3.
    EXPECT_EQ(frame->FrameRateBox->currentIndex(), 2);
    EXPECT_EQ(frame->SizeBox->currentIndex(), 2);  // writing the size itself keeps the box

    frame->FrameRateBoxSelect(3);
    // The frame works on the settings it was given by Fill, so the new rate arrives there without
    // Store. A dialog that is cancelled therefore has to put the old rate back itself.
    EXPECT_DOUBLE_EQ(settings.Duration.FrameRate, 50);  // at once
}

TEST(SettingsFileFrame, FlashHidesTheFileFormatAndVideoRows)
{
    TAnimationSettings settings;
    TTestOutput flash = FlashOutput();
    TSettingsFileFrame frame;
    frame.show();
    frame.Fill(settings, flash);
    // Hiding rows only marks the layout as changed. Activating it moves the remaining rows now, so
    // that the position read below is the final one.
    frame.layout()->activate();
    EXPECT_TRUE(frame.FormatBox->isHidden());
    EXPECT_TRUE(frame.CompressedBox->isHidden());
    EXPECT_TRUE(frame.PictureFormatBox->isHidden());
    EXPECT_FALSE(frame.PathEdit->isHidden());
    // The path row takes the format row's place.
    EXPECT_LT(frame.PathLabel->y(), 40);
}

TEST(SettingsFileFrame, ACancelledCodecChoiceUnchecksCompression)
{
    TAnimationSettings settings;
    // An empty name means no codec has been chosen yet, so checking the compression box has to ask
    // for one.
    settings.Codec.Name.clear();
    TTestOutput video = VideoOutput();
    TSettingsFileFrame frame;
    frame.show();
    frame.Fill(settings, video);
    int asked = 0;
    bool answer = false;
    // Refuses the first time and supplies a codec the second, so a single frame goes through both
    // outcomes. On refusal the box must come unchecked again and the codec field stay hidden.
    frame.CodecChooser = [&](TAVICodec& codec, int32_t, int32_t, int32_t) {
        ++asked;
        if (answer)
            codec.Name = "MJPG";
        return answer;
    };
    QTest::mouseClick(frame.CompressedBox, Qt::LeftButton, {}, QPoint(5, frame.CompressedBox->height() / 2));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame.CompressedBox->isChecked());
    EXPECT_FALSE(frame.CodecEdit->isVisible());
    answer = true;
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // two clicks, not a double-click
    QTest::mouseClick(frame.CompressedBox, Qt::LeftButton, {}, QPoint(5, frame.CompressedBox->height() / 2));
    EXPECT_TRUE(frame.CompressedBox->isChecked());
    EXPECT_EQ(frame.CodecEdit->text(), "MJPG");
    EXPECT_TRUE(frame.CodecEdit->isVisible());

    frame.FileNameChooser = [](const std::string&, const std::string&, const std::string&,
                               const std::string& filter) {
        EXPECT_EQ(filter, "AVI (*.AVI)");
        return std::string("/films/Tour.avi");
    };
    QTest::mouseClick(frame.PathButton, Qt::LeftButton);
    // Path and compression reach the settings only through Store, which is why they are read after
    // it.
    frame.Store(settings);
    EXPECT_EQ(settings.Path, "/films/Tour");  // the output adds the extension
    // The folder of the chosen file is remembered for the next time, without a trailing slash.
    EXPECT_EQ(frame.FilmsFolder, "/films");
    EXPECT_TRUE(settings.Compressed);
}

TEST(SettingsFileFrame, ThePathDialogShowsTheFilterInQtsFormAndMatchesEitherCase)
{
    // This test has no fixture to restore the global texts and language, so it keeps copies and
    // sets them back at the end.
    const TLocaleTable savedTable = LocaleTable;
    const uint8_t savedLanguage = Language;
    LocaleTable = {{"steFileFilterAVI", "AVI-Video (*.AVI)|*.AVI", "AVI video (*.AVI)|*.AVI"},
                   {"steFileFilterSinglePicsJPG", "JPEG-Einzelbilder (*.JPG)|*.JPG", "JPEG pictures (*.JPG)|*.JPG"}};
    Language = 0;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Two films in different letter cases, a picture and a text file give each filter something to
    // let through and something to hold back.
    for (const char* name : {"tour.avi", "Other.AVI", "notes.txt", "frame0001.jpg"})
        QFile(folder + name).open(QIODevice::WriteOnly);

    TAnimationSettings settings;
    settings.Path = (folder + "World").toStdString();
    TAnimationOutputVideo video;
    QWidget window;
    auto* frame = new TSettingsFileFrame(&window);
    window.show();
    frame->Fill(settings, video);
    frame->FilmsFolder = folder.toStdString();

    // What the dialog offers: the filter's text once, its pattern in both
    // cases, and the files of either case it lets through.
    const struct { int format, picture; QString filter; QStringList listed; QString typed, path; } cases[] = {
        {0, 0, "AVI video (*.AVI *.avi)", {"Other.AVI", "tour.avi"}, "tour.avi", "tour"},
        {1, PictureTypeJpeg, "JPEG pictures (*.JPG *.jpg)", {"frame0001.jpg"}, "series.JPG", "series"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        // Format 0 asks for a film file and format 1 for single pictures, where the picture type
        // picks the filter. The typed name may belong to an existing file, like tour.avi, or be
        // new, like series.JPG; either way the path field ends up without the extension.
        frame->FormatBox->setCurrentIndex(c.format);
        frame->PictureFormatBox->setCurrentIndex(c.picture);
        QStringList filters, listed;
        WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            QApplication::processEvents();
            QTest::qWait(200);  // the file system model fills in the background
            // The list view is found by its object name in Qt's dialog. Counting rows below its
            // root index keeps to the folder being shown, since the model also holds the folders
            // above it.
            for (QListView* view : dialog.findChildren<QListView*>("listView"))
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                    listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // This click opens the dialog and comes back only after the callback has closed it, so
        // both lists are complete when they are compared.
        QTest::mouseClick(frame->PathButton, Qt::LeftButton);
        EXPECT_EQ(filters, QStringList{c.filter});
        // Sorting goes by character code, which puts capitals first: "Other.AVI" comes before
        // "tour.avi".
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(frame->PathEdit->text(), folder + c.path);
    }
    LocaleTable = savedTable;
    Language = savedLanguage;
}

// A film of 10 s at 25 fps whose one entry starts halfway.
struct SettingsDialogTest : ::testing::Test {
    TTestOutput choices = VideoOutput();
    TAnimationSettings settings;
    TAnimationList list;
    TVideoTime position;
    TAnimationSettingsForm form;
    TFilmTarget target;

    void SetUp() override
    {
        settings.Width = 640;
        settings.Height = 480;
        settings.Duration.Seconds = 10;
        settings.Duration.FrameRate = 25;
        TObjectList objects;
        anim::AddPlain(objects);
        list.BuildFromObjects(objects);
        list.Get(0).Properties[0].Start = 0.5;
        // The target only points at the fixture's members. The dialog changes them in place, so
        // the tests read the outcome from settings, list and position.
        target.Settings = &settings;
        target.List = &list;
        target.Position = &position;
        target.Output = &choices;
    }
    // Runs the dialog; `act` works in it while it is shown, then OK or Cancel is clicked.
    bool Run(const std::function<void()>& act, bool ok, bool withoutAsking = false)
    {
        // Queued before Execute, which blocks until the final click. What Execute returns tells
        // whether anything changed, not which button was pressed.
        WhenShown(&form, [this, act, ok] {
            act();
            QTest::mouseClick(ok ? form.OKButton : form.CancelButton, Qt::LeftButton);
        });
        return form.Execute(target, withoutAsking, false);
    }
    // The last two digits are frames and the two before them seconds: "002000" is 20 s, "001020"
    // is 10 s and 20 frames. Moving on to the width field makes the length count.
    void SetLength(const char* digits)
    {
        TypeAndLeave(form.VideoTimeFrame->Edit, digits, form.FormatFrame->WidthEdit);
    }
    // Answers the length question when it comes.
    void AnswerDuration(bool absolute, bool ok)
    {
        // This only queues the answer. The question comes up after OK has been clicked, so calling
        // it from within the dialog's own action is early enough.
        WhenShown(form.DurationChange, [this, absolute, ok] {
            QTest::mouseClick(absolute ? form.DurationChange->AbsoluteButton : form.DurationChange->RelativeButton,
                              Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(ok ? form.DurationChange->OKButton : form.DurationChange->CancelButton,
                              Qt::LeftButton);
        });
    }
};

TEST_F(SettingsDialogTest, LengtheningAbsoluteKeepsTheTimesOfTheTimings)
{
    const bool changed = Run(
        [&] {
            SetLength("002000");
            AnswerDuration(/*absolute=*/true, /*ok=*/true);
        },
        true);
    EXPECT_TRUE(changed);
    EXPECT_EQ(settings.Duration.Seconds, 20);
    // The start was 0.5 of 10 s, which is 5 s. In a film of 20 s the same moment is 5 / 20 = 0.25.
    EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.25);  // still at 5 s
}

TEST_F(SettingsDialogTest, LengtheningRelativeKeepsTheFractions)
{
    Run([&] {
        SetLength("002000");
        AnswerDuration(false, true);
    },
        true);
    EXPECT_EQ(settings.Duration.Seconds, 20);
    // The fraction stays 0.5, so the start moves from 5 s to 10 s in the longer film.
    EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.5);
}

TEST_F(SettingsDialogTest, CancellingTheLengthQuestionRestoresEverything)
{
    const bool changed = Run(
        [&] {
            SetLength("002000");
            // A second change beside the length shows that cancelling the question takes back the
            // whole dialog and not just the new length.
            TypeAndLeave(form.FormatFrame->WidthEdit, "800", form.FormatFrame->HeightEdit);
            AnswerDuration(true, false);
        },
        true);
    EXPECT_FALSE(changed);
    EXPECT_EQ(settings.Duration.Seconds, 10);
    EXPECT_EQ(settings.Width, 640);
    EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.5);
}

TEST_F(SettingsDialogTest, ChangingOnlyTheRateRescalesWithoutAsking)
{
    list.Get(0).Properties[0].Start = 0.5011;  // off the frame grid of 50 fps
    // No answer to the length question is queued: with the length still 10 s the dialog must not
    // ask, or it would wait for an answer that never comes.
    const bool changed = Run(
        [&] {
            form.FormatFrame->FrameRateBox->setCurrentIndex(3);
            form.FormatFrame->FrameRateBoxSelect(3);
        },
        true);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(settings.Duration.FrameRate, 50);
    EXPECT_DOUBLE_EQ(position.FrameRate, 50);
    EXPECT_EQ(settings.Duration.Seconds, 10);
    // Ten seconds at 50 frames per second are 500 frames. 0.5011 x 500 = 250.55, the nearest frame
    // is 251, and 251 / 500 = 0.502.
    EXPECT_DOUBLE_EQ(list.Get(0).Properties[0].Start, 0.502);  // snapped to frame 251 of 500
}

TEST_F(SettingsDialogTest, CancelRestoresARateChosenInTheDialog)
{
    const bool changed = Run(
        [&] {
            form.FormatFrame->FrameRateBoxSelect(3);
            // Frames within a second count from 0, so at 50 frames per second the highest is 49.
            // This shows the new rate was in use before Cancel took it back.
            EXPECT_EQ(form.VideoTimeFrame->Limit.Frames, 49);
        },
        false);
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(settings.Duration.FrameRate, 25);
}

TEST_F(SettingsDialogTest, TheLengthsFramesFollowARateChosenInTheDialog)
{
    Run(
        [&] {
            SetLength("001020");  // 10 s and 20 frames at 25 fps
            form.FormatFrame->FrameRateBoxSelect(3);
            EXPECT_DOUBLE_EQ(form.VideoTimeFrame->Time.FrameRate, 50);
            EXPECT_EQ(form.VideoTimeFrame->Time.Seconds, 10);
            // The frame number is kept, not converted: 20 frames are 0.8 s at 25 frames per second
            // but 0.4 s at 50.
            EXPECT_EQ(form.VideoTimeFrame->Time.Frames, 20);
        },
        false);
}

TEST_F(SettingsDialogTest, OkWithoutChangesReportsNoChange)
{
    // OK alone does not count as a change: Execute gives false when nothing was edited.
    EXPECT_FALSE(Run([] {}, true));
    EXPECT_EQ(settings.Duration.Seconds, 10);
}

} // namespace

namespace {

// The film dialogs are made once and used for every kind of document: each
// opens over its main window on the screen, its groups at their own height and
// its lists wide enough for their entries, whatever kind came before.
TEST(FilmDialogPlacement, EveryKindGetsTheSameSoundLayoutOverTheMainWindow)
{
    QWidget main;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window is small and sits in the corner, so a wider dialog centred on it would stick
    // out of the screen and has to be pushed back in.
    main.setGeometry(screen.left(), screen.top(), 300, 200);  // at the screen's corner
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // One form serves all three runs, because the test is about what an earlier kind of document
    // might leave behind in it.
    TAnimationSettingsForm form(&main);
    TAnimationSettings settings;
    settings.Width = 640;
    settings.Height = 480;
    settings.Duration.Seconds = 10;
    settings.Duration.FrameRate = 25;
    TAnimationList list;
    TVideoTime position;
    TTestOutput video = VideoOutput(), flash = FlashOutput();
    // The long name gives the size box an entry that needs more width than the others, and the
    // Flash run in between does not have it.
    video.Formats.AddFormat(1920, 1080, 25, "A rather long name of a standard size");
    struct TSeen { QRect frame; int duration, sizeWidth, sizeHint; };
    auto run = [&](TTestOutput& output) {
        TFilmTarget target;
        target.Settings = &settings;
        target.List = &list;
        target.Position = &position;
        target.Output = &output;
        TSeen seen{};
        WhenShown(&form, [&] {
            // Pending layout work is finished first, so that the sizes measured are the final
            // ones.
            QApplication::processEvents();
            seen.frame = form.frameGeometry();
            seen.duration = form.DurationBox->height();
            seen.sizeWidth = form.FormatFrame->SizeBox->width();
            seen.sizeHint = form.FormatFrame->SizeBox->sizeHint().width();
            // Cancel leaves the settings as they were, so the next run starts from the same
            // values.
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        });
        form.Execute(target, false, false);
        return seen;
    };
    // The three runs happen in this order, with Flash between two video runs, so anything its
    // reduced layout leaves behind would show in the last one.
    const TSeen first = run(video), reduced = run(flash), again = run(video);
    for (const TSeen& s : {first, reduced, again}) {
        SCOPED_TRACE(testing::Message() << s.frame.width() << "x" << s.frame.height());
        EXPECT_TRUE(screen.contains(s.frame)) << s.frame.x() << "," << s.frame.y();
        // A group stretched to fill spare room would be taller than the height it asks for.
        EXPECT_EQ(s.duration, form.DurationBox->sizeHint().height());
    }
    for (const TSeen& s : {first, again})
        EXPECT_GE(s.sizeWidth, s.sizeHint);
    EXPECT_EQ(first.frame, again.frame);
    // Centred on the main window as far as the screen allows.
    EXPECT_NEAR(first.frame.center().x(), std::max(main.frameGeometry().center().x(), screen.left() + first.frame.width() / 2), 2);
}

} // namespace
