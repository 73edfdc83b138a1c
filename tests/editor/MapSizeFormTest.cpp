// The map size frame and dialog: the table of ready-made sizes, the limits that
// keep a fitted size inside 10..10000, one side following the other, the texts of
// the edits, and the dialog showing the whole picture and returning it without
// margins.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <functional>

#include "core/settings/MapSettings.h"
#include "editor/MapSizeForm.h"
#include "editor/MapSizeFrame.h"
#include "editor/MapSizeRules.h"
#include "editor/ScreenResolution.h"
#include "platform/widgets/SpinButton.h"
#include "tests/support/CoreFixture.h"

namespace {

// Checks map sizing from its table and arithmetic up to the dialog that stores the result. Sizes
// and pixel aspects are looked up by caption or list index, and the rules derive limits and the
// opposite side from the width to height ratio. The frame applies these rules as its edits are
// left, its spin buttons pressed or its lists chosen; typed text stays pending until then or until
// it is committed. It needs Setup and then Refit before use, and writes only the pixel aspect to
// its record. The dialog writes the size on OK and leaves the caller's record alone on Cancel.
TEST(ScreenResolutionTable, NineteenSizesWithTheirCaptionsAndAspects)
{
    QStringList captions;
    AddScreenResolutionCaptions(captions);
    ASSERT_EQ(captions.size(), 19);
    EXPECT_EQ(captions[0], "640 x 480");
    EXPECT_EQ(captions[11], "1920 x 1200");
    EXPECT_EQ(captions[12], "720 x 480   (NTSC 4:3)");
    EXPECT_EQ(captions[15], "720 x 576   (PAL 16:9)");
    EXPECT_EQ(captions[18], "1920 x 1080   (HDTV 1080)");

    QStringList aspects;
    AddPixelAspectCaptions(aspects);
    EXPECT_EQ(aspects, QStringList({"0.9   (NTSC 4:3)", "1.2   (NTSC 16:9)", "1.066   (PAL 4:3)",
                                    "1.422   (PAL 16:9)", "1.333   (HDV 1080)"}));
    struct Row {
        const char* Caption;
        int32_t Width, Height, AspectIndex;
        double Ratio;
    };
    // AspectIndex counts from 1 into the aspect captions above, with 0 for square pixels: index 2
    // is the second caption, 1.2. The index and the ratio of a size must agree, which the last
    // check of the loop ties together through PixelAspectOfListIndex.
    for (const Row& r : {Row{"800 x 600", 800, 600, 0, 1.0}, Row{"720 x 480   (NTSC 16:9)", 720, 480, 2, 1.2},
                         Row{"720 x 576   (PAL 16:9)", 720, 576, 4, 1.422},
                         Row{"1280 x 720   (HDV 720)", 1280, 720, 0, 1.0},
                         Row{"1440 x 1080   (HDV 1080)", 1440, 1080, 5, 1.333}}) {
        SCOPED_TRACE(r.Caption);
        int32_t w = 0, h = 0, index = -1;
        double ratio = 0;
        ASSERT_TRUE(FindScreenResolution(r.Caption, w, h, index, ratio));
        EXPECT_EQ(w, r.Width);
        EXPECT_EQ(h, r.Height);
        EXPECT_EQ(index, r.AspectIndex);
        EXPECT_EQ(ratio, r.Ratio);
        EXPECT_EQ(PixelAspectOfListIndex(r.AspectIndex), r.Ratio);
    }
    int32_t w = 0, h = 0, index = 0;
    double ratio = 0;
    // The caption has to match in full. 720 x 576 exists only with its PAL suffixes, which carry
    // different aspects, so the bare size cannot be resolved to one of them.
    EXPECT_FALSE(FindScreenResolution("720 x 576", w, h, index, ratio));
    // An index beyond the list means square pixels and is no error.
    EXPECT_EQ(PixelAspectOfListIndex(9), 1.0);
}

TEST(MapSizeRules, LimitsKeepAFittedSizeInsideTheRange)
{
    struct Case {
        bool Fit;
        double Ratio;
        TMapSizeLimits Expected;
    };
    // Ratio is width divided by height. The limits of one side are narrowed so that the other,
    // computed from it, stays in range: at 3.0 a height of 10 needs a width of 30, and a width of
    // 10000 allows a height of 3333. Without fitting the sides are independent and the ratio is
    // ignored.
    const Case cases[] = {
        {false, 2.0, {10, 10000, 10, 10000}},
        {true, 2.0, {20, 10000, 10, 5000}},     // the world at square pixels
        {true, 0.5, {10, 5000, 20, 10000}},
        {true, 1.0, {10, 10000, 10, 10000}},
        {true, 3.0, {30, 10000, 10, 3333}},
        {true, 1.25, {12, 10000, 10, 8000}},    // 12.5 rounds to the even 12
        {true, 0.8, {10, 8000, 12, 10000}},     // 10 / 0.8 = 12.5 likewise
        {true, 1.35, {14, 10000, 10, 7407}},    // 13.5 to 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ratio);
        const TMapSizeLimits l = MapSizeLimits(c.Fit, c.Ratio);
        EXPECT_EQ(l.MinWidth, c.Expected.MinWidth);
        EXPECT_EQ(l.MaxWidth, c.Expected.MaxWidth);
        EXPECT_EQ(l.MinHeight, c.Expected.MinHeight);
        EXPECT_EQ(l.MaxHeight, c.Expected.MaxHeight);
    }
}

TEST(MapSizeRules, ClampFollowAndTexts)
{
    EXPECT_EQ(ClampMapSide(5, 10, 100), 10);
    EXPECT_EQ(ClampMapSide(500, 10, 100), 100);
    EXPECT_EQ(ClampMapSide(50, 60, 40), 60);  // crossed limits: the minimum wins
    // Ties go to the even number, so 123 and 125 both give 62. Rounding halves up would give 63
    // for the second, and the two sides would disagree with the limits, which round the same way.
    EXPECT_EQ(HeightOfWidth(123, 2.0), 62);   // 61.5 to the even 62
    EXPECT_EQ(HeightOfWidth(125, 2.0), 62);   // 62.5 to the even 62
    EXPECT_EQ(WidthOfHeight(75, 1.5), 112);   // 112.5 to 112
    // Characters that are not digits are skipped and the rest is read as one number. No digits at
    // all count as 0, and a number too large for 32 bits stops at the largest value instead of
    // wrapping.
    EXPECT_EQ(SizeTextValue("12a3"), 123);
    EXPECT_EQ(SizeTextValue(""), 0);
    EXPECT_EQ(SizeTextValue("99999999999999"), 2147483647);
    struct Aspect {
        const char* Text;
        double Value;
    };
    // The result is kept in 0.01 to 100, so an empty text or a zero can never produce a ratio of 0
    // to divide by. A comma is taken as the decimal sign too.
    for (const Aspect a : {Aspect{"", 0.01}, Aspect{"0", 0.01}, Aspect{"500", 100}, Aspect{"1.2", 1.2},
                           Aspect{"1,5", 1.5}, Aspect{"0.005", 0.01}, Aspect{"100", 100}}) {
        SCOPED_TRACE(a.Text);
        EXPECT_DOUBLE_EQ(PixelAspectOfText(a.Text), a.Value);
    }
}

TMapViewGeometry View(int32_t w, int32_t h) { return {w, h, 0, 0}; }

class MapSizeFrameTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The value-initialized record has a MapWidth of 0, which a later test uses to show that
        // the frame stores no size in it.
        rec = TMapSettingsRec{};
        rec.Extract = {-180, 180, -90, 90};
        rec.PixelAspect = 1.0;
        frame = std::make_unique<TMapSizeFrame>();
        // Of the 604 x 404 view 600 x 400 are available to the map. The frame gets a pointer to
        // the record, so the record has to outlive it; TearDown destroys the frame first.
        frame->Setup(View(604, 404), &rec);
        frame->Refit();
    }
    void TearDown() override
    {
        frame.reset();
        CoreFixture::TearDown();
    }
    // Sends real key events, so the edit's own filtering and its pending flag are exercised. With
    // an empty text only the clear() takes effect.
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the frame react.
        emit box->activated(index);
    }
    TMapSettingsRec rec{};
    std::unique_ptr<TMapSizeFrame> frame;
};

TEST_F(MapSizeFrameTest, FittedWorldHasItsLimitsAndASmallWidthPullsBothSidesUp)
{
    // The world is twice as wide as high, so in 600 x 400 the width is the side that limits: 600
    // gives a height of 300.
    EXPECT_EQ(frame->WidthEdit->text(), "600");
    EXPECT_EQ(frame->HeightEdit->text(), "300");
    EXPECT_EQ(frame->Limits().MinWidth, 20);
    EXPECT_EQ(frame->Limits().MaxWidth, 10000);
    EXPECT_EQ(frame->Limits().MinHeight, 10);
    EXPECT_EQ(frame->Limits().MaxHeight, 5000);

    frame->WidthEditEnter();
    Type(frame->WidthEdit, "3");
    // Typing only marks the width as pending; a 3 must be allowed to stand as the start of a
    // longer number. Leaving the edit clamps it to 20, and the height follows to 10.
    EXPECT_TRUE(frame->WidthPending);
    frame->WidthEditExit();
    EXPECT_EQ(frame->WidthEdit->text(), "20");
    EXPECT_EQ(frame->HeightEdit->text(), "10");

    // A height above its limit comes down, the width following.
    Type(frame->HeightEdit, "7000");
    frame->HeightEditExit();
    EXPECT_EQ(frame->HeightEdit->text(), "5000");
    EXPECT_EQ(frame->WidthEdit->text(), "10000");
    // The spin buttons step, clamped, the other side following.
    frame->WidthSpinButton->DownButton->click();
    EXPECT_EQ(frame->WidthEdit->text(), "9999");
    EXPECT_EQ(frame->HeightEdit->text(), "5000");  // 4999.5 to the even 5000
    // 9998 / 2 is 4999 exactly, so the height moves only on the second step down.
    frame->WidthSpinButton->DownButton->click();
    EXPECT_EQ(frame->HeightEdit->text(), "4999");
    frame->HeightSpinButton->UpButton->click();
    // The first step up gives 5000 and the second would give 5001; the clamp holds it at 5000,
    // with the width at 10000.
    frame->HeightSpinButton->UpButton->click();
    EXPECT_EQ(frame->HeightEdit->text(), "5000");
    EXPECT_EQ(frame->WidthEdit->text(), "10000");
}

TEST_F(MapSizeFrameTest, EditsHoldOnlyDigitsAndAnyEditResetsTheSizeList)
{
    Type(frame->WidthEdit, "12a3");
    EXPECT_EQ(frame->WidthEdit->text(), "123");
    Type(frame->WidthEdit, "");
    // An emptied edit shows 0, so there is always a number to read.
    EXPECT_EQ(frame->WidthEdit->text(), "0");

    // The list has an entry for a free size in front of the table, so its index is one more than
    // that of the caption: entry 3 is captions[2]. A ready-made size also switches to the fixed
    // mode, or the fit to the extract would change its height.
    Choose(frame->SizeComboBox, 3);  // 1024 x 768
    EXPECT_EQ(frame->WidthEdit->text(), "1024");
    EXPECT_TRUE(frame->FixSizeRadioButton->isChecked());
    frame->HeightSpinButton->UpButton->click();
    EXPECT_EQ(frame->SizeComboBox->currentIndex(), 0);
    EXPECT_EQ(frame->HeightEdit->text(), "769");
    EXPECT_EQ(frame->WidthEdit->text(), "1024");  // fixed: the width stays
    Choose(frame->SizeComboBox, 3);
    Type(frame->WidthEdit, "800");
    frame->WidthEditExit();
    EXPECT_EQ(frame->SizeComboBox->currentIndex(), 0);
    // The frame never writes anything but the pixel aspect into the record.
    EXPECT_EQ(rec.MapWidth, 0);
}

TEST_F(MapSizeFrameTest, VideoFormatsSetTheirSizeAndAspect)
{
    Choose(frame->SizeComboBox, 16);  // PAL 16:9
    EXPECT_TRUE(frame->FixSizeRadioButton->isChecked());
    EXPECT_FALSE(frame->FitSizeToExtractRadioButton->isChecked());
    EXPECT_EQ(frame->WidthEdit->text(), "720");
    EXPECT_EQ(frame->HeightEdit->text(), "576");
    EXPECT_EQ(frame->PSVComboBox->currentIndex(), 4);
    EXPECT_EQ(frame->PSVEdit->text(), "1.422");
    EXPECT_FALSE(frame->PSVEdit->isEnabled());
    // Choosing a format updates the lists and edits only; the record keeps its 1.0 until the
    // aspect list or the aspect edit itself is used.
    EXPECT_EQ(rec.PixelAspect, 1.0);  // the record is not touched
    // Fixed: the limits are the plain range again.
    EXPECT_EQ(frame->Limits().MinWidth, 10);
    EXPECT_EQ(frame->Limits().MaxHeight, 10000);

    for (int entry : {17, 1, 19}) {  // HDV 720, a screen size, HDTV 1080
        SCOPED_TRACE(entry);
        // Goes back to the 16:9 format in each round, so that the aspect is 1.422 beforehand and
        // the reset to square pixels by the next entry is really seen.
        Choose(frame->SizeComboBox, 16);
        Choose(frame->SizeComboBox, entry);
        EXPECT_EQ(frame->PSVComboBox->currentIndex(), 0);
        EXPECT_EQ(frame->PSVEdit->text(), "1");
    }

    // The aspect list: its last entry frees the edit; any other writes its ratio and
    // refits (the fit button selected again).
    frame->FitSizeToExtractRadioButton->click();
    Choose(frame->PSVComboBox, 2);  // 1.2
    EXPECT_FALSE(frame->PSVEdit->isEnabled());
    EXPECT_EQ(rec.PixelAspect, 1.2);
    // 600 x 400 available; the world is 0.5 x 1.2 as high as wide in pixels.
    EXPECT_EQ(frame->WidthEdit->text(), "600");
    EXPECT_EQ(frame->HeightEdit->text(), "360");
    Choose(frame->PSVComboBox, frame->PSVComboBox->count() - 1);
    EXPECT_TRUE(frame->PSVEdit->isEnabled());
    Type(frame->PSVEdit, "0");
    // Leaving the edit clamps the 0 and writes the result to both the text and the record, so the
    // two cannot drift apart.
    frame->PSVEditExit();
    EXPECT_EQ(frame->PSVEdit->text(), "0.01");
    EXPECT_EQ(rec.PixelAspect, 0.01);
}

TEST_F(MapSizeFrameTest, CommittingTakesOnlyTheEditStillPending)
{
    frame->WidthEditEnter();
    Type(frame->WidthEdit, "123");
    frame->CommitPendingEdits();
    EXPECT_EQ(frame->WidthEdit->text(), "123");
    // 123 / 2 = 61.5 gives 62. Were the height committed as well, it would turn the width into 62
    // * 2 = 124 and the typed number would be lost, so only the side still pending may drive the
    // other.
    EXPECT_EQ(frame->HeightEdit->text(), "62");
    EXPECT_FALSE(frame->WidthPending);
    EXPECT_FALSE(frame->HeightPending);
    // A second commit (nothing pending) changes nothing: the width is not
    // recomputed from the rounded height.
    frame->CommitPendingEdits();
    EXPECT_EQ(frame->WidthEdit->text(), "123");
}

class MapSizeDialog : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        InitMapSettings(settings);
        form = std::make_unique<TMapSizeForm>();
        // The dialog asks for its view through this function, so a fixed 604 x 404 stands in and
        // no main window is needed.
        form->View = [] { return View(604, 404); };
    }
    void TearDown() override
    {
        form.reset();
        DoneMapSettings(settings);
        CoreFixture::TearDown();
    }
    bool Run(const std::function<void()>& actions, QPushButton* TMapSizeForm::*button)
    {
        // Queued before Execute blocks, to run inside the dialog's event loop. With the form as
        // context the timer is dropped if the form is destroyed before it fires.
        QTimer::singleShot(0, form.get(), [&, actions, button] {
            if (actions)
                actions();
            ((*form).*button)->click();
        });
        return form->Execute(settings);
    }
    TMapSizeFrame& Frame() { return *form->MapSizeFrame; }
    TMapSettingsHolder settings;
    std::unique_ptr<TMapSizeForm> form;
};

TEST_F(MapSizeDialog, ShowsTheWholePictureAndOkTakesItWithoutMargins)
{
    settings.Rec.MapWidth = 500;
    settings.Rec.MapHeight = 300;
    // The dialog shows the picture with its margins, 500 + 40 = 540 by 300 + 0. OK stores that
    // total as the map size and sets the margins to 0; keeping the 40 would make the picture grow
    // with every OK.
    settings.Rec.MarginX = 40;
    settings.Rec.MarginY = 0;
    settings.Rec.FixedSize = 1;
    settings.Rec.FitToExtract = 0;
    settings.Rec.LandColor = {7, 8, 9};
    QString shownWidth, shownHeight;
    bool fixedShown = false;
    ASSERT_TRUE(Run(
        [&] {
            shownWidth = Frame().WidthEdit->text();
            shownHeight = Frame().HeightEdit->text();
            fixedShown = Frame().FixSizeRadioButton->isChecked();
        },
        &TMapSizeForm::OKButton));
    EXPECT_EQ(shownWidth, "540");
    EXPECT_EQ(shownHeight, "300");
    EXPECT_TRUE(fixedShown);
    EXPECT_EQ(settings.Rec.MapWidth, 540);
    EXPECT_EQ(settings.Rec.MapHeight, 300);
    EXPECT_EQ(settings.Rec.MarginX, 0);
    EXPECT_EQ(settings.Rec.MarginY, 0);
    EXPECT_EQ(settings.Rec.FixedSize, 1);
    EXPECT_EQ(settings.Rec.FitToExtract, 0);
    // Settings outside the size must come through OK unchanged.
    EXPECT_EQ(settings.Rec.LandColor.G, 8);
}

TEST_F(MapSizeDialog, AStoredAspectShowsAsOwnValueAndCancelLeavesTheRecord)
{
    settings.Rec.PixelAspect = 1.2;
    settings.Rec.MapWidth = 800;
    settings.Rec.MapHeight = 400;
    settings.Rec.FitToExtract = 1;
    const TMapSettingsRec before = settings.Rec;
    int aspectIndex = -1, aspectCount = 0;
    bool editEnabled = false;
    QString aspectText;
    EXPECT_FALSE(Run(
        [&] {
            aspectIndex = Frame().PSVComboBox->currentIndex();
            aspectCount = Frame().PSVComboBox->count();
            editEnabled = Frame().PSVEdit->isEnabled();
            aspectText = Frame().PSVEdit->text();
            // The changes are made on purpose before Cancel. The frame writes a typed aspect into
            // the record it was set up with, so the comparison below fails if that record were the
            // caller's and not restored.
            Frame().SizeComboBox->setCurrentIndex(16);
            emit Frame().SizeComboBox->activated(16);
            Frame().PSVEdit->setText("3");
            Frame().PSVEditExit();
        },
        &TMapSizeForm::CancelButton));
    // 1.2 also stands in the list as a video format, but a stored aspect other than 1 opens on the
    // last entry for an own value, with the edit enabled. The seven entries are square pixels, the
    // five formats and that one.
    EXPECT_EQ(aspectIndex, aspectCount - 1);
    EXPECT_EQ(aspectCount, 7);
    EXPECT_TRUE(editEnabled);
    EXPECT_EQ(aspectText, "1.2");
    EXPECT_EQ(std::memcmp(&settings.Rec, &before, sizeof before), 0);

    // OK with the aspect typed: clamped into the record.
    settings.Rec.PixelAspect = 1.0;
    ASSERT_TRUE(Run(
        [&] {
            EXPECT_FALSE(Frame().PSVEdit->isEnabled());
            Frame().PSVComboBox->setCurrentIndex(6);
            emit Frame().PSVComboBox->activated(6);
            // The edit is not left before OK is pressed, so the dialog itself has to take over the
            // pending text; 500 is cut to the upper limit of 100.
            Frame().PSVEdit->setText("500");
        },
        &TMapSizeForm::OKButton));
    EXPECT_EQ(settings.Rec.PixelAspect, 100);
}

TEST_F(MapSizeDialog, EnterInTheWidthEditAppliesTheTypedWidth)
{
    settings.Rec.MapWidth = 600;
    settings.Rec.MapHeight = 300;
    settings.Rec.FitToExtract = 1;
    ASSERT_TRUE(Run(
        [&] {
            Frame().WidthEditEnter();
            // No WidthEditExit follows, and click() on the button does not move the focus, so OK
            // must commit the pending width. 99999 is clamped to 10000 and the fitted height
            // follows to 5000.
            Frame().WidthEdit->setText("99999");
        },
        &TMapSizeForm::OKButton));
    EXPECT_EQ(settings.Rec.MapWidth, 10000);
    EXPECT_EQ(settings.Rec.MapHeight, 5000);
}

} // namespace
