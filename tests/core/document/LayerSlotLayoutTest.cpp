// The drawn layers inside a saved map document, read with a parser of this
// file's own (not the program's reader): which slots a document holds, in
// which order, each field where the layout puts it; the land mask as the
// 24-bit picture that holds one byte a pixel, read back in both stored forms;
// and stored pictures that do not fit the document's map, which are drawn again.
#include <gtest/gtest.h>

#include <QFile>

#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/graphics/RasterFiles.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

// One raster stream form: "TIFF", 0, three padding bytes, int32 n, n bytes of TIFF.
struct TStoredRaster {
    int64_t At = 0;        // offset of the 12-byte header
    int64_t Size = 0;      // n
    uint32_t Width = 0, Height = 0;
    uint16_t Samples = 0, Bits = 0;
    std::vector<std::vector<uint8_t>> Rows;   // the decoded sample bytes of each row
};

enum class TSlotKind { Plain, Terrain, Towns };

struct TStoredSlot {
    TSlotKind Kind = TSlotKind::Plain;
    bool HasRaster = false;
    TStoredRaster Raster;
    bool HasObjects = false;
    TGeoBoundsRec Bounds{};
    TStoredRaster Mask;
    std::vector<std::string> EditList;   // towns: the slot's gen-edit lines
};

class DocumentParser {
public:
    DocumentParser(const QByteArray& bytes, const std::string& folder) : bytes_(bytes), folder_(folder) {}

    int64_t Pos() const { return pos_; }
    bool Failed() const { return failed_; }
    void Skip(int64_t n) { Need(n) ? void(pos_ += n) : void(); }
    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return uint8_t(bytes_[int(pos_++)]);
    }
    int32_t I32()
    {
        int32_t v = 0;
        if (Need(4))
            std::memcpy(&v, bytes_.constData() + pos_, 4), pos_ += 4;
        return v;
    }
    double F64()
    {
        double v = 0;
        if (Need(8))
            std::memcpy(&v, bytes_.constData() + pos_, 8), pos_ += 8;
        return v;
    }
    // int32 byte count, then CR LF separated lines.
    std::vector<std::string> EditList()
    {
        const int32_t n = I32();
        std::vector<std::string> lines;
        if (n < 0 || !Need(n))
            return lines;
        const std::string text(bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        size_t from = 0;
        while (from < text.size()) {
            const size_t end = text.find("\r\n", from);
            lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos)
                break;
            from = end + 2;
        }
        return lines;
    }
    TStoredRaster Raster()
    {
        TStoredRaster r;
        r.At = pos_;
        if (!Need(12) || bytes_.mid(int(pos_), 5) != QByteArray("TIFF\0", 5)) {
            failed_ = true;
            return r;
        }
        pos_ += 8;
        r.Size = I32();
        if (r.Size <= 0 || !Need(r.Size)) {
            failed_ = true;
            return r;
        }
        Decode(bytes_.mid(int(pos_), int(r.Size)), r);
        pos_ += r.Size;
        return r;
    }
    TStoredSlot Slot(TSlotKind kind)
    {
        TStoredSlot s;
        s.Kind = kind;
        s.HasRaster = U8() != 0;
        if (s.HasRaster)
            s.Raster = Raster();
        s.HasObjects = U8() != 0;
        if (s.HasObjects) {
            failed_ = true;   // the fixtures below store no layer objects
            return s;
        }
        if (kind == TSlotKind::Terrain) {
            s.Bounds.LonMin = F64();
            s.Bounds.LonMax = F64();
            s.Bounds.LatMin = F64();
            s.Bounds.LatMax = F64();
            Skip(640128);
            s.Mask = Raster();
        } else if (kind == TSlotKind::Towns) {
            s.EditList = EditList();
        }
        return s;
    }

private:
    bool Need(int64_t n)
    {
        if (n < 0 || pos_ + n > bytes_.size()) {
            failed_ = true;
            return false;
        }
        return true;
    }
    // Through libtiff from a file of its own.
    void Decode(const QByteArray& tiff, TStoredRaster& r)
    {
        const std::string path = folder_ + "slot" + std::to_string(r.At) + ".tif";
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly) || f.write(tiff) != tiff.size()) {
            failed_ = true;
            return;
        }
        f.close();
        TIFF* t = TIFFOpen(path.c_str(), "r");
        if (!t) {
            failed_ = true;
            return;
        }
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &r.Width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &r.Height);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &r.Samples);
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &r.Bits);
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
        for (uint32_t y = 0; y < r.Height; ++y) {
            if (TIFFReadScanline(t, row.data(), y, 0) < 0) {
                failed_ = true;
                break;
            }
            r.Rows.push_back(row);
        }
        TIFFClose(t);
    }

    QByteArray bytes_;
    std::string folder_;
    int64_t pos_ = 0;
    bool failed_ = false;
};

class LayerSlotLayoutTest : public DocumentFixture {
protected:
    // A drawn 40 x 30 map whose layers store no objects, whatever is shown;
    // each vector layer's picture has a colour of its own.
    void DrawnLayers()
    {
        FillMap();
        GridLayer().ObjectsOf(MainSlot).Clear();
        CityLayer().ObjectsOf(MainSlot).Clear();
        AssignRG(GridLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0x404040));
        AssignRG(CityLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0x808000));
        MapObjects->Clear();
    }
    // The layer section and what follows it, parsed on its own.
    std::vector<TStoredSlot> StoredSlots(const QByteArray& doc, std::vector<TSlotKind> kinds,
                                         int64_t* objectCountAt = nullptr)
    {
        DocumentParser p(doc, Folder);
        p.Skip(6864);
        EXPECT_EQ(p.EditList(), (std::vector<std::string>{"DSS17", "IST4711"}));
        std::vector<TStoredSlot> stored;
        for (TSlotKind k : kinds)
            stored.push_back(p.Slot(k));
        if (objectCountAt)
            *objectCountAt = p.Pos();
        EXPECT_EQ(p.I32(), 0) << "the document's object count";
        EXPECT_FALSE(p.Failed());
        EXPECT_EQ(p.Pos(), doc.size()) << "bytes after the objects";
        return stored;
    }
    // The first sample of the pixel that a raster filled with the colour shows.
    static uint8_t FirstSample(const TStoredRaster& r) { return r.Rows.empty() ? 0 : r.Rows[0][0]; }
};

TEST_F(LayerSlotLayoutTest, TheStoredSlotsFollowTheLayerFlagsInTheirOrder)
{
    DrawnLayers();
    // The first samples (red) of the pictures tell the vector layers apart:
    // waters 0x11, borders 0x22, graticule 0x40, towns 0x00.
    AssignRG(WaterLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0xC00011));
    AssignRG(BorderLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0x00C022));
    struct Case {
        bool lakes, rivers, state, internal, grid, towns;
        std::vector<uint8_t> reds;   // the stored vector layers, by the red of their picture
    };
    const Case cases[] = {
        {false, false, false, false, false, false, {}},
        {true, false, false, false, false, false, {0x11}},
        {false, true, false, false, false, false, {0x11}},
        {false, false, true, false, false, false, {0x22}},
        {false, false, false, true, false, false, {0x22}},
        {false, false, false, false, true, false, {0x40}},
        {false, false, false, false, false, true, {0x00}},
        {true, true, true, true, true, true, {0x11, 0x22, 0x40, 0x00}},
        {false, true, false, true, false, true, {0x11, 0x22, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lakes " << c.lakes << " rivers " << c.rivers << " state " << c.state
                                        << " internal " << c.internal << " grid " << c.grid << " towns " << c.towns);
        Rec().LakesVisible = c.lakes;
        Rec().RiversVisible = c.rivers;
        Rec().StateBordersVisible = c.state;
        Rec().InternalBordersVisible = c.internal;
        Rec().GridVisible = c.grid;
        Rec().TownsVisible = c.towns;
        std::vector<TSlotKind> kinds{TSlotKind::Terrain};
        for (size_t i = 0; i < c.reds.size(); ++i)
            kinds.push_back(c.towns && i + 1 == c.reds.size() ? TSlotKind::Towns : TSlotKind::Plain);
        const std::vector<TStoredSlot> stored = StoredSlots(DocumentBytes(), kinds);
        ASSERT_EQ(stored.size(), kinds.size());
        // The terrain: its picture, bounds and mask.
        EXPECT_TRUE(stored[0].HasRaster);
        EXPECT_EQ(stored[0].Raster.Width, 40u);
        EXPECT_EQ(FirstSample(stored[0].Raster), 0x60);   // 0x204060 stored as red 0x60
        EXPECT_EQ(stored[0].Bounds.LonMin, -20.5);
        EXPECT_EQ(stored[0].Bounds.LonMax, 30.25);
        EXPECT_EQ(stored[0].Bounds.LatMin, -60);
        EXPECT_EQ(stored[0].Bounds.LatMax, 10);
        for (size_t i = 0; i < c.reds.size(); ++i) {
            const TStoredSlot& s = stored[i + 1];
            EXPECT_TRUE(s.HasRaster) << i;
            EXPECT_EQ(s.Raster.Width, 40u) << i;
            EXPECT_EQ(s.Raster.Height, 30u) << i;
            EXPECT_EQ(FirstSample(s.Raster), c.reds[i]) << i;
        }
        if (c.towns)
            EXPECT_EQ(stored.back().EditList, std::vector<std::string>{"DTT99"});
    }
}

TEST_F(LayerSlotLayoutTest, TheLandMaskIsStoredAsA24BitPictureWithOneBytePerPixel)
{
    DrawnLayers();
    Rec().LakesVisible = Rec().StateBordersVisible = Rec().GridVisible = Rec().TownsVisible = 0;
    TRG& mask = TopoLayer().MaskOf(MainSlot);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            mask.SetPixel8(x, y, (x * 7 + y * 13) % 256);
    const QByteArray doc = DocumentBytes();
    const TStoredSlot terrain = StoredSlots(doc, {TSlotKind::Terrain})[0];
    const TStoredRaster& m = terrain.Mask;
    EXPECT_EQ(m.Width, 40u);
    EXPECT_EQ(m.Height, 30u);
    EXPECT_EQ(m.Samples, 3);
    EXPECT_EQ(m.Bits, 8);
    ASSERT_EQ(m.Rows.size(), 30u);
    // Byte x of a row in the pixels' memory order (blue, green, red); a TIFF
    // pixel holds red, green, blue: memory byte x is sample 3 (x / 3) + 2 - x % 3.
    for (int32_t y = 0; y < 30; ++y) {
        ASSERT_GE(m.Rows[size_t(y)].size(), 120u);
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(m.Rows[size_t(y)][size_t(3 * (x / 3) + 2 - x % 3)], (x * 7 + y * 13) % 256) << x << ", " << y;
        for (int32_t b = 40; b < 120; ++b) {
            const int32_t memoryByte = 3 * (b / 3) + 2 - b % 3;
            if (memoryByte >= 40)
                ASSERT_EQ(m.Rows[size_t(y)][size_t(b)], 0) << "sample " << b << " of row " << y;
        }
    }

    // Read back from this form, and from the one byte a pixel form.
    TRG grey;
    AssignRG(grey, mask);
    BinaryStream greyStream;
    SaveRGToStreamLZW(grey, greyStream);
    QByteArray greyDoc = doc;
    const int64_t maskAt = m.At, maskEnd = m.At + 12 + m.Size;
    greyDoc.replace(int(maskAt), int(maskEnd - maskAt), greyStream.Data());
    for (const QByteArray& stored : {doc, greyDoc}) {
        FreshCore();
        BinaryStream in(stored, "doc");
        ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << LastMapDocumentError();
        const TRG& read = TopoLayer().MaskOf(MainSlot);
        ASSERT_EQ(read.Width(), 40);
        ASSERT_EQ(read.Height(), 30);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(read.GetPixel8(x, y), (x * 7 + y * 13) % 256) << x << ", " << y;
        EXPECT_TRUE(TopoLayer().ValidOf(MainSlot));
    }
}

TEST_F(LayerSlotLayoutTest, AStoredPictureThatDoesNotFitTheMapIsDrawnAgain)
{
    DrawnLayers();
    const QByteArray good = DocumentBytes();
    const auto withSize = [&](int32_t w, int32_t h) {
        QByteArray b = good;
        std::memcpy(b.data() + 24, &w, 4);
        std::memcpy(b.data() + 28, &h, 4);
        return b;
    };
    struct Case {
        int32_t w, h;
        bool valid;
    };
    for (const Case c : {Case{40, 30, true}, Case{7, 5, false}, Case{40, 29, false}, Case{41, 30, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        FreshCore();
        BinaryStream in(withSize(c.w, c.h), "doc");
        ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << LastMapDocumentError();
        EXPECT_EQ(Rec().MapWidth, c.w);
        for (TLayer* layer : {static_cast<TLayer*>(&TopoLayer()), static_cast<TLayer*>(&WaterLayer()),
                              static_cast<TLayer*>(&BorderLayer()), static_cast<TLayer*>(&GridLayer()),
                              static_cast<TLayer*>(&CityLayer())})
            EXPECT_EQ(layer->ValidOf(MainSlot), c.valid);
    }
    // A terrain whose mask alone is of another size is drawn again; the other layers stay.
    const TStoredRaster mask = StoredSlots(good, {TSlotKind::Terrain, TSlotKind::Plain, TSlotKind::Plain,
                                                  TSlotKind::Plain, TSlotKind::Towns})[0]
                                   .Mask;
    TRG small;
    small.Allocate(20, 30, rgkGrey8);
    BinaryStream smallStream;
    SaveRGToStreamLZW(small, smallStream);
    QByteArray b = good;
    b.replace(int(mask.At), int(12 + mask.Size), smallStream.Data());
    FreshCore();
    BinaryStream in(b, "doc");
    ASSERT_TRUE(LoadMapDocumentFromStream(CurrentMapSettings(), in, true)) << LastMapDocumentError();
    EXPECT_FALSE(TopoLayer().ValidOf(MainSlot));
    EXPECT_TRUE(WaterLayer().ValidOf(MainSlot));
    EXPECT_TRUE(CityLayer().ValidOf(MainSlot));
}

} // namespace
