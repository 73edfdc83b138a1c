/*
 * Finds the pixels at which a geographic position shows on a map and adds a symbol or text object
 * at each. Towns go through FindCopy, which projects the position, tests its visibility and
 * records a box per slot; the copies found then become preview pixels or objects, and their slots
 * are marked. Other symbols and texts use FindMapPixelCandidates with a box in degrees and get one
 * object per pixel found. Both paths create objects through the installed factory, and both search
 * first, because the objects take their pixels from the search result.
 */
#include "core/mapdraw/GeoSymbols.h"

#include <cmath>
#include <limits>

#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArtRender.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/GeneratedObjects.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

namespace {

// A box no visible copy can have: slots not reached by this drawing hold it.
constexpr int32_t NoBox = std::numeric_limits<int32_t>::min();

// Pixel coordinates far off any raster (a point the projection threw away, or
// not a number) cannot be taken as integers: such a copy is not on the map.
bool UsablePixel(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

// Inputs and growing result of one town's search, passed along the FindCopy calls. The raster,
// drawing and placements are held by reference, so it must not outlive them.
struct TCopySearch {
    int32_t W;
    const TRG& Raster;
    double Lon, Lat;
    const TGeoDrawing& D;
    TTownPlacements& Placements;
    TTownCopies Result;
};

// Tries one copy in slot n and, with wrapAllowed, its wrap copy in slot n + 1. extraShift counts
// only while wrapAllowed is false; the recursion relies on this to hand over the wrap shift and to
// stop after one level. Started at n = 1 and n = 3, it stays within the four slots.
void FindCopy(TCopySearch& c, bool wrapAllowed, double extraShift, double offset, int32_t n)
{
    const TGeoDrawing& d = c.D;
    double dLon = c.Lon - d.RotationLon + offset;
    const double dLat = c.Lat - d.Args.RotLat;
    double next = 0;
    if (wrapAllowed) {
        // Longitude 170 with a rotation longitude of -30 gives 200: this copy is projected at 200,
        // and the wrap copy in the next slot at 200 - 360 = -160.
        if (dLon < -180)
            next = 360;
        else if (dLon > 180)
            next = -360;
    } else {
        dLon += extraShift;
    }
    double x = dLon, y = dLat;
    ProjectGeoPoint(x, y, d.Projection, d.Args);
    bool visible = true;
    if (d.Projection == OrthographicProjection) {
        // The far side of the globe projects onto the disc too: its inverse lands
        // elsewhere, and points on the outline are only partly on the globe.
        double ix = x, iy = y, weight = 1.0;
        const TProjectionArgs& a = d.Args;
        InverseProjectPixel(ix, iy, weight, a.LonC, a.LatC, a.LonSpan, a.LatSpan,
                            DegreesPerPixelFactor(d.Extract, c.Raster.Width(), c.Raster.Height()), true, a.RotLat,
                            d.Projection);
        visible = weight >= 1 && !GeoPositionsDiffer(dLon, ix, dLat, iy);
    }
    ScaleToRasterPixels(x, y, c.Raster, d.Extract);
    if (visible && UsablePixel(x, y)) {
        // The box is stored before the map test, so a copy centred outside the map still leaves
        // its box in the slot, and later slots are compared with it.
        TTownPlacementRec& p = c.Placements[n - 1];
        // With W = 9 and x = 100.2 the left edge is 95.7 cut to 95 and the right edge 104.
        // Deriving the right edge from Left keeps the box exactly W wide.
        p.Left = checked::Trunc(x - c.W / 2.0);
        p.Top = checked::Trunc(y - c.W / 2.0);
        p.Right = p.Left + c.W;
        p.Bottom = p.Top + c.W;
        // Only the centre is passed to the map test, as a rectangle of one point, so the symbol's
        // size plays no part in it.
        const int32_t rx = checked::Round(x), ry = checked::Round(y);
        if (IsNewTownCopy(c.Placements, n) && IsRectInsideMap(rx, ry, rx, ry, c.Raster, d.Projection))
            c.Result.Copy[c.Result.Count++] = TTownCopy{n, x, y};
    }
    // This runs even when the copy above was hidden or off the map, since the wrap copy may still
    // show.
    if (wrapAllowed && next != 0)
        FindCopy(c, false, next, offset, n + 1);
}

} // namespace

TGeoDrawing GeoDrawingOf(const TMapSettingsRec& s)
{
    // The values are given by position, so their order must follow the members of TGeoDrawing and
    // TProjectionArgs.
    return TGeoDrawing{s.Extract,
                       TProjectionArgs{s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan, s.DrawLatSpan, s.RotationLat},
                       s.RotationLon, s.Projection};
}

// Slot n must already hold its box. Lower slots that were not reached hold NoBox and therefore
// match no real box.
bool IsNewTownCopy(const TTownPlacements& p, int32_t n)
{
    const TTownPlacementRec& b = p[n - 1];
    for (int32_t k = 1; k < n; ++k) {
        const TTownPlacementRec& a = p[k - 1];
        if (a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom)
            return false;
    }
    return true;
}

TTownCopies FindTownSymbolCopies(int32_t w, const TRG& raster, double lon, double lat, const TGeoDrawing& d,
                                 bool wrapAllowed, double extraShift, const TGeoBoundsRec& symbolBox,
                                 TTownPlacements& placements)
{
    // A box left from an earlier drawing could make a new copy look like a duplicate. Placed is
    // not touched here.
    for (TTownPlacementRec& p : placements)
        p.Left = p.Top = p.Right = p.Bottom = NoBox;
    TCopySearch c{w, raster, lon, lat, d, placements, {}};
    FindCopy(c, wrapAllowed, extraShift, 0, 1);
    if (d.Projection == TimesProjection) {
        // The Times repeats the world beyond its side edges: a town near the far
        // meridian shows a second time on the other side.
        const double m = symbolBox.LonMin + (symbolBox.LonMax - symbolBox.LonMin) / 2 - d.RotationLon;
        double shift = 0;
        if (m > -180 && m < -150)
            shift = 360;
        else if (m > 150 && m < 180)
            shift = -360;
        // For m = 170 the shift is -360, so slot 3 is tried at -190. With wrapping allowed, slot 4
        // then lands at -190 + 360 = 170, the same box as slot 1, and IsNewTownCopy drops it.
        if (shift != 0)
            FindCopy(c, wrapAllowed, extraShift, shift, 3);
    }
    return c.Result;
}

void AddTownSymbolCopies(TConstSymbolArtRef style, TRG& raster, TObjectList& objects, double lon, double lat,
                         const TTownCopies& copies, TTownPlacements& placements, bool preview, bool symbolVisible,
                         TColor marker, uint8_t genKind, const std::string& key, bool changeable)
{
    for (int32_t i = 0; i < copies.Count; ++i) {
        const TTownCopy& c = copies.Copy[i];
        if (preview) {
            // Rounding can step off the raster: on a width of 800, x = 799.6 becomes 800, so the
            // pixel is checked again before it is written.
            const int32_t rx = checked::Round(c.X), ry = checked::Round(c.Y);
            if (rx >= 0 && rx < raster.Width() && ry >= 0 && ry < raster.Height()) {
                raster.SetPixelColor(rx, ry, marker);
                raster.MaxAlpha(rx, ry, 255);
            }
        } else if (symbolVisible) {
            GeneratedObjectFactory().AddSymbol(objects, style,
                                               MakeObjectInitRec(checked::Trunc(c.X), checked::Trunc(c.Y), genKind,
                                                                 lon, lat, key, changeable, false));
        }
        // Hidden slots leave no entry in the copies, so copy i may belong to a later slot; the
        // index has to come from Slot.
        placements[c.Slot - 1].Placed = true;
    }
}

void AddTownSymbol(TConstSymbolArtRef style, TRG& raster, TObjectList& objects, double lon, double lat,
                   const TGeoDrawing& d, bool wrapAllowed, double extraShift, const TGeoBoundsRec& symbolBox,
                   TTownPlacements& placements, bool preview, bool symbolVisible, TColor marker, uint8_t genKind,
                   const std::string& key, bool changeable)
{
    const TTownCopies copies = FindTownSymbolCopies(SymbolArtWidth(style.Rec), raster, lon, lat, d, wrapAllowed,
                                                    extraShift, symbolBox, placements);
    AddTownSymbolCopies(style, raster, objects, lon, lat, copies, placements, preview, symbolVisible, marker, genKind,
                        key, changeable);
}

namespace {

// The box of a symbol of size s around a position; the latitude half-size also
// uses the longitude scale.
TGeoBoundsRec SymbolGeoBox(int32_t size, double lon, double lat)
{
    // A size of 20 at 10 pixels per degree gives r = 2, a box reaching 1 degree to each side.
    const double r = size / PixelsPerDegreeX();
    return TGeoBoundsRec{lon - r / 2, lon + r / 2, lat - r / 2, lat + r / 2};
}

template <typename Each>
void ForEachCandidate(const TMapPixelCandidates& c, Each each)
{
    // The two candidates are tested independently, so either may be missing; with neither, no
    // object is added.
    if (c.Found1)
        each(c.X1, c.Y1);
    if (c.Found2)
        each(c.X2, c.Y2);
}

} // namespace

void AddGeoSymbol(TConstSymbolArtRef style, TObjectList& objects, uint8_t genKind, double lon, double lat,
                  const std::string& key)
{
    const TMapPixelCandidates c = FindMapPixelCandidates(SymbolGeoBox(style.Rec.Size, lon, lat), lon, lat);
    ForEachCandidate(c, [&](int32_t x, int32_t y) {
        GeneratedObjectFactory().AddSymbol(objects, style, MakeObjectInitRec(x, y, genKind, lon, lat, key, false, false));
    });
}

void AddGeoSymbolWithLabel(TConstSymbolArtRef symbol, const TTextArtRec& text, TObjectList& objects, double lon,
                           double lat, uint8_t genKind, const std::string& key)
{
    const int32_t tw = MeasureTextArtWidth(text);
    const int32_t s = symbol.Rec.Size;
    const TMapPixelCandidates c = FindMapPixelCandidates(SymbolGeoBox(s, lon, lat), lon, lat);
    const TRG& terrain = TopoLayer().GetMainRaster();
    TGeneratedObjectFactory& factory = GeneratedObjectFactory();
    ForEachCandidate(c, [&](int32_t x, int32_t y) {
        // For s = 20, tw = 50 and x = 100 the text centre is 100 + round(12 + 25) = 137. Its left
        // edge is then 112, two pixels beyond the symbol's edge at 110.
        TVectorObject* sym = factory.AddSymbol(objects, symbol, MakeObjectInitRec(x, y, genKind, lon, lat, key, false, false));
        // The text starts a tenth of the symbol size right of the symbol's edge.
        const int32_t tx = x + checked::Round(0.6 * s + tw / 2.0);
        // The label stores the position under its own centre, not the symbol's, so the shifted
        // pixel is converted back to degrees.
        double tlon = 0, tlat = 0;
        RasterPixelToGeo(terrain.Width(), terrain.Height(), tx, y, tlon, tlat);
        TVectorObject* label = factory.AddText(objects, text, MakeObjectInitRec(tx, y, genKind, tlon, tlat, key, true, false), 0, 0);
        AttachTextToSymbol(objects, sym, label, tx - x, 0);
    });
}

void AddGeoTextLabel(const TTextArtRec& style, TObjectList& objects, int32_t alignment, double lon, double lat,
                     uint8_t genKind, const std::string& key)
{
    // The text size is converted to degrees because both the alignment shift and the search box
    // are geographic. A text 60 pixels wide at 20 pixels per degree is 3 degrees wide; aligned
    // right at longitude 10 it is centred on 13, with a box from 11.5 to 14.5. The object stores
    // the shifted longitude.
    const double wDeg = MeasureTextArtWidth(style) / PixelsPerDegreeX();
    const double hDeg = MeasureTextArtHeight(style) / PixelsPerDegreeY();
    if (alignment == GeoTextRight)
        lon += wDeg;
    else if (alignment == GeoTextLeft)
        lon -= wDeg;
    const TMapPixelCandidates c =
        FindMapPixelCandidates(TGeoBoundsRec{lon - wDeg / 2, lon + wDeg / 2, lat - hDeg / 2, lat + hDeg / 2}, lon, lat);
    ForEachCandidate(c, [&](int32_t x, int32_t y) {
        GeneratedObjectFactory().AddText(objects, style, MakeObjectInitRec(x, y, genKind, lon, lat, key, true, false), 0, 0);
    });
}
