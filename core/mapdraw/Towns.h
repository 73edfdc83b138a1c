#pragma once
// The towns layer: a symbol and a name for every town of the town table that is
// large enough for the map's scale (or a capital, when capitals are always
// shown), lies in view and was not removed by the user; towns the user inserted
// stay whatever the rules say. At most 1,001 towns are drawn, in table order. The
// symbols reserve their boxes in the label raster, then the names are placed in
// two passes: first every name whose preferred place (right of the symbol) is
// wholly free, then the rest at their best places. Works from the drawing
// settings; a preview shows each town as a red pixel and no names.
//
// The generated objects carry generator kind 1 and the keys "S" (symbol) or
// "T" (name) + the town number.
#include <cstdint>
#include <string>
#include <vector>

#include "core/mapdraw/GeoSymbols.h"
#include "core/mapdraw/VectorLayers.h"

class TObjectList;
class TRG;

// More towns than this are not marked: the one that passes it is the last.
inline constexpr int32_t MaxMarkedTowns = 1000;

void DrawTowns(TRG& raster, TObjectList& objects, bool preview);

// The population limit of the current drawing.
int32_t TownPopulationLimit();
// Symbol width (pixels) of the town's class in the drawing settings.
int32_t TownSymbolWidth(int32_t town);
// The name a town's label shows: the native one when native names are on and
// the town has one, else its name in the interface language.
void TownLabelName(int32_t town, std::string& text);
std::string SymbolKeyOfTown(int32_t town);
std::string LabelKeyOfTown(int32_t town);

// The steps of DrawTowns. SelectTowns marks the towns to draw (Shown) and
// returns their number; IsTownShown applies the edit list to one town.
int32_t SelectTowns();
bool IsTownShown(int32_t town, int32_t limit);
// Drops the shown towns that lie in another town's agglomeration; returns the
// new count. Nothing without agglomerations.
int32_t DropTownsInAgglomerations(int32_t count);
void DrawTownSymbols(int32_t count, TRG& raster, TObjectList& objects, bool preview);
void PlaceTownLabels(int32_t count, TRG& raster, TObjectList& objects, int32_t pass, bool preview);
// The symbol and label styles of the six classes take the map's pixel aspect.
void SyncTownStyleAspects();

// The towns SelectTowns marked, in table order (an agglomeration may have
// dropped some since: their Shown is clear), with their map copies.
const std::vector<int32_t>& MarkedTowns();
const TTownPlacements& MarkedTownPlacements(int32_t index);

class TTownDrawer final : public TOverlayDrawer {
public:
    void Draw(TRG& layer, TObjectList& objects, bool preview) override { DrawTowns(layer, objects, preview); }
};
