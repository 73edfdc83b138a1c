// Movies built from the tags alone, checked tag by tag by independent SWF
// parsers: swf-parser and avm1-parser (npm, in tools/swfcheck, installed by
// scripts/setup.sh) and Debian's yaswfp; and played by Ruffle in chromium.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zlib.h>

#include "SwfBytes.h"
#include "SwfCheckTools.h"
#include "flash/ControlTags.h"
#include "flash/DataTags.h"
#include "flash/PlaceTags.h"
#include "flash/SWFReader.h"
#include "flash/SWFStream.h"
#include "flash/ShapeTags.h"
#include "tests/support/ExternalTools.h"

namespace {

// The tags of a small movie, written in MakeStream.
class TTagMovie : public TBasedSWFStream {
public:
    using TBasedSWFStream::TBasedSWFStream;
    // Owns the tags in file order. The End tag is not kept here: MakeStream adds it, so the file
    // holds one tag more than this list.
    std::vector<std::unique_ptr<TSWFObject>> Tags;
    void MakeStream() override
    {
        // Clearing the body and the frame count first lets MakeStream run again without doubling
        // the movie.
        GetBodyStream().Clear();
        TBitsEngine e(GetBodyStream());
        FrameCount = 0;
        // Starting from the present version means that it can rise but not fall. In BuildMovie's
        // movie the tags that need version 8 lift it to 8, whatever the others ask for.
        uint8_t version = Version;
        for (auto& t : Tags)
            version = std::max(version, t->MinVersion());
        SetVersion(version);
        // Placements need the final version before they are written, because clip events take 16
        // bits up to version 5 and 32 bits from version 6. This is why it is a separate pass after
        // the highest version is known.
        for (auto& t : Tags)
            if (auto* p = dynamic_cast<TSWFPlaceObject2*>(t.get()))
                p->SWFVersion = Version;
        for (auto& t : Tags) {
            t->WriteToStream(e);
            if (t->TagID == 1)
                ++FrameCount;
        }
        // Code 0 ends the tag list. ReadSWFTags refuses a movie without it and leaves it out of
        // its result, so lists read back compare one to one with Tags.
        TSWFObject end(0);
        end.WriteToStream(e);
    }
};

// The tag is appended at once and filled in afterwards through the reference. The reference stays
// good while more tags are added, since the vector moves its pointers and not the tags themselves.
template <typename T>
T& Add(TTagMovie& m)
{
    m.Tags.push_back(std::make_unique<T>());
    return static_cast<T&>(*m.Tags.back());
}

// The record is handed back before it joins a shape, because one style change record can hold the
// move, the style choices and new styles together. Callers set those first and then push it.
std::unique_ptr<TSWFStyleChangeRecord> MoveTo(int x, int y)
{
    auto r = std::make_unique<TSWFStyleChangeRecord>();
    r->SetMoveTo(x, y);
    return r;
}

// Each pair is a step from the pen's present place, not a point. An outline closes when its steps
// add up to zero, as the square's four sides of 2000 do.
void AddEdges(TSWFDefineShape& s, std::initializer_list<std::pair<int, int>> edges)
{
    for (const auto& [dx, dy] : edges) {
        auto r = std::make_unique<TSWFStraightEdgeRecord>();
        r->DeltaX = dx;
        r->DeltaY = dy;
        s.ShapeRecords.push_back(std::move(r));
    }
}

Bytes Zlib(const Bytes& raw)
{
    // compressBound gives the largest size the result can need. The call to compress then replaces
    // it with the real length, and the resize drops the unused tail, which would otherwise be
    // written into the tag as data.
    uLongf size = compressBound(raw.size());
    Bytes out(size);
    compress(out.data(), &size, raw.data(), raw.size());
    out.resize(size);
    return out;
}

Bytes SmallJpeg()
{
    // BuildMovie pairs this picture with an alpha plane of 16 * 8 bytes, so a change of size here
    // has to be made there too.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return Bytes(bytes.begin(), bytes.end());
}

// A movie of three frames: shapes of every kind, bitmaps, placements with
// transforms and filters, actions with a branch, a label and a removal.
void BuildMovie(TTagMovie& m)
{
    // From version 8 on this tag has to come first in the file. Its flag announces the metadata
    // tag that follows.
    Add<TSWFFileAttributes>(m).HasMetadata = true;
    Add<TSWFMetadata>(m).Metadata = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>";
    Add<TSWFSetBackgroundColor>(m).Color.SetRGB({250, 240, 230});
    auto& protect = Add<TSWFProtect>(m);
    protect.Password = "map";
    protect.SaltRandom = [](uint32_t bound) { return 7 % bound; }; // the same movie every time

    auto& square = Add<TSWFDefineShape>(m);
    // Shapes, bitmaps and sounds share one set of ids, so 1 to 9 are each used once. The
    // placements further down refer to the shapes by these numbers.
    square.ShapeId = 1;
    square.ShapeBounds.SetRec({0, 2000, 0, 2000});
    auto fill = std::make_unique<TSWFColorFill>();
    fill->Color.SetRGB({200, 0, 0});
    square.FillStyles.push_back(std::move(fill));
    auto line = std::make_unique<TSWFLineStyle>();
    line->Width = 40;
    square.LineStyles.push_back(std::move(line));
    auto start = MoveTo(0, 0);
    // Style numbers count from 1 in the order the styles were added, and 0 means none.
    start->SetFillStyle0(1);
    start->SetLineStyle(1);
    square.ShapeRecords.push_back(std::move(start));
    AddEdges(square, {{2000, 0}, {0, 2000}, {-2000, 0}, {0, -2000}});

    // A translucent shape with a curve and a gradient, as DefineShape3.
    auto& blob = Add<TSWFDefineShape3>(m);
    blob.ShapeId = 2;
    blob.ShapeBounds.SetRec({-1000, 1000, -1000, 1000});
    auto grad = std::make_unique<TSWFGradientFill>(0x12);
    grad->GradientColor(1).SetRGBA(MakeSWFRGBA(0, 0, 255, 255));
    grad->GradientColor(2).SetRGBA(MakeSWFRGBA(0, 255, 0, 64));
    // A gradient is defined on a square of 32768 twips centred on the origin. Scaled by 0.05 it is
    // about 1638 wide, which fits inside the shape's 2000.
    grad->Matrix.SetScale(0.05f, 0.05f);
    blob.FillStyles.push_back(std::move(grad));
    auto b0 = MoveTo(-1000, 0);
    b0->SetFillStyle1(1);
    blob.ShapeRecords.push_back(std::move(b0));
    // The control point is relative to the pen and the anchor relative to the control point. From
    // (-1000, 0) the curve goes by way of (0, -1000) to (1000, 0), and the straight edge of -2000
    // closes it.
    auto curve = std::make_unique<TSWFCurvedEdgeRecord>();
    curve->ControlDeltaX = 1000;
    curve->ControlDeltaY = -1000;
    curve->AnchorDeltaX = 1000;
    curve->AnchorDeltaY = 1000;
    blob.ShapeRecords.push_back(std::move(curve));
    AddEdges(blob, {{-2000, 0}});
    // New styles in the middle of the shape.
    auto restyle = MoveTo(0, 0);
    auto extra = std::make_unique<TSWFColorFill>();
    extra->Color.SetRGBA(MakeSWFRGBA(9, 9, 9, 128));
    // The new list replaces the old one from this record on. Fill 1 now means this grey, no longer
    // the gradient.
    restyle->GetNewFillStyles().push_back(std::move(extra));
    restyle->SetFillStyle0(1);
    blob.ShapeRecords.push_back(std::move(restyle));
    AddEdges(blob, {{500, 0}, {0, 500}, {-500, -500}});
    // This shape lists its end record while the other shapes leave it out, so both ways of ending
    // a shape go through the parsers.
    blob.ShapeRecords.push_back(std::make_unique<TSWFEndShapeRecord>());

    // An opaque shape written as DefineShape2 (code 22).
    auto& opaque = Add<TSWFDefineShape3>(m);
    // The code and HasAlpha belong together: DefineShape2 stores colours as three bytes,
    // DefineShape3 as four. Changing one alone would shift everything after the first colour.
    opaque.TagID = 22;
    opaque.HasAlpha = false;
    opaque.ShapeId = 3;
    opaque.ShapeBounds.SetRec({0, 100, 0, 100});
    auto f3 = std::make_unique<TSWFColorFill>();
    f3->Color.SetRGB({1, 2, 3});
    opaque.FillStyles.push_back(std::move(f3));
    auto o0 = MoveTo(0, 0);
    o0->SetFillStyle0(1);
    opaque.ShapeRecords.push_back(std::move(o0));
    AddEdges(opaque, {{100, 100}, {-100, 0}, {0, -100}});

    // DefineShape4 with a LINESTYLE2 of miter joins and a filled line.
    auto& four = Add<TSWFDefineShape4>(m);
    four.ShapeId = 4;
    four.ShapeBounds.SetRec({-20, 1020, -20, 1020});
    four.EdgeBounds.SetRec({0, 1000, 0, 1000});
    auto l2 = std::make_unique<TSWFLineStyle2>();
    l2->Width = 40;
    // Join style 2 is the miter join, the one join for which the record holds a limit factor.
    l2->JoinStyle = 2;
    l2->MiterLimitFactor = 3.0f;
    l2->Color.SetRGBA(MakeSWFRGBA(0, 0, 0, 200));
    four.LineStyles.push_back(std::move(l2));
    auto l3 = std::make_unique<TSWFLineStyle2>();
    l3->Width = 20;
    l3->NoHScaleFlag = true;
    // With this flag the line carries a fill style in place of its plain colour, so the colour is
    // set on the fill.
    l3->HasFillFlag = true;
    static_cast<TSWFColorFill*>(l3->GetFill(0))->Color.SetRGBA(MakeSWFRGBA(255, 0, 255, 255));
    four.LineStyles.push_back(std::move(l3));
    auto s4 = MoveTo(0, 0);
    s4->SetLineStyle(1);
    four.ShapeRecords.push_back(std::move(s4));
    AddEdges(four, {{1000, 0}, {0, 1000}});
    // There is no move here, so the pen stays at (1000, 1000) and just the line style changes. The
    // next two edges return to the origin.
    auto s5 = std::make_unique<TSWFStyleChangeRecord>();
    s5->SetLineStyle(2);
    four.ShapeRecords.push_back(std::move(s5));
    AddEdges(four, {{-1000, 0}, {0, -1000}});

    // Bitmaps: 32-bit lossless 3 x 2, a colour-mapped one with alpha, a JPEG.
    auto& lossless = Add<TSWFDefineBitsLossless>(m);
    lossless.CharacterId = 5;
    lossless.BitmapWidth = 3;
    lossless.BitmapHeight = 2;
    Bytes argb;
    // Six pixels of four bytes, the unused byte first and then red, green and blue. Rows of 32-bit
    // pixels need no padding, so the 24 bytes follow one another directly.
    for (int i = 0; i < 6; ++i)
        argb.insert(argb.end(), {0xFF, static_cast<uint8_t>(i * 40), 0x80, 0x10});
    lossless.Data = Zlib(argb);
    auto& mapped = Add<TSWFDefineBitsLossless2>(m);
    mapped.CharacterId = 6;
    mapped.BitmapFormat = 3;
    mapped.BitmapColorTableSize = 1; // two colours
    mapped.BitmapWidth = 2;
    mapped.BitmapHeight = 2;
    // RGBA table, then rows of indexes padded to 4 bytes.
    const Bytes table = {255, 0, 0, 255, 0, 0, 255, 128, 0, 1, 0, 0, 1, 0, 0, 0};
    // The callback runs when the tag is written in MakeStream, after BuildMovie has returned, so
    // it must hold its own copy of the table. The data is an opaque red and a half-transparent
    // blue, then the rows 0 1 and 1 0, each with two bytes of padding.
    mapped.OnDataWrite = [table](TSWFDataObject&, TBitsEngine& e) {
        const Bytes z = Zlib(table);
        e.WriteBytes(z.data(), z.size());
    };
    auto& jpeg = Add<TSWFDefineBitsJPEG2>(m);
    jpeg.CharacterId = 7;
    jpeg.Data = SmallJpeg();
    auto& jpeg3 = Add<TSWFDefineBitsJPEG3>(m);
    jpeg3.CharacterId = 8;
    jpeg3.Data = SmallJpeg();
    // One alpha byte for each pixel of the JPEG, 128 in all, compressed separately from the
    // picture.
    jpeg3.AlphaData = Zlib(Bytes(16 * 8, 0x80));

    // Sounds: 8 samples of 8-bit mono PCM, and a stream head (MP3).
    auto& sound = Add<TSWFDefineSound>(m);
    sound.SoundId = 9;
    sound.SoundFormat = 3; // uncompressed, little-endian
    sound.SoundRate = 1;
    sound.SoundSampleCount = 8;
    // In 8-bit mono a sample is one byte, so the length must equal the sample count of 8. The
    // values are unsigned and swing around 0x80, which is silence.
    sound.Data = {0x80, 0x90, 0xA0, 0x90, 0x80, 0x70, 0x60, 0x70};
    auto& stream = Add<TSWFSoundStreamHead2>(m);
    stream.PlaybackSoundRate = 2;
    stream.PlaybackSoundSize = true;
    stream.StreamSoundCompression = 2;
    stream.StreamSoundRate = 2;
    stream.StreamSoundSize = true;
    // At 22050 Hz one MP3 frame holds 576 samples. The head stands alone here: no sound blocks
    // follow it.
    stream.StreamSoundSampleCount = 576;

    // Frame 1.
    auto& p1 = Add<TSWFPlaceObject2>(m);
    p1.Depth = 1;
    p1.SetCharacterId(1);
    p1.GetMatrix().SetTranslate(200, 400);
    auto& p2 = Add<TSWFPlaceObject2>(m);
    p2.Depth = 2;
    p2.SetCharacterId(2);
    p2.GetMatrix().SetTranslate(4000, 4000);
    p2.GetMatrix().SetRotate(30);
    // Adding to alpha and multiplying red makes the transform carry both kinds of term. A
    // multiplier of 256 leaves a channel as it is, so 200 keeps about 78 % of the red.
    p2.GetColorTransform().SetAddAlpha(-100);
    p2.GetColorTransform().SetMultRed(200);
    p2.SetName("blob");
    auto& p3 = Add<TSWFPlaceObject3>(m);
    p3.Depth = 3;
    p3.SetCharacterId(4);
    p3.GetMatrix().SetScale(1.5f, 0.75f);
    p3.HasBlendMode = true;
    p3.BlendMode = 3;
    p3.HasCacheAsBitmap = true;
    // The number given to AddFilter decides the class it creates, and each cast here depends on
    // that pairing: 0 drop shadow, 3 bevel, 6 colour matrix, 7 gradient glow. ExpectParsedTagByTag
    // expects these four filters.
    auto& shadow = static_cast<TSWFDropShadowFilter&>(p3.GetFilterList().AddFilter(0));
    shadow.BlurX = shadow.BlurY = 4;
    shadow.Distance = 3;
    shadow.Angle = 0.78f;
    auto& bevel = static_cast<TSWFBevelFilter&>(p3.GetFilterList().AddFilter(3));
    bevel.Passes = 2;
    auto& cm = static_cast<TSWFColorMatrixFilter&>(p3.GetFilterList().AddFilter(6));
    // The matrix has four rows of five values, so 0, 6, 12 and 18 are its diagonal. Ones there
    // leave each channel unchanged.
    cm.Matrix[0] = cm.Matrix[6] = cm.Matrix[12] = cm.Matrix[18] = 1.0f;
    static_cast<TSWFGradientGlowFilter&>(p3.GetFilterList().AddFilter(7)).NumColors = 3;
    auto& clip = Add<TSWFPlaceObject2>(m);
    clip.Depth = 4;
    clip.SetCharacterId(3);
    auto& onLoad = clip.GetClipActions().AddRecord(1u << 7);
    onLoad.Add<TSWFActionPush>()->AddValue(std::string("loaded"));
    onLoad.Add<TSWFActionTrace>();
    clip.GetClipActions().AddRecord(0, 65); // key 'A', no actions
    auto& doAction = Add<TSWFDoAction>(m);
    // The push puts four values of different types on the stack. The three pops take off true, 2.5
    // and 3, so Trace finds "hello", the text the player test counts.
    auto push = doAction.Actions->Add<TSWFActionPush>();
    push->AddValue(std::string("hello"));
    push->AddValue(int32_t{3});
    push->AddValue(2.5);
    push->AddValue(true);
    doAction.Actions->Add<TSWFActionPop>();
    doAction.Actions->Add<TSWFActionPop>();
    doAction.Actions->Add<TSWFActionPop>();
    doAction.Actions->Add<TSWFActionTrace>();
    auto jump = doAction.Actions->Add<TSWFActionJump>();
    doAction.Actions->Add<TSWFActionStop>();
    // The marker stands for the place after the Stop, where the jump lands. It is no action
    // itself: the parsed list reads Jump, Stop, Play. If the Stop were reached, the movie would
    // halt in frame 1 and "hello" would be traced once.
    doAction.Actions->AddMarker(jump->GetBranchMarker());
    doAction.Actions->Add<TSWFActionPlay>();
    auto& label = Add<TSWFFrameLabel>(m);
    label.Name = "start";
    Add<TSWFShowFrame>(m);

    // Frame 2: the bitmaps placed through bitmap-filled rectangles are not
    // needed; move and remove.
    auto& move = Add<TSWFPlaceObject2>(m);
    move.Depth = 1;
    // A placement with the move flag and no character id changes what already stands at depth 1.
    // It gets the new matrix and stays the same square.
    move.Move = true;
    move.GetMatrix().SetTranslate(600, 400);
    Add<TSWFRemoveObject2>(m).Depth = 2;
    Add<TSWFShowFrame>(m);

    // Frame 3.
    auto& remove = Add<TSWFRemoveObject>(m);
    // The older removal tag names the character as well as the depth, where RemoveObject2 above
    // gives the depth alone. Both forms are wanted in the file.
    remove.CharacterId = 1;
    remove.Depth = 1;
    Add<TSWFShowFrame>(m);
}


// Compares the parser's report with the movie object in three steps: the file as a whole, then
// each tag's code and length, then the contents of a few tags. The movie must have been made and
// saved before, since FileLength, FrameCount and each BodySize are compared as they were written.
void ExpectParsedTagByTag(const QJsonObject& check, TTagMovie& movie, size_t fileSize)
{
    const std::string dump = QJsonDocument(check).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_TRUE(check["errors"].toArray().isEmpty()) << dump;
    EXPECT_EQ(check["version"].toInt(), movie.Version);
    EXPECT_EQ(static_cast<size_t>(check["fileSize"].toDouble()), fileSize);
    // FileLength: the file itself, or 8 plus the inflated body.
    EXPECT_EQ(static_cast<uint32_t>(check["fileLength"].toDouble()), movie.FileLength);
    EXPECT_EQ(static_cast<uint32_t>(check["inflatedSize"].toDouble()) + 8, movie.FileLength);
    EXPECT_EQ(check["headerSize"].toInt(), static_cast<int>(movie.GetHeaderSize()));
    const QJsonObject header = check["header"].toObject();
    EXPECT_EQ(header["frameCount"].toInt(), movie.FrameCount);
    EXPECT_EQ(check["showFrames"].toInt(), movie.FrameCount);
    EXPECT_EQ(header["frameRate"].toInt(), movie.FrameRateWord);
    EXPECT_EQ(header["xMax"].toInt(), movie.FrameRect.Right);
    EXPECT_EQ(header["yMax"].toInt(), movie.FrameRect.Bottom);
    EXPECT_TRUE(check["sawEnd"].toBool());
    EXPECT_EQ(check["trailing"].toInt(), 0);
    // swf-parser turns a tag it cannot read into a raw one.
    for (const auto& t : check["typedTags"].toArray())
        EXPECT_NE(t.toString(), "Raw") << dump;

    const QJsonArray tags = check["tags"].toArray();
    // This has to stop the function on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(tags.size(), static_cast<qsizetype>(movie.Tags.size() + 1)); // and the End tag
    for (qsizetype i = 0; i < tags.size() - 1; ++i) {
        const QJsonObject t = tags[i].toObject();
        const TSWFObject& ours = *movie.Tags[static_cast<size_t>(i)];
        EXPECT_EQ(t["code"].toInt(), ours.TagID) << i;
        EXPECT_EQ(static_cast<uint32_t>(t["length"].toDouble()), ours.BodySize) << i;
        // A missing value reads as 0, which would pass for a tag with an empty body. So the key
        // must exist before the count is compared. Equal numbers then mean that the parser used
        // the body to its last byte.
        ASSERT_TRUE(t.contains("consumed")) << "tag " << ours.TagID << " was not checked: " << dump;
        EXPECT_EQ(t["consumed"].toInt(), t["length"].toInt()) << "tag " << ours.TagID << " at " << i;
        // Some tags take the six-byte header even when the body is under 63 bytes and would fit
        // the short one.
        if (AlwaysLongTagHeader(ours.TagID)) {
            EXPECT_TRUE(t["long"].toBool()) << ours.TagID;
        }
    }

    // The DoAction's actions, decoded by avm1-parser to their end code.
    for (const auto& v : tags) {
        const QJsonObject t = v.toObject();
        if (t["code"].toInt() == 12) {
            QStringList names;
            for (const auto& a : t["actions"].toArray())
                names << a.toString();
            // The End comes from the writer; BuildMovie does not add it.
            EXPECT_EQ(names.join(","), "Push,Pop,Pop,Pop,Trace,Jump,Stop,Play,End");
            EXPECT_EQ(t["actionBytes"].toInt(), t["actionTotal"].toInt());
        }
        // Four placements have code 26 or 70 in frame 1, but just the one with clip actions has
        // this key. Its second record has no actions and must still be read to its end.
        if (t["code"].toInt() == 26 && t.contains("clipActions")) {
            const QJsonArray records = t["clipActions"].toArray();
            ASSERT_EQ(records.size(), 2);
            for (const auto& r : records)
                EXPECT_EQ(r.toObject()["consumed"].toInt(), r.toObject()["total"].toInt());
        }
        if (t["code"].toInt() == 14) {
            EXPECT_EQ(t["sampleCount"].toInt(), 8);
            EXPECT_EQ(t["dataLength"].toInt(), 8);
        }
        if (t["code"].toInt() == 20) {
            EXPECT_EQ(t["width"].toInt(), 3);
            EXPECT_EQ(t["height"].toInt(), 2);
        }
        if (t["code"].toInt() == 70) {
            EXPECT_EQ(t["filters"].toArray().size(), 4);
            EXPECT_EQ(t["blendMode"].toString(), "Multiply");
        }
    }
}

TEST(MovieParsers, UncompressedAndCompressedMoviesParseTagByTag)
{
    if (!HaveSwfCheck())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        TTagMovie movie(0, 0, 550, 400, 29.97f, true);
        BuildMovie(movie);
        movie.SetCompressed(compressed);
        movie.MakeStream();
        EXPECT_EQ(movie.FrameCount, 3);
        EXPECT_EQ(movie.Version, 8); // FileAttributes and PlaceObject3
        const QString path = dir.filePath(compressed ? "cws.swf" : "fws.swf");
        movie.SaveToFile(path.toStdString());
        const Bytes file = ReadFile(path);
        ExpectParsedTagByTag(SwfCheck(path), movie, file.size());
    }
    // The compressed body inflates to exactly the uncompressed bytes from offset 8.
    const Bytes fws = ReadFile(dir.filePath("fws.swf"));
    const Bytes cws = ReadFile(dir.filePath("cws.swf"));
    EXPECT_EQ(ReadSWFFileImage(cws).Uncompressed, Bytes(fws.begin() + 8, fws.end()));
    // Bytes 3 to 7 are the version and the file length. The length is that of the uncompressed
    // movie in both forms, so these bytes agree although the files differ in size.
    EXPECT_EQ(Bytes(fws.begin() + 3, fws.begin() + 8), Bytes(cws.begin() + 3, cws.begin() + 8));

    if (HAVE_TOOL("swfparser")) {
        for (const char* name : {"fws.swf", "cws.swf"}) {
            const ToolResult r = RunTool("swfparser", {"-t", dir.filePath(name)});
            EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
            EXPECT_EQ(r.Out.count("ShowFrame"), 3) << r.Out.toStdString();
            EXPECT_TRUE(r.Out.contains("DefineShape4")) << r.Out.toStdString();
            EXPECT_TRUE(r.Out.contains("DefineBitsLossless2")) << r.Out.toStdString();
            // The tool is a Python program, so an uncaught error shows as a traceback on its error
            // output.
            EXPECT_FALSE(r.Err.contains("Traceback")) << r.Err.toStdString();
        }
    }
}

// Clip events in a version-5 movie, where they take 16 bits (swf-parser reads
// the 32-bit form of later versions as a float, so only this width can be
// checked against it).
TEST(MovieParsers, ClipEventsOfAVersion5Movie)
{
    if (!HaveSwfCheck())
        return;
    QTemporaryDir dir;
    TTagMovie movie(0, 0, 100, 100, 12.0f, true);
    auto& shape = Add<TSWFDefineShape>(movie);
    shape.ShapeId = 1;
    auto& clip = Add<TSWFPlaceObject2>(movie);
    clip.Depth = 1;
    clip.SetCharacterId(1);
    auto& onLoad = clip.GetClipActions().AddRecord(1u << 7); // Load
    onLoad.Add<TSWFActionPush>()->AddValue(std::string("loaded"));
    onLoad.Add<TSWFActionTrace>();
    // Two events share one record, and its action list is empty. The parser should name both
    // events and find nothing but the end code.
    clip.GetClipActions().AddRecord((1u << 3) | (1u << 12)); // MouseDown, Release
    Add<TSWFShowFrame>(movie);
    movie.MakeStream();
    // The clip actions raise the version to 5. A tag that needs more would switch the events to 32
    // bits, and the test would no longer cover the narrow form.
    EXPECT_EQ(movie.Version, 5);
    const QString path = dir.filePath("clip.swf");
    movie.SaveToFile(path.toStdString());
    const QJsonObject check = SwfCheck(path);
    EXPECT_TRUE(check["errors"].toArray().isEmpty());
    // Index 1 is the placement, since the shape it shows was added first.
    const QJsonObject tag = check["tags"].toArray()[1].toObject();
    EXPECT_EQ(tag["consumed"].toInt(), tag["length"].toInt());
    const QJsonArray records = tag["clipActions"].toArray();
    ASSERT_EQ(records.size(), 2);
    auto names = [](const QJsonValue& v) {
        QStringList l;
        for (const auto& x : v.toArray())
            l << x.toString();
        return l.join(",");
    };
    EXPECT_EQ(names(records[0].toObject()["events"]), "load");
    EXPECT_EQ(names(records[0].toObject()["actions"]), "Push,Trace,End");
    EXPECT_EQ(names(records[1].toObject()["events"]), "mouseDown,release");
    EXPECT_EQ(names(records[1].toObject()["actions"]), "End");
}

// The player: the movie's header as Ruffle reads it, the DoAction's trace on
// every pass (the Jump over the Stop keeps the movie looping), and a truncated
// movie reported as such.
TEST(MoviePlayer, RufflePlaysTheMovie)
{
    if (!HavePlayer())
        return;
    QTemporaryDir dir;
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        TTagMovie movie(0, 0, 550, 400, 29.97f, true);
        BuildMovie(movie);
        movie.SetCompressed(compressed);
        movie.MakeStream();
        const QString path = dir.filePath(compressed ? "cws.swf" : "fws.swf");
        movie.SaveToFile(path.toStdString());
        const TPlayed played = Play(path, 1500);
        const std::string log = played.Console.join("\n").toStdString();
        EXPECT_TRUE(played.Error.isEmpty()) << played.Error.toStdString() << log;
        EXPECT_EQ(played.Metadata["width"].toInt(), 550);
        EXPECT_EQ(played.Metadata["height"].toInt(), 400);
        EXPECT_EQ(played.Metadata["numFrames"].toInt(), 3);
        EXPECT_EQ(played.Metadata["swfVersion"].toInt(), 8);
        // The header keeps the rate in 256ths: 29.97 * 256 is 7672.32, and 7672 / 256 gives
        // 29.96875. Hence the tolerance.
        EXPECT_NEAR(played.Metadata["frameRate"].toDouble(), 29.97, 0.01);
        // The hexadecimal form of the background set in BuildMovie: 250, 240, 230.
        EXPECT_EQ(played.Metadata["backgroundColor"].toString(), "#FAF0E6");
        EXPECT_EQ(static_cast<uint32_t>(played.Metadata["uncompressedLength"].toDouble()), movie.FileLength);
        // 1.5 s at 30 frames a second is more than ten passes over the three frames.
        EXPECT_GE(played.Traces("hello"), 3) << log;
        EXPECT_FALSE(played.Console.join("\n").contains("Unexpected EOF")) << log;
        EXPECT_FALSE(played.Console.join("\n").contains("panic", Qt::CaseInsensitive)) << log;
    }

    TTagMovie movie(0, 0, 550, 400, 12.0f, true);
    BuildMovie(movie);
    movie.MakeStream();
    TByteStream out;
    movie.SaveToStream(out);
    const QString path = dir.filePath("cut.swf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The header still gives the full length while half of the bytes are there, so the player runs
    // out of data in the middle of the movie.
    f.write(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qint64>(out.Size() / 2));
    f.close();
    const TPlayed cut = Play(path, 500);
    EXPECT_TRUE(cut.Console.join("\n").contains("Unexpected EOF")) << cut.Console.join("\n").toStdString();
}

// Our own reader: every tag of the movie read back into its class and written
// again gives the same file, byte for byte.
TEST(MovieReader, ReadsTheMovieBackAndWritesTheSameBytes)
{
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        TTagMovie movie(0, 0, 550, 400, 29.97f, true);
        BuildMovie(movie);
        movie.SetCompressed(compressed);
        movie.MakeStream();
        TByteStream first;
        movie.SaveToStream(first);

        const TSWFFileImage image = ReadSWFFileImage(first.Bytes());
        // Size and rate are given again because just the tags are taken from the image. Different
        // values here would change the header and fail the byte comparison.
        TTagMovie again(0, 0, 550, 400, 29.97f, true);
        again.Tags = ReadSWFTags(image);
        ASSERT_EQ(again.Tags.size(), movie.Tags.size());
        for (size_t i = 0; i < movie.Tags.size(); ++i)
            EXPECT_EQ(again.Tags[i]->TagID, movie.Tags[i]->TagID) << i;
        // An unknown tag keeps its body as raw bytes, so it would come out the same without having
        // been understood. This makes sure that the first tag was read into a class of its own.
        EXPECT_EQ(dynamic_cast<TSWFUnknownTag*>(again.Tags[0].get()), nullptr);
        // The setting is not among the tags, so it must be repeated for the two files to be alike.
        again.SetCompressed(compressed);
        again.MakeStream();
        TByteStream second;
        again.SaveToStream(second);
        EXPECT_EQ(HexOf(second.Bytes()), HexOf(first.Bytes()));
    }

    // A code without a class is kept whole; a movie without its End tag is refused.
    TTagMovie odd(0, 0, 10, 10, 1.0f, true);
    auto unknown = std::make_unique<TSWFUnknownTag>(88);
    unknown->Body = {1, 2, 3};
    odd.Tags.push_back(std::move(unknown));
    odd.MakeStream();
    TByteStream out;
    odd.SaveToStream(out);
    const auto tags = ReadSWFTags(ReadSWFFileImage(out.Bytes()));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(static_cast<TSWFUnknownTag&>(*tags[0]).Body, Bytes({1, 2, 3}));
    Bytes noEnd = out.Bytes();
    noEnd.resize(noEnd.size() - 2);
    // The End tag is two bytes, now cut off. Lowering the length to match leaves the missing End
    // as the thing to refuse. The file is shorter than 256 bytes, so the lowest length byte is
    // enough.
    noEnd[4] = static_cast<uint8_t>(noEnd.size());
    EXPECT_THROW(ReadSWFTags(ReadSWFFileImage(noEnd)), TSWFFormatError);
}

TEST(MovieParsers, ParsersSeeATruncatedMovie)
{
    if (!HaveSwfCheck())
        return;
    QTemporaryDir dir;
    TTagMovie movie(0, 0, 100, 100, 12.0f, true);
    BuildMovie(movie);
    movie.MakeStream();
    TByteStream out;
    movie.SaveToStream(out);
    Bytes cut = out.Bytes();
    // Forty bytes are more than the two of the End tag, so the cut also takes tags of the last
    // frames. The length in the header stays as it was.
    cut.resize(cut.size() - 40);
    const QString path = dir.filePath("cut.swf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(cut.data()), static_cast<qint64>(cut.size()));
    f.close();
    const QJsonObject check = SwfCheck(path);
    EXPECT_FALSE(check["errors"].toArray().isEmpty());
    EXPECT_FALSE(check["sawEnd"].toBool());
    // Our reader refuses the file while loading the image, before a single tag is parsed.
    EXPECT_THROW(ReadSWFFileImage(cut), TSWFFormatError);
}

} // namespace
