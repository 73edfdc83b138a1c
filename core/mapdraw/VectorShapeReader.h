#pragma once
// What the lake, river and border drawers share: the drawing they work in (the
// drawing record, the layer raster, the land mask, the visible box, one
// rasteriser) and the reading of a detail file into the rasteriser's point
// buffer: each point relative to the rotation centre, shifted by a copy's
// longitude, projected with the drawing cache and scaled to layer pixels.
//
// A shape is drawn at every distinct longitude shift it needs: at its place; 360
// degrees further when its points reach past the date line (the wrap copy); on
// The Times also beside the map's edge. Copies that land on the same place are
// drawn once, so their alpha never adds up there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/geodata/AscFile.h"
#include "core/settings/GeoBounds.h"

class TRG;
class TShapeRasterizer;
struct TMapSettingsRec;

struct TVectorDrawContext {
    const TMapSettingsRec& Settings;   // the drawing record, its cache filled
    TRG& Layer;
    const TRG* Mask;                   // land fraction, kind 1; null: all land
    bool Preview;
    TGeoBoundsRec Visible;             // DrawnBounds of the terrain
    TShapeRasterizer& Rasterizer;
    std::string DataFolder;            // ends with "/"
};

// The points of a detail file relative to the rotation centre; false when the file
// does not exist. A malformed line raises AscLineError naming the file.
bool ReadRelativeShape(const TVectorDrawContext& c, const std::string& relativePath, std::vector<TAscPoint>& points);

// +360 when a point lies west of -180 degrees after the shift, -360 when one lies
// east of +180 (the last such point decides), 0 when none.
double WrapOffset(const std::vector<TAscPoint>& points, double shift);

// The distinct longitude shifts a shape is drawn at, its own place first.
std::vector<double> ShapeCopies(const TVectorDrawContext& c, const std::vector<TAscPoint>& points,
                                const TGeoBoundsRec& box);

// Fills the rasteriser's point buffer with the shape at the shift. On the
// orthographic globe points of the far side are left out.
void ProjectShape(const TVectorDrawContext& c, const std::vector<TAscPoint>& points, double shift);

// Whether the box of a record may show on the map (GeoBoundsOverlapWrapped with
// the drawing's projection and rotation).
bool BoxInView(const TVectorDrawContext& c, const TGeoBoundsRec& box);

// Draws the count items of one section, item k by draw(context, k), in their order.
// With one thread each item is drawn and blended in turn; with several (the row-band
// default, every core) the items are rasterised on every core, each worker with a
// rasteriser of its own whose shapes go to a sink, and blended here in their order,
// so the layer is the same bit for bit. Before item k the progress shows k / count
// and a Cancel ends the section.
void DrawSectionItems(const TVectorDrawContext& c, const char* key, int32_t count,
                      const std::function<void(const TVectorDrawContext&, int32_t)>& draw);

// Draw progress: "(" + the translated key + ")" with a percentage.
void ReportSection(const char* key, double percent);
// The user pressed Cancel.
bool DrawingCancelled();
