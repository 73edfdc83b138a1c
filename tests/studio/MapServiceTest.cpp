// The studio's map behind a document, drawn from the fixture world: opening and
// reopening the map document (a damaged or missing one changes nothing), the
// layer caches set aside and put back, the turning globe and its film, and the
// temporary layer files of this program only.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>

#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/Rivers.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/TerrainPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/settings/MapProjection.h"
#include "platform/Places.h"
#include "studio/AnimationGlobe.h"
#include "studio/StudioFiles.h"
#include "studio/StudioMessages.h"
#include "tests/core/document/DocumentFixture.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/GeoDataFolders.h"

namespace {

class MapServiceTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        StartVectorLayers();
        savedData = DataFolder;
        DataFolder = FixtureDataFolder();
        ClearGlobalGeoData();
        LoadTopoGrid(DataFolder);
        LoadWinkelInverseTable(DataFolder);
        LoadWinkelOutlineTable(DataFolder);
        MapsFolder = Folder;
        if (!platform::PlacesInstalled()) {
            platform::InstallPlaces(std::make_unique<platform::TStandardPlaces>(dir.path().toStdString(), true));
            ownPlaces = true;
        }
    }
    void TearDown() override
    {
        if (ownPlaces)
            platform::InstallPlaces(nullptr);
        StopVectorLayers();
        ClearGlobalGeoData();
        DataFolder = savedData;
        DocumentFixture::TearDown();
    }

    // A small world map with terrain, lakes, borders and the graticule, and a
    // symbol, written as the document World.OLR.
    std::string WriteWorld(int32_t width = 120, int32_t height = 60)
    {
        Rec().MapWidth = width;
        Rec().MapHeight = height;
        Rec().LandSource = 1;
        Rec().SeaSource = 1;
        Rec().LakesVisible = 1;
        Rec().StateBordersVisible = 1;
        Rec().GridVisible = 1;
        MapObjects->AddCopy(*samples::Symbol());
        TRGImage view;
        EXPECT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
        const std::string path = Folder + "World.OLR";
        EXPECT_TRUE(SaveCurrentMapDocument(path, true)) << LastMapDocumentError();
        return path;
    }

    // A fresh core whose terrain drawn ahead is taken however busy the machine
    // is (never given up for the run's own).
    static TTerrainLayerPainter& FreshPatientCore()
    {
        FreshCore();
        auto& painter = dynamic_cast<TTerrainLayerPainter&>(*TerrainPainter());
        painter.AheadDrawings().SetPatience(std::chrono::hours(1));
        return painter;
    }
    // A film of so many frames at 25 a second, written unoptimised.
    static void SetFilmSize(TAnimation& doc, int32_t width, int32_t height, int32_t frames)
    {
        doc.Settings.Width = width;
        doc.Settings.Height = height;
        doc.Settings.Duration.FrameRate = 25;
        doc.Settings.Duration.Seconds = 0;
        doc.Settings.Duration.Frames = frames;
        doc.Settings.Optimize = false;
    }
    static QByteArray RecordBytes(const TMapSettingsRec& r)
    {
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    static QByteArray RasterBytes(const TRG& r)
    {
        QByteArray b;
        for (int32_t y = 0; y < r.Height(); ++y)
            b.append(reinterpret_cast<const char*>(r.RGBRow(y)), r.Width() * 4);
        return b;
    }
    static void SetFileTime(const std::string& path, const QDateTime& time)
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    std::string savedData;
    bool ownPlaces = false;
};

TEST_F(MapServiceTest, GlobeTakesTheFilmSizeAndHalfTheWorld)
{
    const struct {
        int32_t mapW, mapH, filmW, filmH;
        double aspect;
        int32_t wantW, wantH, wantMX, wantMY;
    } cases[] = {
        {600, 300, 400, 300, 1.0, 300, 300, 100, 0},  // wider film: a square of its height
        {600, 300, 300, 400, 1.0, 300, 300, 0, 100},  // taller film: a square of its width
        {200, 100, 400, 300, 1.0, 100, 100, 300, 200},  // never larger than the map's height
        {100, 200, 300, 400, 1.0, 100, 100, 200, 300},  // never wider than the map
        {600, 300, 400, 300, 2.0, 150, 300, 250, 0},  // wide pixels: half as many columns
        {600, 400, 400, 301, 2.0, 150, 301, 250, 0},  // 150.5 columns, a tie: to even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapW) + "x" + std::to_string(c.mapH) + " -> " + std::to_string(c.filmW) +
                     "x" + std::to_string(c.filmH));
        TMap map;
        TMapSettingsRec& r = map.Setting.Rec;
        r.MapWidth = c.mapW;
        r.MapHeight = c.mapH;
        r.PixelAspect = c.aspect;
        r.Extract = {-40, 60, 10, 70};  // 100 wide, 60 high, centred on (10, 40)
        map.RotateGlobe(c.filmW, c.filmH, 0);
        EXPECT_EQ(r.MapWidth, c.wantW);
        EXPECT_EQ(r.MapHeight, c.wantH);
        EXPECT_EQ(r.MarginX, c.wantMX);
        EXPECT_EQ(r.MarginY, c.wantMY);
        EXPECT_EQ(map.TotalWidth(), c.filmW);
        EXPECT_EQ(map.TotalHeight(), c.filmH);
        EXPECT_EQ(r.Projection, OrthographicProjection);
        EXPECT_DOUBLE_EQ(r.Extract.LonMin, -80);
        EXPECT_DOUBLE_EQ(r.Extract.LonMax, 100);
        EXPECT_DOUBLE_EQ(r.Extract.LatMin, -50);
        EXPECT_DOUBLE_EQ(r.Extract.LatMax, 130);
    }

    // Turning goes westward; a whole turn is the globe of no turn at all.
    TMap turned;
    turned.Setting.Rec.MapWidth = turned.Setting.Rec.MapHeight = 100;
    turned.Setting.Rec.PixelAspect = 1;
    turned.Setting.Rec.Extract = {-12.3, 167.7, -80, 80};
    TMap whole;
    whole.Assign(turned);
    turned.RotateGlobe(100, 100, 90);
    EXPECT_DOUBLE_EQ(turned.Setting.Rec.Extract.LonMin, -102.3);
    EXPECT_DOUBLE_EQ(turned.Setting.Rec.Extract.LonMax, 77.7);
    TMap none;
    none.Assign(whole);
    none.RotateGlobe(100, 100, 0);
    whole.RotateGlobe(100, 100, 360);
    EXPECT_EQ(RecordBytes(whole.Setting.Rec), RecordBytes(none.Setting.Rec));
}

TEST_F(MapServiceTest, LoadAndReloadTheMapDocument)
{
    const std::string path = WriteWorld();
    const QByteArray written = RecordBytes(Rec());
    FreshCore();
    TMap map;
    // A picture path opens the document beside it.
    ASSERT_TRUE(map.LoadMap(Folder + "World.png")) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
    EXPECT_EQ(map.FileName, path);
    EXPECT_EQ(map.Raster.Width(), 120);
    EXPECT_EQ(map.Raster.Height(), 60);
    EXPECT_EQ(map.Objects.Count(), MapObjects->Count());
    EXPECT_GT(map.Objects.Count(), 0);
    EXPECT_DOUBLE_EQ(map.FileTime, FileDateTime(path));
    EXPECT_FALSE(map.MapFileChanged());

    // The editor saves the map again: the file is newer.
    SetFileTime(path, QDateTime::currentDateTime().addSecs(5));
    EXPECT_TRUE(map.MapFileChanged());
    ASSERT_TRUE(map.ReloadMap());
    EXPECT_FALSE(map.MapFileChanged());

    const QByteArray raster = RasterBytes(map.Raster);
    const QByteArray settings = RecordBytes(map.Setting.Rec);
    const double time = map.FileTime;
    const int32_t objects = map.Objects.Count();
    auto unchanged = [&] {
        EXPECT_EQ(RasterBytes(map.Raster), raster);
        EXPECT_EQ(RecordBytes(map.Setting.Rec), settings);
        EXPECT_EQ(RecordBytes(CurrentMapSettings().Rec), settings);
        EXPECT_EQ(map.Objects.Count(), objects);
        EXPECT_EQ(MapObjects->Count(), objects);
        EXPECT_EQ(map.FileTime, time);
        EXPECT_EQ(map.FileName, path);
    };

    // A damaged document (cut short, its map size beyond any map) is refused
    // with its error box, and nothing changes.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    QByteArray huge = good;
    const int32_t big = 1 << 30;
    std::memcpy(huge.data() + offsetof(TMapSettingsRec, MapWidth), &big, 4);
    for (const QByteArray& bad : {good.left(good.size() / 2), good.left(100), huge}) {
        SCOPED_TRACE(bad.size());
        WriteFile(path, bad);
        SetFileTime(path, QDateTime::currentDateTime().addSecs(10));
        EXPECT_TRUE(map.MapFileChanged());
        messages->Shown.clear();
        EXPECT_FALSE(map.ReloadMap());
        ASSERT_EQ(messages->Shown.size(), 1u);
        EXPECT_EQ(messages->Shown[0].Kind, TMessageKind::Error);
        unchanged();
    }

    // A document that is gone is reported and changes nothing; a missing
    // document has not changed.
    QFile::remove(QString::fromStdString(path));
    EXPECT_FALSE(map.MapFileChanged());
    messages->Shown.clear();
    EXPECT_FALSE(map.ReloadMap());
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find("World.OLR"), std::string::npos);
    unchanged();
    (void)written;
}

TEST_F(MapServiceTest, AMapThatCannotBeDrawnChangesNothing)
{
    const std::string path = WriteWorld();
    TMap map;
    ASSERT_TRUE(map.LoadMap(path));
    const QByteArray raster = RasterBytes(map.Raster);
    const QByteArray settings = RecordBytes(map.Setting.Rec);
    // The editor saves the map larger; its terrain then fails to draw here.
    Rec().MapWidth = 150;
    ASSERT_TRUE(SaveCurrentMapDocument(path, true));
    AssignMapSettings(CurrentMapSettings(), map.Setting);
    struct TFailingTerrain : TTerrainPainter {
        void BeginRun() override { throw std::runtime_error("no terrain"); }
        void RedrawTerrain(TRG&, bool) override {}
        void RestoreCoverage() override {}
        void RestoreBackupCoverage() override {}
    } failing;
    TTerrainPainter* painter = TerrainPainter();
    SetTerrainPainter(&failing);
    messages->Shown.clear();
    const bool reloaded = map.ReloadMap();
    SetTerrainPainter(painter);
    EXPECT_FALSE(reloaded);
    EXPECT_FALSE(messages->Shown.empty());
    EXPECT_EQ(RasterBytes(map.Raster), raster);
    EXPECT_EQ(RecordBytes(map.Setting.Rec), settings);
    EXPECT_EQ(RecordBytes(CurrentMapSettings().Rec), settings);
    EXPECT_EQ(MapObjects->Count(), map.Objects.Count());
}

TEST_F(MapServiceTest, LayerCachesSetAsideAndPutBack)
{
    WriteWorld();
    TMap map;
    ASSERT_TRUE(map.LoadMap(Folder + "World.OLR"));
    QByteArray loaded;
    ASSERT_TRUE(map.SaveLayersToMemory(loaded));
    EXPECT_GT(loaded.size(), 640128);  // the terrain's edge table and more

    // A turned frame redraws the caches; they come back from memory or a file.
    TRG frame;
    TMap turned;
    turned.Assign(map);
    turned.RotateGlobe(60, 60, 120);
    ASSERT_TRUE(turned.RenderWholeMap(frame, map.Objects, true));
    QByteArray present;
    ASSERT_TRUE(map.SaveLayersToMemory(present));
    EXPECT_NE(present, loaded);
    const std::string file = studio::LayerTempFileName(1);
    ASSERT_TRUE(map.SaveLayersToFile(file));
    ASSERT_TRUE(map.LoadLayersFromMemory(loaded));
    QByteArray again;
    ASSERT_TRUE(map.SaveLayersToMemory(again));
    EXPECT_EQ(again, loaded);
    ASSERT_TRUE(map.LoadLayersFromFile(file));
    ASSERT_TRUE(map.SaveLayersToMemory(again));
    EXPECT_EQ(again, present);

    // Damaged or missing layer data changes nothing.
    EXPECT_FALSE(map.LoadLayersFromMemory(loaded.left(loaded.size() - 7)));
    EXPECT_FALSE(map.LoadLayersFromMemory(QByteArray()));
    EXPECT_FALSE(map.LoadLayersFromFile(Folder + "none.LAY"));
    ASSERT_TRUE(map.SaveLayersToMemory(again));
    EXPECT_EQ(again, present);
    EXPECT_FALSE(map.SaveLayersToFile(Folder + "no folder/x.LAY"));
}

TEST_F(MapServiceTest, WholeMapFrameKeepsTheCoreState)
{
    WriteWorld();
    TMap map;
    ASSERT_TRUE(map.LoadMap(Folder + "World.OLR"));
    const QByteArray current = RecordBytes(CurrentMapSettings().Rec);
    const int32_t objects = MapObjects->Count();
    TMap turned;
    turned.Assign(map);
    turned.RotateGlobe(64, 48, 45);
    TRG frame;
    ASSERT_TRUE(turned.RenderWholeMap(frame, map.Objects, false));
    EXPECT_EQ(frame.Width(), 64);
    EXPECT_EQ(frame.Height(), 48);
    EXPECT_EQ(frame.Kind(), rgkRGB);
    EXPECT_EQ(RecordBytes(CurrentMapSettings().Rec), current);
    EXPECT_EQ(MapObjects->Count(), objects);
    // The margins beside the globe take the background colour.
    const TRGBRec& bg = map.Setting.Rec.BackgroundColor;
    EXPECT_EQ(frame.GetPixelColor(0, 24), TColor(uint32_t(bg.R) | uint32_t(bg.G) << 8 | uint32_t(bg.B) << 16));
    // The globe's centre is drawn map, not background.
    EXPECT_NE(frame.GetPixelColor(32, 24), frame.GetPixelColor(0, 24));
}

// The frame takes the size, pixels and alpha of the flattened picture, whatever
// it held before: opaque on an opaque background (also where the map has no
// margins and the picture no alpha of its own), transparent beside the globe on
// a transparent one; the frame keeps its own canvas.
TEST_F(MapServiceTest, WholeMapFrameReplacesWhatTheFrameHeld)
{
    WriteWorld();
    TMap map;
    ASSERT_TRUE(map.LoadMap(Folder + "World.OLR"));
    for (const int32_t w : {64, 48})
        for (const uint8_t transparent : {0, 1}) {
            SCOPED_TRACE(testing::Message() << w << " x 48, transparent " << int(transparent));
            TMap turned;
            turned.Assign(map);
            turned.Setting.Rec.BackgroundTransparent = transparent;
            turned.RotateGlobe(w, 48, 45);
            TRG frame;
            frame.Allocate(7, 5, rgkRGB);
            frame.Fill(0x010203);
            frame.ClearAlpha();
            frame.SetPenBrushColor(0x0A0B0C);
            ASSERT_TRUE(turned.RenderWholeMap(frame, map.Objects, false));
            ASSERT_EQ(frame.Width(), w);
            ASSERT_EQ(frame.Height(), 48);
            ASSERT_TRUE(frame.HasAlpha());
            EXPECT_EQ(frame.GetAlpha(0, 0), transparent ? 0 : 255);
            EXPECT_EQ(frame.GetAlpha(w - 1, 47), transparent ? 0 : 255);
            EXPECT_EQ(frame.GetAlpha(w / 2, 24), 255);
            EXPECT_EQ(frame.HasTransparency(), transparent != 0);
            EXPECT_NE(frame.GetPixelColor(w / 2, 24), 0x010203u);
            EXPECT_EQ(frame.Canvas().PenColor(), 0x0A0B0C);

            // Drawn again into a new frame: the same picture.
            TRG again;
            ASSERT_TRUE(turned.RenderWholeMap(again, map.Objects, false));
            EXPECT_TRUE(SameRG(again, frame));
        }
}

// Frames of the turning globe (two grid levels cross-faded, every layer, the
// objects, the rivers keeping the sea below them as the studio draws them) and a
// map at the level of the small tiles with every layer, towns included: drawn on
// several threads, what one thread draws, bit for bit.
TEST_F(MapServiceTest, GlobeFramesAndTileMapsOnEveryCoreAreThoseOfOne)
{
    Rec().RiversVisible = 1;
    Rec().TownsVisible = 1;
    WriteWorld(300, 150);
    TMap map;
    ASSERT_TRUE(map.LoadMap(Folder + "World.OLR"));
    struct TRowBandsBack {
        bool KeptSea = RiversKeepSea;
        ~TRowBandsBack()
        {
            SetDefaultRowBandThreads(0);
            RiversKeepSea = KeptSea;
        }
    } back;
    RiversKeepSea = true;
    for (const double angle : {0.0, 97.5, 263.0}) {
        QByteArray frames[2];
        for (int32_t i = 0; i < 2; ++i) {
            SetDefaultRowBandThreads(i == 0 ? 1 : 7);
            TMap turned;
            turned.Assign(map);
            turned.RotateGlobe(200, 150, angle);
            TRG frame;
            ASSERT_TRUE(turned.RenderWholeMap(frame, map.Objects, true));
            frames[i] = RasterBytes(frame);
        }
        EXPECT_TRUE(frames[0] == frames[1]) << "the globe turned by " << angle;
        EXPECT_GT(frames[0].count(frames[0].left(4)), 0);
    }

    // 30 x 15 degrees at 1.5 map pixels per cell of the 2700 grid.
    Rec().Extract = TGeoBoundsRec{-10, 20, -60, -45};
    Rec().MapWidth = 338;
    Rec().MapHeight = 169;
    Rec().LandShading = 3;
    Rec().SeaShading = 3;
    QByteArray pictures[2];
    for (int32_t i = 0; i < 2; ++i) {
        SetDefaultRowBandThreads(i == 0 ? 1 : 7);
        for (TLayer* layer : {static_cast<TLayer*>(&TopoLayer()), static_cast<TLayer*>(&WaterLayer()),
                              static_cast<TLayer*>(&BorderLayer())})
            for (int32_t slot = 0; slot < LayerSlotCount; ++slot)
                layer->ValidOf(slot) = false;
        TRGImage view;
        ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
        TRGImage flat;
        flat.AssignFlattened(view);
        pictures[i] = RasterBytes(flat.Bitmap());
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the map at the tile level";
}

TEST_F(MapServiceTest, GlobeFilmEndsWhereItBeganAndSavesTheLoadedLayers)
{
    const std::string world = WriteWorld();
    FreshCore();
    TAnimationGlobeRotVideo doc;
    ASSERT_TRUE(NewAnimationFromMapDocument(doc, world, Folder, true)) << doc.LastError;
    EXPECT_FALSE(doc.UnrotatedLayers.isEmpty());
    SetFilmSize(doc, 48, 40, 9);
    const std::string before = Folder + "Globe.OLA";
    ASSERT_TRUE(doc.SaveToFile(before)) << doc.LastError;

    ASSERT_TRUE(doc.MakeFilm()) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
    const QString film = QString::fromStdString(doc.FilmFileName());
    ASSERT_TRUE(QFileInfo::exists(film));

    // Saved after the film: the same document, with the layers as loaded.
    const std::string after = Folder + "Globe-after.OLA";
    ASSERT_TRUE(doc.SaveToFile(after)) << doc.LastError;
    auto bytes = [](const std::string& p) {
        QFile f(QString::fromStdString(p));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(bytes(before) == bytes(after));
    // The caches of the last frame are back in place, and no layer file stays.
    EXPECT_TRUE(QDir(QString::fromStdString(ProcessTempFolder())).entryList({"*.LAY"}, QDir::Files).isEmpty());

    // Reopened, the document is a globe document with its loaded layers.
    FreshCore();
    std::unique_ptr<TAnimation> reopened = CreateAnimation(AnimationKindGlobe);
    ASSERT_TRUE(reopened->LoadFromFile(after, false)) << reopened->LastError;
    auto& globe = dynamic_cast<TAnimationGlobeRotVideo&>(*reopened);
    EXPECT_EQ(globe.UnrotatedLayers, doc.UnrotatedLayers);

    REQUIRE_TOOL("ffmpeg");
    QStringList sums = FrameSums(film);
    ASSERT_EQ(sums.size(), 9);
    EXPECT_EQ(sums.first(), sums.last());  // a whole turn
    EXPECT_NE(sums[0], sums[2]);           // the globe turns meanwhile
    EXPECT_NE(sums[2], sums[4]);
    EXPECT_EQ(sums.removeDuplicates(), 1);
}

TEST_F(MapServiceTest, GlobeFilmDrawnAheadOnEveryCoreIsTheFilmOfOne)
{
    Rec().RiversVisible = 1;
    Rec().TownsVisible = 1;
    const std::string world = WriteWorld(300, 150);
    struct TThreadsBack {
        ~TThreadsBack() { SetDefaultRowBandThreads(0); }
    } back;
    QStringList films[2];
    int32_t takenBy[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        // One core draws every terrain in its frame; every core draws the next
        // frame's terrain while a frame's layers are drawn.
        SetDefaultRowBandThreads(i == 0 ? 1 : 7);
        TTerrainLayerPainter& painter = FreshPatientCore();
        TAnimationGlobeRotVideo doc;
        ASSERT_TRUE(NewAnimationFromMapDocument(doc, world, Folder, true)) << doc.LastError;
        SetFilmSize(doc, 160, 120, 7);
        doc.Settings.Path = Folder + "film" + std::to_string(i);
        const int32_t taken = painter.AheadDrawings().Taken();
        ASSERT_TRUE(doc.MakeFilm()) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
        takenBy[i] = painter.AheadDrawings().Taken() - taken;
        EXPECT_EQ(painter.AheadDrawings().Pending(), 0);
        REQUIRE_TOOL("ffmpeg");
        films[i] = FrameSums(QString::fromStdString(doc.FilmFileName()));
    }
    EXPECT_EQ(takenBy[0], 0);
    EXPECT_EQ(takenBy[1], 7);
    ASSERT_EQ(films[0].size(), 7);
    EXPECT_EQ(films[0], films[1]);
    QStringList distinct = films[0];
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), 6);  // the globe turns; the last frame is the first
}

TEST_F(MapServiceTest, AStoppedGlobeFilmLeavesNothingDrawnAhead)
{
    const std::string world = WriteWorld(300, 150);
    TTerrainLayerPainter& painter = FreshPatientCore();
    TAnimationGlobeRotVideo doc;
    ASSERT_TRUE(NewAnimationFromMapDocument(doc, world, Folder, true)) << doc.LastError;
    SetFilmSize(doc, 160, 120, 12);
    doc.Settings.Path = Folder + "stopped";
    // Stopped at the fourth report, with the next frame's terrain drawn or under way.
    int32_t reports = 0;
    doc.Action.ProcessMessages = [&] {
        if (++reports == 4)
            doc.Action.Cancelled = true;
    };
    messages->Answers = {TMessageAnswer::Yes};
    const int32_t taken = painter.AheadDrawings().Taken();
    EXPECT_FALSE(doc.MakeFilm());
    EXPECT_GT(painter.AheadDrawings().Taken(), taken);
    EXPECT_LT(painter.AheadDrawings().Taken(), taken + 12);
    EXPECT_EQ(painter.AheadDrawings().Pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(doc.FilmFileName())));
    // The core draws on as before: a frame of its own afterwards is whole.
    TMap turned;
    turned.Assign(doc.Map);
    turned.RotateGlobe(160, 120, 45);
    TRG frame;
    ASSERT_TRUE(turned.RenderWholeMap(frame, doc.Map.Objects, true));
    EXPECT_EQ(frame.Width(), 160);
}

TEST_F(MapServiceTest, ReloadedMapBringsItsSizeAndObjects)
{
    const std::string world = WriteWorld();
    TAnimationGlobeRotVideo doc;
    ASSERT_TRUE(doc.LoadMapFile(world));
    doc.SetDefaults(Folder);
    doc.List.BuildFromObjects(doc.Map.Objects);
    ASSERT_TRUE(doc.KeepUnrotatedLayers());
    const QByteArray loaded = doc.UnrotatedLayers;
    const int32_t entries = doc.List.Count();
    ASSERT_TRUE(doc.SizeEqualsMap());

    // The editor saves the map larger and with one more object.
    MapObjects->AddCopy(*samples::Text("Alps"));
    Rec().MapWidth = 140;
    TRGImage view;
    ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
    ASSERT_TRUE(SaveCurrentMapDocument(world, true));
    bool changed = false;
    ASSERT_TRUE(doc.ReloadMap(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(doc.List.Count(), entries + 1);
    EXPECT_EQ(doc.Settings.Width, 140);
    EXPECT_EQ(doc.Action.WorkObjects.Count(), doc.Map.Objects.Count());
    EXPECT_NE(doc.UnrotatedLayers, loaded);

    // A film of its own size keeps it; a map that cannot be read changes nothing.
    doc.Settings.Width = 50;
    WriteFile(world, "broken");
    EXPECT_FALSE(doc.ReloadMap(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(doc.Map.Raster.Width(), 140);
    ASSERT_TRUE(SaveCurrentMapDocument(world, true));
    ASSERT_TRUE(doc.ReloadMap(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(doc.Settings.Width, 50);
}

TEST_F(MapServiceTest, CopiesOfDocumentsKeepTheirKind)
{
    const std::string world = WriteWorld();
    TAnimationMapVideo video;
    ASSERT_TRUE(NewAnimationFromMapDocument(video, world, Folder, true)) << video.LastError;
    video.Settings.Width = 40;
    video.Position.Seconds = 3;
    video.Camera.Left = 7;
    video.Camera.Width = 40;
    std::unique_ptr<TAnimation> flash = CreateAnimation(AnimationKindMapFlash);
    flash->Assign(video);
    EXPECT_EQ(flash->GetKind(), AnimationKindMapFlash);
    EXPECT_EQ(flash->Name, "World");
    EXPECT_EQ(flash->Map.FileName, world);
    EXPECT_EQ(RasterBytes(flash->Map.Raster), RasterBytes(video.Map.Raster));
    EXPECT_EQ(flash->List.Count(), video.List.Count());
    EXPECT_EQ(flash->Settings.Width, 40);
    EXPECT_EQ(flash->Position.Seconds, 3);
    EXPECT_EQ(flash->Camera.Left, 7);
    EXPECT_EQ(flash->Action.WorkObjects.Count(), video.Action.WorkObjects.Count());

    TAnimationGlobeRotVideo globe;
    globe.Assign(video);
    ASSERT_TRUE(globe.KeepUnrotatedLayers());
    std::unique_ptr<TAnimation> copy = globe.Clone();
    ASSERT_NE(dynamic_cast<TAnimationGlobeRotVideo*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<TAnimationGlobeRotVideo&>(*copy).UnrotatedLayers, globe.UnrotatedLayers);
    EXPECT_EQ(copy->GetKind(), AnimationKindGlobe);

    // What the preview was rendered from: the position counts for the globe only.
    for (TAnimation* doc : {static_cast<TAnimation*>(&video), static_cast<TAnimation*>(&globe)}) {
        doc->SaveState();
        EXPECT_TRUE(doc->IsUnchanged());
        doc->Position.Seconds += 1;
        EXPECT_EQ(doc->IsUnchanged(), doc == &video);
        doc->SaveState();
        doc->Camera.Left += 1;
        EXPECT_FALSE(doc->IsUnchanged());
        doc->SaveState();
        doc->Settings.Height += 1;
        EXPECT_FALSE(doc->IsUnchanged());
    }
}

TEST_F(MapServiceTest, OnlyThisProgramsLayerFilesAreDeleted)
{
    const std::string ours = studio::LayerTempFileName(2);
    EXPECT_EQ(QFileInfo(QString::fromStdString(ours)).absolutePath() + "/",
              QString::fromStdString(ProcessTempFolder()));
    const std::string number = studio::SessionNumberText();
    EXPECT_EQ(studio::SessionNumberText(), number);  // once per run
    EXPECT_LT(std::stoll(number), 1000000000LL);
    EXPECT_EQ(QFileInfo(QString::fromStdString(ours)).fileName().toStdString(), "Temp" + number + "2.LAY");

    // Another running program's temporary folder, the system's temporary
    // folder that holds them all, and the program folder hold layer files too.
    QTemporaryDir other(QDir::tempPath() + "/ormelind-1-XXXXXX");
    const QString theirs = other.filePath("Temp12342.LAY");
    QTemporaryFile loose(QDir::tempPath() + "/TempXXXXXX.LAY");
    ASSERT_TRUE(loose.open());
    const QString looseName = loose.fileName();  // the name makes the file appear in its folder
    loose.close();
    const QString shared = dir.filePath("Temp99.lay");
    WriteFile(ours, "x");
    WriteFile(studio::LayerTempFileName(1), "y");
    WriteFile(theirs.toStdString(), "z");
    WriteFile(shared.toStdString(), "w");
    studio::DeleteLayerTempFiles();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ours)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(studio::LayerTempFileName(1))));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(shared));
    EXPECT_TRUE(QFileInfo::exists(looseName));
}

TEST_F(MapServiceTest, FileNamesAndTexts)
{
    using namespace studio;
    EXPECT_EQ(ExtractNameWithoutExt("/maps/Alps.OLR", ".OLR"), "Alps");
    EXPECT_EQ(ExtractNameWithoutExt("/maps/Alps.olr", ".OLR"), "Alps");  // extensions without regard to case
    EXPECT_EQ(ExtractNameWithoutExt("/maps/Alps.OLR", ".OLA"), "Alps.OLR");
    EXPECT_EQ(ExtractNameWithoutExt("/maps/OLR", ".OLR"), "OLR");
    std::string p = "/films/a.b/film.avi";
    StripFileExt(p);
    EXPECT_EQ(p, "/films/a.b/film");
    p = "/films/a.b/film";
    StripFileExt(p);
    EXPECT_EQ(p, "/films/a.b/film");

    // The name asked about, and the answer.
    std::string name = Folder + "film";
    EXPECT_TRUE(ConfirmOverwriteExt(name, ".AVI"));
    EXPECT_EQ(name, Folder + "film.AVI");
    WriteFile(Folder + "film.avi", "x");
    name = Folder + "film.avi";
    messages->Answers = {TMessageAnswer::No};
    EXPECT_FALSE(ConfirmOverwriteExt(name, ".AVI"));
    EXPECT_EQ(name, Folder + "film.avi");
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find(Folder + "film.avi"), std::string::npos);

    const struct { const char* text; double value; } numbers[] = {
        {"2.5", 2.5}, {"2,5", 2.5}, {" 7 ", 7}, {"", 0}, {"x", 0}, {"1e3", 1000}, {"nan", 0}, {"1.000,5", 0}};
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(StrToFloatOrZero(n.text), n.value) << n.text;

    LocaleTable = {{"steTestFile", "Die Datei $ ($).", "The file $ cannot be written ($)."}};
    EXPECT_EQ(TranslateWithParam("steTestFile", "a.AVI"), "The file a.AVI cannot be written (a.AVI).");
    messages->Shown.clear();
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_TRUE(AskYesNo("steTestFile"));
    EXPECT_FALSE(AskYesNo("steTestFile"));  // closed: No
    ShowErrorMessage("steTestFile");
    ASSERT_EQ(messages->Shown.size(), 3u);
    EXPECT_EQ(messages->Shown[2].Caption, "Ormelind Studio");
    EXPECT_EQ(messages->Shown[2].Kind, TMessageKind::Error);
}

} // namespace
