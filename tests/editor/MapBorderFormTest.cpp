// The extract borders dialog: the coordinate a border shows on the centre line,
// the step through each projection, the clamps at the poles and the projection's
// range, the 1 % gap, the size that follows the extract within 20..10000, and the
// dialog's OK and Cancel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <functional>

#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "editor/MapBorderForm.h"
#include "editor/MapBorderMath.h"
#include "platform/widgets/SpinButton.h"
#include "tests/support/CoreFixture.h"

namespace {

TMapSettingsRec Extract(uint8_t projection, TGeoBoundsRec box)
{
    TMapSettingsRec s{};
    s.Projection = projection;
    s.Extract = box;
    s.PixelAspect = 1;
    return s;
}

TEST(MapBorderMath, ShownCoordinateRotationAndHemisphere)
{
    TMapSettingsRec s = Extract(PlateCarreeProjection, {-180, 180, -90, 90});
    EXPECT_DOUBLE_EQ(BorderShownCoordinate(s, TBorder::East, 180), 180);
    EXPECT_DOUBLE_EQ(BorderShownCoordinate(s, TBorder::North, -90), -90);
    s.RotationLon = 170;
    s.Extract = {-20, 20, -10, 10};
    EXPECT_DOUBLE_EQ(BorderShownCoordinate(s, TBorder::East, 20), -170);  // wrapped
    EXPECT_STREQ(BorderHemisphereKey(TBorder::East, -170, 20), "steWest");
    s.RotationLat = 85;
    EXPECT_DOUBLE_EQ(BorderShownCoordinate(s, TBorder::South, 10), 85);  // 95 folded over the pole
    struct Key {
        TBorder Border;
        double Shown, Value;
        const char* Expected;
    };
    for (const Key k : {Key{TBorder::West, -3, -3, "steWest"}, Key{TBorder::East, 3, 3, "steEast"},
                        Key{TBorder::East, 0, 20, "steWest"}, Key{TBorder::West, 0, 0, "steEast"},
                        Key{TBorder::West, 0, -20, "steEast"}, Key{TBorder::North, 0, 0, "steSouth"},
                        Key{TBorder::North, -0.5, -0.5, "steNorth"}, Key{TBorder::South, 12, 12, "steSouth"}})
        EXPECT_STREQ(BorderHemisphereKey(k.Border, k.Shown, k.Value), k.Expected) << k.Shown << " " << k.Value;
}

TEST(MapBorderMath, StepsMoveTheShownCoordinateInEveryProjection)
{
    // A step of one degree, one minute or one second of the shown coordinate, in each
    // projection, for a border inside the drawable area.
    struct Case {
        uint8_t Projection;
        TGeoBoundsRec Box;
    };
    const Case cases[] = {
        {PlateCarreeProjection, {-40, 30, -50, 20}}, {WinkelTripelProjection, {-60, 50, -50, 30}},
        {TimesProjection, {-60, 50, -50, 30}},       {EquidistantConicProjection, {-40, 30, -60, -20}},
        {AzimuthalEqualAreaProjection, {-30, 30, -30, 30}}, {OrthographicProjection, {-30, 30, -30, 30}},
    };
    for (const Case& c : cases) {
        const TMapSettingsRec s = Extract(c.Projection, c.Box);
        const TBorderValues v = BordersOfExtract(s);
        for (int32_t b = 0; b < 4; ++b) {
            const TBorder border = static_cast<TBorder>(b);
            for (const double step : {1.0, -1.0, 1.0 / 60, -1.0 / 3600}) {
                SCOPED_TRACE(testing::Message() << "projection " << int(c.Projection) << " border " << b
                                                << " step " << step);
                const double q = FindProjectedStep(s, border, v[border], step);
                ASSERT_NE(q, 0);
                const double moved = BorderCentreLineCoordinate(s, border, v[border] + q) -
                                     BorderCentreLineCoordinate(s, border, v[border]);
                // Up (a positive step) is north for a latitude border: a smaller value.
                const double wanted = IsLongitudeBorder(border) ? step : -step;
                EXPECT_NEAR(moved, wanted, std::fabs(step) * 1e-3);
            }
        }
    }
    // On a plate carree the step is the step itself.
    const TMapSettingsRec flat = Extract(PlateCarreeProjection, {-180, 180, -90, 90});
    EXPECT_NEAR(FindProjectedStep(flat, TBorder::East, 180, -1), -1, 1e-12);
    EXPECT_NEAR(FindProjectedStep(flat, TBorder::North, -90, 1.0 / 60), -1.0 / 60, 1e-12);
}

TEST(MapBorderMath, ClampsAtThePolesAndTheProjectionsRange)
{
    struct Case {
        uint8_t Projection;
        TBorder Border;
        double RotationLat, Value, Step, Expected;
    };
    const Case cases[] = {
        {PlateCarreeProjection, TBorder::North, 0, -89.5, -1, -90},        // at the north pole
        {PlateCarreeProjection, TBorder::North, 0, -90, -1, -90},          // and no further
        {PlateCarreeProjection, TBorder::South, 30, 59, 2, 60},            // 60 + 30 is the south pole
        {PlateCarreeProjection, TBorder::North, -30, -59, -2, -60},
        {PlateCarreeProjection, TBorder::East, 0, 179.5, 1, 180},
        {PlateCarreeProjection, TBorder::West, 0, -179.5, -1, -180},
        {TimesProjection, TBorder::East, 0, 134.5, 1, 135},
        {TimesProjection, TBorder::West, 0, -134.5, -1, -135},
        {AzimuthalEqualAreaProjection, TBorder::East, 0, 94.5, 1, 95},
        {OrthographicProjection, TBorder::West, 0, -94.5, -1, -95},
        {AzimuthalEqualAreaProjection, TBorder::South, 30, 89.5, 1, 90},   // projected: no pole rule, 90 at most
        {OrthographicProjection, TBorder::South, 30, 70, 10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Projection) << " " << int(c.Border) << " " << c.Value);
        TMapSettingsRec s = Extract(c.Projection, {-10, 10, -10, 10});
        s.RotationLat = c.RotationLat;
        EXPECT_DOUBLE_EQ(ApplyBorderStep(s, c.Border, c.Value, c.Step), c.Expected);
    }
}

TEST(MapBorderMath, EachBorderKeepsOnePercentFromItsOpposite)
{
    // Spans of the opened extract: 20 degrees of longitude, 40 of latitude. The
    // latitude borders keep 1 % of the longitude span (0.2), the longitude borders
    // 1 % of the latitude span (0.4).
    const TMapSettingsRec s = Extract(PlateCarreeProjection, {-10, 10, -20, 20});
    struct Case {
        TBorder Border;
        double Value, Expected;
    };
    for (const Case c : {Case{TBorder::West, 9.9, 9.6}, Case{TBorder::East, -9.9, -9.6},
                         Case{TBorder::North, 19.95, 19.8}, Case{TBorder::South, -19.95, -19.8},
                         Case{TBorder::West, 9.5, 9.5}, Case{TBorder::North, 19.7, 19.7}}) {
        SCOPED_TRACE(testing::Message() << int(c.Border) << " " << c.Value);
        TBorderValues v = BordersOfExtract(s);
        v[c.Border] = c.Value;
        const TBorderValues before = v;
        KeepBorderGaps(s, c.Border, v);
        EXPECT_NEAR(v[c.Border], c.Expected, 1e-12);
        for (int32_t other = 0; other < 4; ++other)
            if (other != int32_t(c.Border))
                EXPECT_EQ(v.Value[other], before.Value[other]);  // only the stepped border moves
    }
}

TEST(MapBorderMath, SizeFollowsTheBordersWithinItsLimits)
{
    TBorderValues world;
    world[TBorder::West] = -180;
    world[TBorder::East] = 179;
    world[TBorder::North] = -90;
    world[TBorder::South] = 90;
    // 600 x 300 for the whole world: 1 2/3 pixels a degree; one degree less is 598.
    const double scale = BorderScale({600, 300}, BordersOfExtract(Extract(0, {-180, 180, -90, 90})));
    EXPECT_NEAR(scale, 600.0 / 360, 1e-12);
    TBorderSize size = SizeFromBorders(world, scale, 1.0);
    EXPECT_EQ(size.Width, 598);
    EXPECT_EQ(size.Height, 300);
    // Non-square pixels: the height grows and the width shrinks by the root of the ratio.
    size = SizeFromBorders(world, scale, 4.0);
    EXPECT_EQ(size.Width, 299);
    EXPECT_EQ(size.Height, 600);
    // Past 10000 the width is held and the height follows the extract's aspect.
    bool held = false;
    size = SizeFromBorders(world, 40, 1.0, &held);
    EXPECT_TRUE(held);
    EXPECT_EQ(size.Width, 10000);
    EXPECT_EQ(size.Height, 5014);  // 10000 x 180 / 359
    // Below 20 the small side is raised and the other follows.
    size = SizeFromBorders(world, 0.05, 1.0, &held);
    EXPECT_TRUE(held);
    EXPECT_EQ(size.Height, 20);
    EXPECT_EQ(size.Width, 40);
    size = SizeFromBorders(world, scale, 1.0, &held);
    EXPECT_FALSE(held);

    // The size edits: raising to the minimum and lowering to the maximum, the other side following.
    size = SizeEditChanged(true, 10, 0.5, true, false);
    EXPECT_EQ(size.Width, 40);
    EXPECT_EQ(size.Height, 20);
    size = SizeEditChanged(false, 9000, 0.5, false, true);
    EXPECT_EQ(size.Width, 10000);
    EXPECT_EQ(size.Height, 5000);
    size = SizeEditChanged(true, 12000, 2.0, false, true);
    EXPECT_EQ(size.Width, 5000);
    EXPECT_EQ(size.Height, 10000);
}

class MapBorderDialog : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        InitMapSettings(settings);
        settings.Rec.MapWidth = 600;
        settings.Rec.MapHeight = 300;
        settings.Rec.FitToExtract = 1;
        form = std::make_unique<TMapBorderForm>();
    }
    void TearDown() override
    {
        form.reset();
        DoneMapSettings(settings);
        CoreFixture::TearDown();
    }
    bool Run(const std::function<void()>& actions, QPushButton* TMapBorderForm::*button)
    {
        QTimer::singleShot(0, form.get(), [&, actions, button] {
            if (actions)
                actions();
            ((*form).*button)->click();
        });
        return form->Execute(settings);
    }
    TGradEdit& Edit(TBorder b) { return form->BorderEdits[static_cast<size_t>(b)]; }
    QString Shown(TBorder b)
    {
        const TGradEdit& e = Edit(b);
        return e.Parts[0].ValueLabel->text() + " " + e.Parts[1].ValueLabel->text() + " " +
               e.Parts[2].ValueLabel->text() + " " + e.HemisphereLabel->text();
    }
    TMapSettingsHolder settings;
    std::unique_ptr<TMapBorderForm> form;
};

TEST_F(MapBorderDialog, OneDegreeOffTheEastBorderShrinksTheFittedWidth)
{
    QString before, after, width, height;
    ASSERT_TRUE(Run(
        [&] {
            before = Shown(TBorder::East);
            Edit(TBorder::East).Parts[0].UpDown->DownButton->click();  // the left arrow
            after = Shown(TBorder::East);
            width = form->BreiteEdit->text();
            height = form->HoeheEdit->text();
        },
        &TMapBorderForm::OKButton));
    EXPECT_EQ(before, QString::fromStdString("180\u00b0 0' 0'' " + Translate("steEast")));
    EXPECT_EQ(after, QString::fromStdString("179\u00b0 0' 0'' " + Translate("steEast")));
    // 600 x 300 for 360 degrees: one degree less is 598.3 pixels.
    EXPECT_EQ(width, "598");
    EXPECT_EQ(height, "300");
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax, 179);
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMin, -180);
    EXPECT_EQ(settings.Rec.MapWidth, 598);
    EXPECT_EQ(settings.Rec.MapHeight, 300);
}

TEST_F(MapBorderDialog, TheNorthBorderStopsAtThePoleAndMinutesAndSecondsStep)
{
    settings.Rec.Extract = {-20, 20, -89, 10};
    QString atPole, stepped;
    ASSERT_TRUE(Run(
        [&] {
            TGradEdit& north = Edit(TBorder::North);
            for (int i = 0; i < 3; ++i)
                north.Parts[0].UpDown->UpButton->click();
            atPole = Shown(TBorder::North);
            north.Parts[1].UpDown->DownButton->click();  // one minute south
            north.Parts[2].UpDown->DownButton->click();  // one second south
            stepped = Shown(TBorder::North);
        },
        &TMapBorderForm::OKButton));
    EXPECT_EQ(atPole, QString::fromStdString("90\u00b0 0' 0'' " + Translate("steNorth")));
    EXPECT_EQ(stepped, QString::fromStdString("89\u00b0 58' 59'' " + Translate("steNorth")));
    EXPECT_NEAR(settings.Rec.Extract.LatMin, -90 + 1.0 / 60 + 1.0 / 3600, 1e-12);
}

TEST_F(MapBorderDialog, TheWestBorderStopsBeforeTheEastOne)
{
    settings.Rec.Extract = {8, 10, -20, 20};  // 40 degrees of latitude: a gap of 0.4
    ASSERT_TRUE(Run(
        [&] {
            for (int i = 0; i < 5; ++i)
                Edit(TBorder::West).Parts[0].UpDown->UpButton->click();
        },
        &TMapBorderForm::OKButton));
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMin, 9.6);
}

TEST_F(MapBorderDialog, AFixedSizeStaysAndAFittedOneIsHeldAtItsLimit)
{
    settings.Rec.FitToExtract = 0;
    settings.Rec.FixedSize = 1;
    settings.Rec.MapWidth = 560;
    settings.Rec.MarginX = 40;  // the size edits show the whole picture
    ASSERT_TRUE(Run([&] { Edit(TBorder::East).Parts[0].UpDown->DownButton->click(); }, &TMapBorderForm::OKButton));
    EXPECT_EQ(settings.Rec.MapWidth, 600);
    EXPECT_EQ(settings.Rec.MapHeight, 300);
    EXPECT_EQ(settings.Rec.MarginX, 40);  // the margins come back as they went in
    settings.Rec.MarginX = 0;
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax, 179);

    settings.Rec.FitToExtract = 1;
    settings.Rec.FixedSize = 0;
    settings.Rec.Extract = {-10, 10, -5, 5};
    settings.Rec.MapWidth = 9990;
    settings.Rec.MapHeight = 4995;
    ASSERT_TRUE(Run([&] { Edit(TBorder::East).Parts[0].UpDown->UpButton->click(); }, &TMapBorderForm::OKButton));
    EXPECT_DOUBLE_EQ(settings.Rec.Extract.LonMax, 11);
    EXPECT_EQ(settings.Rec.MapWidth, 10000);
    EXPECT_EQ(settings.Rec.MapHeight, 4762);  // 10000 x 10 / 21
}

TEST_F(MapBorderDialog, CancelLeavesTheRecord)
{
    settings.Rec.Extract = {-30, 40, -50, 10};
    settings.Rec.Projection = WinkelTripelProjection;
    const TMapSettingsRec before = settings.Rec;
    EXPECT_FALSE(Run(
        [&] {
            Edit(TBorder::West).Parts[0].UpDown->UpButton->click();
            Edit(TBorder::South).Parts[1].UpDown->UpButton->click();
        },
        &TMapBorderForm::CancelButton));
    EXPECT_EQ(std::memcmp(&settings.Rec, &before, sizeof before), 0);
    EXPECT_FALSE(form->BordersCreated());
}

} // namespace
