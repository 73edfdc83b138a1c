// The map type dialog and its frames: the colour bars with their edits, markers
// and colour picks, the sources and brightness, lakes and rivers, map-type files
// saved from what the dialog shows and loaded into the record, Cancel putting
// everything back, the help of the focused page, and the town, border, graticule
// and background frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <functional>

#include "ui/StyleFiles.h"
#include "core/settings/ColorGradients.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TownRules.h"
#include "core/settings/Folders.h"
#include "core/settings/TextFormatting.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "editor/ColorBarLayout.h"
#include "editor/MapTemplateServices.h"
#include "editor/MapTypeForm.h"
#include "editor/MapTypeFrames.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "tests/support/CoreFixture.h"

namespace {

// Compares raw bytes, padding included. Records whose fields all match could still differ here, so
// a failure calls for a look at the single fields.
bool SameRecord(const TMapSettingsRec& a, const TMapSettingsRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Sections, stops and edits are counted from 1, while the stops array is counted from 0. Six
// sections have seven edits, one on each boundary, so edit 3 lies between stops[1] and stops[2].
TEST(ColorBarLayout, SectionsValuesStopsAndEdits)
{
    // 545 pixels in six sections: boundaries at 0, 91 (90.83), 182 (181.67), 272 (272.5, to even),
    // 363 (363.33), 454 (454.17), 545.
    const int32_t expected[] = {0, 91, 182, 272, 363, 454, 545};
    for (int32_t i = 1; i <= 6; ++i) {
        const TColorBarSection s = ColorBarSection(545, 6, i);
        EXPECT_EQ(s.X0, expected[i - 1]) << i;
        EXPECT_EQ(s.X1, expected[i]) << i;
    }
    // A value is interpolated linearly between the two ends of its section: 250 is half of the way
    // from 0 to 250 doubled nowhere, so pixel 50 of 100 gives 125.
    const TColorBarSection s{0, 91};
    EXPECT_EQ(ColorBarValue(-1000, 0, 0, s), -1000);
    EXPECT_EQ(ColorBarValue(-1000, 0, 91, s), 0);
    EXPECT_EQ(ColorBarValue(0, 250, 50, {0, 100}), 125);
    // With both ends at pixel 3 the width is zero and there is nothing to divide by, so the start
    // value comes back.
    EXPECT_EQ(ColorBarValue(7, 9, 3, {3, 3}), 7);  // an empty section
    EXPECT_EQ(ColorBarStopAt(0, 545, 6), 1);
    // A section owns its left boundary but not its right one: pixel 90 is still stop 1, pixel 91
    // is already stop 2. Positions outside the bar go to the nearest end stop.
    EXPECT_EQ(ColorBarStopAt(90, 545, 6), 1);
    EXPECT_EQ(ColorBarStopAt(91, 545, 6), 2);
    EXPECT_EQ(ColorBarStopAt(544, 545, 6), 6);
    EXPECT_EQ(ColorBarStopAt(545, 545, 6), 6);  // clamped
    EXPECT_EQ(ColorBarStopAt(-3, 545, 6), 1);
    // An edit 46 pixels wide is centred on its boundary, so its left edge is the boundary less 23:
    // 0 gives -23, 272 gives 249 and 545 gives 522. The outer edits therefore stick out past the
    // bar by half their width.
    EXPECT_EQ(ColorBarEditLeft(545, 6, 1, 46), -23);
    EXPECT_EQ(ColorBarEditLeft(545, 6, 4, 46), 249);
    EXPECT_EQ(ColorBarEditLeft(545, 6, 7, 46), 522);

    TColorStops stops{};
    InitLandGradient(stops);
    // An inner edit writes both neighbours, the end of one stop and the start of the next, so that
    // the gradient has no gap or overlap there.
    ApplyColorBarEdit(stops, 6, 3, 300);
    EXPECT_EQ(stops[2].ValueFrom, 300);
    EXPECT_EQ(stops[1].ValueTo, 300);
    ApplyColorBarEdit(stops, 6, 1, -500);  // the first edit moves only the first start
    EXPECT_EQ(stops[0].ValueFrom, -500);
    ApplyColorBarEdit(stops, 6, 7, 6000);  // the last only the last end
    EXPECT_EQ(stops[5].ValueTo, 6000);
    // Moving the outer end must leave the start of the same stop alone.
    EXPECT_EQ(stops[5].ValueFrom, 2000);
    EXPECT_EQ(ColorBarEditValue(stops, 6, 7), 6000);

    // Level 25 is neutral and each channel is moved by the level less 25: 35 adds 10 to each,
    // giving 10, 138, 10. Level 0 subtracts 25, where 10 stops at 0, and level 50 turns 240 into
    // 265, which stops at 255.
    const TRGBRec shifted = ShiftBrightness(35, MakeRGBRec(0, 128, 0));
    EXPECT_EQ(shifted.R, 10);
    EXPECT_EQ(shifted.G, 138);
    EXPECT_EQ(shifted.B, 10);
    const TRGBRec dark = ShiftBrightness(0, MakeRGBRec(10, 250, 30));
    EXPECT_EQ(dark.R, 0);
    EXPECT_EQ(dark.G, 225);
    EXPECT_EQ(dark.B, 5);
    EXPECT_EQ(ShiftBrightness(50, MakeRGBRec(240, 0, 0)).R, 255);
    // Characters that are no digits are dropped rather than ending the number, so the 3 after the
    // letter still counts. Text without digits gives 0, and a number too large for 32 bits stops
    // at the largest value.
    EXPECT_EQ(LimitEditValue("-12a3"), -123);
    EXPECT_EQ(LimitEditValue("x"), 0);
    EXPECT_EQ(LimitEditValue("99999999999"), 2147483647);
}

class MapTypeDialog : public CoreFixture {
protected:
    // The services, the file chooser and the style dialogs are shared by the whole process, so
    // they are copied before a test replaces them. The record gets its defaults and map size
    // before the form is built.
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        InitMapSettings(CurrentMapSettings());
        Rec().MapWidth = 600;
        Rec().MapHeight = 300;
        savedServices = MapTemplateServices();
        savedChooser = StyleFileChooser();
        savedCalls = MapTypeStyleDialogs();
        form = std::make_unique<TKartentypFenster>();
        // Stands in for the colour dialog: it notes the colour that was offered and hands back the
        // prepared answer. The answer starts as an invalid QColor, which counts as a cancelled
        // dialog.
        form->AskColor = [this](const QColor& current, QWidget*) {
            asked.push_back(current);
            return answer;
        };
    }
    // Undoes SetUp in reverse. The form goes first, while the settings and the drawing module it
    // works with still exist, and the current settings are set up anew so that no change reaches
    // the next test.
    void TearDown() override
    {
        form.reset();
        MapTypeStyleDialogs() = savedCalls;
        StyleFileChooser() = savedChooser;
        MapTemplateServices() = savedServices;
        DoneMapSettings(CurrentMapSettings());
        InitMapSettings(CurrentMapSettings());
        StopMapDrawModule();
        CoreFixture::TearDown();
    }
    TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }
    // Runs the dialog without a user. The zero timer is queued first and fires once Execute
    // processes events, then does the actions and clicks the button that ends the dialog. The
    // captured references stay valid because Run returns only after Execute. A failed ASSERT in
    // the actions leaves just that lambda, so the button is still clicked and the dialog cannot
    // hang.
    bool Run(const std::function<void()>& actions, QPushButton* TKartentypFenster::*button)
    {
        QTimer::singleShot(0, form.get(), [&, actions, button] {
            if (actions)
                actions();
            ((*form).*button)->click();
        });
        return form->Execute();
    }
    static void Choose(QComboBox* box, int index)
    {
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal
        // is sent by hand to reach handlers that listen for it.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Counts edits that were not hidden explicitly. isVisible would be false for every edit on a
    // tab page that is not in front, so isHidden is asked instead. Empty slots of the array are
    // skipped.
    static int Shown(const std::array<QLineEdit*, 11>& edits)
    {
        int n = 0;
        for (QLineEdit* e : edits)
            n += e && !e->isHidden();
        return n;
    }
    // Reads one pixel inside the bar and drops the alpha byte. Rgb below does the same, so the two
    // results can be compared directly.
    static QRgb Pixel(const TGradientPage& p, int x) { return p.BarImage.pixel(x, 16) & 0xFFFFFF; }
    static QRgb Rgb(const TRGBRec& c) { return qRgb(c.R, c.G, c.B) & 0xFFFFFF; }

    TMapTemplateServices savedServices;
    TStyleFileChooser savedChooser;
    TStyleDialogCalls savedCalls;
    std::unique_ptr<TKartentypFenster> form;
    std::vector<QColor> asked;
    QColor answer;
};

// Source 1 is the gradient. The values are gathered while the dialog is open and checked after it
// has closed. The land has six stops and so seven edits and markers, the sea four stops and five
// edits.
TEST_F(MapTypeDialog, TheDefaultGradientsShowTheirSectionsAndEdits)
{
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    QStringList land, sea;
    int landShown = 0, seaShown = 0, markersShown = 0;
    QRgb first = 0, last = 0;
    bool trackBarHidden = false;
    QString explanation;
    ASSERT_TRUE(Run(
        [&] {
            landShown = Shown(form->Land.Edits);
            seaShown = Shown(form->Sea.Edits);
            for (int i = 0; i < landShown; ++i)
                land << form->Land.Edits[size_t(i)]->text();
            for (int i = 0; i < seaShown; ++i)
                sea << form->Sea.Edits[size_t(i)]->text();
            for (QFrame* m : form->Land.Markers)
                markersShown += !m->isHidden();
            first = Pixel(form->Land, 0);
            last = Pixel(form->Land, 544);
            trackBarHidden = form->Land.BrightnessTrackBar->isHidden();
            explanation = form->Land.ExplanationLabel->text();
        },
        &TKartentypFenster::OKButton));
    EXPECT_EQ(landShown, 7);
    EXPECT_EQ(markersShown, 7);
    EXPECT_EQ(land, QStringList({"-1000", "0", "250", "500", "1000", "2000", "5000"}));
    EXPECT_EQ(seaShown, 5);
    EXPECT_EQ(sea, QStringList({"0", "-200", "-1000", "-5000", "-10000"}));
    EXPECT_TRUE(trackBarHidden);
    EXPECT_EQ(explanation, QString::fromStdString(Translate("steTerrainHeightInMeter")));
    // The first column is the colour at -1000 m, the last near 5000 m.
    EXPECT_EQ(first, QRgb(TColorToQRgb(LandGradientColor(Rec(), -1000)) & 0xFFFFFF));
    // Pixel 544 lies in the last section, from 454 to 545, which runs from 2000 to 5000 m: 2000 +
    // 3000 * 90 / 91 is about 4967.
    EXPECT_EQ(last, QRgb(TColorToQRgb(LandGradientColor(Rec(), 4967)) & 0xFFFFFF));
}

// Changes to stops, colours and source must reach both the current record and the separate drawing
// record while the dialog is still open, so most checks stand inside the actions.
TEST_F(MapTypeDialog, EditsClicksAndSourcesWriteAtOnceAndKeepTheDrawingRecordInStep)
{
    Rec().LandSource = 1;
    answer = QColor(1, 2, 3);
    QImage before, after;
    QColor askedFor;
    bool editsHidden = false, trackBarShown = false;
    QRgb swatch = 0;
    ASSERT_TRUE(Run(
        [&] {
            before = form->Land.BarImage;
            QLineEdit* third = form->Land.Edits[2];
            third->setText("300");
            // Setting the text from code does not move the focus, so the exit handler is called
            // directly. It takes the edit's number from 1, hence 3 for Edits[2].
            form->HoeheEditExit(3);
            after = form->Land.BarImage;
            EXPECT_EQ(Rec().LandStops[2].ValueFrom, 300);
            EXPECT_EQ(Rec().LandStops[1].ValueTo, 300);
            EXPECT_EQ(DrawingSettings().Rec.LandStops[2].ValueFrom, 300);
            // The right end of the bar is the sixth stop.
            form->ColorBarMouseDown(true, 544);
            // Stops the actions here if no colour was asked for, since asked[0] would then read
            // past the end.
            ASSERT_EQ(asked.size(), 1u);
            askedFor = asked[0];
            EXPECT_EQ(Rgb(Rec().LandStops[5].Color), qRgb(1, 2, 3) & 0xFFFFFF);
            EXPECT_EQ(Rgb(DrawingSettings().Rec.LandStops[5].Color), qRgb(1, 2, 3) & 0xFFFFFF);
            // A cancelled colour dialog changes nothing.
            answer = QColor();
            // Pixel 10 lies in the first section, so the click is aimed at stop 1, whose default
            // colour must survive the invalid answer.
            form->ColorBarMouseDown(true, 10);
            EXPECT_EQ(Rgb(Rec().LandStops[0].Color), qRgb(0, 192, 0) & 0xFFFFFF);
            // Vegetation: no edits, the brightness track bar and a green swatch.
            Choose(form->Land.SourceBox, 2);
            EXPECT_EQ(DrawingSettings().Rec.LandSource, 2);
            editsHidden = Shown(form->Land.Edits) == 0;
            for (QFrame* m : form->Land.Markers)
                editsHidden = editsHidden && m->isHidden();
            trackBarShown = !form->Land.BrightnessTrackBar->isHidden();
            // Level 35 is 10 above neutral, which lifts the green 0, 128, 0 to the swatch 10, 138,
            // 10 checked below.
            form->Land.BrightnessTrackBar->setValue(35);
            swatch = Pixel(form->Land, 200);
        },
        &TKartentypFenster::OKButton));
    EXPECT_NE(before, after);
    EXPECT_EQ(askedFor, QColor(160, 96, 64));  // stop 6's colour
    EXPECT_TRUE(editsHidden);
    EXPECT_TRUE(trackBarShown);
    EXPECT_EQ(swatch, qRgb(10, 138, 10) & 0xFFFFFF);
    EXPECT_EQ(Rec().LandSource, 2);
    EXPECT_EQ(Rec().LandBrightness, 35);  // written on OK
}

// Source 0 is a single colour for the whole sea, so a click anywhere on the bar changes SeaColor
// and not a stop.
TEST_F(MapTypeDialog, UniColourAndTheSeaBrightness)
{
    Rec().SeaSource = 0;
    Rec().SeaColor = MakeRGBRec(10, 20, 30);
    answer = QColor(200, 100, 50);
    EXPECT_FALSE(Run(
        [&] {
            EXPECT_EQ(Pixel(form->Sea, 3), qRgb(10, 20, 30) & 0xFFFFFF);
            form->ColorBarMouseMove(false);
            EXPECT_EQ(form->Sea.HintLabel->text(), QString::fromStdString(Translate("stePressMouseButtonForColorChange")));
            // Moving the mouse over the form, off the bar, must take the hint away again.
            form->FormMouseMove();
            EXPECT_TRUE(form->Sea.HintLabel->text().isEmpty());
            form->ColorBarMouseDown(false, 100);
            EXPECT_EQ(Rgb(Rec().SeaColor), qRgb(200, 100, 50) & 0xFFFFFF);
            EXPECT_EQ(Pixel(form->Sea, 3), qRgb(200, 100, 50) & 0xFFFFFF);
            Choose(form->Sea.SourceBox, 2);
            form->Sea.BrightnessTrackBar->setValue(40);
            EXPECT_EQ(Rec().SeaBrightness, 40);  // the sea brightness is written at once
        },
        &TKartentypFenster::CancelButton));
    EXPECT_EQ(Rec().SeaSource, 0);
    // The 40 was already in the record when Cancel was clicked, so this shows that the old
    // brightness, the default 25, is put back.
    EXPECT_EQ(Rec().SeaBrightness, 25);
    EXPECT_EQ(Rgb(Rec().SeaColor), qRgb(10, 20, 30) & 0xFFFFFF);
}

TEST_F(MapTypeDialog, CancelAfterAnyChangeAndALoadLeavesTheRecordAsItWas)
{
    Rec().LandSource = 1;
    // Plays the contents of the map-type file. Its values differ from the defaults so that the
    // checks can tell that they came from the load.
    TMapSettingsHolder file;
    InitMapSettings(file);
    file.Rec.LandSource = 3;
    file.Rec.LakesVisible = 1;
    file.Rec.GridVisible = 1;
    file.Rec.TownsVisible = 1;
    file.Rec.TownLimit = 250000;
    file.Rec.TownClasses[2].Symbol.Size = 33;
    file.Rec.Extract = {1, 2, 3, 4};  // never taken by a load
    QTemporaryDir dir;
    const QString path = dir.filePath("Relief.OSE");
    // An empty file is enough, because the LoadSettings stub below supplies the record and reads
    // nothing from disk.
    QFile touch(path);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    MapTemplateServices().LoadSettings = [&](const std::string& p, TMapSettingsHolder& s) {
        EXPECT_EQ(p, path.toStdString());
        AssignMapSettings(s, file);
        return true;
    };
    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest& r) {
        EXPECT_FALSE(r.Save);
        return path;
    };
    answer = QColor(9, 9, 9);
    // Copied before the dialog opens, as the state that Cancel has to bring back in full.
    const TMapSettingsRec before = Rec();
    TMapSettingsRec loaded{};
    bool townsShown = false;
    EXPECT_FALSE(Run(
        [&] {
            form->Land.Edits[1]->setText("77");
            form->HoeheEditExit(2);
            form->ColorBarMouseDown(true, 300);
            Choose(form->Sea.SourceBox, 1);
            form->LakesSeaColorButtonClick();
            form->KartentypGridFrame->GradnetzCheckbox->click();
            // Writes the controls to the record before the load, so the loaded values have to win
            // over what the dialog showed until then.
            form->StoreControls();
            form->LoadButtonClick();
            // Taken between the load and the next change: afterwards Cancel resets the record and
            // the loaded values could no longer be checked.
            loaded = Rec();
            townsShown = form->KartenTypCityFrame->VisibleBox->isChecked();
            // One more change after the load, so that Cancel has to go back past the load to the
            // state at opening, not to the loaded one.
            Choose(form->Land.SourceBox, 0);
        },
        &TKartentypFenster::CancelButton));
    EXPECT_TRUE(SameRecord(Rec(), before));
    EXPECT_EQ(loaded.LandSource, 3);
    EXPECT_EQ(loaded.TownLimit, 250000);
    EXPECT_EQ(loaded.TownClasses[2].Symbol.Size, 33);
    // The file holds 1 as its western edge, while -180 is the default that the record had before.
    EXPECT_DOUBLE_EQ(loaded.Extract.LonMin, -180);  // the extract is not touched by a load
    EXPECT_TRUE(townsShown);
    DoneMapSettings(file);
}

// The saved record must hold the values of the open controls although OK was never clicked. Cancel
// then has to undo them in the record but leaves the saved copy as it is.
TEST_F(MapTypeDialog, SavingWritesWhatTheDialogShowsEvenBeforeOk)
{
    TMapSettingsRec saved{};
    std::string savedPath;
    MapTemplateServices().SaveMapType = [&](const std::string& path, TMapSettingsHolder& s) {
        saved = s.Rec;
        savedPath = path;
        return true;
    };
    StyleFileChooser() = [](QWidget*, const TStyleFileRequest& r) {
        EXPECT_TRUE(r.Save);
        EXPECT_EQ(r.Extension, "OSE");
        return QString("/tmp/types/Mine.OSE");
    };
    EXPECT_FALSE(Run(
        [&] {
            // These controls are set without calling any handler, so saving has to gather their
            // values itself.
            form->Land.ShadingBox->setCurrentIndex(3);
            form->SeenCheckBox->setChecked(true);
            form->FlussBreiteBox->setCurrentIndex(4);
            form->KartentypBordersFrame->StatesVisibleCheckBox->setChecked(true);
            form->SaveButtonClick();
        },
        &TKartentypFenster::CancelButton));
    EXPECT_EQ(savedPath, "/tmp/types/Mine.OSE");
    EXPECT_EQ(saved.LandShading, 3);
    EXPECT_EQ(saved.LakesVisible, 1);
    EXPECT_EQ(saved.RiversWidth, 4);
    EXPECT_EQ(saved.StateBordersVisible, 1);
    // The folder of the chosen file is remembered, with its closing slash, as the folder for map
    // types.
    EXPECT_EQ(MapTypeTemplatesFolder, "/tmp/types/");
    EXPECT_EQ(Rec().LakesVisible, 0);  // cancelled afterwards
    // A failed save says so.
    MapTemplateServices().SaveMapType = [](const std::string&, TMapSettingsHolder&) { return false; };
    EXPECT_FALSE(Run([&] { form->SaveButtonClick(); }, &TKartentypFenster::CancelButton));
    // Counts the messages of both runs, so it also shows that the successful save before was
    // silent.
    EXPECT_EQ(messages->Shown.size(), 1u);
}

// Here the services are not replaced; only the file chooser is, so saving and loading go through a
// real file in a temporary folder.
TEST_F(MapTypeDialog, AMapTypeFileRoundTripsThroughTheMapDocuments)
{
    // The program's own reader and writer of map-type files.
    QTemporaryDir dir;
    const QString path = dir.filePath("Relief.OSE");
    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest&) { return path; };
    const uint8_t shading = Rec().LandShading;
    EXPECT_FALSE(Run(
        [&] {
            // Picks a shading that differs from the current one whatever that is: 4 becomes 3,
            // anything else becomes 4. Otherwise the load could seem to work without changing
            // anything.
            form->Land.ShadingBox->setCurrentIndex(shading == 4 ? 3 : 4);
            form->SeenCheckBox->setChecked(true);
            form->KartentypGridFrame->GradnetzCheckbox->click();
            form->SaveButtonClick();
        },
        &TKartentypFenster::CancelButton));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(messages->Shown.empty());
    // Cancel has put the old shading back, so the new value found after the load can only come
    // from the file.
    EXPECT_EQ(Rec().LandShading, shading);

    // Set after the file was written, so a load that wrongly took the extract or the size would
    // overwrite these values.
    Rec().Extract = {5, 25, -50, -40};
    Rec().MapWidth = 321;
    ASSERT_TRUE(Run([&] { form->LoadButtonClick(); }, &TKartentypFenster::OKButton));
    EXPECT_EQ(Rec().LandShading, shading == 4 ? 3 : 4);
    EXPECT_EQ(Rec().LakesVisible, 1);
    EXPECT_EQ(Rec().GridVisible, 1);
    EXPECT_DOUBLE_EQ(Rec().Extract.LonMin, 5);  // a map type leaves the extract and size
    EXPECT_EQ(Rec().MapWidth, 321);
}

TEST_F(MapTypeDialog, OkStoresTheListsAndWatersAndLakesEnableTheirGroup)
{
    Rec().LakesVisible = 1;
    bool enabledBefore = false, anyEnabledAfter = true, widthEnabled = true;
    ASSERT_TRUE(Run(
        [&] {
            enabledBefore = form->SeenDichteBox->isEnabled() && form->LakesSeaColorButton->isEnabled();
            form->SeenCheckBox->click();
            // Joined with "or", so the result is false only if every one of these controls is
            // disabled.
            anyEnabledAfter = form->LakeColorLabel->isEnabled() || form->LakeColorPickCombo->isEnabled() ||
                              form->LakesSeaColorButton->isEnabled() || form->SeenAntiBox->isEnabled() ||
                              form->LakeNumberLabel->isEnabled() || form->SeenDichteBox->isEnabled();
            // Read before the rivers are switched on further down, while the width list must still
            // be disabled.
            widthEnabled = form->FlussBreiteBox->isEnabled();
            form->Sea.ShadingBox->setCurrentIndex(5);
            // The list is disabled by now, yet its choice must still be stored on OK: hiding the
            // lakes does not discard their settings.
            form->SeenDichteBox->setCurrentIndex(1);
            form->FlussCheckBox->click();
            form->RiversSeaColorButtonClick();
        },
        &TKartentypFenster::OKButton));
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(anyEnabledAfter);
    EXPECT_FALSE(widthEnabled);  // rivers start hidden
    EXPECT_EQ(Rec().LakesVisible, 0);
    EXPECT_EQ(Rec().LakesDensity, 1);
    EXPECT_EQ(Rec().SeaShading, 5);
    EXPECT_EQ(Rec().RiversVisible, 1);
    // The button copies the colour the sea is shown with, so the expected value is worked out from
    // the record and not written as a constant.
    const TRGBRec water = SeaSurfaceColor(Rec());
    EXPECT_EQ(Rgb(Rec().RiversColor), Rgb(water));
}

// The land, sea and waters pages have contexts of their own: 230, 240 and 250. The town and
// background frames give 60, and so does the OK button, which lies outside the pages.
TEST_F(MapTypeDialog, HelpFollowsTheFocusedPage)
{
    std::vector<int32_t> contexts;
    EXPECT_FALSE(Run(
        [&] {
            // Qt gives a widget the keyboard focus only in an active window, and the help context
            // depends on that focus.
            form->activateWindow();
            const int pages[] = {0, 1, 2, 3, 6};
            QWidget* focus[] = {form->Land.SourceBox, form->Sea.ShadingBox, form->SeenCheckBox,
                                form->KartenTypCityFrame->VisibleBox,
                                form->KartentypBackgroundFrame->TransparentCheckBox};
            for (int i = 0; i < 5; ++i) {
                form->PageControl->setCurrentIndex(pages[i]);
                focus[i]->setFocus();
                // Lets the page change and the focus events be handled before the context is read.
                QApplication::processEvents();
                contexts.push_back(form->FocusedHelpContext());
            }
            form->OKButton->setFocus();
            contexts.push_back(form->FocusedHelpContext());
        },
        &TKartentypFenster::CancelButton));
    EXPECT_EQ(contexts, std::vector<int32_t>({230, 240, 250, 60, 60, 60}));
}

// ---------------------------------------------------------------- frames

class MapTypeFrames : public CoreFixture {
protected:
    // The frames are tested without the dialog: each test builds a frame and moves values between
    // it and the current record with LoadFromSettings and StoreToSettings. Only the style dialogs
    // are replaced here, so only they are saved.
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        InitMapSettings(CurrentMapSettings());
        savedCalls = MapTypeStyleDialogs();
    }
    void TearDown() override
    {
        MapTypeStyleDialogs() = savedCalls;
        DoneMapSettings(CurrentMapSettings());
        InitMapSettings(CurrentMapSettings());
        StopMapDrawModule();
        CoreFixture::TearDown();
    }
    TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }
    TStyleDialogCalls savedCalls;
};

TEST_F(MapTypeFrames, TownLimitTextsAndTheAutomaticControls)
{
    TKartenTypCityFrame frame;
    Rec().TownsVisible = 1;
    Rec().TownLimit = 250000;
    frame.LoadFromSettings();
    EXPECT_EQ(frame.LimitComboBox->currentText(), "250 000");
    // 250000 is not one of the list's entries, so it is shown as grouped text with no entry
    // selected. A fixed limit also disables the slider and hides the label of the automatic one.
    EXPECT_EQ(frame.LimitComboBox->currentIndex(), -1);
    EXPECT_FALSE(frame.TrackBar->isEnabled());
    EXPECT_TRUE(frame.LimitLabel->isHidden());
    // Text that is not a plain number falls back to entry 0, the automatic limit, when the list is
    // left. That turns the slider and its label on.
    frame.LimitComboBox->setEditText("12x");
    frame.LimitComboBoxExit();
    EXPECT_EQ(frame.LimitComboBox->currentIndex(), 0);
    EXPECT_TRUE(frame.AutomaticSelected());
    EXPECT_TRUE(frame.TrackBar->isEnabled());
    EXPECT_FALSE(frame.LimitLabel->isHidden());
    frame.LimitComboBox->setEditText("1000000");
    frame.LimitComboBoxExit();
    EXPECT_EQ(frame.LimitComboBox->currentText(), "1 000 000");
    frame.StoreToSettings();
    EXPECT_EQ(Rec().TownLimit, 1000000);
    // Without the exit handler the fallback to automatic does not happen, so unreadable text is
    // stored as 0 and not as -1, the value for automatic.
    frame.LimitComboBox->setEditText("abc");  // stored before leaving the list: 0
    frame.StoreToSettings();
    EXPECT_EQ(Rec().TownLimit, 0);
    frame.LimitComboBox->setCurrentIndex(0);
    frame.StoreToSettings();
    EXPECT_EQ(Rec().TownLimit, -1);

    // The automatic limit's label follows the slider.
    frame.TrackBar->setValue(12);
    // No StoreToSettings runs between moving the slider and this line: the expected limit is
    // worked out from the record as it stands right after the move.
    const int32_t limit = AutoTownPopulationLimit(Rec(), 0.5);
    std::string grouped = std::to_string(limit);
    GroupThousands(grouped);
    EXPECT_EQ(frame.LimitLabel->text().toStdString(), "(" + grouped + ")");

    // Hidden towns disable the frame but for its own switch.
    frame.VisibleBox->click();
    EXPECT_FALSE(frame.LimitComboBox->isEnabled());
    EXPECT_FALSE(frame.SymbolButtons[0]->isEnabled());
    EXPECT_TRUE(frame.VisibleBox->isEnabled());
    frame.StoreToSettings();
    EXPECT_EQ(Rec().TownsVisible, 0);
    EXPECT_EQ(Rec().TownDensity, 12);
    EXPECT_EQ(Rec().TownClasses[0].PopulationClass, 1);
}

// A result of 10 from a style dialog means "use for all towns": the style is copied to the other
// classes, but each keeps its own size, and its own text for labels.
TEST_F(MapTypeFrames, UseForAllTownsKeepsEachClassesSize)
{
    TKartenTypCityFrame frame;
    Rec().TownsVisible = 1;
    frame.LoadFromSettings();
    MapTypeStyleDialogs().EditSymbol = [](TSymbolArtRef style, bool all) {
        EXPECT_TRUE(all);
        style.Rec.Kind = 4;
        style.Rec.Color = TColor(0x00808000);
        style.Rec.FrameSize = 3;
        style.Rec.Size = 40;
        return 10;
    };
    frame.SymbolButtons[0]->click();
    // The edited class 0 takes the new 40, while the other five keep the sizes they had.
    const int32_t sizes[] = {40, 13, 10, 8, 6, 4};
    for (int k = 0; k < 6; ++k) {
        const TSymbolArtRec& s = Rec().TownClasses[k].Symbol;
        EXPECT_EQ(s.Kind, 4) << k;
        EXPECT_EQ(s.Color, TColor(0x00808000)) << k;
        EXPECT_EQ(s.FrameSize, 3) << k;
        EXPECT_EQ(s.Size, sizes[k]) << k;
    }
    // Cancel in the dialog: nothing copied.
    MapTypeStyleDialogs().EditSymbol = [](TSymbolArtRef style, bool) {
        style.Rec.Kind = 1;
        return 2;
    };
    frame.SymbolButtons[3]->click();
    EXPECT_EQ(Rec().TownClasses[0].Symbol.Kind, 4);

    // Remembered before the edit, since copying the whole label style would also overwrite the
    // text of each class.
    const std::string texts[6] = {Rec().TownClasses[0].LabelStyle.Text.str(), Rec().TownClasses[1].LabelStyle.Text.str(),
                                  Rec().TownClasses[2].LabelStyle.Text.str(), Rec().TownClasses[3].LabelStyle.Text.str(),
                                  Rec().TownClasses[4].LabelStyle.Text.str(), Rec().TownClasses[5].LabelStyle.Text.str()};
    MapTypeStyleDialogs().EditText = [](TTextArtRec& style, bool all) {
        EXPECT_TRUE(all);
        style.Font.Name.set("Arial Narrow");
        style.Kind = TextKindOutlined;
        style.Font.Size = 30;
        return 10;
    };
    frame.LabelButtons[2]->click();
    // This time the third class was edited, so the 30 stands at index 2 and the sizes around it
    // are unchanged.
    const int32_t fontSizes[] = {13, 12, 30, 10, 9, 8};
    for (int k = 0; k < 6; ++k) {
        const TTextArtRec& t = Rec().TownClasses[k].LabelStyle;
        EXPECT_EQ(t.Font.Name.str(), "Arial Narrow") << k;
        EXPECT_EQ(t.Kind, TextKindOutlined) << k;
        EXPECT_EQ(t.Font.Size, fontSizes[k]) << k;
        EXPECT_EQ(t.Text.str(), texts[k]) << k;
    }
}

TEST_F(MapTypeFrames, GraticuleBordersAndBackgroundSwitches)
{
    TKartentypGridFrame grid;
    Rec().GridVisible = 1;
    Rec().GridLabelsVisible = 1;
    grid.LoadFromSettings();
    // Loading also writes the sample text of the label style, in the current language, into the
    // record.
    EXPECT_EQ(Rec().GridLabelStyle.Text.str(), "55\u00b0 " + Translate("steNord"));
    // Labels cannot be shown without the grid, so switching the grid off also unchecks and
    // disables them.
    grid.GradnetzCheckbox->click();
    EXPECT_FALSE(grid.GradTextCheckBox->isChecked());
    EXPECT_FALSE(grid.GradTextCheckBox->isEnabled());
    EXPECT_FALSE(grid.TypeFaceButton->isEnabled());
    EXPECT_TRUE(grid.GradnetzCheckbox->isEnabled());
    // The box is unchecked here, so the call must leave the grid off. If it switched the grid on,
    // the next click would switch it off again and the check below would fail.
    grid.GradTextCheckBoxClick();  // (disabled: reached from the program only)
    grid.GradnetzCheckbox->click();
    grid.GradTextCheckBox->click();
    EXPECT_TRUE(grid.GradnetzCheckbox->isChecked());
    grid.GradnetzCheckbox->click();
    // Enabled by force, because a click on a disabled box does nothing. Checking the labels while
    // the grid is off must switch the grid on as well.
    grid.GradTextCheckBox->setEnabled(true);
    grid.GradTextCheckBox->click();
    EXPECT_TRUE(grid.GradnetzCheckbox->isChecked());
    grid.GradnetzDichteBox->setCurrentIndex(3);
    grid.StoreToSettings();
    EXPECT_EQ(Rec().GridVisible, 1);
    EXPECT_EQ(Rec().GridLabelsVisible, 1);
    EXPECT_EQ(Rec().GridDensity, 3);
    // Starts as true so that the false expected below proves the stub was called. The graticule
    // has a single label style, so nothing is offered for all.
    bool allButton = true;
    MapTypeStyleDialogs().EditText = [&](TTextArtRec& style, bool all) {
        allButton = all;
        style.Font.Size = 21;
        return 1;
    };
    grid.TypeFaceButton->click();
    EXPECT_FALSE(allButton);
    // The edited style is in the record straight after the click, without another StoreToSettings.
    EXPECT_EQ(Rec().GridLabelStyle.Font.Size, 21);

    TKartenTypBorderFrame borders;
    Rec().StateBordersVisible = 0;
    Rec().BorderOpacity = 70;
    borders.LoadFromSettings();
    EXPECT_FALSE(borders.OpacityBMSpinEdit->isEnabled());
    EXPECT_FALSE(borders.StatesSpinEdit->isEnabled());
    EXPECT_TRUE(borders.InternalGroupBox->isHidden());
    borders.StatesVisibleCheckBox->click();
    EXPECT_TRUE(borders.OpacityBMSpinEdit->isEnabled());
    EXPECT_TRUE(borders.AntiBox->isEnabled());
    borders.StatesSpinEdit->setValue(4);
    // The edit holds fractions but the record a whole number, so 55.4 is stored as 55.
    borders.OpacityBMSpinEdit->SetValue(55.4);
    borders.StoreToSettings();
    EXPECT_EQ(Rec().StateBordersVisible, 1);
    EXPECT_EQ(Rec().StateBorderWidth, 4);
    EXPECT_EQ(Rec().BorderOpacity, 55);

    TKartentypBackgroundFrame background;
    Rec().BackgroundTransparent = 0;
    background.LoadFromSettings();
    EXPECT_TRUE(background.ColorPickCombo->isEnabled());
    // A transparent background has no use for a colour, so the colour choice and its label are
    // disabled.
    background.TransparentCheckBox->click();
    EXPECT_FALSE(background.ColorPickCombo->isEnabled());
    EXPECT_FALSE(background.ColorLabel->isEnabled());
    background.StoreToSettings();
    EXPECT_EQ(Rec().BackgroundTransparent, 1);
}

} // namespace
