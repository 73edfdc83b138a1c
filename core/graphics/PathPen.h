#pragma once
// The pen of a path layer, drawn as an antialiased coverage mask: the line's
// width (scaled across x by 1 / pixel aspect), its dash pattern in multiples of
// the pen width, flat or round dash ends, and the caps at the two ends of the
// line (square, round, triangle, round anchor, arrow anchor). A mask paints a
// layer's shapes once each, so that where they overlap (a cap over the line's
// end, two dashes at a sharp bend) the layer's opacity is not applied twice.
#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

#include "core/graphics/PathGeometry.h"
#include "core/graphics/PathStyle.h"

// One dash pattern: dash and gap lengths in pen widths, starting with a dash;
// empty for a solid line. 0..3 give solid, dash, dot and dash-dot; every other
// kind dash-dot-dot.
std::vector<double> PathDashPattern(int32_t dashKind);
// The dash kind that is drawn for a style's value (0..4).
TPathDashKind PathDashStyle(int32_t dashKind);
// The cap that is drawn for a style's value (0..4).
TPathCapKind PathLineCap(int32_t capKind);

class TPathLayerMask {
public:
    // A mask of the raster's size, all 0.
    TPathLayerMask(int32_t width, int32_t height);

    // Paints one layer of a path: the piece stroked with the style's pen made
    // extraWidth pixels wider (the rest path masks what the drawn part covers with
    // a slightly wider pen). Clears what the previous Paint left first. Returns the
    // area that may hold coverage (inside the mask; empty when nothing is drawn).
    QRect Paint(const TPathPiece& piece, const TPath& style, double extraWidth);

    // Coverage 0..255 of row y (valid for rows of the returned area).
    const uint8_t* Row(int32_t y) const { return image_.constScanLine(y); }

private:
    QImage image_;
    QRect dirty_;
};
