#pragma once
// Drawing a path object: its layers (the rest path, the part not yet drawn; the
// shadow; the border copies; the line) rendered three ways:
//   RenderPath      into a raster of its own with colour and alpha, for the map
//                   view (the coloured layers share one working raster through its
//                   channels, the rest path its alpha, and are composed at the end);
//   DrawPathOnRG    directly onto a raster at an opacity, each layer blended;
//   ExportPathToFlash  layer by layer to the Flash movie writer.
// Every call keeps its working state to itself. A path of fewer than two points,
// or one whose curve has no length, draws nothing and exports nothing.
//
// Styles are sanitised here (SanePathStyle): a style read from a file draws with
// values in the dialog's ranges.
#include <cstdint>
#include <vector>

#include <QPainterPath>

#include "core/graphics/ColorHelpers.h"
#include "flash/FlashPathLayer.h"
#include "core/graphics/PathGeometry.h"
#include "core/graphics/PathStyle.h"
#include "base/PolyLinePoints.h"

class TRG;
class TCanvas;

// One pixel under a drawn path, with what was there before it was marked.
struct TPixelBufferRec {
    int32_t X = 0;
    int32_t Y = 0;
    TColor Color = 0;
    uint8_t Alpha = 0;
};
using TPixelBufferArray = std::vector<TPixelBufferRec>;

// The raster becomes the size of PathBounds and receives every layer with colour and
// alpha. Samples: the pixels under the drawn line (every 16 pixels of its length, a
// 3 x 3 block). Path: the drawn line in raster coordinates (the curve, or with a
// border the flattened line moved onto the line's place).
void RenderPath(TRG& raster, const TPath& style, const TPolyLinePoints& points, TPixelBufferArray& samples,
                QPainterPath& path);

// The layers drawn onto the raster's colour (kind 3; alpha is not touched), the
// points moved by (x, y), each blended at its own alpha times opacity (percent).
void DrawPathOnRG(TRG& raster, const TPath& style, const TPolyLinePoints& points, int32_t x, int32_t y,
                  int32_t opacity);

// Hands each layer to the Flash movie writer: rest path (when drawn), shadow (with a
// shadow distance), border copies (with a border), line; polylines in twips of the
// points moved by (x, y). Arrow ends are not lengthened: the writer draws its own
// markers.
void ExportPathToFlash(TFlashPathLayerTarget& target, const TPath& style, const TPolyLinePoints& points,
                       int32_t x, int32_t y, int32_t opacity);

// RenderPath into a new raster, blended by its alpha over the canvas with its
// top-left corner at (x - w div 2, y - h div 2) (style previews).
void DrawPathCentered(TCanvas& canvas, const TPath& style, const TPolyLinePoints& points, int32_t x, int32_t y);

// The selection highlight of a rendered path: the pixels under the line are saved
// (colour and alpha; outside the raster white and 255), painted in the contrast
// colour of the given colour, opaque, and written back.
void SavePixelsUnderPath(TRG& raster, TPixelBufferArray& samples);
void MarkPixelsUnderPath(TRG& raster, const TPixelBufferArray& samples, TColor colour);
void RestorePixelsUnderPath(TRG& raster, const TPixelBufferArray& samples);

// The rest path is drawn when it is visible and the line does not already cover the
// whole path (progress below 100, or a shadow beside it).
bool RestPathDrawn(const TPath& saneStyle);
