#pragma once
// Where a label goes beside its symbol: eight places around the symbol box, each
// with a fixed priority; of the places that lie on the map the one that covers
// the fewest occupied pixels of the label raster wins, ties going to the higher
// priority. The chosen label becomes a generated text object.
#include <cstdint>
#include <string>

#include "core/graphics/TextArt.h"

class TObjectList;

// One map copy of a town: its symbol box (raster pixels, inclusive), whether its
// label still has to be placed, and the label anchor FindLabelPosition chose.
struct TTownPlacementRec {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Placed = false;
    int32_t LabelX = 0, LabelY = 0;
};

// How a label lies at its anchor x; the anchor y is the top of the text box.
enum TLabelAlignment : int32_t {
    LabelTextRight = 0,   // the text starts at x
    LabelTextLeft = 1,    // the text ends at x
    LabelTextCentred = 2,
};

struct TLabelBox {
    int32_t Left, Top, Right, Bottom;
};

// Priorities of the eight places (higher is better); NoLabelPlace when none fits.
inline constexpr int32_t NoLabelPlace = -1;
inline constexpr int32_t PreferredLabelPlace = 18;  // right of the symbol, centred
inline constexpr int32_t NoPlaceCount = 1000000;

// Occupied pixels of the inclusive rectangle, clipped to the label raster; 0
// without one.
int32_t CountOccupiedPixels(int32_t left, int32_t right, int32_t top, int32_t bottom);
// The box of a tw x th label at an anchor; whether it lies inside width x height.
TLabelBox LabelBoxAt(int32_t x, int32_t y, int32_t alignment, int32_t tw, int32_t th);
bool LabelBoxFits(const TLabelBox& box, int32_t width, int32_t height);
// The best place for a label of tw x th pixels beside the placement's symbol box
// on a width x height map: its priority (11..18) or NoLabelPlace; the anchor goes
// to the placement, the occupied count of the place to count.
int32_t FindLabelPosition(TTownPlacementRec& placement, int32_t& alignment, int32_t tw, int32_t th, int32_t width,
                          int32_t height, int32_t& count);
// Adds the label at the placement's anchor as a generated text object, when its
// box lies on the map; box receives the label's rectangle either way.
void AddPlacedLabel(const TTextArtRec& style, int32_t tw, int32_t th, int32_t width, int32_t height,
                    TObjectList& objects, const TTownPlacementRec& placement, int32_t alignment, uint8_t genKind,
                    const std::string& key, TLabelBox& box);
