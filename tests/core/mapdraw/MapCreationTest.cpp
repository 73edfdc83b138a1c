/*
 * Runs whole map drawings through CreateMap and DrawMapPreview and checks what they leave behind
 * when they finish, are cancelled or throw. A test changes the current settings, or sets
 * painter.ActAt and painter.Action to step in at a chosen point, then draws and reads the step
 * log, the layer slots, the view, the thumbnail and the document's objects. Reuse is read from the
 * log: a redrawn layer adds an entry, a reused one does not. Colours are numbers with red in the
 * lowest byte, so land of (200, 0, 0) reads 0x0000C8.
 */
#include "MapRunFixture.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/settings/Folders.h"
#include "core/settings/MapSize.h"

namespace {
// A run for flattening whose progress goes to the host, without a window.
constexpr TMapRun kFlattenRun{.ShowProgress = false, .AllowCancel = false, .PrepareForFlatten = true,
                              .ProgressToHost = true};
} // namespace

TEST_F(MapRunTest, PhasesRunInOrderWithTheirProgressReports)
{
    ASSERT_TRUE(DrawMainMap());
    const std::vector<std::string> expected = {
        "terrain begin run", "terrain redraw", "terrain coverage", "vector layers", "water redraw",
        "border redraw",     "objects attach"};
    EXPECT_EQ(log.Steps, expected);

    EXPECT_EQ(progress->PercentHistory,
              (std::vector<std::string>{"Progress: 0.0%", "Progress: 50.0%", "Progress: 90.0%",
                                        "Progress: 100.0%"}));
    EXPECT_EQ(progress->SegmentHistory,
              (std::vector<std::string>{"ste(Segment)", "(Terrain)", "(Borders)", ""}));
    EXPECT_EQ(progress->ShowCount, 1);
    EXPECT_FALSE(progress->Visible);
    // The last segment shown is empty, but the progress state still has the text of the last
    // drawer's report: closing changes what is displayed, not DrawProgress.
    EXPECT_EQ(DrawProgress().Text, "(Borders)");

    EXPECT_EQ(view.BitmapWidth(), 30);
    EXPECT_EQ(view.BitmapHeight(), 20);
    EXPECT_EQ(ShownPixel(), 0x008000);
    EXPECT_EQ(MapObjects->Count(), 1);  // the generated town, handed to the document
    EXPECT_EQ(MapThumbnail().GetPixelColor(599, 399), 0x008000);
    const TGeoBoundsRec& bounds = DrawnBounds();
    EXPECT_EQ(bounds.LonMin, -10);
    EXPECT_EQ(bounds.LonMax, 10);
    EXPECT_EQ(bounds.LatMin, -5);
    EXPECT_EQ(bounds.LatMax, 5);

    EXPECT_EQ(ProcessManager->MapWasDrawn, 1);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    EXPECT_EQ(ProcessManager->Cancelled, 0);
    EXPECT_EQ(BusyCursorEnabled, 1);
    // The main slot takes over from the backup slot once a main drawing has succeeded; before that
    // GetMainLayerSlot gives BackupSlot.
    EXPECT_EQ(GetMainLayerSlot(), MainSlot);
    EXPECT_TRUE(messages->Shown.empty());
}

TEST_F(MapRunTest, ProgressGoesToTheHostWithoutAWindowForTheStudio)
{
    std::vector<std::pair<std::string, double>> host;
    KartenZeichnenInfoFenster->SetProgressListener(
        [&](const std::string& t, double p) { host.emplace_back(t, p); });
    ASSERT_TRUE(CreateMap(view, kFlattenRun));
    // The run itself adds the reports with an empty text: the opening 0, the closing 100 and a
    // final 0 after it.
    const std::vector<std::pair<std::string, double>> expected = {
        {"", 0}, {"(Terrain)", 50}, {"(Borders)", 90}, {"", 100}, {"", 0}};
    EXPECT_EQ(host, expected);
    EXPECT_EQ(progress->ShowCount, 0);
    EXPECT_TRUE(objects.PrepareForFlatten);
}

TEST_F(MapRunTest, ProgressSubRangeMapsReportsUntilCleared)
{
    std::vector<double> host;
    KartenZeichnenInfoFenster->SetProgressListener([&](const std::string&, double p) { host.push_back(p); });
    KartenZeichnenInfoFenster->Oeffnen(false, true);
    // A percentage p becomes 75 + p x 25 / 100, so 40 arrives as 85. The -1 is passed on as it is,
    // not scaled to 74.75, and after the clear 40 arrives as 40. The leading 0 in the list comes
    // from Oeffnen, before the range was set.
    SetProgressSubRange(75, 100);
    ReportDrawProgress("(Terrain)", 40);
    ReportDrawProgress("(Terrain)", -1);
    ClearProgressSubRange();
    ReportDrawProgress("(Terrain)", 40);
    EXPECT_EQ(host, (std::vector<double>{0, 85, -1, 40}));
}

TEST_F(MapRunTest, ReportsThatChangeLittleAreKeptButNotAllShown)
{
    std::vector<std::pair<std::string, double>> host;
    KartenZeichnenInfoFenster->SetProgressListener(
        [&](const std::string& t, double p) { host.emplace_back(t, p); });
    // A report a town: 301 reports from 0 to 30 % in tenths, within one run.
    painter.ActAt = TAt::WaterBegun;
    // The first run finds no valid water layer, so the driver begins one and this action is
    // executed inside the run, after the terrain's report of 50.
    painter.Action = [&] {
        host.clear();
        for (int32_t k = 0; k <= 300; ++k) {
            ReportDrawProgress("(Towns)", k / 10.0);
            EXPECT_EQ(DrawProgress().Percent, k / 10.0);  // the state has every one
        }
        // Shown: the new text at once, then a whole point at a time (and what a
        // quiet while lets through), never two within a point in a row.
        ASSERT_GE(host.size(), 2u);
        // One report for the new text and one for each whole point make about 31 from 0 to 30 %;
        // the rest of the 60 leaves room for those let through by elapsed time on a slow machine.
        // The last one shown may lag behind the state by up to a point, hence 29 below and not 30.
        EXPECT_LE(host.size(), 60u);
        EXPECT_EQ(host.front(), (std::pair<std::string, double>{"(Towns)", 0}));
        EXPECT_GE(host.back().second, 29);
        // A new text is shown at once, and so is a small change after a while.
        host.clear();
        ReportDrawProgress("(Lakes)", 30.05);
        // Dropped: the text is the same, the step is 0.05 and there was no pause. 30.15 is as
        // small a step but follows the sleep, and -1 gets through straight after it.
        ReportDrawProgress("(Lakes)", 30.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ReportDrawProgress("(Lakes)", 30.15);
        ReportDrawProgress("(Lakes)", -1);
        EXPECT_EQ(host, (std::vector<std::pair<std::string, double>>{
                            {"(Lakes)", 30.05}, {"(Lakes)", 30.15}, {"(Lakes)", -1}}));
    };
    ASSERT_TRUE(CreateMap(view, kFlattenRun));
    KartenZeichnenInfoFenster->SetProgressListener(nullptr);
}

TEST_F(MapRunTest, ASecondRunDuringARunIsRefused)
{
    // Starts as true, so the check below passes only if the inner call really ran and returned
    // false.
    bool inner = true;
    painter.ActAt = TAt::TerrainBegun;
    painter.Action = [&] { inner = DrawMainMap(); };
    EXPECT_TRUE(DrawMainMap());
    EXPECT_FALSE(inner);
    EXPECT_EQ(log.Count("terrain redraw"), 1);
    EXPECT_EQ(log.Count("objects attach"), 1);
    EXPECT_EQ(BusyCursorEnabled, 1);
}

TEST_F(MapRunTest, UnchangedLayersAreReusedAndOnlyChangedOnesRedrawn)
{
    ASSERT_TRUE(DrawMainMap());
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(log.Count("terrain redraw"), 1);
    EXPECT_EQ(log.Count("water redraw"), 1);
    EXPECT_EQ(ShownPixel(), 0x008000);  // the cached terrain

    // The rivers' colour matters to the water layer alone, so one more water redraw is expected
    // while the terrain and border counts stay at 1.
    CurrentMapSettings().Rec.RiversColor = MakeRGBRec(10, 20, 30);
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(log.Count("terrain redraw"), 1);
    EXPECT_EQ(log.Count("water redraw"), 2);
    EXPECT_EQ(log.Count("border redraw"), 1);
}

TEST_F(MapRunTest, CancelDuringTheTerrainPutsEveryTouchedLayerBack)
{
    ASSERT_TRUE(DrawMainMap());
    TTopoLayer& topo = TopoLayer();
    const TGeoBoundsRec boundsBefore = topo.BoundsOf(MainSlot);

    // The new colour makes the cached terrain unusable, so the painter is called. By TerrainBegun
    // it has begun the raster and the mask of the layer and committed nothing.
    SetLandColor(200, 0, 0);
    painter.ActAt = TAt::TerrainBegun;
    painter.Action = [&] { progress->PressCancel(); };
    EXPECT_FALSE(DrawMainMap());
    // The action stays armed between runs; left on, it would cancel the next terrain redraw as
    // well.
    painter.ActAt = TAt::Nothing;

    EXPECT_EQ(ShownPixel(), 0x008000);  // the view keeps the previous map
    EXPECT_EQ(log.Count("objects attach"), 1);
    EXPECT_EQ(log.Count("terrain backup coverage"), 1);
    EXPECT_TRUE(topo.ValidOf(MainSlot));
    EXPECT_EQ(topo.RasterOf(MainSlot).GetPixelColor(0, 0), 0x008000);
    // Green 128 belongs to the earlier (0, 128, 0); the cancelled (200, 0, 0) would give 0.
    // Raster, settings, bounds and mask must come back together, or a later run could reuse a
    // raster that does not fit its settings.
    EXPECT_EQ(topo.SettingsOf(MainSlot).Rec.LandColor.G, 128);
    EXPECT_EQ(topo.BoundsOf(MainSlot).LonMin, boundsBefore.LonMin);
    EXPECT_EQ(topo.MaskOf(MainSlot).Width(), 30);
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), 0x008000);
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    // The cancelled run's settings are not copied over the current ones.
    EXPECT_EQ(CurrentMapSettings().Rec.LandColor.R, 200);

    SetLandColor(0, 128, 0);  // the previous settings reuse the restored layers
    ASSERT_TRUE(DrawMainMap());
    // The cancelled attempt counts too, as the painter logs before it draws: 1 for the first map,
    // 2 for the cancelled one, still 2 after the reuse.
    EXPECT_EQ(log.Count("terrain redraw"), 2);
    SetLandColor(200, 0, 0);  // the cancelled run's settings draw anew
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(log.Count("terrain redraw"), 3);
    EXPECT_EQ(ShownPixel(), 0x0000C8);
}

TEST_F(MapRunTest, CancelAfterTheWatersLeavesTheUntouchedBorderLayerAlone)
{
    ASSERT_TRUE(DrawMainMap());
    CurrentMapSettings().Rec.RiversColor = MakeRGBRec(10, 20, 30);
    CurrentMapSettings().Rec.StateBorderColor = MakeRGBRec(1, 2, 3);
    // At WaterDone the new water layer is already committed, so this cancel has to undo a finished
    // layer. The driver then returns before the borders, so their changed colour is not acted on.
    painter.ActAt = TAt::WaterDone;
    painter.Action = [&] { progress->PressCancel(); };
    EXPECT_FALSE(DrawMainMap());

    EXPECT_EQ(log.Count("water redraw"), 2);
    EXPECT_EQ(log.Count("border redraw"), 1);
    EXPECT_TRUE(WaterLayer().ValidOf(MainSlot));
    // Valid, but with the old river colour: the slot holds the previous drawing again, not the one
    // committed during the cancelled run.
    EXPECT_FALSE(SameRGBRec(WaterLayer().SettingsOf(MainSlot).Rec.RiversColor, MakeRGBRec(10, 20, 30)));
    EXPECT_EQ(BorderLayer().Changed, 0);
    EXPECT_TRUE(BorderLayer().ValidOf(MainSlot));
}

TEST_F(MapRunTest, AnErrorIsShownAndLeavesNoHalfDrawnLayerValid)
{
    ASSERT_TRUE(DrawMainMap());
    SetLandColor(200, 0, 0);
    painter.ActAt = TAt::TerrainBegun;
    painter.Action = [] { throw RangeError("range check error: round"); };
    EXPECT_FALSE(DrawMainMap());
    painter.ActAt = TAt::Nothing;

    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(messages->Shown[0].Text, "Error while creating the map.");
    // Unlike a cancel, an error does not bring the old layer back. The slot is marked invalid, so
    // the next run redraws it instead of reusing a partial raster.
    EXPECT_FALSE(TopoLayer().ValidOf(MainSlot));
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    EXPECT_FALSE(progress->Visible);
    EXPECT_EQ(BusyCursorEnabled, 1);

    // Even with the settings of the last good drawing the terrain is drawn anew.
    SetLandColor(0, 128, 0);
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(log.Count("terrain redraw"), 3);
    EXPECT_EQ(ShownPixel(), 0x008000);
}

TEST_F(MapRunTest, AnErrorKeepsTheLayersThatWereFinished)
{
    ASSERT_TRUE(DrawMainMap());
    CurrentMapSettings().Rec.RiversColor = MakeRGBRec(10, 20, 30);
    CurrentMapSettings().Rec.StateBorderColor = MakeRGBRec(1, 2, 3);
    painter.ActAt = TAt::BorderBegun;
    painter.Action = [] { throw std::bad_alloc(); };
    EXPECT_FALSE(DrawMainMap());

    // The terrain's settings did not change, so it was reused and not touched; the border layer
    // had been begun but not committed when the exception came.
    EXPECT_TRUE(TopoLayer().ValidOf(MainSlot));
    EXPECT_TRUE(WaterLayer().IsValid());   // committed before the failure
    EXPECT_FALSE(BorderLayer().ValidOf(MainSlot));
    EXPECT_EQ(messages->Shown.size(), 1u);
}

TEST_F(MapRunTest, APreviewUsesItsOwnSlotsAndLeavesTheDocumentAlone)
{
    EXPECT_EQ(GetMainLayerSlot(), BackupSlot);
    ASSERT_TRUE(CreateMap(view, TMapRun::PreviewRun()));
    EXPECT_EQ(ProcessManager->MapWasDrawn, 0);
    EXPECT_EQ(GetMainLayerSlot(), BackupSlot);  // before the first main drawing
    EXPECT_EQ(CurrentLayerSlot(), PreviewSlot);
    EXPECT_EQ(log.Count("objects attach"), 0);
    EXPECT_EQ(MapObjects->Count(), 0);

    ASSERT_TRUE(DrawMainMap());
    SetLandColor(200, 0, 0);
    ASSERT_TRUE(CreateMap(view, TMapRun::PreviewRun()));
    EXPECT_EQ(ShownPixel(), 0x0000C8);
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), 0x008000);
    EXPECT_EQ(MapObjects->Count(), 1);

    SetLandColor(0, 128, 0);  // the main map's cached layers are still valid
    // Taken here and not written as a number, because the previews redraw terrain in their own
    // slot and add to the same count.
    const int redraws = log.Count("terrain redraw");
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(log.Count("terrain redraw"), redraws);
}

TEST_F(MapRunTest, WithoutDrawersTheRunStillCompletes)
{
    SetTerrainPainter(nullptr);
    SetVectorLayerDriver(nullptr);
    EXPECT_TRUE(DrawMainMap());
    EXPECT_EQ(view.BitmapWidth(), 30);
    EXPECT_EQ(view.BitmapHeight(), 20);
}

TEST_F(MapRunTest, TheViewShowsTheMapInsideItsMargins)
{
    TMapSettingsRec& rec = CurrentMapSettings().Rec;
    // The margins are totals for both sides: 30 + 10 = 40 wide and 20 + 4 = 24 high, with half of
    // each before the map. The map covers x 5 to 34 and y 2 to 21, so (34, 21) is its last pixel
    // and (35, 21) is margin again.
    rec.MarginX = 10;
    rec.MarginY = 4;
    rec.BackgroundColor = MakeRGBRec(0, 0, 255);
    rec.BackgroundTransparent = 0;
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(view.BitmapWidth(), 40);
    EXPECT_EQ(view.BitmapHeight(), 24);
    EXPECT_EQ(view.Bitmap().GetPixelColor(0, 0), 0xFF0000);    // the margin
    EXPECT_EQ(view.Bitmap().GetPixelColor(5, 2), 0x008000);    // the map at (5, 2)
    EXPECT_EQ(view.Bitmap().GetPixelColor(34, 21), 0x008000);
    EXPECT_EQ(view.Bitmap().GetPixelColor(35, 21), 0xFF0000);
}

TEST_F(MapRunTest, TheExtractIsNormalisedBeforeTheSnapshotAndStaysAfterCancel)
{
    // The normaliser changes the current settings, while the painter reads the snapshot through
    // DrawingSettings. Finding 20 in the snapshot shows that the adjustment came before the copy;
    // a cancel puts layers back, not this adjustment.
    SetExtractNormaliser([](TMapSettingsHolder& s) { s.Rec.RotationLon = 20; });
    painter.ActAt = TAt::TerrainBegun;
    painter.Action = [&] {
        EXPECT_EQ(DrawingSettings().Rec.RotationLon, 20);
        progress->PressCancel();
    };
    EXPECT_FALSE(DrawMainMap());
    EXPECT_EQ(CurrentMapSettings().Rec.RotationLon, 20);
}

TEST(MapThumbnail, ShowsTheLeftPartOfAWideMapAndTheTopOfATallOne)
{
    StartMapDrawModule();
    TRG wide;
    wide.Allocate(120, 40, rgkRGB);
    // The red ends at column 60 because 40 rows at 3:2 take 60 columns; blue at (599, 399) would
    // mean that too wide a part was shown.
    wide.FillRectColor(0, 0, 60, 40, clRed);
    wide.FillRectColor(60, 0, 120, 40, 0xFF0000);
    UpdateMapThumbnail(wide);
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), clRed);
    EXPECT_EQ(MapThumbnail().GetPixelColor(599, 399), clRed);

    TRG tall;
    tall.Allocate(40, 120, rgkRGB);
    tall.FillRectColor(0, 0, 40, 60, 0xFF0000);
    tall.FillRectColor(0, 60, 40, 120, clRed);
    UpdateMapThumbnail(tall);
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), 0xFF0000);
    EXPECT_EQ(MapThumbnail().GetPixelColor(599, 399), 0xFF0000);

    TRG empty;
    UpdateMapThumbnail(empty);  // nothing to show, nothing changes
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), 0xFF0000);
    StopMapDrawModule();
}

TEST_F(MapRunTest, ARunEndsEvenWhenItsErrorBoxFails)
{
    struct TBrokenBoxes : TMessageBoxes {
        void Show(TMessageKind, const std::string&, const std::string&) override
        {
            throw std::runtime_error("no message box");
        }
    };
    // The services are started again with a box that throws, so the failure comes out of the error
    // handling itself and the caller gets an exception where it would otherwise get false.
    StopAppServices();
    StartAppServices(std::make_unique<TBrokenBoxes>(), std::make_unique<THeadlessProgressDisplay>());
    painter.ActAt = TAt::TerrainBegun;
    painter.Action = [] { throw RangeError("range check error: trunc"); };
    EXPECT_THROW(DrawMainMap(), std::runtime_error);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    EXPECT_EQ(BusyCursorEnabled, 1);
    painter.ActAt = TAt::Nothing;
    EXPECT_TRUE(DrawMainMap());  // the next run is not refused
}

TEST_F(MapRunTest, AFailureWhileTheRunEndsReachesTheCallerAndTheNextRunStarts)
{
    // The host's progress callback fails when the window closes at 100 %, and
    // the editor's refresh after a drawn map fails: either must reach the caller
    // (not end the program) and leave no run marked as going on.
    KartenZeichnenInfoFenster->SetProgressListener([](const std::string& text, double percent) {
        // An empty text with 100 picks out the closing report: the opening one is empty too but
        // has 0, and the drawers' reports carry a text.
        if (text.empty() && percent == 100)
            throw std::runtime_error("host gone");
    });
    EXPECT_THROW(CreateMap(view, kFlattenRun), std::runtime_error);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    EXPECT_EQ(BusyCursorEnabled, 1);
    KartenZeichnenInfoFenster->SetProgressListener(nullptr);

    // The refresh is tried outside the studio mode. The mode and the handler are put back before
    // the last run, which has to succeed.
    HostedInStudio = false;
    ProcessManager->SetRefreshHandler([] { throw std::runtime_error("no controls"); });
    EXPECT_THROW(DrawMainMap(), std::runtime_error);
    HostedInStudio = true;
    ProcessManager->SetRefreshHandler(nullptr);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    EXPECT_TRUE(DrawMainMap());
}

TEST_F(MapRunTest, APreviewOfOtherSettingsLeavesTheDocumentAndItsCachedLayersAlone)
{
    TMapSettingsHolder other;
    InitMapSettings(other);
    // The document's settings are copied, so changing the copies leaves them alone. The expected
    // preview size is computed with FitMapSize on a second copy rather than fixed here.
    AssignMapSettings(other, CurrentMapSettings());
    other.Rec.LandColor = MakeRGBRec(200, 0, 0);
    other.Rec.FitToExtract = 0;
    const TMapViewGeometry dialogView{64, 44, 0, 0};  // 60 x 40 available
    TMapSettingsHolder fitted;
    InitMapSettings(fitted);
    AssignMapSettings(fitted, other);
    FitMapSize(dialogView, fitted.Rec);
    // If the fitted width were 30 as well, the later checks could not tell the preview's settings
    // from the document's.
    ASSERT_NE(fitted.Rec.MapWidth, CurrentMapSettings().Rec.MapWidth);

    // Before the first main map: the map is not marked drawn and no object arrives.
    ASSERT_TRUE(DrawMapPreview(view, dialogView, other));
    EXPECT_EQ(view.Bitmap().GetPixelColor(view.BitmapWidth() / 2, view.BitmapHeight() / 2), 0x0000C8);
    EXPECT_EQ(view.BitmapWidth(), fitted.Rec.MapWidth + fitted.Rec.MarginX);
    EXPECT_EQ(view.BitmapHeight(), fitted.Rec.MapHeight + fitted.Rec.MarginY);
    EXPECT_EQ(ProcessManager->MapWasDrawn, 0);
    EXPECT_EQ(MapObjects->Count(), 0);
    EXPECT_EQ(CurrentMapSettings().Rec.LandColor.G, 128);
    EXPECT_EQ(CurrentMapSettings().Rec.MapWidth, 30);
    EXPECT_EQ(DrawingSettings().Rec.MapWidth, fitted.Rec.MapWidth);  // the last run's snapshot

    TRGImage mainView;
    ASSERT_TRUE(CreateMap(mainView, TMapRun{}));
    const int redraws = log.Count("terrain redraw");
    // Another colour makes the preview's cached terrain stale and costs one redraw. The main map's
    // slot is not involved, so the main run after it adds none.
    other.Rec.LandColor = MakeRGBRec(0, 0, 200);
    ASSERT_TRUE(DrawMapPreview(view, dialogView, other));
    EXPECT_EQ(log.Count("terrain redraw"), redraws + 1);
    EXPECT_EQ(MapThumbnail().GetPixelColor(0, 0), 0x008000);
    EXPECT_EQ(MapObjects->Count(), 1);
    ASSERT_TRUE(CreateMap(mainView, TMapRun{}));
    EXPECT_EQ(log.Count("terrain redraw"), redraws + 1);  // slot 2 was still valid

    // A preview that cannot even be sized gives the document its settings back.
    other.Rec.MapWidth = 0;
    other.Rec.MapHeight = 0;
    EXPECT_THROW(DrawMapPreview(view, dialogView, other), RangeError);
    EXPECT_EQ(CurrentMapSettings().Rec.MapWidth, 30);
    EXPECT_EQ(CurrentMapSettings().Rec.LandColor.G, 128);
    EXPECT_EQ(ProcessManager->MapDrawing, 0);
    DoneMapSettings(fitted);
    DoneMapSettings(other);
}
