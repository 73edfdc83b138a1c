/*
 * Exercises the life of a map settings holder: defaults, reset, comparison, partial and full
 * copies, memory size, and storing to and reading from a stream. A holder pairs one flat record,
 * which can be compared and written as raw bytes, with an edit list and town symbol pictures kept
 * outside it. Flags in the record say which pictures exist, so the copy and storage tests check
 * that both sides stay in step. Copies are also checked byte by byte against a table of offsets,
 * which ties these tests to the exact record layout.
 */
#include "core/settings/MapSettings.h"

#include "core/graphics/RasterImage.h"
#include "tests/core/graphics/RasterFixtures.h"
#include "platform/BinaryStream.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// A holder fresh from InitMapSettings.
TMapSettingsHolder Initialised()
{
    TMapSettingsHolder s;
    InitMapSettings(s);
    return s;
}

// Viewing the record as unsigned char is legal aliasing in C++, so a test can fill or inspect it
// by offset, padding included.
unsigned char* Bytes(TMapSettingsRec& r) { return reinterpret_cast<unsigned char*>(&r); }

// A record whose every byte is non-zero and differs from its neighbours.
void FillPattern(TMapSettingsRec& r)
{
    // The remainder runs from 0 to 250, so the stored byte runs from 1 to 251 and is never zero.
    // At i = 35 it is 1 + 245 = 246, at i = 36 it is 1 + 252 % 251 = 2. Flags and numbers in the
    // record become arbitrary non-zero values as well.
    for (size_t i = 0; i < sizeof r; ++i)
        Bytes(r)[i] = static_cast<unsigned char>(1 + (i * 7) % 251);
}

// Half-open, so adjoining spans share a boundary number without overlapping, and the length is to
// - from.
struct Span {
    size_t from, to;   // [from, to)
};

// Lists the byte ranges that a map type copy must write. Any change to the order, size or
// alignment of the record's fields moves these offsets and has to be repeated here.
std::vector<Span> TypeSpans(bool withSymbols)
{
    // Bytes such as 1577 to 1583 are in no span and must stay untouched by the copy.
    std::vector<Span> spans = {{104, 1128}, {1128, 1552}, {1556, 1576}, {1576, 1577}, {1584, 2192},
                               {2192, 2212}, {2212, 2232}, {2232, 2248}, {6712, 6760}, {6760, 6776}};
    for (size_t k = 0; k < 6; ++k) {
        // Six town classes of 744 bytes follow each other from 2248 and end at 2248 + 6 * 744 =
        // 6712, where the next fixed span begins. Within a class the symbol takes the 128 bytes
        // from +8 to +136, between the population class and the label style.
        const size_t base = 2248 + 744 * k;
        spans.push_back({base, base + 4});            // PopulationClass
        spans.push_back({base + 136, base + 744});    // LabelStyle
        if (withSymbols) {
            // Offsets 1 to 15 of a symbol are left out, because the picture flags are set
            // according to the pictures really held and are not copied blindly.
            spans.push_back({base + 8, base + 9});          // symbol kind
            spans.push_back({base + 8 + 16, base + 8 + 128});
        }
    }
    return spans;
}

const std::vector<Span> kExtractSpans = {{56, 104}, {1552, 1553}};
const std::vector<Span> kSizeSpans = {{24, 42}, {48, 56}};

// Turns spans into single offsets, so that a comparison with the changed bytes is independent of
// how the ranges are grouped or ordered.
std::set<size_t> Expand(std::initializer_list<std::vector<Span>> groups)
{
    std::set<size_t> bytes;
    for (const auto& spans : groups)
        for (const Span& s : spans)
            for (size_t i = s.from; i < s.to; ++i)
                bytes.insert(i);
    return bytes;
}

// Runs op on a zeroed destination and a patterned source and returns the
// offsets of the destination bytes that changed.
template <typename Op>
std::set<size_t> ChangedBytes(Op op)
{
    TMapSettingsHolder dst;
    TMapSettingsHolder src;
    // Both records are overwritten after construction. With zero everywhere in the destination and
    // nowhere in the source, each copied byte shows up as non-zero, while a copied zero would have
    // gone unnoticed.
    std::memset(&dst.Rec, 0, sizeof dst.Rec);
    FillPattern(src.Rec);
    // The source holds no pictures although its patterned flags claim some, so op must cope with
    // that mismatch.
    op(dst, src);
    std::set<size_t> changed;
    for (size_t i = 0; i < sizeof dst.Rec; ++i)
        if (Bytes(dst.Rec)[i] != 0)
            changed.insert(i);
    return changed;
}

// Gives town 1 a 5 x 4 raster and town 2 a 300 byte metafile, leaving the other four without
// pictures. Later size and round trip checks depend on these dimensions.
void GivePictures(TMapSettingsHolder& s)
{
    // The returned object refers into the holder, so writes through it change s itself. TownSymbol
    // counts from 1 while TownClasses counts from 0: town 1 here is TownClasses[0].
    TSymbolArtRef first = s.TownSymbol(1);
    first.Rec.Kind = SymbolKindPicture;
    first.Pictures.Raster = MakeFilled(5, 4, clRed);
    // The flag lives in the record and the picture outside it, so both have to be set for the
    // symbol to count as having a raster.
    first.Rec.HasRaster = 1;
    TSymbolArtRef second = s.TownSymbol(2);
    second.Rec.Kind = SymbolKindPicture;
    second.Pictures.Metafile = std::make_unique<TMetafile>();
    SetMetafileBytes(*second.Pictures.Metafile, std::vector<uint8_t>(300, 'x'));
    second.Rec.HasMetafile = 1;
}

} // namespace

TEST(MapSettings, InitGivesEveryDefault)
{
    TMapSettingsHolder s;
    FillPattern(s.Rec);   // garbage before Init is safe
    // The entry makes the later count of 0 meaningful: initialising has to empty a list that was
    // in use.
    s.GenEditList.Add("DS1");
    InitMapSettings(s);
    const TMapSettingsRec& r = s.Rec;

    // The record is written to streams as raw bytes, so its size is part of the stored format.
    EXPECT_EQ(sizeof r, 6864u);
    EXPECT_EQ(r.DocVersion, 200);
    EXPECT_EQ(r.Reserved20, 0);
    EXPECT_EQ(r.Extract.LonMin, -180);
    EXPECT_EQ(r.Extract.LonMax, 180);
    EXPECT_EQ(r.Extract.LatMin, -90);
    EXPECT_EQ(r.Extract.LatMax, 90);
    EXPECT_EQ(r.RotationLon, 0);
    EXPECT_EQ(r.RotationLat, 0);
    EXPECT_EQ(r.MarginX, 0);
    EXPECT_EQ(r.MarginY, 0);
    EXPECT_EQ(r.PixelAspect, 1.0);
    EXPECT_EQ(r.Projection, 0);
    EXPECT_EQ(s.GenEditList.Count(), 0);
    EXPECT_EQ(r.GenEditListRef, 0u);

    EXPECT_EQ(r.LandSource, 0);
    EXPECT_TRUE(SameRGBRec(r.LandColor, MakeRGBRec(0, 128, 0)));
    EXPECT_EQ(r.LandStops[0].ValueFrom, -1000);
    // Indices 5 and 6 straddle the end of the enabled stops, which catches a default table that is
    // one entry too long or too short.
    EXPECT_EQ(r.LandStops[5].Enabled, 1);
    EXPECT_EQ(r.LandStops[6].Enabled, 0);
    EXPECT_EQ(r.LandShading, 3);
    EXPECT_EQ(r.LandBrightness, 25);
    EXPECT_EQ(r.SeaSource, 0);
    EXPECT_TRUE(SameRGBRec(r.SeaColor, MakeRGBRec(0, 0, 128)));
    EXPECT_EQ(r.SeaStops[3].ValueTo, -10000);
    EXPECT_EQ(r.SeaStops[4].Enabled, 0);
    EXPECT_EQ(r.SeaShading, 3);
    EXPECT_EQ(r.SeaBrightness, 25);

    EXPECT_EQ(r.GridVisible, 0);
    EXPECT_EQ(r.GridSmooth, 1);
    EXPECT_TRUE(SameRGBRec(r.GridColor, MakeRGBRec(0, 0, 0)));
    EXPECT_EQ(r.GridDensity, 2);
    EXPECT_EQ(r.GridLabelsVisible, 0);
    const TTextArtRec& grid = r.GridLabelStyle;
    EXPECT_EQ(grid.Kind, TextKindPlain);
    EXPECT_EQ(grid.Font.Size, 8);
    EXPECT_EQ(grid.Font.Color, clBlack);
    EXPECT_EQ(grid.OutlineColor, 0x808080);
    EXPECT_EQ(grid.FrameColor, clBlack);
    EXPECT_EQ(grid.FillColor, 0x808080);
    EXPECT_EQ(grid.BorderColor3D, 0x808080);
    EXPECT_EQ(grid.Font.Name.str(), "Arial");

    EXPECT_EQ(r.LakesVisible, 0);
    EXPECT_EQ(r.LakesSmooth, 1);
    EXPECT_EQ(r.LakesDensity, 2);
    EXPECT_TRUE(SameRGBRec(r.LakesColor, MakeRGBRec(0, 0, 128)));
    EXPECT_EQ(r.RiversVisible, 0);
    EXPECT_EQ(r.RiversSmooth, 1);
    EXPECT_EQ(r.RiversWidening, 1);
    EXPECT_EQ(r.RiversDensity, 2);
    EXPECT_EQ(r.RiversWidth, 2);
    EXPECT_TRUE(SameRGBRec(r.RiversColor, MakeRGBRec(0, 0, 128)));

    EXPECT_EQ(r.TownsVisible, 0);
    EXPECT_EQ(r.TownLimit, -1);
    EXPECT_EQ(r.TownDensity, 12);
    // These flags are summed to check four at once; as long as none is negative, the sum is 0 only
    // if each one is 0.
    EXPECT_EQ(r.TownNativeNames + r.TownAgglomerations + r.CapitalsUnderlined + r.CapitalsAlwaysVisible, 0);

    EXPECT_EQ(r.StateBordersVisible, 0);
    EXPECT_EQ(r.StateBorderWidth, 1);
    EXPECT_TRUE(SameRGBRec(r.StateBorderColor, MakeRGBRec(255, 0, 0)));
    EXPECT_EQ(r.InternalBordersVisible, 0);
    EXPECT_EQ(r.InternalBorderWidth, 1);
    EXPECT_TRUE(SameRGBRec(r.InternalBorderColor, MakeRGBRec(255, 0, 0)));
    EXPECT_EQ(r.BordersSmooth, 1);
    EXPECT_EQ(r.BordersOnOcean, 0);
    EXPECT_EQ(r.BorderOpacity, 100);
    EXPECT_EQ(r.BackgroundTransparent, 0);
    EXPECT_TRUE(SameRGBRec(r.BackgroundColor, MakeRGBRec(0, 0, 0)));
}

TEST(MapSettings, DefaultTownClasses)
{
    const TMapSettingsHolder s = Initialised();
    struct Row {
        int32_t population, size, frame, font;
        const char* key;
    };
    // Symbol and font sizes fall from the first class to the last, while the population class
    // number rises.
    const Row rows[6] = {{1, 16, 2, 13, "steCity1"}, {4, 13, 2, 12, "steCity2"}, {6, 10, 1, 11, "steCity3"},
                         {8, 8, 0, 10, "steCity4"},  {10, 6, 0, 9, "steCity5"},  {12, 4, 0, 8, "steCity6"}};
    for (int k = 0; k < 6; ++k) {
        const TTownClassRec& town = s.Rec.TownClasses[k];
        EXPECT_EQ(town.PopulationClass, rows[k].population) << k;
        EXPECT_EQ(town.Symbol.Size, rows[k].size) << k;
        EXPECT_EQ(town.Symbol.FrameSize, rows[k].frame) << k;
        EXPECT_EQ(town.Symbol.Kind, SymbolKindCircle);
        EXPECT_EQ(town.Symbol.HasRaster, 0);
        EXPECT_EQ(town.LabelStyle.Font.Size, rows[k].font) << k;
        EXPECT_EQ(town.LabelStyle.Kind, TextKindOutlined);
        // Comparing with Translate instead of a fixed word keeps the test independent of the
        // language in force.
        EXPECT_EQ(town.LabelStyle.Text.str(), Translate(rows[k].key)) << k;
    }
}

TEST(MapSettings, TownLabelTextsAreTranslatedAndCut)
{
    // The table and the language are global, so they are saved here and put back as soon as the
    // holder is built; otherwise later tests would see the invented entries.
    const TLocaleTable saved = LocaleTable;
    const uint8_t savedLanguage = Language;
    LocaleTable = {{"steCity1", "Weltstadt", "Metropolis"}, {"steCity2", std::string(300, 'x'), std::string(300, 'y')}};
    Language = 1;
    const TMapSettingsHolder s = Initialised();
    // Restoring before the checks also shows that the label texts were copied into the record
    // during initialisation and don't follow later changes of language.
    LocaleTable = saved;
    Language = savedLanguage;
    EXPECT_EQ(s.Rec.TownClasses[0].LabelStyle.Text.str(), "Weltstadt");
    // The 300 character translation is cut to the 255 characters that the text field holds.
    EXPECT_EQ(s.Rec.TownClasses[1].LabelStyle.Text.str(), std::string(255, 'x'));
}

TEST(MapSettings, ResetKeepsSizeFileTypeAndDrawingCache)
{
    TMapSettingsHolder s = Initialised();
    // Every value set from here on differs from its default, so a kept field and a reset one can
    // be told apart. Size, file type and drawing cache come first; the fields from MarginX on must
    // return to their defaults.
    s.Rec.MapWidth = 800;
    s.Rec.MapHeight = 400;
    s.Rec.FixedSize = 1;
    s.Rec.FitToExtract = 1;
    s.Rec.PictureExt.set(".PNG");
    s.Rec.SaveFilterIndex = 6;
    s.Rec.DrawRasterSize = 1200;
    s.Rec.VisibleBounds = {1, 2, 3, 4};
    s.Rec.LandReserved[10] = 77;
    s.Rec.MarginX = 20;
    s.Rec.Projection = 4;
    s.Rec.Extract = {0, 10, 0, 10};
    s.Rec.SeaSource = 2;
    s.Rec.TownClasses[2].Symbol.Size = 99;
    s.Rec.Reserved20 = 5;
    s.Rec.DocVersion = 150;
    s.GenEditList.Add("IS4");

    ResetMapSettings(s);
    EXPECT_EQ(s.Rec.MapWidth, 800);
    EXPECT_EQ(s.Rec.MapHeight, 400);
    EXPECT_EQ(s.Rec.FixedSize, 1);
    EXPECT_EQ(s.Rec.FitToExtract, 1);
    EXPECT_EQ(s.Rec.PictureExt.str(), ".PNG");
    EXPECT_EQ(s.Rec.SaveFilterIndex, 6);
    EXPECT_EQ(s.Rec.DrawRasterSize, 1200);
    EXPECT_EQ(s.Rec.VisibleBounds.LatMax, 4);
    EXPECT_EQ(s.Rec.LandReserved[10], 77);
    // From here on the values must be the defaults again, for example symbol size 99 back to the
    // 10 of the third class.
    EXPECT_EQ(s.Rec.MarginX, 0);
    EXPECT_EQ(s.Rec.Projection, 0);
    EXPECT_EQ(s.Rec.Extract.LonMin, -180);
    EXPECT_EQ(s.Rec.SeaSource, 0);
    EXPECT_EQ(s.Rec.TownClasses[2].Symbol.Size, 10);
    EXPECT_EQ(s.Rec.Reserved20, 0);
    EXPECT_EQ(s.Rec.DocVersion, 200);
    EXPECT_EQ(s.GenEditList.Count(), 0);
}

TEST(MapSettings, ResetFreesTownSymbolPictures)
{
    TMapSettingsHolder s = Initialised();
    GivePictures(s);
    ResetMapSettings(s);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FALSE(s.TownSymbol(k).Pictures.Raster) << k;
        EXPECT_FALSE(s.TownSymbol(k).Pictures.Metafile) << k;
    }
    // Pictures are given a second time because the reset has already removed the first set and
    // DoneMapSettings needs something to free.
    GivePictures(s);
    DoneMapSettings(s);
    EXPECT_FALSE(s.TownSymbol(1).HasRaster());
    EXPECT_FALSE(s.TownSymbol(2).HasMetafile());
    // Valid town numbers are 1 to 6, so 0 and 7 are the nearest values outside and must throw
    // instead of reaching neighbouring memory.
    EXPECT_THROW(s.TownSymbol(0), RangeError);
    EXPECT_THROW(s.TownSymbol(7), RangeError);
}

TEST(MapSettings, ComparisonsOfExtractAndGeometry)
{
    const TMapSettingsHolder base = Initialised();
    // One row per changed field, with the answer expected from each comparison. Geometry includes
    // the extract: wherever sameExtract is false, sameGeometry is false too, but a new map width
    // alters only the geometry.
    struct Change {
        const char* what;
        void (*apply)(TMapSettingsRec&);
        bool sameExtract, sameGeometry;
    };
    // Negative zero has other bytes than zero but equals it as a number, so that row fails if the
    // comparison is done with memcmp.
    const Change changes[] = {
        {"nothing", [](TMapSettingsRec&) {}, true, true},
        {"negative zero", [](TMapSettingsRec& r) { r.RotationLon = -0.0; }, true, true},
        {"map width", [](TMapSettingsRec& r) { r.MapWidth = 1; }, true, false},
        {"map height", [](TMapSettingsRec& r) { r.MapHeight = 1; }, true, false},
        {"margin x", [](TMapSettingsRec& r) { r.MarginX = 2; }, true, false},
        {"margin y", [](TMapSettingsRec& r) { r.MarginY = 2; }, true, false},
        {"pixel aspect", [](TMapSettingsRec& r) { r.PixelAspect = 1.5; }, true, false},
        {"fixed size", [](TMapSettingsRec& r) { r.FixedSize = 1; }, true, true},
        {"fit to extract", [](TMapSettingsRec& r) { r.FitToExtract = 1; }, true, true},
        {"lon min", [](TMapSettingsRec& r) { r.Extract.LonMin = -179; }, false, false},
        {"lon max", [](TMapSettingsRec& r) { r.Extract.LonMax = 179; }, false, false},
        {"lat min", [](TMapSettingsRec& r) { r.Extract.LatMin = -89; }, false, false},
        {"lat max", [](TMapSettingsRec& r) { r.Extract.LatMax = 89; }, false, false},
        {"rotation lon", [](TMapSettingsRec& r) { r.RotationLon = 10; }, false, false},
        {"rotation lat", [](TMapSettingsRec& r) { r.RotationLat = 5; }, false, false},
        {"projection", [](TMapSettingsRec& r) { r.Projection = 1; }, false, false},
        {"land colour", [](TMapSettingsRec& r) { r.LandColor.R = 1; }, true, true},
    };
    for (const Change& c : changes) {
        // A fresh copy for each row keeps the changes from adding up.
        TMapSettingsRec other = base.Rec;
        c.apply(other);
        EXPECT_EQ(SameExtract(base.Rec, other), c.sameExtract) << c.what;
        EXPECT_EQ(SameGeometry(base.Rec, other), c.sameGeometry) << c.what;
    }
}

TEST(MapSettings, PartialCopiesTouchExactlyTheirBytes)
{
    // Comparing whole sets catches both kinds of error: a field the copy forgot and a byte it
    // should have left alone.
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) { CopyExtract(d.Rec, s.Rec); }),
              Expand({kExtractSpans}));
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) { CopyMapSize(d.Rec, s.Rec); }),
              Expand({kSizeSpans}));
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) { CopyMapType(d, s, false); }),
              Expand({TypeSpans(false)}));
    // With symbols: kind and bytes 16..127 of each symbol; the pattern's picture
    // flags claim pictures the source does not hold, so none are claimed here.
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) { CopyMapType(d, s, true); }),
              Expand({TypeSpans(true)}));
}

TEST(MapSettings, FullCopiesTouchExactlyTheirBytes)
{
    // These ranges belong to no partial copy. Even a full copy leaves the final eight bytes, 6856
    // to 6863, and the gaps between the spans as they were.
    const std::vector<Span> rest = {{0, 24}, {6776, 6856}};
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) { AssignMapSettings(d, s); }),
              Expand({kExtractSpans, kSizeSpans, TypeSpans(true), rest}));
    EXPECT_EQ(ChangedBytes([](TMapSettingsHolder& d, const TMapSettingsHolder& s) {
                  AssignMapSettingsNoTownSymbols(d, s);
              }),
              Expand({kExtractSpans, kSizeSpans, TypeSpans(false), rest}));
}

TEST(MapSettings, AssignGivesOwnPicturesAndOwnEditList)
{
    // Held by pointer so that the source can be destroyed while the destination lives on.
    auto src = std::make_unique<TMapSettingsHolder>(Initialised());
    GivePictures(*src);
    src->GenEditList.Add("DS12");
    src->GenEditList.Add("IT4");
    TMapSettingsHolder dst = Initialised();
    // The old entry must vanish: the count of 2 further down shows that the list is replaced, not
    // appended to.
    dst.GenEditList.Add("IB1");

    AssignMapSettings(dst, *src);
    EXPECT_TRUE(dst.GenEditList == src->GenEditList);
    EXPECT_TRUE(SameTownSymbols(dst, *src));
    ASSERT_TRUE(dst.TownSymbol(1).HasRaster());
    ASSERT_TRUE(dst.TownSymbol(2).HasMetafile());
    // Equal content at different addresses means that the pictures were cloned. A shared pointer
    // value would be freed twice, once by each holder.
    EXPECT_NE(dst.TownSymbol(1).Pictures.Raster.get(), src->TownSymbol(1).Pictures.Raster.get());
    EXPECT_NE(dst.TownSymbol(2).Pictures.Metafile.get(), src->TownSymbol(2).Pictures.Metafile.get());

    // With the source gone, the remaining checks read only what the destination owns, so a picture
    // or list still borrowed from it would show up here.
    DoneMapSettings(*src);
    src.reset();
    EXPECT_EQ(dst.GenEditList.Count(), 2);
    ASSERT_TRUE(dst.TownSymbol(1).HasRaster());
    EXPECT_EQ(dst.TownSymbol(1).Pictures.Raster->Width(), 5);
    EXPECT_EQ(dst.TownSymbol(1).Pictures.Raster->GetPixelColor(4, 3), clRed);
    EXPECT_EQ(MetafileSize(*dst.TownSymbol(2).Pictures.Metafile), 300);
}

TEST(MapSettings, MapTypeWithoutSymbolsLeavesTheDestinationsSymbols)
{
    TMapSettingsHolder src = Initialised();
    GivePictures(src);
    for (TTownClassRec& town : src.Rec.TownClasses) {
        // 20 and 30 occur in no default class, so finding them in the destination proves they came
        // from the source.
        town.PopulationClass = 20;
        town.LabelStyle.Font.Size = 30;
    }
    TMapSettingsHolder dst = Initialised();
    TSymbolArtRef own = dst.TownSymbol(1);
    own.Rec.Kind = SymbolKindPicture;
    own.Rec.Size = 55;
    own.Pictures.Raster = MakeFilled(2, 2, clWhite);
    own.Rec.HasRaster = 1;
    // Remembers the address, to tell a raster left in place from one freed and allocated anew.
    const TRG* ownRaster = own.Pictures.Raster.get();

    CopyMapType(dst, src, false);
    for (const TTownClassRec& town : dst.Rec.TownClasses) {
        EXPECT_EQ(town.PopulationClass, 20);
        EXPECT_EQ(town.LabelStyle.Font.Size, 30);
    }
    // Without symbols, the copy brings over population classes and label styles but leaves the
    // destination's own picture, its size of 55 and its lack of a metafile.
    EXPECT_EQ(dst.TownSymbol(1).Pictures.Raster.get(), ownRaster);
    EXPECT_EQ(dst.Rec.TownClasses[0].Symbol.Size, 55);
    EXPECT_FALSE(dst.TownSymbol(2).HasMetafile());
    EXPECT_FALSE(SameTownSymbols(dst, src));

    CopyMapType(dst, src, true);
    EXPECT_TRUE(SameTownSymbols(dst, src));
    EXPECT_EQ(dst.TownSymbol(1).Pictures.Raster.get(), ownRaster);   // reused, now a copy of the source's
    // The object is the same but its width has gone from 2 to 5, so the contents were overwritten
    // in place. Reading through the old pointer is valid only because of that reuse.
    EXPECT_EQ(ownRaster->Width(), 5);
    EXPECT_TRUE(dst.TownSymbol(2).HasMetafile());
}

TEST(MapSettings, HolderCopiesAreDeepAndSelfAssignIsHarmless)
{
    TMapSettingsHolder a = Initialised();
    GivePictures(a);
    a.GenEditList.Add("DS1");
    TMapSettingsHolder b = a;
    // The records match byte for byte although the pictures don't share an address, so no picture
    // pointer is stored in the record.
    EXPECT_EQ(std::memcmp(&a.Rec, &b.Rec, sizeof a.Rec), 0);
    EXPECT_NE(a.TownSymbol(1).Pictures.Raster.get(), b.TownSymbol(1).Pictures.Raster.get());
    // An assignment that cleared the destination before reading the source would lose the raster
    // and the list entry here.
    AssignMapSettings(a, a);
    EXPECT_TRUE(a.TownSymbol(1).HasRaster());
    EXPECT_EQ(a.GenEditList.Count(), 1);
}

TEST(MapSettings, MemorySize)
{
    TMapSettingsHolder s = Initialised();
    EXPECT_EQ(MapSettingsMemorySize(s, false), 6864);
    // Counting the symbols adds 128 bytes for each of the six, giving 6864 + 768 = 7632.
    EXPECT_EQ(MapSettingsMemorySize(s, true), 6864 + 6 * 128);
    GivePictures(s);
    EXPECT_EQ(MapSettingsMemorySize(s, false), 6864);
    // The raster counts 3 bytes per pixel, 60 in all, and the metafile its 300 bytes, each with a
    // flat 10000 on top: 7632 + 10060 + 10300 = 27992.
    EXPECT_EQ(MapSettingsMemorySize(s, true), 6864 + 6 * 128 + (5 * 4 * 3 + 10000) + (300 + 10000));
}

TEST(MapSettings, SeaSurfaceColourBySource)
{
    TMapSettingsHolder s = Initialised();
    s.Rec.SeaColor = MakeRGBRec(1, 2, 300);   // passed on as it is, out of range or not
    TRGBRec c = SeaSurfaceColor(s.Rec);
    EXPECT_TRUE(SameRGBRec(c, MakeRGBRec(1, 2, 300)));
    // A source number without a meaning of its own falls back to the plain sea colour, as source 0
    // does.
    s.Rec.SeaSource = 9;
    EXPECT_TRUE(SameRGBRec(SeaSurfaceColor(s.Rec), MakeRGBRec(1, 2, 300)));
    s.Rec.SeaSource = 1;
    EXPECT_TRUE(SameRGBRec(SeaSurfaceColor(s.Rec), MakeRGBRec(70, 198, 255)));
    s.Rec.SeaSource = 2;
    EXPECT_TRUE(SameRGBRec(SeaSurfaceColor(s.Rec), MakeRGBRec(17, 17, 87)));
    // Brightness is added to each channel: going from the default 25 to 50 lifts 17 to 42 and 87
    // to 112.
    s.Rec.SeaBrightness = 50;
    EXPECT_TRUE(SameRGBRec(SeaSurfaceColor(s.Rec), MakeRGBRec(42, 42, 112)));
}

TEST(MapSettings, PixelAspectReachesTownAndGraticuleStyles)
{
    // The narrow face is used only where the system has a font to stand behind it, so the expected
    // name depends on the machine running the test.
    const bool narrowInstalled = QFontDatabase::hasFamily("Liberation Sans Narrow");
    TMapSettingsHolder s = Initialised();
    // A font other than Arial has to keep its name while still receiving the aspect, which shows
    // that only the Arial styles are switched.
    s.Rec.TownClasses[3].LabelStyle.Font.Name.set("Courier New");
    s.Rec.PixelAspect = 1.25;
    ApplyPixelAspectToStyles(s.Rec);
    const char* narrow = narrowInstalled ? "Arial Narrow" : "Arial";
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(s.Rec.TownClasses[k].Symbol.PixelAspect, 1.25);
        EXPECT_EQ(s.Rec.TownClasses[k].LabelStyle.Font.PixelAspect, 1.25);
        EXPECT_EQ(s.Rec.TownClasses[k].LabelStyle.Font.Name.str(), k == 3 ? "Courier New" : narrow);
    }
    EXPECT_EQ(s.Rec.GridLabelStyle.Font.PixelAspect, 1.25);
    EXPECT_EQ(s.Rec.GridLabelStyle.Font.Name.str(), narrow);

    // Going back to square pixels must undo the switch, so the narrow name can't pile up or stick
    // after repeated changes.
    s.Rec.PixelAspect = 1.0;
    ApplyPixelAspectToStyles(s.Rec);
    EXPECT_EQ(s.Rec.TownClasses[0].LabelStyle.Font.Name.str(), "Arial");
    EXPECT_EQ(s.Rec.GridLabelStyle.Font.Name.str(), "Arial");
}

TEST(MapSettings, RawRecordReadKeepsTheReadersOwnEditListAndPictures)
{
    TMapSettingsHolder written = Initialised();
    written.Rec.MapWidth = 640;
    BinaryStream out;
    out.WriteRecord(written.Rec);
    ASSERT_EQ(out.Size(), 6864);

    TMapSettingsHolder reader = Initialised();
    // The list lives outside the record, so overwriting all 6864 bytes of the record must leave
    // this entry in place.
    reader.GenEditList.Add("DT9");
    BinaryStream in(out.Data());
    in.ReadRecord(reader.Rec);
    EXPECT_EQ(reader.Rec.MapWidth, 640);
    EXPECT_EQ(reader.GenEditList.Strings(0), "DT9");
}

TEST(MapSettings, CurrentSettingsAreReadyOnFirstUse)
{
    TMapSettingsHolder& current = CurrentMapSettings();
    // Nothing in this test initialises the holder, so the version shows that the accessor did so
    // itself.
    EXPECT_EQ(current.Rec.DocVersion, 200);
    // Comparing addresses proves that both accessors lead to one shared object; a change made
    // through either is seen by the other.
    EXPECT_EQ(&CurrentGenEditList(), &current.GenEditList);
    EXPECT_EQ(&CurrentMapSettings(), &current);
}

TEST(MapSettings, StoredRecordAndTownPicturesRoundTrip)
{
    TMapSettingsHolder s = Initialised();
    GivePictures(s);
    s.Rec.TownClasses[4].Symbol.HasRaster = 1;   // claimed but not held: stored as absent
    s.Rec.GenEditListRef = 77;
    BinaryStream out;
    // The record goes out first and the pictures after it, and reading must follow the same order.
    // The stored copy has its picture flags matched to the pictures held and the list reference
    // set to 0, whatever the live record says.
    out.WriteRecord(StoredMapSettingsRec(s));
    WriteTownSymbolPictures(out, s);

    BinaryStream in(out.Data(), "Karte.OLR");
    TMapSettingsHolder read = Initialised();
    in.ReadRecord(read.Rec);
    EXPECT_EQ(read.Rec.GenEditListRef, 0u);
    EXPECT_EQ(read.Rec.TownClasses[4].Symbol.HasRaster, 0);
    ReadTownSymbolPictures(in, read);
    // Reaching the end exactly means that the reader took as many bytes as the writer produced,
    // with nothing left for the next reader to trip over.
    EXPECT_TRUE(in.AtEnd());
    // s still carries the empty claim for the fifth town and read does not, yet they count as the
    // same: a flag without a picture makes no difference.
    EXPECT_TRUE(SameTownSymbols(read, s));
    EXPECT_TRUE(read.TownSymbol(1).HasRaster());
    EXPECT_TRUE(read.TownSymbol(2).HasMetafile());

    // Cut inside the pictures: an error naming the file, and no picture replaced.
    BinaryStream cut(out.Data().left(out.Size() - 10), "Karte.OLR");
    TMapSettingsHolder damaged = Initialised();
    cut.ReadRecord(damaged.Rec);
    damaged.TownSymbolPictures[0].Raster = MakeFilled(1, 1, clWhite);
    // The address must survive the failed read, so new pictures may replace the old ones only once
    // all of them have been read.
    const TRG* kept = damaged.TownSymbolPictures[0].Raster.get();
    EXPECT_THROW(ReadTownSymbolPictures(cut, damaged), StreamError);
    EXPECT_EQ(damaged.TownSymbolPictures[0].Raster.get(), kept);
}
