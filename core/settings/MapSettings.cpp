/*
 * Initialises, copies, compares and stores map settings: a flat record plus the holder that owns
 * the town symbol pictures and the edit list. Much of the copying moves byte ranges between two
 * named fields, so the field order of TMapSettingsRec decides what is copied. A holder goes
 * through InitMapSettings first, may then be reset or assigned repeatedly, and gives up its
 * pictures and list in DoneMapSettings. For storage, StoredMapSettingsRec supplies the record, and
 * the symbol pictures are written and read separately in class order.
 */
#include "core/settings/MapSettings.h"

#include <cstring>

#include "core/settings/ColorGradients.h"
#include "core/settings/DocumentVersion.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"

namespace {

unsigned char* Bytes(TMapSettingsRec& rec) { return reinterpret_cast<unsigned char*>(&rec); }
const unsigned char* Bytes(const TMapSettingsRec& rec) { return reinterpret_cast<const unsigned char*>(&rec); }

// Copies the bytes from offset `from` up to, not including, offset `to`.
void CopySpan(TMapSettingsRec& dst, const TMapSettingsRec& src, size_t from, size_t to)
{
    // memmove allows both records to be the same one. `to` must not lie before `from`, or the
    // unsigned difference wraps to a huge length.
    std::memmove(Bytes(dst) + from, Bytes(src) + from, to - from);
}

template <typename Field>
void CopyField(Field& dst, const Field& src)
{
    // Copies bytes without running any assignment operator, so it suits only fields that own
    // nothing.
    std::memmove(&dst, &src, sizeof(Field));
}

// Used in pairs as start and end of a span. Moving a field in the record, or adding one between
// two of these names, changes what the copies below take along.
#define SETTINGS_AT(field) offsetof(TMapSettingsRec, field)

struct TownClassDefault {
    int32_t PopulationClass;
    int32_t SymbolSize;
    int32_t SymbolFrameSize;   // -1: the symbol style's own default
    int32_t LabelFontSize;
    const char* LabelKey;
};

// Entry k - 1 belongs to town class k; symbol and font sizes fall from each class to the next.
constexpr TownClassDefault TownClassDefaults[TownClassCount] = {
    {1, 16, -1, 13, "steCity1"}, {4, 13, -1, 12, "steCity2"}, {6, 10, 1, 11, "steCity3"},
    {8, 8, 0, 10, "steCity4"},   {10, 6, 0, 9, "steCity5"},   {12, 4, 0, 8, "steCity6"},
};

void SetDefaultGridLabelStyle(TTextArtRec& style)
{
    // Has to come first, since the assignments below override its defaults.
    InitTextArt(style);
    style.Kind = TextKindPlain;
    style.Font.Size = 8;
    style.Font.Color = clBlack;
    style.OutlineColor = clGray;
    style.FrameColor = clBlack;
    style.FillColor = clGray;
    style.BorderColor3D = clGray;
}

void SetDefaultTownClasses(TMapSettingsHolder& settings)
{
    for (int k = 1; k <= TownClassCount; ++k) {
        const TownClassDefault& d = TownClassDefaults[k - 1];
        TTownClassRec& town = settings.Rec.TownClasses[k - 1];
        InitTextArt(town.LabelStyle);
        // Freed through the holder before the record is initialised: InitSymbolArt sees only the
        // record and cannot reach the pictures kept beside it.
        FreeSymbolArt(settings.TownSymbol(k));
        InitSymbolArt(town.Symbol);
        town.PopulationClass = d.PopulationClass;
        town.Symbol.Size = d.SymbolSize;
        // The first two classes keep the frame size set by InitSymbolArt, the third gets 1 and the
        // rest 0.
        if (d.SymbolFrameSize >= 0)
            town.Symbol.FrameSize = d.SymbolFrameSize;
        town.LabelStyle.Font.Size = d.LabelFontSize;
        town.LabelStyle.Text.set(Translate(d.LabelKey));
    }
}

void AssignWithOrWithoutSymbols(TMapSettingsHolder& dst, const TMapSettingsHolder& src, bool withSymbols)
{
    CopyExtract(dst.Rec, src.Rec);
    CopyMapSize(dst.Rec, src.Rec);
    CopyMapType(dst, src, withSymbols);
    CopySpan(dst.Rec, src.Rec, SETTINGS_AT(PictureExt), SETTINGS_AT(MapWidth));
    dst.Rec.FixedSize = src.Rec.FixedSize;
    dst.Rec.FitToExtract = src.Rec.FitToExtract;
    // Stops before GenEditListRef: the slot belongs to the holder, and the list itself is copied
    // by Assign below, which is skipped when both holders are the same.
    CopySpan(dst.Rec, src.Rec, SETTINGS_AT(DrawCentreLon), SETTINGS_AT(GenEditListRef));
    if (&dst != &src)
        dst.GenEditList.Assign(src.GenEditList);
}

} // namespace

TSymbolArtRef TMapSettingsHolder::TownSymbol(int townClass)
{
    checked::InRange(townClass, 1, TownClassCount, "town class");
    // Classes count from 1, the arrays from 0. Record and pictures must be taken at the same
    // index, because together they make one symbol. The result refers into this holder and must
    // not outlive it.
    return {Rec.TownClasses[townClass - 1].Symbol, TownSymbolPictures[static_cast<size_t>(townClass - 1)]};
}

TConstSymbolArtRef TMapSettingsHolder::TownSymbol(int townClass) const
{
    checked::InRange(townClass, 1, TownClassCount, "town class");
    return {Rec.TownClasses[townClass - 1].Symbol, TownSymbolPictures[static_cast<size_t>(townClass - 1)]};
}

void InitMapSettings(TMapSettingsHolder& settings)
{
    // The record may hold anything (a fresh or a reused instance): its picture
    // flags and reference slots say nothing about what the holder owns.
    for (TTownClassRec& town : settings.Rec.TownClasses) {
        // Has to happen before ResetMapSettings, which reaches FreeSymbolArt for every class
        // through SetDefaultTownClasses and would hand it leftover flags and slots.
        DetachSymbolArtPictures(town.Symbol);
        town.Symbol.RasterRef = 0;
        town.Symbol.MetafileRef = 0;
    }
    settings.Rec.GenEditListRef = 0;
    settings.GenEditList.Clear();
    ResetMapSettings(settings);
}

// Only the list and the symbols are released; the plain fields of the record keep their values.
void DoneMapSettings(TMapSettingsHolder& settings)
{
    settings.GenEditList.Clear();
    FreeTownSymbols(settings);
}

void FreeTownSymbols(TMapSettingsHolder& settings)
{
    for (int k = 1; k <= TownClassCount; ++k)
        FreeSymbolArt(settings.TownSymbol(k));
}

// MapWidth, MapHeight, FixedSize and FitToExtract are left as they are, while the margins and the
// pixel aspect go back to their defaults with the extract.
void ResetMapSettings(TMapSettingsHolder& settings)
{
    settings.Rec.DocVersion = GetDocumentVersion();
    settings.Rec.Reserved20 = 0;
    ResetExtract(settings.Rec);
    SetDefaultMapType(settings);
    settings.GenEditList.Clear();
}

void ResetExtract(TMapSettingsRec& rec)
{
    // West, east, then the two latitude limits: 360 x 180 degrees, the whole world in plate
    // carree, which projection 0 below selects.
    rec.Extract = {-180, 180, -90, 90};
    rec.RotationLon = 0;
    rec.RotationLat = 0;
    rec.MarginX = 0;
    rec.MarginY = 0;
    rec.PixelAspect = 1.0;
    rec.Projection = 0;
}

// Lakes, rivers, grid, borders and towns all start hidden, but with usable styles, so switching
// one on needs no further setup. It takes the holder rather than the record because resetting the
// town classes frees pictures.
void SetDefaultMapType(TMapSettingsHolder& settings)
{
    TMapSettingsRec& r = settings.Rec;
    const TRGBRec navy = MakeRGBRec(0, 0, 128);
    const TRGBRec black = MakeRGBRec(0, 0, 0);
    const TRGBRec red = MakeRGBRec(255, 0, 0);

    r.LandSource = 0;
    InitLandGradient(r.LandStops);
    r.LandColor = MakeRGBRec(0, 128, 0);
    r.LandShading = 3;
    r.LandBrightness = 25;

    // With source 0, SeaSurfaceColor returns SeaColor, so the default sea is plain navy.
    r.SeaSource = 0;
    InitWaterGradient(r.SeaStops);
    r.SeaColor = navy;
    r.SeaShading = 3;
    r.SeaBrightness = 25;

    r.LakesVisible = 0;
    r.LakesSmooth = 1;
    r.LakesDensity = 2;
    r.LakesColor = navy;
    r.RiversVisible = 0;
    r.RiversSmooth = 1;
    r.RiversDensity = 2;
    r.RiversWidth = 2;
    r.RiversColor = navy;
    r.RiversWidening = 1;

    r.GridVisible = 0;
    r.GridSmooth = 1;
    r.GridDensity = 2;
    r.GridColor = black;
    r.GridLabelsVisible = 0;
    SetDefaultGridLabelStyle(r.GridLabelStyle);

    r.StateBordersVisible = 0;
    r.StateBorderWidth = 1;
    r.StateBorderColor = red;
    r.InternalBordersVisible = 0;
    r.InternalBorderWidth = 1;
    r.InternalBorderColor = red;
    r.BordersSmooth = 1;
    r.BordersOnOcean = 0;
    r.BorderOpacity = 100;

    r.TownsVisible = 0;
    r.TownLimit = -1;
    r.TownDensity = 12;
    r.TownNativeNames = 0;
    r.TownAgglomerations = 0;
    r.CapitalsUnderlined = 0;
    r.CapitalsAlwaysVisible = 0;
    SetDefaultTownClasses(settings);

    r.BackgroundTransparent = 0;
    r.BackgroundColor = black;
}

// Compares exactly, without a tolerance: a value that was recalculated and differs in its last bit
// counts as a change, and a NaN never equals itself.
bool SameExtract(const TMapSettingsRec& a, const TMapSettingsRec& b)
{
    return a.Extract.LonMin == b.Extract.LonMin && a.Extract.LonMax == b.Extract.LonMax &&
           a.Extract.LatMin == b.Extract.LatMin && a.Extract.LatMax == b.Extract.LatMax &&
           a.RotationLon == b.RotationLon && a.RotationLat == b.RotationLat && a.Projection == b.Projection;
}

// FixedSize and FitToExtract are not compared, although CopyMapSize copies them.
bool SameGeometry(const TMapSettingsRec& a, const TMapSettingsRec& b)
{
    return a.MapWidth == b.MapWidth && a.MapHeight == b.MapHeight && a.MarginX == b.MarginX &&
           a.MarginY == b.MarginY && a.PixelAspect == b.PixelAspect && SameExtract(a, b);
}

bool SameTownSymbols(const TMapSettingsHolder& a, const TMapSettingsHolder& b)
{
    bool same = true;
    // The call stands left of && on purpose; the other way round it would be skipped after the
    // first difference.
    for (int k = 1; k <= TownClassCount; ++k)
        same = SameSymbolArt(a.TownSymbol(k), b.TownSymbol(k)) && same;   // every class is compared
    return same;
}

// Copies the same fields that SameExtract compares; together with CopyMapSize it covers all that
// SameGeometry looks at.
void CopyExtract(TMapSettingsRec& dst, const TMapSettingsRec& src)
{
    CopyField(dst.Extract, src.Extract);
    dst.Projection = src.Projection;
    dst.RotationLon = src.RotationLon;
    dst.RotationLat = src.RotationLat;
}

void CopyMapSize(TMapSettingsRec& dst, const TMapSettingsRec& src)
{
    dst.MapWidth = src.MapWidth;
    dst.MapHeight = src.MapHeight;
    dst.MarginX = src.MarginX;
    dst.MarginY = src.MarginY;
    dst.PixelAspect = src.PixelAspect;
    dst.FixedSize = src.FixedSize;
    dst.FitToExtract = src.FitToExtract;
}

void CopyMapType(TMapSettingsHolder& dst, const TMapSettingsHolder& src, bool withSymbols)
{
    TMapSettingsRec& d = dst.Rec;
    const TMapSettingsRec& s = src.Rec;
    CopySpan(d, s, SETTINGS_AT(LandSource), SETTINGS_AT(SeaSource));        // land block
    // Ends before Projection, which belongs to the extract and is left to CopyExtract.
    CopySpan(d, s, SETTINGS_AT(SeaSource), SETTINGS_AT(Projection));        // sea block
    CopySpan(d, s, SETTINGS_AT(GridVisible), SETTINGS_AT(GridLabelsVisible));
    d.GridLabelsVisible = s.GridLabelsVisible;
    CopyField(d.GridLabelStyle, s.GridLabelStyle);
    CopySpan(d, s, SETTINGS_AT(LakesVisible), SETTINGS_AT(RiversVisible));
    CopySpan(d, s, SETTINGS_AT(RiversVisible), SETTINGS_AT(TownsVisible));
    // Ends before TownClasses: their symbols refer to pictures owned by a holder, and a byte copy
    // would leave two records claiming the same ones. The loop below copies each class piece by
    // piece instead.
    CopySpan(d, s, SETTINGS_AT(TownsVisible), SETTINGS_AT(TownClasses));
    for (int k = 1; k <= TownClassCount; ++k) {
        TTownClassRec& dt = d.TownClasses[k - 1];
        const TTownClassRec& st = s.TownClasses[k - 1];
        dt.PopulationClass = st.PopulationClass;
        CopyField(dt.LabelStyle, st.LabelStyle);
        // Without symbols the target takes over the population class and label style but keeps its
        // own symbol and pictures.
        if (withSymbols)
            AssignSymbolArt(dst.TownSymbol(k), src.TownSymbol(k));
    }
    CopySpan(d, s, SETTINGS_AT(StateBordersVisible), SETTINGS_AT(BackgroundTransparent));
    // The fields from DrawCentreLon on are not part of the map type; only the full assignment
    // copies them.
    CopySpan(d, s, SETTINGS_AT(BackgroundTransparent), SETTINGS_AT(DrawCentreLon));
}

void AssignMapSettings(TMapSettingsHolder& dst, const TMapSettingsHolder& src)
{
    AssignWithOrWithoutSymbols(dst, src, true);
}

void AssignMapSettingsNoTownSymbols(TMapSettingsHolder& dst, const TMapSettingsHolder& src)
{
    AssignWithOrWithoutSymbols(dst, src, false);
}

// Needed again whenever PixelAspect changes, since CopyMapSize and ResetExtract set it without
// touching the styles.
void ApplyPixelAspectToStyles(TMapSettingsRec& rec)
{
    for (TTownClassRec& town : rec.TownClasses) {
        town.Symbol.PixelAspect = rec.PixelAspect;
        AdaptFontToScale(town.LabelStyle.Font, rec.PixelAspect);
    }
    AdaptFontToScale(rec.GridLabelStyle.Font, rec.PixelAspect);
}

int64_t MapSettingsMemorySize(const TMapSettingsHolder& settings, bool withPictures)
{
    // Counts the flat record and, on request, the symbol pictures; the edit list is not included.
    int64_t size = sizeof(TMapSettingsRec);
    if (withPictures)
        for (int k = 1; k <= TownClassCount; ++k)
            size += SymbolArtMemorySize(settings.TownSymbol(k));
    return size;
}

TRGBRec SeaSurfaceColor(const TMapSettingsRec& rec)
{
    switch (rec.SeaSource) {
    case 1:
        return ColorToRGBRec(WaterGradientColor(rec, 0));
    case 2: {
        TRGBRec colour;
        SatelliteWaterColor(rec, colour);
        return colour;
    }
    // Source 0 and any unknown number end here.
    default:
        return rec.SeaColor;
    }
}

TMapSettingsRec StoredMapSettingsRec(const TMapSettingsHolder& settings)
{
    // Works on a copy, so the live settings keep their symbols and list slot while the copy gets
    // the storable form.
    TMapSettingsRec rec = settings.Rec;
    for (int k = 1; k <= TownClassCount; ++k)
        rec.TownClasses[k - 1].Symbol = StoredSymbolArtRec(settings.TownSymbol(k));
    rec.GenEditListRef = 0;
    return rec;
}

void WriteTownSymbolPictures(BinaryStream& stream, const TMapSettingsHolder& settings)
{
    // No class number or count is written here, so ReadTownSymbolPictures has to read in this same
    // order.
    for (int k = 1; k <= TownClassCount; ++k)
        WriteSymbolArtPictures(stream, settings.TownSymbol(k));
}

void ReadTownSymbolPictures(BinaryStream& stream, TMapSettingsHolder& settings)
{
    // Everything is read into temporaries first: if the stream throws halfway, the settings still
    // hold their old symbols and pictures. The record must already be loaded, because its symbols
    // are passed to the reader.
    std::array<TSymbolArtRec, TownClassCount> recs;
    std::array<TSymbolPictures, TownClassCount> pictures;
    for (size_t i = 0; i < recs.size(); ++i) {
        recs[i] = settings.Rec.TownClasses[i].Symbol;
        ReadSymbolArtPictures(stream, TSymbolArtRef(recs[i], pictures[i]));
    }
    for (size_t i = 0; i < recs.size(); ++i) {
        // Record and pictures are replaced together, so that each symbol's fields match the
        // pictures beside them.
        settings.Rec.TownClasses[i].Symbol = recs[i];
        settings.TownSymbolPictures[i] = std::move(pictures[i]);
    }
}

TMapSettingsHolder& CurrentMapSettings()
{
    // Created on the first call and initialised before anyone receives the reference. The language
    // makes this first creation thread-safe, but not later changes to the shared holder.
    static TMapSettingsHolder current = [] {
        TMapSettingsHolder s;
        InitMapSettings(s);
        return s;
    }();
    return current;
}

// The list inside the current settings, so resetting or assigning those changes it too.
TObjectListGenEdit& CurrentGenEditList() { return CurrentMapSettings().GenEditList; }
