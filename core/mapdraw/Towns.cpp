#include "core/mapdraw/Towns.h"

#include <algorithm>
#include <cmath>

#include "core/settings/HostedInStudio.h"
#include "core/services/Messages.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/LabelPlacement.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/graphics/RowBands.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TownRules.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/objects/ObjectList.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

std::vector<int32_t> marked;              // towns marked by SelectTowns, table order
std::vector<TTownPlacements> placements;  // their map copies

const TMapSettingsRec& Drawing() { return DrawingSettings().Rec; }

int32_t ClassOfTown(const TCityRec& town)
{
    const TMapSettingsRec& s = Drawing();
    return TownClassOf(s, TownPopulation(s, town));
}

// The town number of an edit-list line; 0 when the line names no town of the
// table (a damaged document's line is passed over, not drawn).
int32_t TownOfLine(const TObjectListGenEdit& list, int32_t i)
{
    if (!list.ObjectIsCity(i))
        return 0;
    try {
        const int32_t t = list.GetCityNo(i);
        return t >= 1 && t <= kCityRecords ? t : 0;
    } catch (const RangeError&) {
        return 0;
    }
}

void MarkLabelRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (TLabelRaster* r = LabelRaster())
        r->Occupy(left, top, right, bottom);
}

void ReportTowns(double percent) { ReportSection("steTowns", percent); }

// Indexes first..last of a per-town pass on every core, one run of them a
// thread; each index is worked out on its own, so the result is that of one
// thread. Nothing is joined per index: the table has 150,000 places.
template <typename Work>
void ForEachIndex(int32_t first, int32_t last, Work work)
{
    if (last < first)
        return;
    ForEachRowBand(last - first + 1, RowBandThreads(0), [&](int32_t i0, int32_t i1) {
        for (int32_t i = first + i0; i < first + i1; ++i)
            work(i);
    });
}

struct TAgglo {
    double Lon, Lat, Radius;
};

} // namespace

std::string SymbolKeyOfTown(int32_t town) { return "S" + std::to_string(town); }
std::string LabelKeyOfTown(int32_t town) { return "T" + std::to_string(town); }

int32_t TownPopulationLimit() { return TownPopulationLimit(Drawing()); }

int32_t TownSymbolWidth(int32_t town)
{
    return SymbolArtWidth(Drawing().TownClasses[ClassOfTown(CityTable[town]) - 1].Symbol);
}

void TownLabelName(int32_t town, std::string& text)
{
    GetCityName(town, text);
    const TCityRec& c = CityTable[town];
    if (Drawing().TownNativeNames && c.NativeNameIndex > 0) {
        const std::string native = NativeNameTable[c.NativeNameIndex].NativeName.str();
        if (!native.empty())
            text = native;
    }
}

void SyncTownStyleAspects()
{
    TMapSettingsRec& s = DrawingSettings().Rec;
    for (TTownClassRec& c : s.TownClasses) {
        c.Symbol.PixelAspect = s.PixelAspect;
        c.LabelStyle.Font.PixelAspect = s.PixelAspect;
    }
}

bool IsTownShown(int32_t t, int32_t limit)
{
    TMapSettingsHolder& drawing = DrawingSettings();
    const TMapSettingsRec& s = drawing.Rec;
    TObjectListGenEdit& edits = drawing.GenEditList;
    TCityRec& town = CityTable[t];
    const bool atLimit = TownPopulation(s, town) >= limit;
    const bool capital = s.CapitalsAlwaysVisible && town.IsCapital;
    bool shown = s.TownsVisible && (atLimit || capital);
    bool userInserted = false;

    // The user's lines for one of the town's two objects, last line first.
    const auto applyLines = [&](bool symbol, uint8_t& visible) {
        bool any = false;
        for (int32_t i = edits.Count() - 1; i >= 0; --i) {
            if (TownOfLine(edits, i) != t || (symbol ? !edits.ObjectIsCitySymbol(i) : !edits.ObjectIsCityText(i)))
                continue;
            any = true;
            if (edits.ObjectIsDeletedCity(i)) {
                visible = 0;
            } else if (edits.ObjectIsInsertedCity(i)) {
                if (!symbol && MapObjects)
                    town.LabelText = MapObjects->GetGeneratedText(edits.GetGenID(i));
                if (shown) {
                    // The rules show it anyway: the insertion is no longer needed, in
                    // the document's list and in the drawing's, which the finished
                    // drawing hands back. Removing line i leaves the lines before it.
                    const std::string key = symbol ? SymbolKeyOfTown(t) : LabelKeyOfTown(t);
                    CurrentGenEditList().RemoveInsertObject(key);
                    if (&edits != &CurrentGenEditList())
                        edits.RemoveInsertObject(key);
                } else {
                    userInserted = true;
                }
                shown = true;
            }
        }
        return any;
    };
    const bool symbolLines = town.SymbolVisible && applyLines(true, town.SymbolVisible);
    const bool labelLines = town.LabelVisible && applyLines(false, town.LabelVisible);
    if (!symbolLines)
        town.SymbolVisible = !userInserted;
    if (!labelLines)
        town.LabelVisible = !userInserted;
    return shown;
}

int32_t SelectTowns()
{
    SyncTownStyleAspects();
    const TMapSettingsHolder& drawing = DrawingSettings();
    const TMapSettingsRec& s = drawing.Rec;
    const int32_t limit = TownPopulationLimit();
    marked.clear();
    placements.clear();

    // What each town is for this drawing, one byte a town: the table's records are
    // large, so the passes over all of them run on every core and the pass in
    // table order reads these bytes alone for the towns no line of the user's names.
    enum : uint8_t { Used = 1, SymbolLine = 2, LabelLine = 4, RuleShown = 8, InView = 16 };
    std::vector<uint8_t> state(kCityRecords + 1, 0);
    const TObjectListGenEdit& edits = drawing.GenEditList;
    for (int32_t i = 0; i < edits.Count(); ++i)
        if (const int32_t t = TownOfLine(edits, i)) {
            if (edits.ObjectIsCitySymbol(i))
                state[t] |= SymbolLine;
            else if (edits.ObjectIsCityText(i))
                state[t] |= LabelLine;
        }

    // The working fields of every town as the user's lines leave them, and where
    // each town that may be drawn would stand: the rules alone (or a line of the
    // user's) make it a candidate. A town without lines is shown by the rules alone
    // and keeps both its objects visible, unless the pass in table order stops
    // before it (too many towns), which leaves its fields cleared.
    const double ppd = PixelsPerDegreeX();
    ForEachIndex(1, kCityRecords, [&](int32_t t) {
        TCityRec& c = CityTable[t];
        uint8_t& st = state[t];
        const bool lines = (st & (SymbolLine | LabelLine)) != 0;
        // Written only where they change: from one drawing to the next most stay
        // as they are, and the table is large.
        const auto set = [](uint8_t& field, uint8_t value) {
            if (field != value)
                field = value;
        };
        set(c.Shown, 0);
        if (!c.LabelText.empty())
            c.LabelText.clear();
        const bool ownFlags = lines || c.Number == 0;
        set(c.SymbolVisible, ownFlags ? (st & SymbolLine) != 0 : 1);
        set(c.LabelVisible, ownFlags ? (st & LabelLine) != 0 : 1);
        if (c.Number == 0)
            return;
        st |= Used;
        const bool ruleShown =
            s.TownsVisible && (TownPopulation(s, c) >= limit || (s.CapitalsAlwaysVisible && c.IsCapital));
        if (!lines && ruleShown)
            st |= RuleShown;
        if (!lines && !ruleShown)
            return;
        const double r = TownSymbolWidth(t) / ppd;
        c.SymbolBox = TGeoBoundsRec{c.Longitude - r, c.Longitude + r, c.Latitude - r, c.Latitude + r};
        if (GeoBoundsOverlapWrapped(s.VisibleBounds, c.SymbolBox, s.Projection, s.RotationLon, s.RotationLat))
            st |= InView;
    });

    int32_t count = 0;
    for (int32_t t = 1; t <= kCityRecords; ++t) {
        const uint8_t st = state[t];
        if (!(st & Used))
            continue;
        const bool lines = (st & (SymbolLine | LabelLine)) != 0;
        if (count > MaxMarkedTowns) {
            if (!lines)
                CityTable[t].SymbolVisible = CityTable[t].LabelVisible = 0;
            continue;
        }
        const bool shown = lines ? IsTownShown(t, limit) : (st & RuleShown) != 0;
        if (shown && (st & InView)) {
            ++count;
            CityTable[t].Shown = 1;
            marked.push_back(t);
            placements.emplace_back();
        }
    }
    if (count > MaxMarkedTowns && !HostedInStudio)
        ShowInfoMessage("steMaximumCitiesReached");
    return count;
}

int32_t DropTownsInAgglomerations(int32_t count)
{
    const TMapSettingsRec& s = Drawing();
    if (!s.TownAgglomerations)
        return count;
    std::vector<TAgglo> agglos;
    for (int32_t t : marked) {
        const TCityRec& c = CityTable[t];
        if (c.Shown && c.AgglomerationPopulation > 0)
            agglos.push_back({c.Longitude, c.Latitude, AgglomerationRadius(c.AgglomerationPopulation)});
    }
    if (agglos.empty())
        return count;
    std::vector<uint8_t> inside(marked.size(), 0);
    ForEachIndex(0, static_cast<int32_t>(marked.size()) - 1, [&](int32_t i) {
        const TCityRec& c = CityTable[marked[i]];
        if (!c.Shown || c.AgglomerationPopulation != 0)
            return;
        inside[i] = std::any_of(agglos.begin(), agglos.end(), [&](const TAgglo& a) {
            return AgglomerationDistance(a.Lon, a.Lat, c.Longitude, c.Latitude) <= a.Radius;
        });
    });
    for (size_t i = 0; i < marked.size(); ++i)
        if (inside[i]) {
            CityTable[marked[i]].Shown = 0;
            --count;
        }
    return count;
}

void DrawTownSymbols(int32_t count, TRG& raster, TObjectList& objects, bool preview)
{
    TMapSettingsHolder& drawing = DrawingSettings();
    const TMapSettingsRec& s = drawing.Rec;
    const TGeoDrawing geo = GeoDrawingOf(s);
    const int32_t n = static_cast<int32_t>(marked.size());
    // The copies of every town, on every core; the objects follow in table order.
    std::vector<TTownCopies> copies(marked.size());
    ForEachIndex(0, n - 1, [&](int32_t i) {
        TCityRec& c = CityTable[marked[i]];
        if (!c.Shown)
            return;
        for (TTownPlacementRec& p : placements[i])
            p.Placed = false;
        copies[i] = FindTownSymbolCopies(TownSymbolWidth(marked[i]), raster, c.Longitude, c.Latitude, geo, true, 0,
                                         c.SymbolBox, placements[i]);
    });
    int32_t done = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t t = marked[i];
        TCityRec& c = CityTable[t];
        if (!c.Shown)
            continue;
        ReportTowns(double(done) / count / 5 * 100);
        if (DrawingCancelled())
            return;
        ++done;
        const int32_t cls = ClassOfTown(c);
        TSymbolArtRec style = s.TownClasses[cls - 1].Symbol;
        style.PixelAspect = s.PixelAspect;
        std::string name;
        TownLabelName(t, name);
        style.Name.set(name);
        AddTownSymbolCopies(TConstSymbolArtRef(style, drawing.TownSymbolPictures[cls - 1]), raster, objects,
                            c.Longitude, c.Latitude, copies[i], placements[i], preview, c.SymbolVisible, clRed,
                            GeneratedByTowns, SymbolKeyOfTown(t), false);
        for (const TTownPlacementRec& p : placements[i])
            if (p.Placed)
                MarkLabelRect(p.Left, p.Top, p.Right, p.Bottom);
    }
}

void PlaceTownLabels(int32_t count, TRG& raster, TObjectList& objects, int32_t pass, bool /*preview*/)
{
    const TMapSettingsRec& s = Drawing();
    const int32_t W = raster.Width(), H = raster.Height();
    int32_t done = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        const int32_t t = marked[i];
        const TCityRec& c = CityTable[t];
        if (!c.Shown || !c.LabelVisible)
            continue;
        if (DrawingCancelled())
            return;
        ReportTowns((double(done) / count / 2.5 + pass * 0.4 - 0.2) * 100);
        ++done;
        if (std::none_of(placements[i].begin(), placements[i].end(), [](const auto& p) { return p.Placed; }))
            continue;
        TTextArtRec style = s.TownClasses[ClassOfTown(c) - 1].LabelStyle;
        std::string text = c.LabelText;
        if (text.empty())
            TownLabelName(t, text);
        style.Text.set(text);
        style.Font.PixelAspect = s.PixelAspect;
        if (s.CapitalsUnderlined && c.IsCapital)
            style.Font.Style |= TextStyleUnderline;
        const int32_t tw = MeasureTextArtWidth(style), th = MeasureTextArtHeight(style);
        for (TTownPlacementRec& p : placements[i]) {
            if (!p.Placed)
                continue;
            int32_t alignment = 0, occupied = 0;
            const int32_t priority = FindLabelPosition(p, alignment, tw, th, W, H, occupied);
            if (pass == 1 && (priority != PreferredLabelPlace || occupied != 0))
                continue;
            TLabelBox box{};
            AddPlacedLabel(style, tw, th, W, H, objects, p, alignment, GeneratedByTowns, LabelKeyOfTown(t), box);
            MarkLabelRect(box.Left, box.Top, box.Right, box.Bottom);
            p.Placed = false;
        }
    }
}

void DrawTowns(TRG& raster, TObjectList& objects, bool preview)
{
    ReportTowns(0);
    int32_t count = SelectTowns();
    count = DropTownsInAgglomerations(count);
    DrawTownSymbols(count, raster, objects, preview);
    if (!preview) {
        PlaceTownLabels(count, raster, objects, 1, preview);
        PlaceTownLabels(count, raster, objects, 2, preview);
    }
}

const std::vector<int32_t>& MarkedTowns() { return marked; }
const TTownPlacements& MarkedTownPlacements(int32_t index) { return placements.at(size_t(index)); }
