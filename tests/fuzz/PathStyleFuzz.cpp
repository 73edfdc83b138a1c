// Path styles as object streams store them (68 bytes), then drawn the three ways
// over the points that the rest of the input gives (pairs of signed bytes, so that
// the rasters stay small whatever the style says).
#include <QPainterPath>

#include <algorithm>

#include "core/graphics/PathRendering.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {
class TDiscardedLayers : public TFlashPathLayerTarget {
public:
    void PlacePathLayer(const TPolyLinePoints&, const TFlashPathLayerRec&) override {}
};
} // namespace

ORMELIND_FUZZ_TARGET(data)
{
    BinaryStream stream(data, "fuzz");
    TPath style;
    ReadPathStyle(stream, style);
    // Drawing bounds the width, border and shadow whatever the stream says, but a border
    // draws one copy of the line per pixel: keep the runs short with small ones.
    style.Width = std::clamp(style.Width, -5, 16);
    style.BorderSize = std::clamp(style.BorderSize, -2, 6);
    style.ShadowDistance = std::clamp(style.ShadowDistance, -2, 12);
    TPolyLinePoints points;
    while (stream.Remaining() >= 2 && points.size() < 64) {
        const int32_t x = stream.ReadInt8();
        const int32_t y = stream.ReadInt8();
        points.push_back({x, y});
    }
    TRG raster;
    TPixelBufferArray samples;
    QPainterPath path;
    RenderPath(raster, style, points, samples, path);
    SavePixelsUnderPath(raster, samples);
    MarkPixelsUnderPath(raster, samples, style.Color);
    RestorePixelsUnderPath(raster, samples);
    TRG map;
    map.Allocate(64, 48, rgkRGB);
    DrawPathOnRG(map, style, points, 7, -3, style.RestOpacity);
    TDiscardedLayers flash;
    ExportPathToFlash(flash, style, points, 3, 5, 80);
}
