// Objects of every kind on a map drawn from the real geodata: placed, shown in
// the map view and flattened into pictures to look at, and the graticule
// labels' edits kept through a redraw of a moved extract.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <filesystem>
#include <map>
#include <string>

#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/MapCreation.h"
#include "core/objects/ObjectList.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/objects/PathObject.h"
#include "core/objects/TextObject.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/LiberationFonts.h"
#include "tests/support/MapRunFixture.h"

namespace {

// Passed to LoadVectorMapData in each SetUp and kept between the tests of the suite. It is cleared
// together with the global geodata, so that it does not stay filled once that data is gone.
std::string LoadedFolder;


// Draws real maps into its own view. SetUp loads the data and fills the map settings, Draw creates
// the map from them, and only then can At and PlaceEveryKind turn degrees into pixels of that map.
class ObjectsOnDrawnMap : public MapRunFixture {
protected:
    ObjectsOnDrawnMap() : MapRunFixture(true) {}

    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    void SetUp() override
    {
        MapRunFixture::SetUp();
        // Missing geodata fails the test in CI but only skips it elsewhere. Both macros return
        // from SetUp, so the loading and the settings below are not reached, while TearDown still
        // runs.
        if (!HasVectorMapData(ProgramDataFolder())) {
            if (RunningInCI())
                FAIL() << "the real geodata is missing in " << ProgramDataFolder();
            GTEST_SKIP() << "the real geodata is not built (tools/geodata_builder/make_data.sh); skipped";
        }
        ASSERT_TRUE(LoadLiberationFonts());
        LoadVectorMapData(ProgramDataFolder(), LoadedFolder);
        // The factory has to be in place before the first Draw, which makes the graticule labels
        // through it.
        SetGeneratedObjectFactory(&factory);
        SetExtract(TGeoBoundsRec{0, 30, -58, -40});   // 40 N .. 58 N
        Rec().MapWidth = 720;
        Rec().MapHeight = 480;
        Rec().LandSource = 1;
        Rec().SeaSource = 1;
        Rec().LakesVisible = 1;
        Rec().RiversVisible = 1;
        Rec().StateBordersVisible = 1;
        Rec().GridVisible = 1;
        Rec().GridLabelsVisible = 1;
    }

    void TearDown() override
    {
        // The registered factory is a member of this fixture, so the global pointer must be
        // dropped before the fixture is destroyed.
        SetGeneratedObjectFactory(nullptr);
        MapRunFixture::TearDown();
    }

    // Clears both rotations as well, so that two draws differ in their extract alone. Latitudes in
    // the bounds count southwards: -58 is 58 degrees north.
    static void SetExtract(TGeoBoundsRec e)
    {
        Rec().RotationLon = Rec().RotationLat = 0;
        Rec().Extract = e;
    }

    bool Draw() { return CreateMap(view, TMapRun{.AllowCancel = false}); }

    // Takes the latitude with north positive and negates it for the map, so 55.5 north is handed
    // on as -55.5. The pixel belongs to the map as it is now, so call this after Draw. A place off
    // the map fails the test but does not stop it.
    static TObjectInitRec At(double lon, double latNorth, bool resizable = false)
    {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(GeoToMapPixel(lon, -latNorth, x, y)) << lon << " " << latNorth;
        return MakeObjectInitRec(x, y, GenKindUser, lon, -latNorth, "noID", true, resizable);
    }

    // The graticule labels by key.
    static std::map<std::string, TVectorObject*> Labels()
    {
        // The pointers still belong to MapObjects, so the result is stale after a deletion or a
        // redraw and has to be fetched again. Two labels with one key would overwrite each other
        // here, hence the check for duplicates.
        std::map<std::string, TVectorObject*> labels;
        for (int32_t i = 0; i < MapObjects->Count(); ++i) {
            TVectorObject& o = MapObjects->GetObject(i);
            if (o.Header.GenKind == GenKindGraticule) {
                EXPECT_EQ(labels.count(o.GetGenKey()), 0u) << "twice: " << o.GetGenKey();
                labels[o.GetGenKey()] = &o;
            }
        }
        return labels;
    }

    void PlaceEveryKind()
    {
        // The kind number picks both the last character and the longitude, which keeps the texts
        // 5.5 degrees apart: a kind of 2 reads "Ormelind 2" and stands at 4 + 11 = 15 degrees
        // east.
        for (uint8_t kind : {TextKindPlain, TextKindOutlined, TextKindFramed, TextKind3D}) {
            TTextArtRec style{};
            InitTextArt(style);
            style.Kind = kind;
            style.Text.set(std::string("Ormelind ") + char('0' + kind));
            style.Font.Size = 16;
            style.Font.Color = 0x202080;
            style.OutlineSize = 2;
            style.OutlineColor = 0xFFFFFF;
            style.FrameSize = 2;
            style.FrameColor = 0xC0FFFF;
            style.Altitude3D = 3;
            MapObjects->AddText(style, At(4 + 5.5 * kind, 55.5));
        }
        // Runs through the kind numbers from circle to ball, each symbol 2.5 degrees east of the
        // one before. The test later looks for the symbol at longitude 3 exactly, which is where
        // kind 0 lands.
        for (uint8_t kind = SymbolKindCircle; kind <= SymbolKindBall; ++kind) {
            TSymbolArt style;
            InitSymbolArt(style.Rec);
            style.Rec.Kind = kind;
            style.Rec.Size = 20;
            style.Rec.Color = 0x2040E0;
            style.Rec.ShadowDistance = 2;
            MapObjects->AddSymbol(style, At(3 + 2.5 * kind, 43.5));
        }
        TBild picture;
        picture.SetRaster(samples::Raster(80, 50, 0x306090));
        picture.Width = 80;
        picture.Height = 50;
        picture.FrameSize = 4;
        picture.FrameColor = 0x404040;
        picture.ShadowDistance = 4;
        // The picture is the one object placed here as resizable.
        MapObjects->AddPicture(picture, At(25, 43.5, true));

        TPath style;
        style.Color = 0x0000C0;
        style.Width = 5;
        style.BorderSize = 2;
        style.BorderColor = 0xFFFFFF;
        style.ShadowDistance = 4;
        style.ShadowOpacity = 60;
        style.Smoothing = 1;
        // The path itself gets no geographic position and pixel (0, 0), because its course comes
        // from the points entered below. Its id is kept so that the test can find it again after
        // the redraw.
        TVectorObject& path = MapObjects->AddPath(style, MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", false, false));
        pathId = path.GetId();
        // Each point is first made an object of its own and then entered in the path's list, so
        // the path must exist before the loop. The test counts these five points after the redraw.
        for (auto [lon, lat] : {std::pair{2.0, 48.9}, {8.7, 50.1}, {13.4, 52.5}, {21.0, 52.2}, {24.0, 47.0}}) {
            TVectorObject& point = MapObjects->AddPathPoint(pathId, At(lon, lat));
            MapObjects->InsertPathPoint(pathId, point, -1);
        }
    }

    void SavePicture(const char* name)
    {
        // Flattening goes into a separate image, so the view keeps its single items and the test
        // can go on with them. The picture is written to the current directory.
        TRGImage flat;
        flat.AssignFlattened(view);
        TRG picture;
        flat.CopyBitmapTo(picture);
        EXPECT_TRUE(RasterToQImage(picture).save(QDir::current().filePath(name)));
    }

    TObjectListFactory factory;  // generated labels made the way the program makes them
    TRGImage view;
    int32_t pathId = -1;
};

} // namespace

TEST_F(ObjectsOnDrawnMap, EveryKindShownAndGraticuleEditsSurviveARedraw)
{
    ASSERT_TRUE(Draw());
    auto labels = Labels();
    ASSERT_GE(labels.size(), 6u);
    PlaceEveryKind();
    MapObjects->AddAllToView(view);
    MapObjects->ShowPathsAsPolylines(view, true);   // the path-editing mode: polyline and markers
    SavePicture("objects_on_drawn_map_editing.png");
    MapObjects->ShowPathsAsPolylines(view, false);

    // The user moves one label, recolours another and deletes a third.
    auto it = labels.begin();
    // The map is sorted by key, so these are the first three keys in order and surely three
    // different labels; the size check above guarantees that they exist.
    const std::string movedKey = (it++)->first;
    const std::string recolouredKey = (it++)->first;
    const std::string deletedKey = (it++)->first;
    // Only the current position changes. The original position stays, and the difference of 7
    // pixels between the two is the edit that has to survive.
    labels[movedKey]->CurrentPos.X += 7;
    auto* recoloured = static_cast<TTextObject*>(labels[recolouredKey]);
    recoloured->CurrentStyle.Font.Color = 0x0000FF;
    recoloured->Render();
    // The deletion is recorded while the label still exists, and only then is the object removed.
    // Afterwards the pointer under this key must not be used.
    CurrentGenEditList().AddDeleteObject(*labels[deletedKey]);
    MapObjects->DeleteByHeader(labels[deletedKey]->GetHeader());
    // Still counts the deleted label, because the map was filled before the deletion.
    const size_t before = labels.size();

    // A redraw of an extract moved east: the labels are made anew at new places.
    SetExtract(TGeoBoundsRec{1, 31, -58, -40});
    ASSERT_TRUE(Draw());
    // The pointers from the first map are replaced before anything is read from a label again.
    labels = Labels();
    // Labels of meridians that left the map are dropped, those of new ones come.
    EXPECT_GE(labels.size() + 2, before - 1);
    // The recorded deletion keeps the new draw from bringing this label back.
    EXPECT_EQ(labels.count(deletedKey), 0u);
    ASSERT_EQ(labels.count(movedKey), 1u);
    const TVectorObject& moved = *labels[movedKey];
    // Compared with the label's new original position, not with its old pixel: the offset is kept,
    // not the place.
    EXPECT_EQ(moved.CurrentPos.X, moved.OriginalPos.X + 7);
    ASSERT_EQ(labels.count(recolouredKey), 1u);
    EXPECT_EQ(static_cast<TTextObject*>(labels[recolouredKey])->CurrentStyle.Font.Color, TColor(0x0000FF));
    // The recoloured label is included here, so a change of colour must not pass for a move. Every
    // label left must also have an item in the view.
    for (const auto& [key, label] : labels) {
        if (key == movedKey)
            continue;
        EXPECT_EQ(label->CurrentPos.X, label->OriginalPos.X) << key;
        EXPECT_NE(label->GetViewIndex(), NoViewItem) << key;
    }

    // User objects moved with the map: a symbol stands at its position's pixel.
    int32_t x = 0, y = 0;
    // The expected pixel is worked out again for the second map, since 3 degrees east now lies 2
    // degrees from the left edge instead of 3.
    ASSERT_TRUE(GeoToMapPixel(3, -43.5, x, y));
    bool symbolFound = false;
    for (int32_t i = 0; i < MapObjects->Count(); ++i) {
        const TVectorObject& o = MapObjects->GetObject(i);
        if (o.GetKind() == KindSymbol && o.CurrentPos.Lon == 3.0) {
            symbolFound = true;
            EXPECT_EQ(o.CurrentPos.X, x);
            EXPECT_EQ(o.CurrentPos.Y, y);
        }
    }
    EXPECT_TRUE(symbolFound);
    // The path was rebuilt and rendered for the new map and shows as its raster.
    TPathObject* path = nullptr;
    // Found by its id, the link to the path that the fixture keeps across the redraw.
    ASSERT_TRUE(MapObjects->FindPath(pathId, path));
    EXPECT_EQ(path->GetPoints().Count(), 5);
    EXPECT_TRUE(path->RenderIsCurrent());
    ASSERT_TRUE(view.HasObject(path->GetViewIndex()));
    EXPECT_EQ(view.Object(path->GetViewIndex()).Kind, vokBitmap);
    // The redraw placed the path points on the map again; the editor hides
    // them outside its path-editing mode.
    MapObjects->ShowPathsAsPolylines(view, false);
    SavePicture("objects_on_drawn_map.png");
}
