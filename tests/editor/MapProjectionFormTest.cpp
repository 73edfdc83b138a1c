// The projection dialog: its items and their projections, the extract limits
// applied on OK (and only shown in the preview before), Cancel leaving the
// caller's settings alone, its help and its texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>
#include <vector>

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "ui/HelpKey.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapViewGeometry.h"
#include "editor/MapProjectionForm.h"
#include "platform/widgets/MapViewWidget.h"
#include "tests/support/CoreFixture.h"

namespace {

// Exercises the projection chooser from its plain rules up to real drawing. World() builds a
// record covering the whole earth, so a projection with a narrower span has something to cut. The
// item mapping and ApplyExtentLimits are checked directly; then the dialog runs modally with a
// recording DrawPreview, which captures the record each preview would draw from. The last fixture
// leaves DrawPreview alone and samples the alpha of pictures drawn from loaded test data. Dialog
// actions must be queued before Execute, because Execute blocks until a button closes the dialog.
TMapSettingsRec World(uint8_t projection, int32_t width, int32_t height)
{
    TMapSettingsRec s{};
    s.Projection = projection;
    s.MapWidth = width;
    s.MapHeight = height;
    s.Extract = {-180, 180, -90, 90};
    return s;
}

TEST(ProjectionItems, ItemsAndProjectionsBothWays)
{
    // Indexed by the item's position in the dialog, giving the projection number stored in the
    // record. The two orders differ: item 1 is projection 4 and item 4 is projection 2, so an item
    // index must never be stored as a projection.
    const uint8_t expected[] = {0, 4, 5, 1, 2, 3};
    for (int32_t item = 0; item < 6; ++item) {
        EXPECT_EQ(TMapProjectionForm::ItemToProjection(item), expected[item]) << item;
        EXPECT_EQ(TMapProjectionForm::ProjectionToItem(expected[item]), item) << item;
    }
    // Numbers outside the table fall back to one pair in both directions: projection 3 and its
    // item 5. A record with an unknown projection therefore still opens with a button checked.
    EXPECT_EQ(TMapProjectionForm::ItemToProjection(-1), 3);
    EXPECT_EQ(TMapProjectionForm::ItemToProjection(9), 3);
    EXPECT_EQ(TMapProjectionForm::ProjectionToItem(6), 5);
    EXPECT_EQ(TMapProjectionForm::ProjectionToItem(255), 5);
}

TEST(ApplyExtentLimits, LongitudeSpansOfEachProjection)
{
    struct Case {
        uint8_t Projection;
        double Span;
        int32_t Width;
    };
    // The width shrinks in proportion to the span, which keeps the degrees per pixel: 1000 pixels
    // for 360 degrees become 1000 * 270 / 360 = 750 for the Times and 500 where 180 degrees
    // remain. The height stays, as only longitude is cut noticeably here.
    for (const Case c : {Case{PlateCarreeProjection, 360, 1000}, Case{WinkelTripelProjection, 360, 1000},
                         Case{TimesProjection, 270, 750}, Case{EquidistantConicProjection, 180, 500},
                         Case{AzimuthalEqualAreaProjection, 180, 500}, Case{OrthographicProjection, 180, 500}}) {
        SCOPED_TRACE(int(c.Projection));
        TMapSettingsRec s = World(c.Projection, 1000, 500);
        ApplyExtentLimits(s);
        EXPECT_DOUBLE_EQ(s.Extract.LonMax - s.Extract.LonMin, c.Span);
        EXPECT_DOUBLE_EQ(s.Extract.LonMin + s.Extract.LonMax, 0);  // cut evenly at both sides
        EXPECT_EQ(s.MapWidth, c.Width);
        EXPECT_EQ(s.MapHeight, 500);
        // Within the limit nothing changes.
        TMapSettingsRec inside = World(c.Projection, 300, 200);
        // 90 degrees of longitude lie inside even the tightest span of 180, and the latitudes
        // reach neither pole. The extract is off centre on purpose of the check: a limit that
        // recentred it without need would show up.
        inside.Extract = {-40, 50, -30, 20};
        const TMapSettingsRec before = inside;
        ApplyExtentLimits(inside);
        // Compares the record as a whole, so a change to a field that has nothing to do with the
        // extract fails here too.
        EXPECT_EQ(std::memcmp(&inside, &before, sizeof inside), 0);
    }

    // 1006 pixels cut to three quarters are 754.5: a tie, rounded to even.
    TMapSettingsRec tie = World(TimesProjection, 1006, 500);
    ApplyExtentLimits(tie);
    EXPECT_EQ(tie.MapWidth, 754);

    // The Times on 360 degrees: 45 degrees cut at each side.
    TMapSettingsRec s = World(TimesProjection, 1000, 500);
    ApplyExtentLimits(s);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -135);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 135);
    // A fixed size keeps its total size.
    s = World(TimesProjection, 1000, 500);
    // With a fixed size the extract is still cut to 270 degrees, but the pixels are not taken
    // away: the width stays 1000 instead of dropping to 750, so the scale changes.
    s.FixedSize = 1;
    s.MarginX = 0;
    ApplyExtentLimits(s);
    EXPECT_EQ(s.MapWidth, 1000);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax - s.Extract.LonMin, 270);
    s = World(TimesProjection, 900, 400);
    s.FixedSize = 1;
    // The margins count towards the fixed total: 900 + 100 gives a width of 1000 and 400 + 50 a
    // height of 450.
    s.MarginX = 100;
    s.MarginY = 50;
    ApplyExtentLimits(s);
    EXPECT_EQ(s.MapWidth, 1000);
    EXPECT_EQ(s.MapHeight, 450);

    // The cone never spans pole to pole exactly.
    s = World(EquidistantConicProjection, 1000, 500);
    ApplyExtentLimits(s);
    // The bound is strict, and the next check keeps the cut below 0.00001 degrees, so it cannot be
    // seen on a map. The azimuthal case that follows keeps its full 180 degrees.
    EXPECT_LT(s.Extract.LatMax - s.Extract.LatMin, 180);
    EXPECT_GT(s.Extract.LatMax - s.Extract.LatMin, 179.99999);
    s = World(AzimuthalEqualAreaProjection, 1000, 500);
    ApplyExtentLimits(s);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax - s.Extract.LatMin, 180);
}

TEST(ApplyExtentLimits, RotationBeyondThePoleIsFittedExceptForTheAzimuthals)
{
    for (uint8_t projection = 0; projection < 6; ++projection) {
        SCOPED_TRACE(int(projection));
        TMapSettingsRec s = World(projection, 400, 300);
        s.Extract = {-20, 20, -40, 40};
        // Latitudes -40 to 40 turned by 70 run from 30 to 110, which is 20 degrees past the pole.
        // The four other projections must bring both rotated edges back inside -90 to 90, while
        // the azimuthals keep the 110.
        s.RotationLat = 70;   // the southern edge lies at 110 degrees
        ApplyExtentLimits(s);
        const bool azimuthal = projection == AzimuthalEqualAreaProjection || projection == OrthographicProjection;
        if (azimuthal) {
            EXPECT_DOUBLE_EQ(s.RotationLat + s.Extract.LatMax, 110);
        } else {
            EXPECT_LE(s.RotationLat + s.Extract.LatMax, 90);
            EXPECT_GE(s.RotationLat + s.Extract.LatMin, -90);
        }
    }
}

// Runs the real dialog with its drawing replaced by a recorder, so these tests need neither
// geodata nor a drawing module. Each preview request leaves one entry in previews and one in
// sizes, at the same index.
class ProjectionDialog : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        InitMapSettings(settings);
        form = std::make_unique<TMapProjectionForm>();
        // The record is copied at the moment of the call, so later clicks cannot alter what an
        // earlier preview was given. The function captures the fixture, which is why the form is
        // destroyed before the fixture's members.
        form->DrawPreview = [this](TRGImage&, const TMapViewGeometry& size, const TMapSettingsHolder& s) {
            previews.push_back(s.Rec);
            sizes.push_back(size);
            return true;
        };
    }
    void TearDown() override
    {
        // The form goes first, while the settings and the core services it may use still exist.
        // The locale folder is a global that one test redirects, so it is put back for the tests
        // that follow.
        form.reset();
        DoneMapSettings(settings);
        LocaleFolder = savedLocaleFolder;
        CoreFixture::TearDown();
    }
    // Runs the dialog; while it is open the actions run, then the button is pressed.
    bool Run(std::function<void()> actions, QPushButton* TMapProjectionForm::*button)
    {
        // A zero timer fires only once an event loop runs, and the next one to run is the dialog's
        // own inside Execute. The closing click must come last: it ends that loop and lets Execute
        // return.
        QTimer::singleShot(0, [&, actions, button] {
            checkedWhenOpen = form->ProjektionButtons->checkedId();
            if (actions)
                actions();
            ((*form).*button)->click();
        });
        return form->Execute(settings);
    }
    // click() goes through the same signals as a user's press; checking the button with setChecked
    // would not emit clicked.
    void ClickItem(int item) { form->ProjektionButtons->button(item)->click(); }

    TMapSettingsHolder settings;
    std::unique_ptr<TMapProjectionForm> form;
    std::vector<TMapSettingsRec> previews;
    std::vector<TMapViewGeometry> sizes;
    // QButtonGroup reports -1 when nothing is checked, so -2 tells a timer that never ran from a
    // dialog that opened without a choice.
    int checkedWhenOpen = -2;
    // Initialized when the fixture is constructed, before SetUp and the test body, so it holds the
    // folder as it was before a test changes it.
    std::string savedLocaleFolder = LocaleFolder;
};

TEST_F(ProjectionDialog, OpensOnTheProjectionPreviewsTheChoiceAndCancelLeavesTheSettings)
{
    settings.Rec = World(EquidistantConicProjection, 1000, 500);
    settings.Rec.LandColor = {1, 2, 3};
    const TMapSettingsRec before = settings.Rec;
    const bool ok = Run(
        [&] {
            ClickItem(1);
            ClickItem(2);
            ClickItem(4);
        },
        &TMapProjectionForm::CancelButton);
    EXPECT_FALSE(ok);
    EXPECT_EQ(checkedWhenOpen, 5);
    EXPECT_EQ(std::memcmp(&settings.Rec, &before, sizeof before), 0);

    // One preview on opening and one a click, each with the limits of its projection.
    ASSERT_EQ(previews.size(), 4u);
    const uint8_t projections[] = {3, 4, 5, 2};
    // The order matters: 270 comes after three spans of 180. It can only be reached if each
    // preview starts again from the caller's 360 degrees; cutting the previous preview's extract
    // further would leave 180.
    const double spans[] = {180, 180, 180, 270};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(previews[i].Projection, projections[i]) << i;
        EXPECT_DOUBLE_EQ(previews[i].Extract.LonMax - previews[i].Extract.LonMin, spans[i]) << i;
        // A colour that the projection has no say in must reach the preview, which shows that the
        // drawing gets the caller's whole settings and not just a default record with a
        // projection.
        EXPECT_EQ(previews[i].LandColor.B, 3);
        EXPECT_EQ(sizes[i].ControlWidth, 212);
        EXPECT_EQ(sizes[i].ControlHeight, 153);
    }
    EXPECT_EQ(form->PreviewWidget->ChessboardCell, 6);
}

TEST_F(ProjectionDialog, OkWritesTheProjectionWithItsLimits)
{
    settings.Rec = World(PlateCarreeProjection, 1000, 500);
    ASSERT_TRUE(Run([&] { ClickItem(4); }, &TMapProjectionForm::OKButton));
    EXPECT_EQ(checkedWhenOpen, 0);
    EXPECT_EQ(settings.Rec.Projection, TimesProjection);
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMin, -135);
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax, 135);
    EXPECT_EQ(settings.Rec.MapWidth, 750);

    // Chosen twice: the second choice counts, with the first's extract untouched in between.
    settings.Rec = World(PlateCarreeProjection, 1000, 500);
    ASSERT_TRUE(Run(
        [&] {
            // Item 5 is the conic with 180 degrees and 500 pixels, item 3 the Winkel Tripel with
            // the full 360. Had the first click changed the working extract, the second could not
            // return to 360 degrees and 1000 pixels.
            ClickItem(5);
            ClickItem(3);
        },
        &TMapProjectionForm::OKButton));
    EXPECT_EQ(settings.Rec.Projection, WinkelTripelProjection);
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax - settings.Rec.Extract.LonMin, 360);
    EXPECT_EQ(settings.Rec.MapWidth, 1000);

    // OK without a change still applies the limits of the projection in force.
    settings.Rec = World(OrthographicProjection, 1000, 500);
    // The empty function makes Run skip the actions and press OK at once, leaving the projection
    // the dialog opened with.
    ASSERT_TRUE(Run({}, &TMapProjectionForm::OKButton));
    EXPECT_EQ(checkedWhenOpen, 2);
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax - settings.Rec.Extract.LonMin, 180);
}

TEST_F(ProjectionDialog, HelpContextAndTexts)
{
    EXPECT_EQ(HelpContextOf(form.get()), 70);
    form->HelpButton->click();
    ASSERT_FALSE(AppServices().Help().Contexts.empty());
    EXPECT_EQ(AppServices().Help().Contexts.back(), 70);

    Language = 0;
    LocaleFolder = std::string(ORMELIND_SOURCE_DIR) + "/data/Locale/";
    // The table has to be loaded from the redirected folder before LocalizeForm, which takes its
    // texts from it.
    LoadLocaleTable();
    LocalizeForm(form.get());
    settings.Rec = World(PlateCarreeProjection, 400, 200);
    std::vector<std::string> items;
    Run(
        [&] {
            for (int i = 0; i < 6; ++i)
                items.push_back(form->ProjektionButtons->button(i)->text().toStdString());
        },
        &TMapProjectionForm::CancelButton);
    EXPECT_EQ(form->windowTitle().toStdString(), "Map projection");
    EXPECT_EQ(form->GroupBox1->title().toStdString(), "Preview");
    EXPECT_EQ(form->HelpButton->text().toStdString(), "&Help");
    // Must stop the test on a mismatch: if the queued actions did not run, the list is empty and
    // the indexing below would read past its end.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], Translate("stePlateCarreeWorldMap"));
    EXPECT_EQ(items[2], "Orthographic azimuthal projection (globe)");
    // Text keys start with "ste", so a caption that still does was not translated. Searching
    // backwards from position 0 tests the prefix only; "ste" further inside a caption is allowed.
    for (const auto& text : items)
        EXPECT_NE(text.rfind("ste", 0), 0u) << text;
}

} // namespace

#include <filesystem>

#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ProcessManager.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// The real preview drawing on the synthetic world the build writes.
class ProjectionPreview : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The grids and Winkel tables are read before the drawing module and the terrain
        // background start, and TearDown stops those two in the reverse order.
        const std::string folder = FixtureDataFolder();
        ASSERT_TRUE(std::filesystem::exists(folder + "Topo/TopoArr.bin")) << "the build writes " << folder;
        LoadTopoGrid(folder);
        LoadVegGrid(folder);
        LoadWinkelInverseTable(folder);
        LoadWinkelOutlineTable(folder);
        StartMapDrawModule();
        StartTerrainBackground();
        ResetMapSettings(CurrentMapSettings());
        InitMapSettings(settings);
        // The settings begin as a copy of the freshly reset current ones, so a map another test
        // left behind has no influence. Extract and size are then set to the whole world at half a
        // degree per pixel.
        AssignMapSettings(settings, CurrentMapSettings());
        settings.Rec.Extract = {-180, 180, -90, 90};
        settings.Rec.MapWidth = 720;
        settings.Rec.MapHeight = 360;
        settings.Rec.BackgroundTransparent = 1;   // a map type with a transparent background
    }
    void TearDown() override
    {
        form.reset();
        DoneMapSettings(settings);
        StopTerrainBackground();
        StopMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        CoreFixture::TearDown();
    }
    // The preview's alpha at a fraction of its map area.
    uint8_t AlphaAt(double fx, double fy)
    {
        TRG shown;
        form->PreviewImage.CopyBitmapTo(shown);
        // The image's margin is the total of both sides, hence the halving. A 200 pixel wide
        // picture with a margin of 20 has its map from 10 on, 180 wide; fx 0.5 reads column 10 +
        // int(0.5 * 179) = 99. Scaling by w - 1 keeps fx 1 on the last map pixel.
        const int32_t mx = form->PreviewImage.MarginX() / 2;
        const int32_t my = form->PreviewImage.MarginY() / 2;
        const int32_t w = shown.Width() - 2 * mx;
        const int32_t h = shown.Height() - 2 * my;
        return shown.GetAlpha(mx + int32_t(fx * (w - 1)), my + int32_t(fy * (h - 1)));
    }

    TMapSettingsHolder settings;
    // Constructed with the fixture, so before SetUp has loaded the data; drawing can only be
    // expected once Execute runs. DrawPreview is not replaced, which leaves the form's own drawing
    // in use.
    std::unique_ptr<TMapProjectionForm> form = std::make_unique<TMapProjectionForm>();
};

TEST_F(ProjectionPreview, ThePreviewShowsTheProjectionsOutlineTransparentOutside)
{
    struct Corner {
        uint8_t Projection;
        bool CornerOpaque;
    };
    // Collected as text while the dialog is open and reported after it closes, so one wrong
    // projection does not keep the others from being examined.
    std::vector<std::string> faults;
    // The drawing lets window messages run: act only once the dialog is open and idle.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A single zero timer as in the other fixture could fire in the middle of the opening
        // preview. Returning here simply waits for the next tick, 10 ms later.
        if (!form->isVisible() || ProcessManager->MapDrawing)
            return;
        // Stopped before the first click, because each click draws again and so lets messages run;
        // a tick in between would start this whole sequence a second time inside itself.
        poll.stop();
        for (const Corner c : {Corner{PlateCarreeProjection, true}, Corner{OrthographicProjection, false},
                               Corner{WinkelTripelProjection, false}}) {
            // The image is read straight after the click, so this relies on the preview being
            // finished when click() returns.
            form->ProjektionButtons->button(TMapProjectionForm::ProjectionToItem(c.Projection))->click();
            const std::string name = "projection " + std::to_string(c.Projection);
            if (form->PreviewImage.BitmapWidth() > 212 || form->PreviewImage.BitmapHeight() > 153)
                faults.push_back(name + ": the preview is larger than its view");
            if (AlphaAt(0.5, 0.5) != 255)
                faults.push_back(name + ": the centre is not opaque");
            // Samples one percent in from the top left corner. A plate carree fills its rectangle,
            // so it is opaque there; the globe and the Winkel Tripel have curved outlines that
            // leave the corner outside the map.
            if ((AlphaAt(0.01, 0.01) == 255) != c.CornerOpaque)
                faults.push_back(name + ": the corner is " + (c.CornerOpaque ? "transparent" : "opaque"));
        }
        form->CancelButton->click();
    });
    poll.start();
    form->Execute(settings);
    std::string all;
    for (const auto& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
    EXPECT_EQ(settings.Rec.Projection, PlateCarreeProjection);
    // The drawing works with the global settings as well, so these too must be free of the last
    // previewed projection once the dialog is closed.
    EXPECT_EQ(CurrentMapSettings().Rec.Projection, PlateCarreeProjection);
}

} // namespace
