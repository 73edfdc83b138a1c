// The movie builder and its shapes: character ids, frames, the version of the
// file, the edge builder's splitting and degenerate curves, shape bounds and tag
// codes, read back by our reader and by the independent parsers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SwfBytes.h"
#include "SwfCheckTools.h"
#include "base/RangeError.h"
#include "flash/FlashObjects.h"
#include "flash/SWFReader.h"

namespace {

// MakeStream is not called here: each test runs it after its last change to the movie and before
// reading the tags.
std::vector<std::unique_ptr<TSWFObject>> Tags(TFlashMovie& m)
{
    TByteStream s;
    m.SaveToStream(s);
    return ReadSWFTags(ReadSWFFileImage(s.Bytes()));
}

std::vector<uint16_t> Codes(TFlashMovie& m)
{
    std::vector<uint16_t> c;
    for (const auto& t : Tags(m))
        c.push_back(t->TagID);
    return c;
}

TSWFRGBA Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    TSWFRGBA c(true);
    c.SetRGB({r, g, b});
    c.SetA(a);
    return c;
}

// The edges of a record list as (type, dx, dy) for comparison.
std::vector<std::array<int32_t, 3>> Edges(const TSWFShapeRecords& r)
{
    // Moves and style changes are dropped, and a curve is reduced to its total: control 10,10 and
    // anchor 10,-10 give {3, 20, 0}. Two curves that differ only in their control point therefore
    // compare equal.
    std::vector<std::array<int32_t, 3>> e;
    for (const auto& x : r)
        if (x->ShapeRecType == 2) {
            const auto& s = static_cast<const TSWFStraightEdgeRecord&>(*x);
            e.push_back({2, s.DeltaX, s.DeltaY});
        } else if (x->ShapeRecType == 3) {
            const auto& c = static_cast<const TSWFCurvedEdgeRecord&>(*x);
            e.push_back({3, c.ControlDeltaX + c.AnchorDeltaX, c.ControlDeltaY + c.AnchorDeltaY});
        }
    return e;
}

TEST(FlashMovie, CharacterIdsFramesAndTheImplicitFrame)
{
    TFlashMovie m(0, 0, 100, 100, 12, false);
    EXPECT_EQ(m.AddRectangle(0, 0, 10, 10).GetCharacterId(), 1);
    EXPECT_EQ(m.AddCircle(100, 100, 40).GetCharacterId(), 2);
    // Characters only: no frame at all.
    m.MakeStream();
    EXPECT_EQ(m.FrameCount, 0);
    // Both are DefineShape2 tags. With nothing placed, no frame is added to the file.
    EXPECT_EQ(Codes(m), (std::vector<uint16_t>{22, 22}));

    // One placement without ShowFrame is written with one frame.
    m.PlaceObject(m.GetShapeList()[0], 1).SetTranslate(0, 0);
    m.MakeStream();
    EXPECT_EQ(m.FrameCount, 1);
    // Two shapes, the placement and the added frame make four tags.
    auto tags = Tags(m);
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[2]->TagID, 26);
    // A translation by 0,0 changes nothing, so the placement is written without a matrix.
    EXPECT_FALSE(static_cast<TSWFPlaceObject2&>(*tags[2]).HasMatrix);
    EXPECT_EQ(tags[3]->TagID, 1);

    m.ShowFrame(0);
    m.ShowFrame(2);
    EXPECT_EQ(m.CurrentFrame, 2);
    m.MakeStream();
    // The frame count and CurrentFrame differ here, 3 against 2, so one cannot stand in for the
    // other.
    EXPECT_EQ(m.FrameCount, 3);

    // Asking for the background colour switches its tag on (black).
    TFlashMovie bg(0, 0, 10, 10, 12, false);
    bg.GetBackgroundColor();
    bg.MakeStream();
    auto bt = Tags(bg);
    ASSERT_EQ(bt.size(), 1u);
    EXPECT_EQ(bt[0]->TagID, 9);
    EXPECT_EQ(bg.FrameCount, 0);
}

TEST(FlashMovie, VersionIsTheHighestAnyItemNeedsAndPlacementsSeeIt)
{
    TFlashMovie m(0, 0, 100, 100, 12, false);
    // The version set here is a lower bound: MakeStream raises it to what the items need.
    m.SetVersion(2);
    m.PlaceObject(&m.AddRectangle(0, 0, 10, 10), 1);
    m.MakeStream();
    EXPECT_EQ(m.Version, 3); // a placement needs 3
    // A translucent shape after the placement: the placement sees the final version.
    TFlashShape& s = m.AddRectangle(0, 0, 5, 5);
    s.SetSolidColor(Color(1, 2, 3, 254));
    TFlashPlaceObject& p = m.PlaceObject(&s, 2);
    // A blend mode needs PlaceObject3, which exists from version 8 on, so this one setting lifts
    // the whole movie to 8.
    p.Tag.BlendMode = 3;
    m.MakeStream();
    EXPECT_EQ(m.Version, 8);
    // Item 1 is the first placement, which precedes the item that needs 8. The highest version
    // must therefore be found over the whole list before the placements are given it.
    EXPECT_EQ(static_cast<TFlashPlaceObject&>(*m.ObjectList[1]).Tag.SWFVersion, 8);
    // The first placement stays PlaceObject2 (26) although the movie is now version 8: the tag
    // follows what the placement uses, not the version. Only the second becomes 70.
    EXPECT_EQ(Codes(m), (std::vector<uint16_t>{22, 26, 32, 70, 1}));
}

TEST(FlashMovie, ACharacterPastTheLimitIsRefusedBeforeItIsAdded)
{
    TFlashMovie m(0, 0, 10, 10, 12, false);
    // Setting the counter by hand reaches the limit without adding thousands of shapes: 65534 is
    // the last id given out.
    m.NextCharacterId = 65534;
    EXPECT_EQ(m.AddShape().GetCharacterId(), 65534);
    const size_t n = m.ObjectList.size();
    EXPECT_THROW(m.AddShape(), RangeError);
    EXPECT_EQ(m.ObjectList.size(), n);
    // Both lists are checked because a shape is entered in each, and a refusal must leave neither
    // with an entry the other lacks.
    EXPECT_EQ(m.GetShapeList().size(), n);
}

TEST(FlashEdges, SplitsLongEdgesAndDegenerateCurves)
{
    TFlashMovie m(0, 0, 10, 10, 12, false);
    TFlashShape& s = m.AddShape();
    TFlashEdges& e = s.Edges;
    e.LineDelta(0, 0);
    e.LineTo(0, 0);
    EXPECT_TRUE(Edges(s.Records).empty());
    e.LineDelta(140000, 0);
    using E = std::array<int32_t, 3>;
    // 140000 needs three pieces of at most 65535. The cuts fall at the rounded thirds 46667 and
    // 93333, so the pieces differ by one and still add up exactly.
    EXPECT_EQ(Edges(s.Records), (std::vector<E>{{2, 46667, 0}, {2, 46666, 0}, {2, 46667, 0}}));
    EXPECT_EQ(e.CurrentX, 140000);
    // Clearing the records leaves the pen where it was, so the sums below start from 140000.
    s.Records.clear();
    e.CurveDelta(100, 0, 50, 0);  // both y 0: one straight edge
    e.CurveDelta(0, 0, 7, 9);     // no control: the anchor
    e.CurveDelta(3, 4, 0, 0);     // no anchor: the control
    e.CurveDelta(0, 10, 0, 20);   // both x 0
    e.CurveDelta(10, 10, 10, -10);
    // A curve with no bend is written as one straight edge: 100 + 50 = 150 along x and 10 + 20 =
    // 30 along y. Only the last call has a real bend.
    EXPECT_EQ(Edges(s.Records),
              (std::vector<E>{{2, 150, 0}, {2, 7, 9}, {2, 3, 4}, {2, 0, 30}, {3, 20, 0}}));
    EXPECT_EQ(e.CurrentX, 140000 + 150 + 7 + 3 + 20);
    // 255 x 65535 is the longest edge.
    EXPECT_NO_THROW(e.LineDelta(255 * 65535, 0));
    EXPECT_THROW(e.LineDelta(255 * 65535 + 1, 0), RangeError);
    // The length of 10 is harmless in itself. It is the pen position, 5 short of the 32-bit
    // maximum, that could not hold the sum.
    e.MoveTo(std::numeric_limits<int32_t>::max() - 5, 0);
    EXPECT_THROW(e.LineDelta(10, 0), RangeError) << "overflow of the pen";
}

TEST(FlashShape, BoundsOfCirclePolygonAndWidenedPolyline)
{
    TFlashMovie m(0, 0, 200, 200, 12, false);
    TFlashShape& c = m.AddCircle(100, 100, 40);
    EXPECT_EQ(c.Bounds.XMin, 60);
    EXPECT_EQ(c.Bounds.YMin, 60);
    EXPECT_EQ(c.Bounds.XMax, 140);
    EXPECT_EQ(c.Bounds.YMax, 140);
    // The eight arcs close back on the start (the right end of the circle).
    int32_t x = 0, y = 0, curves = 0;
    for (const auto& ed : Edges(c.Records)) {
        x += ed[1];
        y += ed[2];
        curves += ed[0] == 3;
    }
    EXPECT_EQ(curves, 8);
    EXPECT_EQ(c.Edges.CurrentX, 140);
    EXPECT_EQ(c.Edges.CurrentY, 100);
    // The pen must end exactly on the start, while the summed deltas may be off by one unit for
    // each of the eight arcs.
    EXPECT_LE(std::abs(x), 8);
    EXPECT_LE(std::abs(y), 8);

    TFlashShape& p = m.AddPolygon({{0, 0}, {100, 0}, {50, 80}}, 2);
    EXPECT_EQ(p.Bounds.XMax, 100);
    EXPECT_EQ(p.Bounds.YMax, 80);
    using E = std::array<int32_t, 3>;
    // The closing edge is added by the builder: from 50,80 back to 0,0 is -50,-80.
    EXPECT_EQ(Edges(p.Records), (std::vector<E>{{2, 100, 0}, {2, -50, 80}, {2, -50, -80}}));
    EXPECT_THROW(m.AddPolygon({{0, 0}}, 1), RangeError);

    TFlashShape& l = m.AddPolyline({{0, 0}, {1000, 0}}, 1);
    l.SetLineStyle(100, Color(0, 0, 0));
    m.MakeStream();
    auto tags = Tags(m);
    // The line is the fourth tag because the refused one-point polygon leaves its shape in the
    // movie ahead of it.
    const auto& def = static_cast<TSWFDefineShape&>(*tags.at(3));
    EXPECT_EQ(def.ShapeId, l.GetCharacterId());
    // The written bounds are widened by half the line width, 100 / 2 = 50, on all sides. The ends
    // gain it too, so XMax is 1050.
    EXPECT_EQ(def.ShapeBounds.XMin, -50);
    EXPECT_EQ(def.ShapeBounds.YMin, -50);
    EXPECT_EQ(def.ShapeBounds.XMax, 1050);
    EXPECT_EQ(def.ShapeBounds.YMax, 50);
    // Written twice, the shape writes the same bytes (it keeps its records).
    TByteStream a, b;
    m.SaveToStream(a);
    m.MakeStream();
    m.SaveToStream(b);
    EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST(FlashShape, TagCodeFollowsTheAlphaOfItsColours)
{
    struct Case {
        uint8_t fillAlpha, lineAlpha;
        uint16_t code;
    };
    // One alpha below 255, in the fill or in the line, is enough to need DefineShape3 (32), the
    // shape tag whose colours carry alpha.
    for (const Case c : {Case{255, 255, 22}, Case{254, 255, 32}, Case{255, 254, 32}}) {
        TFlashMovie m(0, 0, 10, 10, 12, false);
        TFlashShape& s = m.AddRectangle(0, 0, 100, 100);
        s.SetSolidColor(Color(10, 20, 30, c.fillAlpha));
        s.SetLineStyle(20, Color(0, 0, 0, c.lineAlpha));
        m.MakeStream();
        // The alphas are cast because a stream prints uint8_t as a character, not a number.
        EXPECT_EQ(Codes(m).at(0), c.code) << int(c.fillAlpha) << " " << int(c.lineAlpha);
    }
}

TEST(FlashMovieParsers, AMovieOfShapesParsesAndPlays)
{
    if (!HaveSwfCheck())
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath("shapes.swf");
    TFlashMovie m(0, 0, 6400, 4800, 12, false);
    m.SetCompressed(true);
    m.GetBackgroundColor().SetRGB({255, 255, 255});
    TFlashShape& r = m.AddRectangle(200, 200, 2000, 1600);
    r.SetSolidColor(Color(200, 30, 30));
    TFlashShape& c = m.AddCircle(3000, 2400, 800);
    c.SetSolidColor(Color(30, 30, 200, 128));
    c.SetLineStyle(40, Color(0, 0, 0));
    // The second edge is 194000 twips long, more than twice 65535, so the parsers also meet an
    // edge that was split into three.
    TFlashShape& l = m.AddPolyline({{0, 0}, {6000, 4000}, {200000, 4000}}, 2);
    l.SetLineStyle(60, Color(0, 120, 0));
    m.PlaceObject(&r, 1);
    m.PlaceObject(&c, 2).SetTranslate(400, 0);
    m.ShowFrame();
    m.RemoveObject(1, &r);
    m.PlaceObject(&l, 3);
    m.ShowFrame(2);
    m.MakeStream();
    m.SaveToFile(path.toStdString());
    const QJsonObject check = SwfCheck(path);
    EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check).toJson().toStdString();
    // "CWS" marks a zlib-compressed file; an uncompressed one starts with "FWS".
    EXPECT_EQ(check["signature"].toString(), "CWS");
    EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), 3);
    EXPECT_EQ(check["header"].toObject()["xMax"].toInt(), 6400);
    QStringList typed;
    for (const auto& t : check["typedTags"].toArray())
        typed << t.toString();
    // One background, three shapes, three placements, one removal and three frames make eleven.
    EXPECT_EQ(typed.size(), 11) << typed.join(",").toStdString();
    // The parser checks above have already run, so a machine without the player skips the playback
    // part only.
    if (!HavePlayer())
        return;
    const TPlayed played = Play(path, 1500);
    EXPECT_TRUE(played.Error.isEmpty()) << played.Error.toStdString();
    EXPECT_EQ(played.Metadata["numFrames"].toInt(), 3) << QJsonDocument(played.Metadata).toJson().toStdString();
}

} // namespace

TEST(FlashMovie, ActionScriptWritesOneDoActionAndRaisesTheVersion)
{
    TFlashMovie m(0, 0, 100, 100, 12, false);
    m.SetVersion(3);
    // The movie takes ownership and returns a reference, so the script can still be filled after
    // it has been added.
    auto& script = m.Add(std::make_unique<TFlashActionScript>(&m));
    EXPECT_TRUE(script.OwnsActions);
    EXPECT_EQ(script.MinVersion(), 1);
    script.Actions->Add<TSWFActionStop>();
    script.Actions->Add<TSWFActionStopSounds>();
    TSWFActionList shared;
    shared.Add<TSWFActionStop>();
    // Given a list, the script borrows it instead of making its own. The list is declared first,
    // so it outlives the script that points to it.
    TFlashActionScript other(&m, &shared);
    EXPECT_FALSE(other.OwnsActions);
    other.Assign(script);
    // Assign appends to what is there: the one action already in the borrowed list plus two copied
    // ones.
    EXPECT_EQ(shared.Count(), 3u);
    m.ShowFrame();
    m.MakeStream();
    const auto tags = Tags(m);
    // The second script was never added to the movie, so it leaves no tag.
    ASSERT_EQ(tags.size(), 2u); // the DoAction and the frame
    EXPECT_EQ(tags[0]->TagID, 12);
    EXPECT_EQ(tags[0]->BodySize, 3u); // Stop, StopSounds, end
    EXPECT_EQ(m.Version, 3);
}
