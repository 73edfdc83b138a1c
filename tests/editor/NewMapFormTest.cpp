// The new-map dialog: a fresh record on every opening, the extract taken from a
// template (and nothing else of it), the size refitted to it, the land and sea
// sources with the water colour of lakes and rivers, the transparent background
// of the Winkel tripel and the globe, and the preview that never shows rivers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstring>
#include <functional>
#include <vector>

#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "editor/MapSizeFrame.h"
#include "editor/MapTemplateServices.h"
#include "editor/NewMapForm.h"
#include "tests/support/CoreFixture.h"

namespace {

// Fixture that runs the real modal dialog against a record of its own. The dialog's two hooks are
// replaced: View reports a fixed size, and DrawPreview stores a copy of each record and size it is
// given, so a test can count the previews and look into them.
class NewMapDialog : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        InitMapSettings(settings);
        savedServices = MapTemplateServices();
        form = std::make_unique<TNewMapForm>();
        // The 804 x 504 view leaves 800 x 500 for the map, the box from which the sizes expected
        // in the tests follow.
        form->View = [] { return TMapViewGeometry{804, 504, 0, 0}; };
        form->DrawPreview = [this](TRGImage&, const TMapViewGeometry& size, const TMapSettingsHolder& s) {
            previews.push_back(s.Rec);
            sizes.push_back(size);
            return true;
        };
    }
    // The form goes first, because its hooks point into this fixture. The services are global, so
    // the saved ones are put back to keep one test's template chooser from reaching the next.
    void TearDown() override
    {
        form.reset();
        MapTemplateServices() = savedServices;
        DoneMapSettings(settings);
        CoreFixture::TearDown();
    }
    // Opens the dialog, performs the actions in it and ends it with the given button. The zero
    // timer is queued before Execute and fires once the dialog's event loop runs, so the actions
    // see an open dialog. The result is that of Execute: true after OK, false after Cancel.
    bool Run(const std::function<void()>& actions, QPushButton* TNewMapForm::*button)
    {
        QTimer::singleShot(0, form.get(), [&, actions, button] {
            if (actions)
                actions();
            ((*form).*button)->click();
        });
        return form->Execute(settings);
    }
    // A template chooser that offers one template with these settings.
    void OfferTemplate(const TMapSettingsRec& rec, const std::string& name)
    {
        // The chooser holds its own copies of the record and the name, so it does not depend on
        // the caller's variables. It overwrites the whole record, leaving it to the dialog to keep
        // only what it wants.
        MapTemplateServices().ChooseTemplate = [rec, name](TMapSettingsHolder& s, std::string& chosen) {
            s.Rec = rec;
            chosen = name;
            return true;
        };
    }
    // setCurrentIndex alone does not emit activated, which Qt reserves for a choice made by the
    // user, so the signal is sent by hand.
    void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    TMapSettingsHolder settings;
    TMapTemplateServices savedServices;
    std::unique_ptr<TNewMapForm> form;
    std::vector<TMapSettingsRec> previews;
    std::vector<TMapViewGeometry> sizes;
};

TEST_F(NewMapDialog, CancelLeavesTheCallersRecordAndEveryOpeningStartsFresh)
{
    settings.Rec.MapWidth = 333;
    settings.Rec.LandSource = 3;
    settings.Rec.Extract = {10, 20, 30, 40};
    const TMapSettingsRec before = settings.Rec;
    // The template carries the same unusual values as the caller's record, so a leak from either
    // would show in the second opening.
    OfferTemplate(before, "Somewhere");
    EXPECT_FALSE(Run(
        [&] {
            form->ExtractButtonClick();
            Choose(form->LandComboBox, 2);
            Choose(form->SeaComboBox, 1);
            for (QCheckBox* box : {form->LakesCheckBox, form->RiversCheckBox, form->CitiesCheckBox,
                                   form->BordersCheckBox})
                box->click();
        },
        &TNewMapForm::CancelButton));
    // Compares the whole record, so a change to a field other than the three set above is caught
    // too.
    EXPECT_EQ(std::memcmp(&settings.Rec, &before, sizeof before), 0);

    // The second opening shows the defaults, whatever the first one chose.
    QString extractText;
    // These start at values the checks below reject, so the test cannot pass if the actions were
    // never run.
    int land = -1, sea = -1, sizeIndex = -1;
    bool anyTicked = true, fit = false;
    previews.clear();
    EXPECT_FALSE(Run(
        [&] {
            extractText = form->ExtractLabel->text();
            land = form->LandComboBox->currentIndex();
            sea = form->SeaComboBox->currentIndex();
            sizeIndex = form->MapSizeFrame->SizeComboBox->currentIndex();
            fit = form->MapSizeFrame->FitSizeToExtractRadioButton->isChecked();
            anyTicked = form->LakesCheckBox->isChecked() || form->RiversCheckBox->isChecked() ||
                        form->CitiesCheckBox->isChecked() || form->BordersCheckBox->isChecked();
        },
        &TNewMapForm::CancelButton));
    EXPECT_EQ(extractText, QString::fromStdString(Translate("steDefaultExtract")));
    EXPECT_EQ(land, 0);
    EXPECT_EQ(sea, 0);
    EXPECT_EQ(sizeIndex, 0);
    EXPECT_TRUE(fit);
    EXPECT_FALSE(anyTicked);
    // One preview on opening, of the default world at the fitted size.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_DOUBLE_EQ(previews[0].Extract.LonMin, -180);
    EXPECT_DOUBLE_EQ(previews[0].Extract.LatMax, 90);
    EXPECT_EQ(previews[0].LandSource, 0);
    // The world spans 360 by 180 degrees, so at the full width of 800 its height is 800 * 180 /
    // 360 = 400, which stays within 500.
    EXPECT_EQ(previews[0].MapWidth, 800);
    EXPECT_EQ(previews[0].MapHeight, 400);
    EXPECT_EQ(sizes[0].ControlWidth, 132);
    EXPECT_EQ(sizes[0].ControlHeight, 100);
}

TEST_F(NewMapDialog, ATemplateGivesItsExtractOnlyAndTheSizeIsRefitted)
{
    TMapSettingsHolder tmpl;
    InitMapSettings(tmpl);
    tmpl.Rec.Extract = {-20, 40, -60, -30};
    tmpl.Rec.RotationLon = 15;
    tmpl.Rec.RotationLat = -20;
    tmpl.Rec.Projection = AzimuthalEqualAreaProjection;
    // The sources, the width and the lakes switch are set to values other than those expected in
    // the result, so any of them copied from the template would be noticed.
    tmpl.Rec.LandSource = 2;
    tmpl.Rec.SeaSource = 2;
    tmpl.Rec.MapWidth = 77;
    tmpl.Rec.LakesVisible = 1;
    OfferTemplate(tmpl.Rec, "Europe");
    QString label;
    ASSERT_TRUE(Run(
        [&] {
            form->ExtractButtonClick();
            label = form->ExtractLabel->text();
        },
        &TNewMapForm::OKButton));
    EXPECT_EQ(label, "Europe");
    const TMapSettingsRec& s = settings.Rec;
    EXPECT_TRUE(SameExtract(s, tmpl.Rec));
    EXPECT_EQ(s.LandSource, 0);
    EXPECT_EQ(s.SeaSource, 0);
    EXPECT_EQ(s.LakesVisible, 0);
    // 60 x 30 degrees into 800 x 500: 800 x 400.
    EXPECT_EQ(s.MapWidth, 800);
    EXPECT_EQ(s.MapHeight, 400);
    EXPECT_EQ(s.FitToExtract, 1);
    EXPECT_EQ(s.FixedSize, 0);
    EXPECT_EQ(s.DocVersion, 200);
    DoneMapSettings(tmpl);
}

TEST_F(NewMapDialog, WinkelTripelAndTheGlobeGetATransparentBackground)
{
    // One form and one record serve all six rounds. Each opening starts fresh, so no round builds
    // on the one before.
    for (uint8_t projection = 0; projection < 6; ++projection) {
        SCOPED_TRACE(int(projection));
        // This record is zeroed and not passed through InitMapSettings, so the extract, the aspect
        // and the projection are filled in by hand.
        TMapSettingsRec rec{};
        rec.Extract = {-90, 90, -60, 60};
        rec.PixelAspect = 1;
        rec.Projection = projection;
        OfferTemplate(rec, "T");
        ASSERT_TRUE(Run([&] { form->ExtractButtonClick(); }, &TNewMapForm::OKButton));
        const bool transparent = projection == WinkelTripelProjection || projection == OrthographicProjection;
        EXPECT_EQ(settings.Rec.BackgroundTransparent, transparent ? 1 : 0);
        // The projection comes over together with the extract, unlike the sources and the size.
        EXPECT_EQ(settings.Rec.Projection, projection);
    }
}

TEST_F(NewMapDialog, SourcesSwitchesAndTheWaterColourOfLakesAndRivers)
{
    ASSERT_TRUE(Run(
        [&] {
            Choose(form->LandComboBox, 1);
            Choose(form->SeaComboBox, 1);
            form->LakesCheckBox->click();
            // Counted after the sources and the lakes have been set, so that only the previews
            // caused by the later clicks are measured.
            const size_t drawn = previews.size();
            form->RiversCheckBox->click();   // no preview for rivers
            form->BordersCheckBox->click();  // nor for borders
            EXPECT_EQ(previews.size(), drawn);
            form->CitiesCheckBox->click();
            EXPECT_EQ(previews.size(), drawn + 1);
        },
        &TNewMapForm::OKButton));
    const TMapSettingsRec& s = settings.Rec;
    EXPECT_EQ(s.LandSource, 1);
    EXPECT_EQ(s.SeaSource, 1);
    EXPECT_EQ(s.LakesVisible, 1);
    EXPECT_EQ(s.RiversVisible, 1);
    EXPECT_EQ(s.TownsVisible, 1);
    EXPECT_EQ(s.StateBordersVisible, 1);
    // The water colour is that of the depth gradient at depth 0, once the sea source is set.
    const TRGBRec water = SeaSurfaceColor(s);
    EXPECT_EQ(std::memcmp(&s.LakesColor, &water, sizeof water), 0);
    EXPECT_EQ(std::memcmp(&s.RiversColor, &water, sizeof water), 0);
    // The same record with sea source 0 must give another colour. If both were equal, the two
    // checks above would also pass with a colour taken before the sea source was set.
    TMapSettingsRec uni = s;
    uni.SeaSource = 0;
    const TRGBRec uniWater = SeaSurfaceColor(uni);
    EXPECT_NE(std::memcmp(&uniWater, &water, sizeof water), 0) << "the test needs two different colours";
    // No preview ever had rivers.
    for (const TMapSettingsRec& p : previews)
        EXPECT_EQ(p.RiversVisible, 0);
    // Calling back() on an empty vector is undefined, so the test stops here if there was no
    // preview. The last one came from the click on cities, after the lakes were switched on.
    ASSERT_FALSE(previews.empty());
    EXPECT_EQ(previews.back().LakesVisible, 1);
}

TEST_F(NewMapDialog, PixelAspectIsClampedAndReachesTheStyles)
{
    struct Case {
        const char* Text;
        double Expected;
    };
    // The aspect is held between 0.01 and 100: "0" and an empty text end at the lower bound, "500"
    // at the upper, and "1.2" passes unchanged.
    for (const Case c : {Case{"0", 0.01}, Case{"", 0.01}, Case{"500", 100}, Case{"1.2", 1.2}}) {
        SCOPED_TRACE(c.Text);
        ASSERT_TRUE(Run(
            [&] {
                TMapSizeFrame& frame = *form->MapSizeFrame;
                Choose(frame.PSVComboBox, frame.PSVComboBox->count() - 1);
                // setText emits neither textEdited nor editingFinished, so no finished edit comes
                // before the click on OK.
                frame.PSVEdit->setText(c.Text);
            },
            &TNewMapForm::OKButton));
        EXPECT_DOUBLE_EQ(settings.Rec.PixelAspect, c.Expected);
        // The aspect is also stored in each town symbol and in the font of the grid labels, and
        // these copies must agree with the record.
        for (const TTownClassRec& town : settings.Rec.TownClasses)
            EXPECT_DOUBLE_EQ(town.Symbol.PixelAspect, c.Expected);
        EXPECT_DOUBLE_EQ(settings.Rec.GridLabelStyle.Font.PixelAspect, c.Expected);
    }
}

TEST_F(NewMapDialog, EnterInTheWidthEditAppliesTheTypedWidthWithTheHeightFollowing)
{
    ASSERT_TRUE(Run(
        [&] {
            TMapSizeFrame& frame = *form->MapSizeFrame;
            // Called directly, since setText neither moves the focus nor sends a key.
            frame.WidthEditEnter();
            frame.WidthEdit->setText("5");  // below the world's minimum of 20
        },
        &TNewMapForm::OKButton));
    // The typed 5 is raised to 20, and the height follows from the world's 2:1 shape: 20 / 2 = 10.
    EXPECT_EQ(settings.Rec.MapWidth, 20);
    EXPECT_EQ(settings.Rec.MapHeight, 10);

    ASSERT_TRUE(Run(
        [&] {
            TMapSizeFrame& frame = *form->MapSizeFrame;
            frame.WidthEditEnter();
            frame.WidthEdit->setText("1001");
        },
        &TNewMapForm::OKButton));
    EXPECT_EQ(settings.Rec.MapWidth, 1001);
    EXPECT_EQ(settings.Rec.MapHeight, 500);  // 500.5 to the even 500
}

} // namespace
