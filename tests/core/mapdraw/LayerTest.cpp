#include "MapRunFixture.h"

namespace {
// A layer committed from the current settings into the main slot, and a
// drawing snapshot equal to them, so each test changes one thing.
class LayerStyleTest : public MapRunTest {
protected:
    void SetUp() override
    {
        MapRunTest::SetUp();
        AssignMapSettings(DrawingSettings(), CurrentMapSettings());
        TopoLayer().SelectSlot(false);
        for (TLayer* layer : Layers())
            layer->Commit();
    }
    static std::vector<TLayer*> Layers()
    {
        return {&TopoLayer(), &WaterLayer(), &BorderLayer(), &GridLayer(), &CityLayer()};
    }
    static TMapSettingsRec& Drawing() { return DrawingSettings().Rec; }
};
} // namespace

TEST_F(LayerStyleTest, ACommittedLayerIsValidForTheSameSettings)
{
    EXPECT_TRUE(TopoLayer().IsValid());
    EXPECT_TRUE(WaterLayer().IsValid());
    EXPECT_TRUE(BorderLayer().IsValid());
    EXPECT_TRUE(GridLayer().IsValid());
    EXPECT_TRUE(CityLayer().IsValid());
}

TEST_F(LayerStyleTest, AChangedGeometryInvalidatesEveryLayer)
{
    Drawing().MapWidth += 1;
    for (TLayer* layer : Layers())
        EXPECT_FALSE(layer->SameGeometry());
    EXPECT_FALSE(TopoLayer().IsValid());
    EXPECT_FALSE(CityLayer().IsValid());
}

TEST_F(LayerStyleTest, AVectorOptionRedrawsItsLayerOnlyAndKeepsTheTerrain)
{
    Drawing().RiversColor = MakeRGBRec(1, 2, 3);
    EXPECT_TRUE(TopoLayer().IsValid());
    EXPECT_FALSE(WaterLayer().IsValid());
    EXPECT_TRUE(BorderLayer().IsValid());
}

TEST_F(LayerStyleTest, EachLayerWatchesItsOwnSettings)
{
    struct Case {
        const char* what;
        std::function<void(TMapSettingsHolder&)> change;
        std::function<bool()> valid;
    };
    const std::vector<Case> cases = {
        {"land colour", [](auto& s) { s.Rec.LandColor.R ^= 1; }, [] { return TopoLayer().IsValid(); }},
        {"background", [](auto& s) { s.Rec.BackgroundTransparent ^= 1; }, [] { return TopoLayer().IsValid(); }},
        {"lake density", [](auto& s) { s.Rec.LakesDensity ^= 1; }, [] { return WaterLayer().IsValid(); }},
        {"sea colour", [](auto& s) { s.Rec.SeaColor.B ^= 1; }, [] { return WaterLayer().IsValid(); }},
        {"border opacity", [](auto& s) { s.Rec.BorderOpacity += 1; }, [] { return BorderLayer().IsValid(); }},
        {"grid labels", [](auto& s) { s.Rec.GridLabelsVisible ^= 1; }, [] { return GridLayer().IsValid(); }},
        {"town limit", [](auto& s) { s.Rec.TownLimit += 1; }, [] { return CityLayer().IsValid(); }},
        {"town class", [](auto& s) { s.Rec.TownClasses[5].PopulationClass += 1; }, [] { return CityLayer().IsValid(); }},
        {"edit list", [](auto& s) { s.GenEditList.Add("DS12"); }, [] { return CityLayer().IsValid(); }},
    };
    for (const Case& c : cases) {
        AssignMapSettings(DrawingSettings(), CurrentMapSettings());
        ASSERT_TRUE(c.valid()) << c.what;
        c.change(DrawingSettings());
        EXPECT_FALSE(c.valid()) << c.what;
    }
}

TEST_F(LayerStyleTest, GradientStopsCountWhereTheGradientUsesThem)
{
    // The default land gradient has stops 1 to 6 enabled, the water gradient 1 to 4.
    ASSERT_TRUE(Drawing().LandStops[4].Enabled);
    ASSERT_FALSE(Drawing().SeaStops[4].Enabled);
    Drawing().LandStops[4].Color.R ^= 1;  // stop 5 of the land colours the land
    EXPECT_FALSE(TopoLayer().IsValid());

    AssignMapSettings(DrawingSettings(), CurrentMapSettings());
    Drawing().LandStops[8].Color.R ^= 1;  // stop 9 is not used
    EXPECT_TRUE(TopoLayer().IsValid());
    Drawing().LandStops[8].Enabled = 1;   // until it is enabled
    EXPECT_FALSE(TopoLayer().IsValid());

    AssignMapSettings(DrawingSettings(), CurrentMapSettings());
    Drawing().SeaStops[1].ValueTo -= 1;
    EXPECT_FALSE(TopoLayer().IsValid());
}

TEST_F(LayerStyleTest, WatersFollowTheSeaSurfaceColour)
{
    // Sea by depths with its first stop switched off: the surface colour still
    // comes from that stop, so changing it must redraw the rivers drawn in it.
    Drawing().SeaSource = 1;
    Drawing().SeaStops[0].Enabled = 0;
    AssignMapSettings(WaterLayer().SettingsOf(MainSlot), DrawingSettings());
    ASSERT_TRUE(WaterLayer().IsValid());
    Drawing().SeaStops[0].Color = MakeRGBRec(255, 255, 255);
    ASSERT_FALSE(SameRGBRec(SeaSurfaceColor(Drawing()),
                            SeaSurfaceColor(WaterLayer().SettingsOf(MainSlot).Rec)));
    EXPECT_FALSE(WaterLayer().IsValid());
}

TEST_F(LayerStyleTest, SlotsOutsideTheThreeAreRefused)
{
    EXPECT_THROW(TopoLayer().RasterOf(3), RangeError);
    EXPECT_THROW(WaterLayer().ValidOf(-1), RangeError);
    EXPECT_THROW(SetCurrentLayerSlot(3), RangeError);
    EXPECT_EQ(GetDocumentLayerSlot(), MainSlot);
}

TEST_F(LayerStyleTest, CommitBacksUpTheSlotAndRestoreOnlyTouchesChangedLayers)
{
    TWaterLayer& water = WaterLayer();
    Drawing().RiversColor = MakeRGBRec(9, 9, 9);
    TRG map;
    map.Allocate(30, 20, rgkRGB);
    ClearLayerChangeFlags();
    water.BeginDraw(map);
    water.Commit();
    EXPECT_TRUE(water.IsValid());
    EXPECT_TRUE(water.ValidOf(BackupSlot));
    EXPECT_FALSE(SameRGBRec(water.SettingsOf(BackupSlot).Rec.RiversColor, MakeRGBRec(9, 9, 9)));

    RestoreAllLayers();
    EXPECT_FALSE(water.IsValid());  // back to the settings before the drawing
    EXPECT_TRUE(BorderLayer().IsValid());
}

// A blank drawing leaves what BeginDraw and ClearRaster leave, without the map's
// pixels: the raster at the map's size, white, alpha 0, with the map's canvas font
// and brush; the slot's former raster is in the backup slot, and a Cancel puts it
// back.
TEST_F(LayerStyleTest, ABlankDrawingIsTheMapsSizeWhiteAndTransparentAndCanBeUndone)
{
    const auto pattern = [](TRG& r, int32_t w, int32_t h, int32_t seed, int32_t pointSize, TColor brush) {
        r.Allocate(w, h, rgkRGB);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                r.SetPixelColor(x, y, (x * 37 + y * 11 + seed) | ((x + seed) % 256) << 8 | ((y * 5 + seed) % 256) << 16);
                r.SetAlpha(x, y, (x * 3 + y + seed) % 256);
            }
        r.Canvas().Font().setPointSize(pointSize);
        r.Canvas().SetBrushColor(brush);
    };
    TRG map;
    pattern(map, 30, 20, 1, 23, clRed);
    TWaterLayer& water = WaterLayer();
    TBorderLayer& borders = BorderLayer();  // the same drawing begun the long way
    pattern(water.GetRaster(), 7, 5, 50, 17, TColor(0xFF0000));
    pattern(borders.GetRaster(), 7, 5, 50, 17, TColor(0xFF0000));
    TRG before;
    pattern(before, 7, 5, 50, 17, TColor(0xFF0000));
    ClearLayerChangeFlags();
    water.BeginBlankDraw(map);
    borders.BeginDraw(map);
    borders.ClearRaster();

    EXPECT_TRUE(water.Changed);
    EXPECT_TRUE(water.DrawingPending());
    TRG& drawn = water.GetRaster();
    ASSERT_EQ(drawn.Width(), 30);
    ASSERT_EQ(drawn.Height(), 20);
    ASSERT_EQ(drawn.Kind(), rgkRGB);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x)
            wrong += drawn.RGBRow(y)[x] != 0xFFFFFFFFu || drawn.GetAlpha(x, y) != 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(SameRG(drawn, borders.GetRaster()));
    EXPECT_EQ(drawn.Canvas().Font().pointSize(), 23);
    EXPECT_EQ(drawn.Canvas().BrushColor(), clRed);
    // The backup holds the former raster as BeginDraw's copy does.
    for (TLayer* layer : {static_cast<TLayer*>(&water), static_cast<TLayer*>(&borders)}) {
        TRG& backup = layer->RasterOf(BackupSlot);
        EXPECT_TRUE(SameRG(backup, before));
        EXPECT_EQ(backup.Canvas().Font().pointSize(), 17);
        EXPECT_EQ(backup.Canvas().BrushColor(), TColor(0xFF0000));
    }
    // The map itself is not touched.
    TRG mapAgain;
    pattern(mapAgain, 30, 20, 1, 23, clRed);
    EXPECT_TRUE(SameRG(map, mapAgain));

    RestoreAllLayers();
    EXPECT_TRUE(SameRG(water.GetRaster(), before));
    EXPECT_TRUE(SameRG(borders.GetRaster(), before));
    EXPECT_TRUE(water.IsValid());
}

// A slot that never held a drawing is backed up as an empty raster.
TEST_F(LayerStyleTest, ABlankDrawingOfANewSlotBacksUpAnEmptyRaster)
{
    TRG map;
    map.Allocate(4, 3, rgkRGB);
    TGridLayer& grid = GridLayer();
    grid.RasterOf(BackupSlot).Allocate(9, 9, rgkGrey8);
    ASSERT_EQ(grid.GetRaster().Kind(), -1);
    grid.BeginBlankDraw(map);
    EXPECT_EQ(grid.RasterOf(BackupSlot).Kind(), rgkRGB);
    EXPECT_TRUE(grid.RasterOf(BackupSlot).IsEmpty());
    EXPECT_EQ(grid.GetRaster().Width(), 4);
    EXPECT_EQ(grid.GetRaster().GetPixelColor(3, 2), clWhite);
    EXPECT_EQ(grid.GetRaster().GetAlpha(3, 2), 0);
}
