/*
 * Draws objects onto rasters and judges the result by counting changed pixels. The first test
 * follows one path through rendering, selection, a style edit and clearing. The second collects
 * texts, symbols, a picture, a path and its points in one list, draws them in list order onto a
 * shared map and requires a visible change from each. Both use the same path, built from fixed
 * points with a projection that keeps their coordinates.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPolyline.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/LiberationFonts.h"

namespace {

// Stands in for a map projection: longitude and latitude are taken as pixels, so the point (30.0,
// 200.0) lands on pixel (30, 200), and true is returned for every point.
bool Everywhere(double lon, double lat, int32_t& x, int32_t& y)
{
    x = static_cast<int32_t>(lon);
    y = static_cast<int32_t>(lat);
    return true;
}

std::unique_ptr<TPathObject> BorderedPath()
{
    auto path = samples::Path(0);
    TPath& style = path->GetStyle();
    style.Color = 0x0000C0;
    style.Width = 5;
    style.BorderSize = 2;
    style.BorderColor = 0xFFFFFF;
    style.ShadowDistance = 4;
    style.ShadowOpacity = 60;
    const std::pair<int, int> points[] = {{30, 200}, {120, 150}, {220, 230}, {330, 170}};
    int32_t id = 1;
    for (auto [x, y] : points)
        path->Points.Add(id++, TObjectPositionRec{x, y, double(x), double(y)});
    // The points alone are not the line; the polyline is built from them and handed over
    // separately.
    path->SetPolyline(BuildPathPolyline(path->Points, 0, 0, Everywhere));
    path->DisplayState = 1;
    return path;
}

// Counts a pixel once when its colour or its alpha differs. The loops run over the size of the
// first raster, so the second must be at least as large.
int CountChanged(TRG& a, TRG& b)
{
    int n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            n += a.GetPixelColor(x, y) != b.GetPixelColor(x, y) || a.GetAlpha(x, y) != b.GetAlpha(x, y);
    return n;
}

} // namespace

TEST(ObjectDrawing, PathRendersOnceAndSelectionOnlyMarksItsLine)
{
    auto path = BorderedPath();
    EXPECT_FALSE(path->RenderIsCurrent());
    path->Render();
    ASSERT_TRUE(path->RenderIsCurrent());
    // The points span 300 pixels, from x = 30 to x = 330, so 290 leaves a little room.
    EXPECT_GT(path->GetBitmap().Width(), 290);
    // A separate copy is needed because the next Render changes the path's own bitmap.
    auto plain = CloneRG(path->GetBitmap());

    path->DisplayState = 2;
    path->Render();
    EXPECT_GT(CountChanged(*plain, path->GetBitmap()), 0);
    path->DisplayState = 1;
    path->Render();
    // Deselecting has to give back the first picture exactly, with no trace of the marking.
    EXPECT_EQ(CountChanged(*plain, path->GetBitmap()), 0);

    // Only the style is edited here, yet that is enough to make the finished rendering out of
    // date.
    path->GetStyle().Width = 7;
    EXPECT_FALSE(path->RenderIsCurrent());
    path->ClearRendered();
    // Without a rendering the path answers with the placeholder glyph instead of an empty bitmap.
    EXPECT_EQ(path->GetBitmap().Width(), PathPlaceholderGlyph().Width());
}

// Every kind drawn onto one raster, written as a PNG beside the test for a look.
TEST(ObjectDrawing, EveryKindDrawsOntoTheMap)
{
    ASSERT_TRUE(LoadLiberationFonts());
    TRG map;
    map.Allocate(400, 300, 3);
    map.Fill(0xD8F0E0);
    auto before = CloneRG(map);

    TObjectList list;
    for (uint8_t kind : {TextKindPlain, TextKindOutlined, TextKindFramed, TextKind3D}) {
        TTextArtRec style{};
        InitTextArt(style);
        style.Kind = kind;
        // Turns the kind into one digit, which works for kinds up to 9.
        style.Text.set(std::string("Ormelind ") + char('0' + kind));
        style.Font.Size = 14;
        style.Font.Color = 0x202080;
        style.OutlineSize = 2;
        style.OutlineColor = 0xFFFFFF;
        style.FrameSize = 2;
        style.FrameColor = 0xC0FFFF;
        list.AddText(style, MakeObjectInitRec(90, 25 + 35 * kind, GenKindUser, NoGeoPosition, 0, "noID", true, false));
    }
    // Counts through the kinds, which relies on their values being consecutive from circle to
    // star.
    for (uint8_t kind = SymbolKindCircle; kind <= SymbolKindStar; ++kind) {
        TSymbolArt style;
        InitSymbolArt(style.Rec);
        style.Rec.Kind = kind;
        style.Rec.Size = 18;
        style.Rec.Color = 0x2040E0;
        list.AddSymbol(style, MakeObjectInitRec(230 + 30 * kind, 30, GenKindUser, NoGeoPosition, 0, "noID", true, false));
    }
    TBild picture;
    picture.SetRaster(samples::Raster(60, 40, 0x306090));
    picture.Width = 60;
    picture.Height = 40;
    picture.FrameSize = 4;
    picture.FrameColor = 0x404040;
    picture.ShadowDistance = 3;
    list.AddPicture(picture, MakeObjectInitRec(300, 95, GenKindUser, NoGeoPosition, 0, "noID", true, true));
    auto path = BorderedPath();
    path->Render();
    list.AddCopy(*path);
    int32_t id = 0;
    TObjectPositionRec p{};
    for (int32_t i = 0; i < path->Points.Count(); ++i) {
        path->Points.GetItem(i, id, p);
        // The points come after their path in the list and are therefore drawn on top of it.
        list.AddPathPoint(path->GetId(), MakeObjectInitRec(p.X, p.Y, GenKindUser, p.Lon, p.Lat, "noID", true, false));
    }

    for (int32_t i = 0; i < list.Count(); ++i) {
        TVectorObject& o = list.GetObject(i);
        ASSERT_FALSE(o.GetBitmap().IsEmpty()) << o.GetKindName();
        // A fresh copy before each object, so that a change made by an earlier one is not counted
        // for it.
        auto canvas = CloneRG(map);
        o.DrawOnBitmap(map, 0, 0, 0, 0);
        EXPECT_GT(CountChanged(*canvas, map), 0) << o.GetKindName() << " " << i;
    }
    EXPECT_GT(CountChanged(*before, map), 5000);
    const QString file = QDir::current().filePath("objects_on_map.png");
    EXPECT_TRUE(RasterToQImage(map).save(file));
}
