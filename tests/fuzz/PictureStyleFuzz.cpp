// Picture styles as object streams store them, drawn small once read.
#include <algorithm>

#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    BinaryStream stream(data, "fuzz");
    TBild style;
    ReadBildStyle(stream, style);
    // Drawing is bounded whatever the stream says; keep the runs short.
    style.Width = std::clamp(style.Width, 1, 32);
    style.Height = std::clamp(style.Height, 1, 32);
    style.PreviewQuality = 1;   // vector pictures at 4 x, not 16 x
    // Frame, border and shadow large enough that border copies overlap in many
    // steps, small enough to keep the runs short.
    style.FrameSize = std::clamp(style.FrameSize, -1, 16);
    style.BorderSize = std::clamp(style.BorderSize, -1, 16);
    style.ShadowDistance = std::clamp(style.ShadowDistance, -1, 16);
    TRG raster;
    RenderBild(raster, style);
}
