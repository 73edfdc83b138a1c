#pragma once
// Symbols and texts at geographic positions. A position can show more than once
// on one map: beyond -180..180 after a rotation, and near the date line of The
// Times, which repeats the world at its sides. Every copy becomes an object at
// its own pixel, all carrying the same geographic position.
//
// Towns keep up to four copies (their own longitude, its wrap copy, the Times
// date-line copy and its wrap copy) with the symbol boxes that the label
// placement then reads; the objects the editor imports take up to two.
#include <array>
#include <cstdint>
#include <string>

#include "core/mapdraw/LabelPlacement.h"
#include "core/graphics/ColorHelpers.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/settings/GeoBounds.h"
#include "core/settings/projections/ProjectionArgs.h"

class TObjectList;
class TRG;
struct TMapSettingsRec;

using TTownPlacements = std::array<TTownPlacementRec, 4>;

// What placing a position on a drawing's raster needs: the extract (the raster's
// projected bounds), the projection with its centre, spans and rotation.
struct TGeoDrawing {
    TGeoBoundsRec Extract{};
    TProjectionArgs Args{};  // drawing centre, spans, rotation latitude
    double RotationLon = 0;
    uint8_t Projection = 0;
};
// The drawing cache of a drawing record (DrawCentreLon.., written by the driver).
TGeoDrawing GeoDrawingOf(const TMapSettingsRec& drawing);

// One copy of a town symbol that lands on the map: its pixel (continuous raster
// coordinates) and its slot 1..4.
struct TTownCopy {
    int32_t Slot = 0;
    double X = 0, Y = 0;
};
struct TTownCopies {
    int32_t Count = 0;
    TTownCopy Copy[4];
};

// The geometric half of a town symbol: the placements' boxes (a square of the
// symbol width w around each visible copy) and the copies that are new (no lower
// slot holds the same box) and lie inside the map. Writes only the placements'
// boxes and what it returns, so towns may be worked out on several threads.
TTownCopies FindTownSymbolCopies(int32_t w, const TRG& raster, double lon, double lat, const TGeoDrawing& d,
                                 bool wrapAllowed, double extraShift, const TGeoBoundsRec& symbolBox,
                                 TTownPlacements& placements);

// What AddTownSymbol does with the copies found: in a preview each copy's pixel
// takes the marker colour (alpha at least 255) and no object is made; otherwise
// a symbol object per copy when the symbol is visible. Every copy's placement is
// marked Placed, also for a symbol the user deleted, so that its box still
// blocks labels. The objects keep the town's own position, not a shifted one.
void AddTownSymbolCopies(TConstSymbolArtRef style, TRG& raster, TObjectList& objects, double lon, double lat,
                         const TTownCopies& copies, TTownPlacements& placements, bool preview, bool symbolVisible,
                         TColor marker, uint8_t genKind, const std::string& key, bool changeable);

// Both halves for one town.
void AddTownSymbol(TConstSymbolArtRef style, TRG& raster, TObjectList& objects, double lon, double lat,
                   const TGeoDrawing& d, bool wrapAllowed, double extraShift, const TGeoBoundsRec& symbolBox,
                   TTownPlacements& placements, bool preview, bool symbolVisible, TColor marker, uint8_t genKind,
                   const std::string& key, bool changeable);

// False when a lower slot k < n holds exactly the box of slot n (always true for n = 1).
bool IsNewTownCopy(const TTownPlacements& placements, int32_t n);

// Label alignments of AddGeoTextLabel.
inline constexpr int32_t GeoTextRight = 0;
inline constexpr int32_t GeoTextLeft = 1;
inline constexpr int32_t GeoTextCentred = 2;

// Objects at a position of the current map, once per pixel the map shows it at
// (at most twice). With a label, the text starts a tenth of the symbol size right
// of the symbol and follows it. A text aligned right (left) is shifted a whole
// text width east (west); any other alignment centres it on the position.
void AddGeoSymbol(TConstSymbolArtRef style, TObjectList& objects, uint8_t genKind, double lon, double lat,
                  const std::string& key);
void AddGeoSymbolWithLabel(TConstSymbolArtRef symbol, const TTextArtRec& text, TObjectList& objects, double lon,
                           double lat, uint8_t genKind, const std::string& key);
void AddGeoTextLabel(const TTextArtRec& style, TObjectList& objects, int32_t alignment, double lon, double lat,
                     uint8_t genKind, const std::string& key);
