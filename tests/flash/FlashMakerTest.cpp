// The Flash film facade: depths, re-placement only on change with the alpha add
// term, path layers with their dash patterns and end markers, frames, the
// background and the HTML page; and the shape builder's dashes, image fills and
// style arrays that the facade relies on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SwfBytes.h"
#include "SwfCheckTools.h"
#include "base/RangeError.h"
#include "flash/FlashMaker.h"
#include "flash/SWFReader.h"

namespace {

// What the movie holds after its characters, in order: "P<depth>" placements,
// "R<depth>" removals, "F" frames.
std::vector<std::string> Script(TFlashMovie& m)
{
    // Anything that matches none of the three casts, such as a shape or an image, is left out, so
    // adding a character does not shift the expected lists.
    std::vector<std::string> s;
    for (const auto& o : m.ObjectList) {
        if (auto* p = dynamic_cast<TFlashPlaceObject*>(o.get()))
            s.push_back("P" + std::to_string(p->GetDepth()));
        else if (auto* r = dynamic_cast<TSWFRemoveObject2*>(o.get()))
            s.push_back("R" + std::to_string(r->Depth));
        else if (dynamic_cast<TSWFShowFrame*>(o.get()))
            s.push_back("F");
    }
    return s;
}

// The pointers are borrowed from the movie's ObjectList, in list order, and hold only as long as
// the movie keeps those objects.
std::vector<TFlashPlaceObject*> Placements(TFlashMovie& m)
{
    std::vector<TFlashPlaceObject*> p;
    for (const auto& o : m.ObjectList)
        if (auto* x = dynamic_cast<TFlashPlaceObject*>(o.get()))
            p.push_back(x);
    return p;
}

// No pixel is written after Allocate, so a test that uses this bitmap can rest on its size only.
TFlashBitmap Bitmap(int32_t w, int32_t h)
{
    TFlashBitmap b;
    b.Allocate(w, h, 32);
    return b;
}

// Both markers are switched on, so an open path gives three placements: line, start and end. The
// progress is what a test varies to make a layer count as changed.
TFlashPathLayerRec Layer(int32_t index, double progress)
{
    TFlashPathLayerRec r;
    r.Width = 3;
    r.Opacity = 100;
    r.Layer = index;
    r.StartMarkerKind = 2;
    r.EndMarkerKind = 3;
    r.Color = 0x0000FF;
    r.Progress = progress;
    return r;
}

// An open path: the first and last points differ, so its layers get their markers. In twips, it
// runs 100 pixels right and then 50 down.
const TPolyLinePoints kLine = {{0, 0}, {2000, 0}, {2000, 1000}};

// The shape tags of a saved movie, read back.
std::vector<std::unique_ptr<TSWFObject>> SavedTags(TFlashMovie& m)
{
    // MakeStream runs first because it settles the version and the frame count. The tags are then
    // parsed from the saved bytes, so a test sees what was written and not the shapes in memory.
    m.MakeStream();
    TByteStream s;
    m.SaveToStream(s);
    return ReadSWFTags(ReadSWFFileImage(s.Bytes()));
}

// Only shape tags count down n: with n = 1 the first shape is passed over and the second returned.
// The reference points into the caller's list, which must outlive it.
TSWFDefineShape& ShapeTag(std::vector<std::unique_ptr<TSWFObject>>& tags, int n = 0)
{
    for (auto& t : tags)
        if (auto* s = dynamic_cast<TSWFDefineShape*>(t.get()))
            if (n-- == 0)
                return *s;
    throw std::runtime_error("no such shape");
}

// The records as text: "M x,y" moves (absolute), "L dx,dy" straight edges, "C dx,dy" curves
// (total delta), "S<n>" line style selections without a move.
std::vector<std::string> RecordText(const TSWFShapeRecords& records)
{
    std::vector<std::string> out;
    for (const auto& r : records) {
        if (r->ShapeRecType == 1) {
            const auto& c = static_cast<const TSWFStyleChangeRecord&>(*r);
            // The move wins: a record that moves and also selects a line style is written as "M"
            // alone, and one that does neither leaves no text.
            if (c.StateMoveTo)
                out.push_back("M " + std::to_string(c.DeltaX) + "," + std::to_string(c.DeltaY));
            else if (c.StateLineStyle)
                out.push_back("S" + std::to_string(c.LineStyle));
        } else if (r->ShapeRecType == 2) {
            const auto& e = static_cast<const TSWFStraightEdgeRecord&>(*r);
            out.push_back("L " + std::to_string(e.DeltaX) + "," + std::to_string(e.DeltaY));
        } else if (r->ShapeRecType == 3) {
            const auto& e = static_cast<const TSWFCurvedEdgeRecord&>(*r);
            out.push_back("C " + std::to_string(e.ControlDeltaX + e.AnchorDeltaX) + "," +
                          std::to_string(e.ControlDeltaY + e.AnchorDeltaY));
        }
    }
    return out;
}

// Pattern entries are whole pixels while points and line width are twips: an entry of 5 covers 100
// twips. The shape belongs to the movie.
TFlashShape& DashedLine(TFlashMovie& m, const TPolyLinePoints& points, std::vector<uint8_t> pattern)
{
    // The second argument is the index of the last point, not the number of points: two points
    // pass 1.
    TFlashShape& s = m.AddPolyline(points, static_cast<int32_t>(points.size()) - 1);
    s.SetLineStyle(20, TSWFRGBA());
    TFlashLineStyle& d = s.GetExtLineStyle();
    d.SetCount(static_cast<int32_t>(pattern.size()));
    for (size_t i = 0; i < pattern.size(); ++i)
        d.SetItem(static_cast<int32_t>(i), pattern[i]);
    return s;
}

} // namespace

// Placement state lives in the caller's TFlashObjRG, so the same object has to be passed again for
// a later call to be compared with the last one.
TEST(FlashMaker, RasterObjectIsPlacedAgainOnlyWhenItChanges)
{
    TFlashMaker f(100, 50, 25);
    TFlashObjRG map, obj, never;
    f.AddBitmapHandleImage(map, Bitmap(100, 50));
    f.AddBitmapHandleImage(obj, Bitmap(10, 10));
    EXPECT_EQ(map.Depth, 1);
    EXPECT_EQ(obj.Depth, 2);
    f.Place(map, 0, 0);
    // Opacity 0 still gives a placement, a fully transparent one, so the object keeps its depth on
    // the display list.
    f.PlaceWithOpacity(obj, 5, 6, 0);
    f.PlaceWithOpacity(never, 1, 1, 50); // never registered: nothing
    f.ShowFrames(1);
    f.Place(map, 0, 0);                   // unchanged: nothing
    f.PlaceWithOpacity(obj, 5, 6, 50);    // opacity alone changed
    f.ShowFrames(0);                      // 0 counts as one frame
    // The display list carries over from frame to frame, so the unchanged map needs no record in
    // the second frame. The changed object is removed and placed afresh instead of being moved.
    EXPECT_EQ(Script(f.Movie()), (std::vector<std::string>{"P1", "P2", "F", "R2", "P2", "F"}));
    // The counter reads 0 although depths 1 and 2 are in use, so it cannot be taken for the
    // highest depth handed out.
    EXPECT_EQ(f.DepthCounter, 0);
    EXPECT_FALSE(never.Placed);
    const auto p = Placements(f.Movie());
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->Tag.GetColorTransform().AddA, 0);    // 100 %
    // The add term is the rounded alpha less 255: 0 - 255 = -255 here, and 128 - 255 = -127 at 50
    // %.
    EXPECT_EQ(p[1]->Tag.GetColorTransform().AddA, -255); // 0 %
    EXPECT_EQ(p[2]->Tag.GetColorTransform().AddA, -127); // 50 %: 127.5 goes to 128
    // Positions are given in pixels and stored in twips, 20 to the pixel: 5 becomes 100 and 6
    // becomes 120.
    EXPECT_EQ(p[1]->Tag.GetMatrix().TranslateX, 100);
    EXPECT_EQ(p[1]->Tag.GetMatrix().TranslateY, 120);
    EXPECT_FALSE(p[1]->GetMove());
    EXPECT_THROW(f.PlaceWithOpacity(obj, 0, 0, 101), RangeError);
}

TEST(FlashMaker, ImageCharacterPrecedesItsRectangleWithAClippedFill)
{
    TFlashMaker f(200, 100, 25);
    TFlashObjRG map;
    f.AddBitmapHandleImage(map, Bitmap(200, 100));
    auto& list = f.Movie().ObjectList;
    // One call adds two objects. The image has to come first because a player reads tags in order
    // and the fill names the image by its character id.
    ASSERT_EQ(list.size(), 2u);
    auto* image = dynamic_cast<TFlashImage*>(list[0].get());
    ASSERT_TRUE(image);
    ASSERT_EQ(map.Shape, list[1].get());
    EXPECT_EQ(map.Shape->Bounds.XMax, 4000);
    EXPECT_EQ(map.Shape->Bounds.YMax, 2000);
    const auto& fill = dynamic_cast<TSWFImageFill&>(*map.Shape->FillStyles.at(0));
    EXPECT_EQ(fill.FillStyleType, 0x41);
    EXPECT_EQ(fill.BitmapId, image->GetCharacterId());
    // Bitmap fills map one image pixel to one twip unless scaled, so a factor of 20 shows the
    // picture at one image pixel per screen pixel.
    EXPECT_FLOAT_EQ(fill.Matrix.GetScaleX(), 20);
    EXPECT_FLOAT_EQ(fill.Matrix.GetScaleY(), 20);
    EXPECT_EQ(fill.Matrix.TranslateX, 0);
    EXPECT_EQ(fill.Matrix.TranslateY, 0);

    // An image made after its shape moves ahead of it.
    TFlashMovie m(0, 0, 100, 100, 12);
    // Here the rectangle is created first. SetImageFill has to reorder the list, and both
    // references stay good because the objects themselves do not move in memory.
    TFlashShape& s = m.AddRectangle(0, 0, 100, 100);
    TFlashImage& late = m.AddImage();
    late.LoadFromHandle(Bitmap(5, 5));
    s.SetImageFill(late, 0, 1, 1);
    EXPECT_EQ(m.ObjectList[0].get(), &late);
    EXPECT_EQ(m.ObjectList[1].get(), &s);
}

TEST(FlashMaker, BackgroundTagOnlyForAnOpaqueMap)
{
    TFlashMaker opaque(10, 10, 25), transparent(10, 10, 25);
    // The colour is an integer with red in the lowest byte, so 0x123456 comes out as R 0x56, G
    // 0x34, B 0x12.
    opaque.SetBackground(0x123456, false);
    transparent.SetBackground(0x123456, true);
    auto hasBackground = [](TFlashMaker& f) {
        for (const auto& t : SavedTags(f.Movie()))
            if (t->TagID == 9)
                return true;
        return false;
    };
    EXPECT_TRUE(hasBackground(opaque));
    EXPECT_FALSE(hasBackground(transparent));
    // This comes after the tag checks because asking for the background colour itself switches the
    // tag on.
    const TSWFRGB& bg = opaque.Movie().GetBackgroundColor();
    EXPECT_EQ(bg.R, 0x56);
    EXPECT_EQ(bg.G, 0x34);
    EXPECT_EQ(bg.B, 0x12);
    EXPECT_THROW(opaque.SetBackground(-16777201, false), RangeError); // a system colour constant
    // 0xFFFFFF is the highest colour that fits three bytes, so this value is one past the range.
    EXPECT_THROW(ColorToFlashRGBA(0x1000000, 50), RangeError);
    EXPECT_EQ(ColorToFlashRGBA(0x0000FF, 50).A, 128);
}

TEST(FlashMaker, PathLayersAreReplacedAsOneUnitWithTheirMarkers)
{
    TFlashMaker f(100, 100, 25);
    TFlashObjPath path;
    TFlashObjRG after;
    // Each layer takes three depths in a row: the line, its start marker and its end marker. Two
    // layers use 1 to 6, so the next object gets 7, and layer n starts at Depth + 3n.
    f.ReservePathDepths(path, 2);
    f.AddBitmapHandleImage(after, Bitmap(4, 4));
    EXPECT_EQ(path.Depth, 1);
    EXPECT_EQ(after.Depth, 7);
    // Frame 1: both layers; layer 0 closed (no markers), layer 1 with a triangle and a circle.
    f.PlacePathLayer(path, {{0, 0}, {500, 0}, {0, 0}}, Layer(0, 10));
    f.PlacePathLayer(path, kLine, Layer(1, 10));
    f.ShowFrames(1);
    // Depths 2 and 3 stay empty because the first and last points of layer 0 coincide. They remain
    // reserved, so layer 1 still begins at 4.
    EXPECT_EQ(Script(f.Movie()), (std::vector<std::string>{"P1", "P4", "P5", "P6", "F"}));
    // Frame 2 unchanged: nothing but the frame. Frame 3 grown: every depth of each layer cleared first.
    f.PlacePathLayer(path, {{0, 0}, {500, 0}, {0, 0}}, Layer(0, 10));
    f.PlacePathLayer(path, kLine, Layer(1, 10));
    f.ShowFrames(1);
    // A single point is its own first and last point, so this layer counts as closed and again
    // gets a line but no markers.
    f.PlacePathLayer(path, {{0, 0}}, Layer(0, 20));
    f.PlacePathLayer(path, kLine, Layer(1, 20));
    f.ShowFrames(1);
    // The removals cover depths 2 and 3 although nothing was placed there: a layer is cleared as a
    // block of three, whatever its last drawing held.
    EXPECT_EQ(Script(f.Movie()), (std::vector<std::string>{"P1", "P4", "P5", "P6", "F", "F", "R1", "R2", "R3", "P1",
                                                            "R4", "R5", "R6", "P4", "P5", "P6", "F"}));
    // One progress value serves the whole path, yet layer 1 had to be placed again after layer 0
    // had already come with 20. Any change to the comparison must not let the first layer's call
    // hide the second's.
    EXPECT_EQ(path.LastProgress, 20);
    EXPECT_THROW(f.PlacePathLayer(path, {}, Layer(1, 30)), RangeError);
    EXPECT_THROW(f.PlacePathLayer(path, kLine, Layer(2, 30)), RangeError); // past the reserved layers

    // Markers: 2 a rotated triangle one pixel below the point, 3 a circle of the line width, 4 a large triangle.
    TFlashMaker g(100, 100, 25);
    TFlashObjPath p;
    g.ReservePathDepths(p, 1);
    TFlashPathLayerRec r = Layer(0, 1);
    r.StartMarkerKind = 4;
    r.EndMarkerKind = 1; // nothing
    r.StartAngle = 90;
    g.PlacePathLayer(p, kLine, r);
    // The start marker takes the second depth. The end marker's depth stays empty, since kind 1
    // draws nothing even on an open path.
    EXPECT_EQ(Script(g.Movie()), (std::vector<std::string>{"P1", "P2"}));
    const auto places = Placements(g.Movie());
    auto* marker = dynamic_cast<TFlashShape*>(places[1]->GetCharacter());
    ASSERT_TRUE(marker);
    // The width of 3 pixels is 60 twips, and the box reaches that far each way from the origin.
    // The marker is drawn around 0,0 and the placement matrix turns it and carries it to the
    // path's point.
    EXPECT_EQ(marker->Bounds.XMin, -60);
    EXPECT_EQ(marker->Bounds.YMin, -60);
    EXPECT_EQ(marker->Bounds.XMax, 60);
    EXPECT_EQ(marker->Bounds.YMax, 60);
    EXPECT_TRUE(places[1]->Tag.GetMatrix().HasRotate);
    EXPECT_EQ(places[1]->Tag.GetMatrix().TranslateX, 0);

    TPolyLinePoints tri;
    MakeMarkerTriangle(tri, 61, 20);
    // The base lies at the offset 20 and the tip a full size above it, 20 - 61 = -41. Half of 61
    // is cut to 30, which keeps the two sides symmetric.
    EXPECT_EQ(tri, (TPolyLinePoints{{-30, 20}, {0, -41}, {30, 20}}));
}

// Dash lengths follow the line width w: 2w for a long dash or gap, 2w - 1 where the entry is
// shortened by one pixel, and 1 for a dot. With w = 5 these are 10, 9 and 1. Kinds 0 and 5 are
// solid.
TEST(FlashMaker, LineKindsSetTheirDashPatterns)
{
    struct Case {
        int32_t kind, width;
        std::vector<uint8_t> pattern;
    };
    const Case cases[] = {
        {0, 5, {}}, {5, 5, {}}, {1, 5, {10, 10}}, {2, 5, {1, 9}}, {3, 5, {9, 10, 1, 10}},
        {4, 5, {9, 10, 1, 10, 1, 9}}, {1, 127, {254, 254}}, {2, 128, {1, 255}},
    };
    for (const Case& c : cases) {
        TFlashMaker f(100, 100, 25);
        TFlashObjPath p;
        f.ReservePathDepths(p, 1);
        TFlashPathLayerRec r = Layer(0, 1);
        r.LineKind = c.kind;
        r.Width = c.width;
        f.PlacePathLayer(p, kLine, r);
        // The line is placed before its markers, so the first placement is the line's.
        auto* line = dynamic_cast<TFlashShape*>(Placements(f.Movie())[0]->GetCharacter());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->LineStyles.at(0)->Width, c.width * 20);
        EXPECT_EQ(line->UseDash, !c.pattern.empty()) << "kind " << c.kind;
        if (line->UseDash) {
            std::vector<uint8_t> got;
            for (int32_t i = 0; i < line->GetExtLineStyle().Count(); ++i)
                got.push_back(line->GetExtLineStyle().Item(i));
            EXPECT_EQ(got, c.pattern) << "kind " << c.kind << " width " << c.width;
        }
    }
    // Each pair is just out of range. Kind 1 at 128 needs an entry of 256 and kind 2 at 129 one of
    // 257, neither of which fits a byte. Width 0 would give 2 x 0 - 1 = -1, and 3277 x 20 = 65540
    // twips exceeds 16 bits.
    for (const auto& [kind, width] : {std::pair{1, 128}, {2, 129}, {3, 0}, {0, 3277}}) {
        TFlashMaker f(100, 100, 25);
        TFlashObjPath p;
        f.ReservePathDepths(p, 1);
        TFlashPathLayerRec r = Layer(0, 1);
        r.LineKind = kind;
        r.Width = width;
        EXPECT_THROW(f.PlacePathLayer(p, kLine, r), RangeError) << kind << " " << width;
    }
}

TEST(FlashMaker, DepthsAndFramesOutOfRangeAreRefused)
{
    TFlashMaker f(10, 10, 25);
    TFlashObjPath big, next;
    // 21845 layers of three depths use up the 16-bit range exactly. The further reservation is
    // accepted, and the error comes only when something is placed at 65536.
    f.ReservePathDepths(big, 21845); // depths 1 .. 65535
    f.ReservePathDepths(next, 1);
    // The last layer starts at 1 + 3 x 21844 = 65533, so its line and two markers take 65533,
    // 65534 and 65535.
    TFlashPathLayerRec r = Layer(21844, 1);
    EXPECT_NO_THROW(f.PlacePathLayer(big, {{0, 0}, {10, 10}}, r));
    EXPECT_THROW(f.PlacePathLayer(next, {{0, 0}, {10, 10}}, Layer(0, 1)), RangeError);
    EXPECT_THROW(f.ShowFrames(65536), RangeError);
    // The file stores the frame rate with an 8-bit whole part, so 255 is the highest whole rate.
    EXPECT_THROW(TFlashMaker(10, 10, 256), RangeError);
}

TEST(FlashMaker, HtmlPageMatchesItsGoldenFile)
{
    TFlashMaker f(640, 480, 25);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/Alps";
    f.WriteHtmlPage(base, ".HTML", ".SWF");
    QFile page(QString::fromStdString(base + ".HTML"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(ORMELIND_SOURCE_DIR "/tests/flash/data/Alps.HTML"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The files are compared as raw bytes, so line ends and encoding count as well as the text.
    EXPECT_EQ(page.readAll(), golden.readAll());
    // Hidden files are listed too, so a temporary file left behind by the writing would show up
    // here.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"Alps.HTML"});

    // A backslash separates folders on every platform here: the title and the movie address keep
    // only the part after the last one.
    const auto lines = f.HtmlPageLines("C:\\Films\\Alps", ".SWF");
    EXPECT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[2], "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");
    EXPECT_EQ(lines[3], "    <title>Alps</title>");
    EXPECT_EQ(lines[10], "      <param name=\"movie\" value=\"Alps.SWF\" />");
    // The title is text, the movie an address: escaped each as it needs.
    const auto odd = f.HtmlPageLines("/films/Tom & \"Jerry\" <1>", ".SWF");
    EXPECT_EQ(odd[3], "    <title>Tom &amp; &quot;Jerry&quot; &lt;1&gt;</title>");
    // The address is escaped twice over: characters not allowed in a URL become percent codes,
    // while "&" stays and is then written as an HTML entity.
    EXPECT_EQ(odd[14], "        src=\"Tom%20&amp;%20%22Jerry%22%20%3C1%3E.SWF\"");
    // The literal is split after \x9F because the following "e" is a hex digit and would be read
    // as part of the escape. In the address, "#" must become %23, or a browser would take the rest
    // for a fragment.
    const auto named = f.HtmlPageLines("/films/Gr\xC3\xBC\xC3\x9F" "e #2 100%", ".SWF");
    EXPECT_EQ(named[3], "    <title>Gr\xC3\xBC\xC3\x9F" "e #2 100%</title>");
    EXPECT_EQ(named[10], "      <param name=\"movie\" value=\"Gr%C3%BC%C3%9Fe%20%232%20100%25.SWF\" />");
    EXPECT_EQ(named[14], "        src=\"Gr%C3%BC%C3%9Fe%20%232%20100%25.SWF\"");

    EXPECT_THROW(f.WriteHtmlPage(dir.path().toStdString() + "/missing/Alps", ".HTML", ".SWF"), std::runtime_error);
}

// The page names its movie without a folder, so both files are saved under the same base. Without
// a player the test returns early and passes unchecked.
TEST(FlashMaker, APageOfAFilmWithUmlautsInItsNamePlaysItsMovie)
{
    if (!HavePlayer())
        return;
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln #2";
    TFlashMaker f(120, 80, 10);
    f.ShowFrames(3);
    f.SaveToFile(base + ".SWF");
    f.WriteHtmlPage(base, ".HTML", ".SWF");
    const TPlayed played = Play(QString::fromStdString(base + ".HTML"), 300);
    EXPECT_TRUE(played.Error.isEmpty()) << played.Error.toStdString() << played.Console.join("\n").toStdString();
    EXPECT_EQ(played.Metadata["numFrames"].toInt(), 3);
    EXPECT_EQ(played.Metadata["width"].toInt(), 120);
    EXPECT_EQ(played.Title, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln #2"));
}

TEST(FlashShapeDashes, StraightEdgesAreCutIntoDashesAndGaps)
{
    TFlashMovie m(0, 0, 2000, 2000, 12);
    DashedLine(m, {{0, 0}, {1000, 0}}, {5, 5});
    DashedLine(m, {{0, 0}, {250, 0}, {250, 400}}, {10, 10});
    auto tags = SavedTags(m);
    // A gap is a move to its end point, even the last one, which leaves the pen at the end of the
    // line. The first edge holds five periods of 100 + 100 twips.
    EXPECT_EQ(RecordText(ShapeTag(tags, 0).ShapeRecords),
              (std::vector<std::string>{"S1", "L 100,0", "M 200,0", "L 100,0", "M 400,0", "L 100,0", "M 600,0",
                                        "L 100,0", "M 800,0", "L 100,0", "M 1000,0"}));
    // A 200-twip dash and a 50-twip gap; the next edge goes on with 150 twips of gap.
    EXPECT_EQ(RecordText(ShapeTag(tags, 1).ShapeRecords),
              (std::vector<std::string>{"S1", "L 200,0", "M 250,0", "M 250,150", "L 0,200", "M 250,400"}));
}

TEST(FlashShapeDashes, GapColourDrawsTheGapsAndAFilledOutlineComesFirst)
{
    TFlashMovie m(0, 0, 2000, 2000, 12);
    TFlashShape& s = DashedLine(m, {{0, 0}, {300, 0}}, {10, 5});
    s.GetGapColor().SetRGB({255, 0, 0});
    TFlashShape& poly = m.AddPolygon({{0, 0}, {400, 0}, {400, 400}}, 2);
    poly.SetSolidColor(TSWFRGBA());
    poly.SetLineStyle(20, TSWFRGBA());
    TFlashLineStyle& d = poly.GetExtLineStyle();
    d.SetCount(2);
    d.SetItem(0, 10);
    d.SetItem(1, 10);
    auto tags = SavedTags(m);
    TSWFDefineShape& gap = ShapeTag(tags, 0);
    EXPECT_EQ(gap.LineStyles.size(), 2u);
    // With a gap colour the gaps become edges in a second line style instead of moves. The 300
    // twips are a dash of 200 and a gap of 100, after which style 1 is selected again.
    EXPECT_EQ(RecordText(gap.ShapeRecords), (std::vector<std::string>{"S1", "L 200,0", "S2", "L 100,0", "S1"}));
    EXPECT_EQ(s.LineStyles.size(), 1u); // the gap style belongs to the written tag only

    // The fill without a line (line style 0), then the dashes over it.
    const auto text = RecordText(ShapeTag(tags, 1).ShapeRecords);
    ASSERT_GE(text.size(), 7u);
    // The fill needs an unbroken outline, which dashes with moves between them cannot give. So the
    // closed triangle is written first, and the dashes repeat its edges as lines.
    EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + 7),
              (std::vector<std::string>{"S0", "L 400,0", "L 0,400", "L -400,-400", "S1", "L 200,0", "M 400,0"}));
}

TEST(FlashShapeDashes, CurvesAreWalkedIntoPiecesThatAddUpToTheCurve)
{
    TFlashMovie m(0, 0, 20000, 20000, 12);
    TFlashShape& c = m.AddCircle(5000, 5000, 4000);
    c.SetLineStyle(40, TSWFRGBA());
    TFlashLineStyle& d = c.GetExtLineStyle();
    d.SetCount(2);
    d.SetItem(0, 20);
    d.SetItem(1, 10);
    auto tags = SavedTags(m);
    // Walk the pieces: dashes and gaps cover the circle and end where it started.
    int64_t x = 0, y = 0, dashes = 0, curved = 0;
    // Moves are absolute and edges relative, so a move replaces the position and an edge adds to
    // it. Style changes without a move leave it alone.
    for (const auto& r : ShapeTag(tags).ShapeRecords) {
        if (r->ShapeRecType == 1) {
            const auto& s = static_cast<const TSWFStyleChangeRecord&>(*r);
            if (s.StateMoveTo) {
                x = s.DeltaX;
                y = s.DeltaY;
            }
        } else if (r->ShapeRecType == 2) {
            const auto& e = static_cast<const TSWFStraightEdgeRecord&>(*r);
            x += e.DeltaX;
            y += e.DeltaY;
            ++dashes;
        } else if (r->ShapeRecType == 3) {
            const auto& e = static_cast<const TSWFCurvedEdgeRecord&>(*r);
            x += e.ControlDeltaX + e.AnchorDeltaX;
            y += e.ControlDeltaY + e.AnchorDeltaY;
            ++dashes;
            ++curved;
        }
    }
    // The circle starts at its right end, 5000 + 4000. An exact match here means that rounding the
    // pieces has not added up to a drift.
    EXPECT_EQ(x, 9000);
    EXPECT_EQ(y, 5000);
    // About 25133 twips of circumference in 600-twip periods.
    // (a dash cut by the end of one of the eight arcs counts twice).
    EXPECT_GE(dashes, 41);
    // 25133 / 600 is 41.9, so up to 42 dashes begin. One extra piece for each of the eight arcs
    // gives 50, still under this limit.
    EXPECT_LE(dashes, 52);
    // A piece may be written as a straight edge, but enough of them must stay curves for the
    // outline to remain round.
    EXPECT_GT(curved, 30);
}

TEST(FlashShapeStyles, TwoHundredFiftyFiveStylesAreCountedWithTheWordForm)
{
    TFlashMovie m(0, 0, 100, 100, 12);
    TFlashShape& s = m.AddRectangle(0, 0, 100, 100);
    // Each call appends a fill style, so the array ends at 255 entries, the first count that no
    // longer fits the single byte.
    for (int i = 0; i < 255; ++i)
        s.SetSolidColor(TSWFRGBA());
    const Bytes b = Written([&](TBitsEngine& e) { s.WriteToStream(e); });
    const Bytes body = BodyOf(b);
    // Id (2) and the bounds of 0..100 twips widened by nothing: 5 + 4 x 8 bits = 5 bytes.
    ASSERT_GT(body.size(), 10u);
    // A count byte of 0xFF announces a 16-bit count, low byte first. So 255 itself must be written
    // as FF FF 00, or a reader would take the next two bytes for the count.
    EXPECT_EQ(body[7], 0xFF);
    EXPECT_EQ(body[8], 0xFF);
    EXPECT_EQ(body[9], 0x00);
}

TEST(FlashShapeStyles, LineStyle2ShapesAreDefineShape4)
{
    TFlashMovie m(0, 0, 2000, 2000, 12);
    TFlashShape& s = DashedLine(m, {{0, 0}, {1000, 0}}, {5, 5});
    s.GetGapColor().SetRGB({255, 0, 0});
    s.UseLineStyle2 = true;
    EXPECT_EQ(s.MinVersion(), 8);
    const Bytes once = Written([&](TBitsEngine& e) { s.WriteToStream(e); });
    // Writing adds the gap's line style for the duration of the tag. If it stayed in the shape,
    // the second pass would write one style more.
    EXPECT_EQ(once, Written([&](TBitsEngine& e) { s.WriteToStream(e); }));
    // The tag header is a little-endian word with the code in its upper ten bits and the length in
    // the lower six.
    EXPECT_EQ((once[0] | (once[1] << 8)) >> 6, 83);
    auto tags = SavedTags(m);
    auto& four = dynamic_cast<TSWFDefineShape4&>(ShapeTag(tags));
    ASSERT_EQ(four.LineStyles.size(), 2u);
    EXPECT_NE(dynamic_cast<TSWFLineStyle2*>(four.LineStyles[1].get()), nullptr);
    EXPECT_EQ(four.LineStyles[0]->Width, 20);
    // The edge bounds leave out the stroke, so they end at the last point and not half a line
    // width beyond it.
    EXPECT_EQ(four.EdgeBounds.XMax, 1000);
    // The version is raised while the stream is made, so this holds only after SavedTags has run.
    EXPECT_EQ(m.Version, 8);
    EXPECT_EQ(s.LineStyles.size(), 1u);
}
