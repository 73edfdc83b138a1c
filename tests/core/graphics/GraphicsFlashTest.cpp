// Flash films made through the facade from rasters: a drawn map (opaque,
// transparent, as JPEG), raster objects at several opacities and a growing path
// over 50 frames. Checked by the independent parsers (ids defined before use,
// depths, frames), by ffmpeg (the bitmaps' exact premultiplied pixels) and by
// Ruffle in chromium (metadata, and pixels of two frames as the path grows).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include "core/graphics/GraphicsFlash.h"
#include "core/graphics/PathRendering.h"
#include "flash/FlashMaker.h"
#include "core/graphics/RasterImage.h"
#include "flash/Actions.h"
#include "tests/flash/SwfCheckTools.h"

namespace {

constexpr int kW = 400, kH = 300, kFrames = 50;
enum MapKind { mkOpaque, mkTransparent, mkJpeg };

// Stored colours (0x00BBGGRR).
constexpr TColor kMapLeft = 0x30A050, kMapRight = 0xC08020, kObjColor = 0x0000E0, kLineColor = 0xFF0000,
                 kRestColor = 0x808080;

std::unique_ptr<TRG> MapRaster(bool transparent)
{
    auto map = std::make_unique<TRG>();
    map->Allocate(kW, kH, rgkRGB);
    map->FillRectColor(0, 0, kW / 2, kH, kMapLeft);
    map->FillRectColor(kW / 2, 0, kW, kH, kMapRight);
    if (transparent)
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = kW / 2; x < kW; ++x)
                map->SetAlpha(x, y, 77 + (x + y) % 100);
    return map;
}

// The line grows by 7 pixels a frame from (20, 150); the rest of the path runs on to (380, 150).
int32_t LineEnd(int frame) { return 20 + 7 * frame; }

// Builds the film; stopAt > 0 stops the player on that frame (1-based).
void MakeFilm(const QString& path, MapKind kind, int stopAt, TRG** mapOut = nullptr)
{
    static std::unique_ptr<TRG> keep;
    TFlashMaker maker(kW, kH, 25);
    TFlashObjRG map;
    maker.MapObj = &map;
    TFlashObjRG fading, still;
    TFlashObjPath path3;
    keep = MapRaster(kind == mkTransparent);
    if (mapOut)
        *mapOut = keep.get();
    maker.SetBackground(0xFFFFFF, kind == mkTransparent);
    if (kind == mkJpeg)
        AddJpegRasterImage(maker, map, *keep);
    else if (kind == mkTransparent)
        AddAlphaRasterImage(maker, map, *keep);
    else
        AddIEBitmapImage(maker, map, *keep);
    TRG obj;
    obj.Allocate(20, 20, rgkRGB);
    obj.FillRectColor(0, 0, 20, 20, kObjColor);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 4; ++x)
            obj.SetAlpha(x, y, 0);
    AddAlphaRasterImage(maker, fading, obj);
    AddAlphaRasterImage(maker, still, obj);
    maker.ReservePathDepths(path3, 3);
    for (int f = 0; f < kFrames; ++f) {
        maker.Place(map, 0, 0);
        maker.PlaceWithOpacity(fading, 40, 40 + f, f < 17 ? 100 : f < 34 ? 60 : 25);
        maker.PlaceWithOpacity(still, 300, 30, 50);
        TFlashPathLayerRec rest;
        rest.Width = 2;
        rest.Opacity = 100;
        rest.Layer = 0;
        rest.LineKind = 1;
        rest.Color = kRestColor;
        rest.Progress = f * 2;
        maker.PlacePathLayer(path3, {{LineEnd(f) * 20, 150 * 20}, {380 * 20, 150 * 20}}, rest);
        TFlashPathLayerRec line = rest;
        line.Width = 4;
        line.Layer = 2;
        line.LineKind = 0;
        line.Color = kLineColor;
        line.StartMarkerKind = 3;
        line.EndMarkerKind = 2;
        line.EndAngle = -90;   // the line runs to the right: its arrow points right
        maker.PlacePathLayer(path3, {{20 * 20, 150 * 20}, {LineEnd(f) * 20 + 1, 150 * 20}}, line);
        if (f + 1 == stopAt) {
            auto stop = std::make_unique<TSWFDoAction>();
            stop->Actions->Add<TSWFActionStop>();
            maker.Movie().Add(std::move(stop));
        }
        maker.ShowFrames(1);
    }
    maker.SaveToFile(path.toStdString());
}

QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Name(QRgb c) { return QString::asprintf("#%06x", c & 0xFFFFFF).toStdString(); }

} // namespace

TEST(GraphicsFlash, PixelGettersAndPremultipliedBitmap)
{
    TRG r;
    r.Allocate(2, 1, rgkRGB);
    r.SetPixelColor(0, 0, 0x332211);
    r.SetPixelColor(1, 0, 0xFF80FF);
    r.SetAlpha(1, 0, 128);
    EXPECT_EQ(GetPixelRed(r, 0, 0), 0x11);
    EXPECT_EQ(GetPixelGreen(r, 0, 0), 0x22);
    EXPECT_EQ(GetPixelBlue(r, 0, 0), 0x33);
    EXPECT_EQ(GetPixelRed(r, -1, 0), 255);
    EXPECT_EQ(GetPixelBlue(r, 0, 1), 255);
    TFlashBitmap b = PremultipliedBitmap(r);
    // Blue, green, red, alpha; 255 x 128 / 255 = 128, 128 x 128 / 255 = 64.25 -> 64.
    EXPECT_EQ(std::vector<uint8_t>(b.Row(0), b.Row(0) + 8), (std::vector<uint8_t>{0x33, 0x22, 0x11, 255, 128, 64, 128, 128}));
    std::vector<uint8_t> jpeg;
    SaveRGToJPEGStream(r, jpeg);
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
}

TEST(GraphicsFlash, FilmParsesWithEveryIdDefinedBeforeUse)
{
    if (!HaveSwfCheck())
        return;
    QTemporaryDir dir;
    for (const MapKind kind : {mkOpaque, mkTransparent, mkJpeg}) {
        const QString path = dir.filePath(QString("film%1.swf").arg(int(kind)));
        MakeFilm(path, kind, 0);
        const QJsonObject check = SwfCheck(path);
        EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check["errors"].toArray()).toJson().toStdString();
        EXPECT_EQ(check["signature"].toString(), "CWS");
        EXPECT_EQ(check["version"].toInt(), 7);
        EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), kFrames);
        EXPECT_EQ(check["showFrames"].toInt(), kFrames);
        EXPECT_EQ(check["header"].toObject()["xMax"].toInt(), kW * 20);
        QSet<int> defined;
        int placements = 0, bitmaps = 0, backgrounds = 0;
        for (const auto& v : check["tags"].toArray()) {
            const QJsonObject t = v.toObject();
            const int code = t["code"].toInt();
            backgrounds += code == 9;
            for (const auto& id : t["bitmapIds"].toArray())
                EXPECT_TRUE(defined.contains(id.toInt())) << "bitmap " << id.toInt() << " used before definition";
            if (t.contains("id"))
                defined.insert(t["id"].toInt());
            if (code == 20 || code == 21 || code == 36)
                ++bitmaps;
            if (code == 26) {
                ++placements;
                const int depth = t["depth"].toInt();
                EXPECT_GE(depth, 1);
                EXPECT_LE(depth, 12); // map, two objects, three path layers of three depths
                if (t.contains("characterId"))
                    EXPECT_TRUE(defined.contains(t["characterId"].toInt())) << "character used before definition";
            }
        }
        EXPECT_EQ(bitmaps, 3);
        EXPECT_EQ(backgrounds, kind == mkTransparent ? 0 : 1);
        // Map once, the fading object at each frame, the still one once, 50 x (rest line + line + 2 markers).
        EXPECT_EQ(placements, 1 + kFrames + 1 + kFrames * 4);
    }
}

TEST(GraphicsFlash, BitmapsDecodeToTheExactPremultipliedPixels)
{
    REQUIRE_TOOL("ffmpeg");
    QTemporaryDir dir;
    const QString path = dir.filePath("film.swf"), raw = dir.filePath("map.argb");
    TRG* map = nullptr;
    MakeFilm(path, mkTransparent, 0, &map);
    const ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v:0", "-frames:v", "1", "-f", "rawvideo",
                                            "-pix_fmt", "argb", "-y", raw});
    ASSERT_TRUE(r.Ok()) << r.Err.toStdString();
    QFile f(raw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    ASSERT_EQ(got.size(), kW * kH * 4);
    const TFlashBitmap want = PremultipliedBitmap(*map);
    int wrong = 0;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint8_t* w = want.Pixels.data() + size_t(y) * want.RowBytes() + 4 * x;
            const auto* g = reinterpret_cast<const uint8_t*>(got.constData()) + (size_t(y) * kW + x) * 4;
            const bool same = w[3] == 0 ? (g[0] | g[1] | g[2] | g[3]) == 0
                                        : g[0] == w[3] && g[1] == w[2] && g[2] == w[1] && g[3] == w[0];
            if (!same && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(GraphicsFlash, RufflePlaysTheFilmAsThePathGrows)
{
    if (!HavePlayer())
        return;
    QTemporaryDir dir;
    struct Shot {
        int Frame;
        QImage Image;
    };
    std::vector<Shot> shots;
    for (const int frame : {15, 45}) {
        const QString path = dir.filePath(QString("stop%1.swf").arg(frame)), png = dir.filePath(QString("stop%1.png").arg(frame));
        MakeFilm(path, mkOpaque, frame);
        const TPlayed played = Play(path, 3500, png);
        ASSERT_TRUE(played.Error.isEmpty()) << played.Error.toStdString();
        EXPECT_EQ(played.Metadata["width"].toInt(), kW);
        EXPECT_EQ(played.Metadata["height"].toInt(), kH);
        EXPECT_EQ(played.Metadata["frameRate"].toDouble(), 25);
        EXPECT_EQ(played.Metadata["numFrames"].toInt(), kFrames);
        QImage shot(png);
        ASSERT_FALSE(shot.isNull());
        ASSERT_EQ(shot.size(), QSize(kW, kH));
        shots.push_back({frame, shot.convertToFormat(QImage::Format_RGB32)});
    }
    const QImage& early = shots[0].Image;
    const QImage& late = shots[1].Image;
    // The map on both sides.
    for (const QImage* s : {&early, &late}) {
        EXPECT_TRUE(Near(s->pixel(100, 250), Rgb(kMapLeft), 6)) << Name(s->pixel(100, 250));
        EXPECT_TRUE(Near(s->pixel(300, 250), Rgb(kMapRight), 6)) << Name(s->pixel(300, 250));
    }
    // The still object at half opacity over the right half; its transparent columns show the map.
    const QRgb half = qRgb((qRed(Rgb(kObjColor)) + qRed(Rgb(kMapRight))) / 2, (qGreen(Rgb(kObjColor)) + qGreen(Rgb(kMapRight))) / 2,
                           (qBlue(Rgb(kObjColor)) + qBlue(Rgb(kMapRight))) / 2);
    EXPECT_TRUE(Near(late.pixel(310, 40), half, 8)) << Name(late.pixel(310, 40));
    EXPECT_TRUE(Near(late.pixel(301, 40), Rgb(kMapRight), 6)) << Name(late.pixel(301, 40));
    // The fading object: opaque at frame 15 (at y 40 + 14), at 25 % by frame 45.
    EXPECT_TRUE(Near(early.pixel(50, 60), Rgb(kObjColor), 6)) << Name(early.pixel(50, 60));
    EXPECT_FALSE(Near(late.pixel(50, 90), Rgb(kObjColor), 40)) << Name(late.pixel(50, 90));
    // The line has reached x = 118 at frame 15 and x = 328 at frame 45.
    const int x = 200;
    EXPECT_TRUE(Near(late.pixel(x, 150), Rgb(kLineColor), 10)) << Name(late.pixel(x, 150));
    EXPECT_FALSE(Near(early.pixel(x, 150), Rgb(kLineColor), 60)) << Name(early.pixel(x, 150));
    EXPECT_TRUE(Near(early.pixel(80, 150), Rgb(kLineColor), 10)) << Name(early.pixel(80, 150));
}

TEST(GraphicsFlash, EndMarkersOfAnExportedPathPointAwayFromTheLine)
{
    // The markers are drawn pointing up and turned by their angle: after the
    // turn the end marker's tip must point along the line's last segment and the
    // start marker's tip back along its first one, in every direction.
    struct Case {
        const char* Name;
        TPolyLinePoints Points;
        double Dx, Dy;   // direction of the line (down is +y)
    };
    const Case cases[] = {
        {"right", {{10, 50}, {90, 50}}, 1, 0},     {"left", {{90, 50}, {10, 50}}, -1, 0},
        {"down", {{50, 10}, {50, 90}}, 0, 1},      {"up", {{50, 90}, {50, 10}}, 0, -1},
        {"down right", {{10, 10}, {70, 70}}, 1, 1}, {"up left", {{70, 70}, {10, 10}}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlashMaker maker(100, 100, 25);
        TFlashObjPath obj;
        maker.ReservePathDepths(obj, 3);
        TPath style;
        style.Width = 6;
        style.StartCap = pckTriangle;
        style.EndCap = pckArrowAnchor;
        TFlashPathLayerPlacer placer(maker, obj);
        ExportPathToFlash(placer, style, c.Points, 0, 0, 100);
        int markers = 0;
        for (const auto& o : maker.Movie().ObjectList) {
            auto* place = dynamic_cast<TFlashPlaceObject*>(o.get());
            if (!place || !place->Tag.GetMatrix().HasRotate)
                continue;
            const TSWFMatrix& m = place->Tag.GetMatrix();
            // The tip (0, -1) in the marker's own frame: x' = skew1 x -1, y' = scaleY x -1.
            const double tx = -m.GetRotateSkew1(), ty = -m.GetScaleY();
            const bool atEnd = m.TranslateX == c.Points.back().X * 20 && m.TranslateY == c.Points.back().Y * 20;
            const bool atStart = m.TranslateX == c.Points.front().X * 20 && m.TranslateY == c.Points.front().Y * 20;
            ASSERT_TRUE(atEnd || atStart) << m.TranslateX << "," << m.TranslateY;
            const double sign = atEnd ? 1 : -1;
            const double len = std::hypot(c.Dx, c.Dy);
            EXPECT_NEAR(tx, sign * c.Dx / len, 1e-3) << (atEnd ? "end" : "start");
            EXPECT_NEAR(ty, sign * c.Dy / len, 1e-3) << (atEnd ? "end" : "start");
            ++markers;
        }
        EXPECT_EQ(markers, 2);
    }
}
