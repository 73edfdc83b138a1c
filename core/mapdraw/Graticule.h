#pragma once
// The coordinate grid: meridians and parallels sampled point by point through the
// projection into the grid layer, at a round spacing of degrees, minutes or
// seconds that follows the visible span and the user's density, and one label
// per line (a text object keyed "M" or "B" plus its text) whose box is reserved
// in the label raster before the towns place theirs.
#include <cstdint>
#include <vector>

#include "core/graphics/ColorHelpers.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/settings/GeoBounds.h"

struct TMapSettingsRec;

// The step in degrees for the larger span of the visible bounds and the density
// (0..4); at least one second.
double GridSpacing(uint8_t density, const TGeoBoundsRec& visible);

// Points of a smooth line, flushed in strips onto the layer through an 8-times
// supersampled raster; a jump of more than 5 pixels breaks the line.
class TGridStrip {
public:
    TGridStrip(TRG& layer, TColor colour) : layer_(layer), colour_(colour) {}
    void Reset();
    void AddPoint(double x, double y);
    void FlushIfFull();
    void Finish();

private:
    struct TPoint {
        double X, Y;
    };
    void Flush();
    TRG& layer_;
    TColor colour_;
    std::vector<TPoint> points_;
    bool hasLast_ = false;
    TPoint last_{-1, -1};
};

// Draws the grid of the drawing settings into the layer raster and adds its labels.
void DrawGrid(TRG& layer, TObjectList& objects, bool preview);

class TGridDrawer final : public TOverlayDrawer {
public:
    void Draw(TRG& layer, TObjectList& objects, bool preview) override { DrawGrid(layer, objects, preview); }
};
