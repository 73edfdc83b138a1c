/*
 * Checks how the pixel size of a map is derived from a view, a pixel aspect and a geographic
 * extract. Small builders supply a settings record and a view, and the tests compare sizes,
 * margins and widened extracts with worked numbers. A view loses 4 pixels in each direction before
 * the map is fitted, so 104 x 54 leaves 100 x 50. The start-size test changes the shared settings,
 * the hosted flag and the view callback and has to put them back; the others work on local
 * records.
 */
#include "core/settings/MapSize.h"

#include <gtest/gtest.h>

#include "core/settings/HostedInStudio.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

TMapSettingsRec Settings(TGeoBoundsRec extract, int32_t w = 100, int32_t h = 100, double aspect = 1)
{
    TMapSettingsRec s{};
    s.Extract = extract;
    s.MapWidth = w;
    s.MapHeight = h;
    s.PixelAspect = aspect;
    return s;
}

TMapViewGeometry View(int32_t w, int32_t h) { return TMapViewGeometry{w, h, w, h}; }

// Spans 360 by 180 degrees, so at aspect 1 the map is twice as wide as high.
const TGeoBoundsRec World{-180, 180, -90, 90};

} // namespace

TEST(MapSize, FittedToTheAvailableAreaOfTheView)
{
    struct Case { TMapViewGeometry view; TGeoBoundsRec extract; double aspect; int32_t w, h; };
    // The tighter direction decides: World in 200 x 400 is limited by the width and gives 200 x
    // 100, while 20 x 40 degrees in 400 x 100 is limited by the height and gives 50 x 100. Aspect
    // 2 doubles the height, from 100 to 200.
    const Case cases[] = {
        {View(104, 54), World, 1, 100, 50},
        {View(204, 404), World, 1, 200, 100},
        {View(204, 404), World, 2, 200, 200},
        {View(404, 104), {-10, 10, -20, 20}, 1, 50, 100},
        {View(105, 404), World, 1, 101, 50},  // 50.5 rounds to even
        {View(6, 5), World, 1, 4, 4},         // never below 4 x 4
        {View(3, 3), World, 1, 4, 4},
    };
    for (const Case& c : cases) {
        // The stored 1 x 1 matches no expected size, so a result taken from it instead of from the
        // view would fail.
        const TMapSettingsRec s = Settings(c.extract, 1, 1, c.aspect);
        EXPECT_EQ(FittedMapWidth(c.view, s), c.w) << c.view.ControlWidth << "x" << c.view.ControlHeight;
        EXPECT_EQ(FittedMapHeight(c.view, s), c.h) << c.view.ControlWidth << "x" << c.view.ControlHeight;
    }
    EXPECT_EQ(AvailableMapWidth(View(104, 54)), 100);
    EXPECT_EQ(AvailableMapHeight(View(104, 54)), 50);
    int32_t small = 3;
    EnsureMinMapSize(small);
    EXPECT_EQ(small, 4);
}

TEST(MapSize, AFixedPictureSizeTurnsWhatTheWorldCannotFillIntoMargins)
{
    struct Case {
        const char* what;
        TGeoBoundsRec extract;
        uint8_t projection;
        int32_t w, h;
        int32_t mapW, mapH, marginX, marginY;
        TGeoBoundsRec widened;
    };
    // The extract grows to the picture's proportion first, and only what its limits forbid becomes
    // margin. A region of 100 x 50 degrees in 300 x 100 needs 150 degrees of width, hence -75 to
    // 75. The 90 x 90 region in 400 x 100 would need 360 degrees but stops at 180, so the map is
    // 200 wide and the other 200 are margin. A margin is the whole remainder, not one side's
    // share.
    const Case cases[] = {
        {"square picture of the world", World, 0, 1000, 1000, 1000, 500, 0, 500, World},
        {"wide picture of the world", World, 0, 1000, 250, 500, 250, 500, 0, World},
        {"a region widened, no margin", {-50, 50, -25, 25}, 0, 300, 100, 300, 100, 0, 0, {-75, 75, -25, 25}},
        {"a region heightened, no margin", {-50, 50, -25, 25}, 0, 100, 100, 100, 100, 0, 0, {-50, 50, -50, 50}},
        {"the globe is only 180 wide", {-45, 45, -45, 45}, 5, 400, 100, 200, 100, 200, 0, {-90, 90, -45, 45}},
    };
    for (const Case& c : cases) {
        TMapSettingsRec s = Settings(c.extract, c.w, c.h);
        s.Projection = c.projection;
        s.FixedSize = 1;
        // Stale values, so that an expected 0 proves the call overwrote them.
        s.MarginX = 77;
        s.MarginY = 77;
        UpdateMapMargins(View(500, 500), s);
        EXPECT_EQ(s.MapWidth, c.mapW) << c.what;
        EXPECT_EQ(s.MapHeight, c.mapH) << c.what;
        EXPECT_EQ(s.MarginX, c.marginX) << c.what;
        EXPECT_EQ(s.MarginY, c.marginY) << c.what;
        EXPECT_DOUBLE_EQ(s.Extract.LonMin, c.widened.LonMin) << c.what;
        EXPECT_DOUBLE_EQ(s.Extract.LonMax, c.widened.LonMax) << c.what;
        EXPECT_DOUBLE_EQ(s.Extract.LatMin, c.widened.LatMin) << c.what;
        EXPECT_DOUBLE_EQ(s.Extract.LatMax, c.widened.LatMax) << c.what;
    }
    // Without a fixed size there are no margins.
    TMapSettingsRec s = Settings(World, 1000, 1000);
    s.MarginX = 5;
    s.MarginY = 6;
    UpdateMapMargins(View(500, 500), s);
    EXPECT_EQ(s.MarginX, 0);
    EXPECT_EQ(s.MarginY, 0);
    EXPECT_EQ(s.MapHeight, 1000);
}

TEST(MapSize, FitMapSizeScalesAStoredSizeIntoTheView)
{
    TMapSettingsRec s = Settings(World, 1000, 500);
    FitMapSize(View(404, 404), s);
    EXPECT_EQ(s.MapWidth, 400);
    EXPECT_EQ(s.MapHeight, 200);
    EXPECT_EQ(s.MarginX + s.MarginY, 0);
    // A stored square picture of the world: the world takes half of it, the rest is margin.
    s = Settings(World, 300, 300);
    // The stored 300 x 300 shrinks to 100 x 100, limited by the available height; the margin of 50
    // then completes the 50 of the map.
    FitMapSize(View(204, 104), s);
    EXPECT_EQ(s.MapWidth, 100);
    EXPECT_EQ(s.MapHeight, 50);
    EXPECT_EQ(s.MarginY, 50);
    // Following the extract, the map is the fitted size.
    s = Settings(World, 1000, 1000);
    s.FitToExtract = 1;
    s.MarginY = 12;
    FitMapSize(View(104, 104), s);
    EXPECT_EQ(s.MapWidth, 100);
    EXPECT_EQ(s.MapHeight, 50);
    EXPECT_EQ(s.MarginY, 0);
}

TEST(MapSize, RefitWhenTheMapNoLongerFitsTheView)
{
    TMapSettingsRec s = Settings(World, 100, 50);
    s.FitToExtract = 1;
    EXPECT_FALSE(MapNeedsRefit(View(104, 54), s));
    EXPECT_TRUE(MapNeedsRefit(View(204, 104), s));  // smaller in both directions
    EXPECT_FALSE(MapNeedsRefit(View(204, 54), s));  // snug in one direction
    EXPECT_TRUE(MapNeedsRefit(View(90, 54), s));    // larger in one
    s.MarginX = 20;
    EXPECT_TRUE(MapNeedsRefit(View(104, 54), s));   // the margin counts
    s.FitToExtract = 0;
    EXPECT_FALSE(MapNeedsRefit(View(1000, 1000), s));
}

TEST(MapSize, StartSizeInTheStudioAndInTheEditor)
{
    // The settings are reached by reference, so the resets below show up in s, while saved is a
    // copy for restoring them at the end.
    const bool hosted = HostedInStudio;
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    const TMapSettingsRec saved = s;
    s.Extract = World;
    s.PixelAspect = 1;

    HostedInStudio = true;
    ResetMapSizeToView();
    EXPECT_EQ(s.MapWidth, 600);
    EXPECT_EQ(s.MapHeight, 300);

    HostedInStudio = false;
    // Spoils the width left by the hosted reset, so that 600 can only come from the next call.
    s.MapWidth = 1;
    ResetMapSizeToView(); // no map view yet
    EXPECT_EQ(s.MapWidth, 600);
    SetMainMapViewGeometry([] { return View(204, 204); });
    ResetMapSizeToView();
    EXPECT_EQ(s.MapWidth, 200);
    EXPECT_EQ(s.MapHeight, 100);
    EXPECT_EQ(CurrentFittedMapWidth(View(104, 54)), 100);
    EXPECT_EQ(CurrentFittedMapHeight(View(104, 54)), 50);

    // Removes the callback, so that later tests do not inherit the 204 x 204 view.
    SetMainMapViewGeometry(nullptr);
    HostedInStudio = hosted;
    s = saved;
}

TEST(MapSize, AnExtractWithoutSizeIsARangeErrorNotAGarbageSize)
{
    // No proportion can be taken of an extract without extent: the size computations
    // refuse it instead of turning a NaN into a pixel count.
    TMapSettingsRec s = Settings({10, 10, 5, 5}, 300, 200);
    EXPECT_THROW(FittedMapWidth(View(104, 54), s), RangeError);
    EXPECT_THROW(FittedMapHeight(View(104, 54), s), RangeError);
    s = Settings({-10, 10, 5, 5}, 300, 200);
    s.FixedSize = 1;
    EXPECT_THROW(UpdateMapMargins(View(104, 54), s), RangeError);
    // A line of an extract still fits: it is only kept at the smallest size.
    s = Settings({-10, 10, 5, 5});
    // The extract is 20 degrees wide and 0 high: the width fills the available 100, and the height
    // of 0 is raised to the minimum of 4.
    EXPECT_EQ(FittedMapWidth(View(104, 54), s), 100);
    EXPECT_EQ(FittedMapHeight(View(104, 54), s), 4);
}
