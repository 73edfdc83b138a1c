// Map documents: the full and the settings-only form byte for byte, the old
// 4848-byte form with its recoding, and damaged documents that change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/MapViewGeometry.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

// Checks how a map document is saved, loaded and refused. Most tests save the current map to bytes
// in memory, load those bytes or altered copies of them, and then look at the settings record,
// object list and layers or save again and compare. The old form has no writer here, so its bytes
// are built by hand at fixed offsets. Refused input is judged by saving once more: the bytes must
// equal those from before the load.
class MapDocumentTest : public DocumentFixture {};

TEST_F(MapDocumentTest, SettingsOnlyDocumentIsTheRecord)
{
    // A stale version is planted so that the save has to replace it. The 200 must show up both in
    // the live record and in the written bytes, where the version is the four bytes from offset
    // 16.
    Rec().DocVersion = 17;
    const QByteArray bytes = DocumentBytes(false);
    EXPECT_EQ(bytes.size(), 6864);
    EXPECT_EQ(Rec().DocVersion, 200);
    int32_t version;
    std::memcpy(&version, bytes.constData() + 16, 4);
    EXPECT_EQ(version, 200);
    ASSERT_TRUE(SaveMapTypeFile(Folder + "type.OSE"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(Folder + "type.OSE")).size(), 6864);
}

TEST_F(MapDocumentTest, FullDocumentRoundTripsByteForByte)
{
    FillMap();
    const QByteArray first = DocumentBytes();
    FreshCore();
    BinaryStream in(first, "doc");
    ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << LastMapDocumentError();
    // Leftover bytes would mean that the reader and the writer disagree about the length of some
    // block.
    EXPECT_TRUE(StreamAtEnd(in));
    EXPECT_EQ(MapObjects->Count(), 6);
    EXPECT_EQ(CurrentGenEditList().Count(), 2);
    // Loaded layers are valid for the document's settings in the main slot.
    EXPECT_TRUE(TopoLayer().ValidOf(MainSlot));
    EXPECT_EQ(TopoLayer().BoundsOf(MainSlot).LonMax, 30.25);
    EXPECT_EQ(TopoLayer().MaskOf(MainSlot).GetPixel8(5, 7), 30);
    EXPECT_EQ(TerrainPainter()->SlotCoverage(MainSlot)->Row(3)[0].X, 12);
    EXPECT_EQ(CityLayer().ObjectsOf(MainSlot).Count(), 1);
    EXPECT_EQ(CityLayer().SettingsOf(MainSlot).GenEditList.Lines(), std::vector<std::string>{"DTT99"});
    EXPECT_EQ(GridLayer().ObjectsOf(MainSlot).Count(), 1);
    // The load filled MainSlot, so that slot is made the main one before saving again; the
    // comparison needs both saves to see the same layers.
    SetMainLayerSlot(MainSlot);
    const QByteArray second = DocumentBytes();
    // The sizes are asserted first because the loop indexes both arrays with the length of the
    // first.
    ASSERT_EQ(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "first difference at byte " << i;
}

TEST_F(MapDocumentTest, HiddenLayersAreNotStored)
{
    FillMap();
    const int64_t all = DocumentBytes().size();
    Rec().LakesVisible = 0;
    // The lambda turns the lakes on again before it saves, so this size is taken in the same state
    // as the first one. Equal sizes show that switching the flag off and on loses nothing.
    const int64_t withLakes = [&] {
        Rec().LakesVisible = 1;
        return DocumentBytes().size();
    }();
    EXPECT_EQ(withLakes, all);
    // With lakes and rivers both off the water block is left out, and after the load the water
    // layer is not valid while the borders still are.
    Rec().LakesVisible = 0;
    Rec().RiversVisible = 0;
    const QByteArray noWater = DocumentBytes();
    EXPECT_LT(noWater.size(), all);
    FreshCore();
    BinaryStream in(noWater);
    ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << LastMapDocumentError();
    EXPECT_FALSE(WaterLayer().ValidOf(MainSlot));
    EXPECT_TRUE(BorderLayer().ValidOf(MainSlot));
}

TEST_F(MapDocumentTest, SettingsOnlyLoadKeepsEditListObjectsAndLayers)
{
    FillMap();
    const QByteArray type = DocumentBytes(false);
    TMapSettingsHolder other;
    InitMapSettings(other);
    // This line marks the holder's own edit list. The load with false must bring the width of 40
    // from the record and leave this list, the six objects and the rest of the map alone.
    other.GenEditList.Add("DSS1");
    BinaryStream in(type);
    ASSERT_TRUE(LoadMapDocumentFromStream(other, in, false));
    EXPECT_EQ(other.Rec.MapWidth, 40);
    EXPECT_EQ(other.GenEditList.Lines(), std::vector<std::string>{"DSS1"});
    EXPECT_EQ(MapObjects->Count(), 6);
    DoneMapSettings(other);
}

// Every block boundary, every few bytes in between, and the classic lies:
// nothing loads half, and the current map stays exactly as it was.
TEST_F(MapDocumentTest, DamagedDocumentsChangeNothing)
{
    FillMap();
    const QByteArray good = DocumentBytes();
    std::vector<QByteArray> bad;
    // The cuts fall at 0, 97, 194 and so on up to 7081, then every 4099 bytes, which is dense over
    // the record and sparse over the large blocks behind it.
    for (int64_t n = 0; n < good.size(); n += n < 7000 ? 97 : 4099)
        bad.push_back(good.left(n));
    // One byte short of the record, the record alone, and the record with four and eight more
    // bytes. The bare 6864 bytes would do for a settings-only load, but a full load has to refuse
    // them.
    for (int64_t n : {6863, 6864, 6868, 6872})
        bad.push_back(good.left(n));
    bad.push_back(good.left(good.size() - 1));
    // Each call starts from a new copy of the good bytes, so a case holds exactly one wrong value.
    const auto patched = [&](int64_t offset, int32_t value) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    bad.push_back(patched(24, int32_t(0x80000000u)));   // map width 2^31
    bad.push_back(patched(28, 1 << 30));                // map height beyond reason
    bad.push_back(patched(24, -1));
    bad.push_back(patched(6864, -5));                   // gen-edit byte count negative
    bad.push_back(patched(6864, 0x7FFFFFFF));           // and huge
    // The terrain raster's TIFF header lies about its length.
    const int64_t genEdit = 6864 + 4 + int64_t(std::strlen("DSS17\r\nIST4711\r\n"));
    // The edit lines take 5 + 2 + 7 + 2 = 16 bytes after their 4-byte count, so genEdit is 6884
    // and the raster tag starts at 6885. If FillMap gets other edit lines, this stops the test
    // before the patches below hit the wrong bytes.
    ASSERT_EQ(good.mid(genEdit + 1, 4), QByteArray("TIFF"));
    bad.push_back(patched(genEdit + 1 + 8, 0x7FFFFFF0));
    bad.push_back(patched(genEdit + 1 + 8, 40));
    {
        QByteArray b = good;
        b[int(genEdit + 1)] = 'X';   // not a raster at all
        bad.push_back(b);
    }
    // The object count at the end, negative and huge.
    const TVectorObject& last = MapObjects->GetObject(0);
    (void)last;
    {
        // The object list closes the document, so saving it alone gives its length, and the
        // document size minus that length is where its count stands.
        BinaryStream objects;
        MapObjects->SaveToStream(objects);
        const int64_t at = good.size() - objects.Size();
        bad.push_back(patched(at, -1));
        bad.push_back(patched(at, 1 << 28));
    }
    SetMainLayerSlot(MainSlot);
    // All cases run against the same live map. The byte comparison is an ASSERT because once a
    // case has changed the map, the later ones no longer start from the good state.
    for (size_t i = 0; i < bad.size(); ++i) {
        BinaryStream in(bad[i], "bad");
        EXPECT_FALSE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << "case " << i;
        EXPECT_FALSE(LastMapDocumentError().empty());
        ASSERT_EQ(DocumentBytes(), good) << "case " << i << " changed the map";
    }
    // Through the file entry too.
    WriteFile(Folder + "bad.OLR", bad[5]);
    // Case 5 is the first 5 * 97 = 485 bytes, which is too short for either form.
    EXPECT_FALSE(LoadMapDocumentAuto(Folder + "bad.OLR", true, true));
    EXPECT_EQ(DocumentBytes(), good);
}

TEST_F(MapDocumentTest, LengthBytePastItsFieldIsClamped)
{
    Rec().PictureExt.set(".png");
    QByteArray bytes = DocumentBytes(false);
    // The first byte of the record is the length of PictureExt. At 200 it claims more characters
    // than the field has, and the loaded string must end at the field's capacity.
    bytes[0] = char(200);
    BinaryStream in(bytes);
    ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, false));
    EXPECT_EQ(Rec().PictureExt.str().size(), sizeof(Rec().PictureExt.chars));
}

// An old-form document: fields at their old places, sources recoded.
QByteArray OldDocument()
{
    QByteArray b(4848, '\0');
    // Values are copied bytewise because some offsets do not suit their type, such as the double
    // at 44, which is not a multiple of 8.
    const auto put32 = [&](int at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const auto putD = [&](int at, double v) { std::memcpy(b.data() + at, &v, 8); };
    put32(0, 800);
    put32(4, 0);
    putD(8, -30);
    putD(16, 40);
    putD(24, -70);
    putD(32, -20);
    putD(44, 10.5);
    put32(76, 0);     // terrain heights in the old numbering
    b[80] = char(11);
    b[92] = 1;        // land stop 1 enabled, from 0 to 250, colour 1,2,3
    putD(96, 0);
    putD(104, 250);
    b[112] = 1;
    b[116] = 2;
    b[120] = 3;
    put32(1020, 2);   // uni-coloured sea
    b[1364] = 3;      // projection
    b[1368] = 1;      // graticule shown
    b[1388] = 1;      // with labels
    b[1476] = 1;      // lakes shown
    // The town blocks are 268 bytes apart, so class 2 has its flag at 1784 and class 3 at 2052.
    // Class 3 is the later one and leads to the limit of 500000 checked below.
    b[1516 + 268] = 1;       // town class 2 shown
    b[1516 + 2 * 268] = 1;   // and class 3: the last shown decides
    b[2748] = 1;
    b[2749] = 1;
    put32(2764, 3);
    b[4820] = char(200);
    // The extension is a length byte followed by its characters.
    b[4832] = 4;
    std::memcpy(b.data() + 4833, ".PNG", 4);
    put32(4844, 6);
    return b;
}

TEST_F(MapDocumentTest, OldFormIsReadWithItsRecoding)
{
    // The object and the FixedSize flag are leftovers that the load must clear; the last two
    // checks look for that.
    MapObjects->AddCopy(*samples::Text("left over"));
    Rec().FixedSize = 1;
    WriteFile(Folder + "old.OLR", OldDocument());
    EXPECT_EQ(GetMapDocumentFormat(Folder + "old.OLR"), 1);
    ASSERT_TRUE(LoadMapDocumentAuto(Folder + "old.OLR", false, true)) << LastMapDocumentError();
    const TMapSettingsRec& r = Rec();
    EXPECT_EQ(r.MapWidth, 800);
    EXPECT_EQ(r.MapHeight, 0);   // not filled without the flag
    EXPECT_EQ(r.Extract.LonMin, -30);
    EXPECT_EQ(r.Extract.LatMax, -20);
    EXPECT_EQ(r.RotationLon, 10.5);
    EXPECT_EQ(r.LandSource, 1);
    EXPECT_EQ(r.SeaSource, 0);
    EXPECT_EQ(r.LandColor.R, 11);
    EXPECT_EQ(r.LandStops[0].Enabled, 1);
    EXPECT_EQ(r.LandStops[0].ValueTo, 250);
    EXPECT_EQ(r.LandStops[0].Color.R, 1);
    EXPECT_EQ(r.LandStops[0].Color.G, 2);
    EXPECT_EQ(r.LandStops[0].Color.B, 3);
    EXPECT_EQ(r.Projection, 3);
    EXPECT_EQ(r.GridVisible, 1);
    EXPECT_EQ(r.GridLabelsVisible, 1);
    EXPECT_EQ(r.LakesVisible, 1);
    EXPECT_EQ(r.TownsVisible, 1);
    EXPECT_EQ(r.TownLimit, 500000);
    EXPECT_EQ(r.StateBordersVisible, 1);
    EXPECT_EQ(r.BordersSmooth, 1);
    EXPECT_EQ(r.StateBorderWidth, 3);
    EXPECT_EQ(r.BackgroundColor.R, 200);
    EXPECT_EQ(r.PictureExt.str(), ".PNG");
    EXPECT_EQ(r.SaveFilterIndex, 6);
    EXPECT_EQ(r.FixedSize, 0);
    EXPECT_EQ(MapObjects->Count(), 0);
}

TEST_F(MapDocumentTest, OldFormRecodesEverySource)
{
    struct Case {
        int32_t oldLand, land, oldSea, sea;
    };
    // Land turns 0, 1, 2, 3 into 1, 2, 3, 0, while sea turns 0, 1, 2 into 1, 2, 0. A number
    // outside its table passes unchanged, as land 9 and sea 3 and 7 do.
    for (const Case c : {Case{0, 1, 0, 1}, Case{1, 2, 1, 2}, Case{2, 3, 2, 0}, Case{3, 0, 7, 7}, Case{9, 9, 3, 3}}) {
        QByteArray b = OldDocument();
        std::memcpy(b.data() + 76, &c.oldLand, 4);
        std::memcpy(b.data() + 1020, &c.oldSea, 4);
        TMapSettingsHolder s;
        InitMapSettings(s);
        BinaryStream in(b);
        ReadOldMapDocument(in, s);
        EXPECT_EQ(s.Rec.LandSource, c.land) << c.oldLand;
        EXPECT_EQ(s.Rec.SeaSource, c.sea) << c.oldSea;
        DoneMapSettings(s);
    }
}

TEST_F(MapDocumentTest, NoTownShownKeepsTheTownDefaults)
{
    QByteArray b = OldDocument();
    // With both class flags cleared no town class is shown, so nothing replaces the limit of -1.
    b[1516 + 268] = 0;
    b[1516 + 2 * 268] = 0;
    WriteFile(Folder + "old.OLR", b);
    ASSERT_TRUE(LoadMapDocumentAuto(Folder + "old.OLR", false, true));
    EXPECT_EQ(Rec().TownsVisible, 0);
    EXPECT_EQ(Rec().TownLimit, -1);
}

TEST_F(MapDocumentTest, OnlyExactlyTheOldLengthIsTheOldForm)
{
    FillMap();
    const QByteArray good = DocumentBytes();
    for (int size : {4847, 4849}) {
        const std::string path = Folder + "near" + std::to_string(size) + ".OLR";
        // The true lets leftJustified cut as well as pad, so 4847 loses the last byte and 4849
        // gains a zero. Both are taken for the new form, whose record alone is longer than that.
        WriteFile(path, OldDocument().leftJustified(size, '\0', true));
        EXPECT_EQ(GetMapDocumentFormat(path), 2);
        EXPECT_FALSE(LoadOldMapDocument(path)) << size;
        EXPECT_FALSE(LoadMapDocumentAuto(path, true, true)) << size;
        EXPECT_EQ(DocumentBytes(), good) << size;
    }
}

TEST_F(MapDocumentTest, MapSizeZeroIsFilledFromTheView)
{
    // The document has width 800 and height 0. Only the zero is filled in from this geometry; the
    // 800 stays. The callback is global, so it is taken out again at the end.
    SetMainMapViewGeometry([] { return TMapViewGeometry{500, 300, 500, 300}; });
    WriteFile(Folder + "old.OLR", OldDocument());
    ASSERT_TRUE(LoadMapDocumentAuto(Folder + "old.OLR", true, true));
    EXPECT_EQ(Rec().MapWidth, 800);
    EXPECT_GT(Rec().MapHeight, 0);
    SetMainMapViewGeometry(nullptr);
}

} // namespace
