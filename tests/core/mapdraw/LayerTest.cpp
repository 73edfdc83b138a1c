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
