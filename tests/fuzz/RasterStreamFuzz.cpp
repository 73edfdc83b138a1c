// A raster in the stream form that documents and symbol styles embed.
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    BinaryStream stream(data, "fuzz");
    TRG raster;
    LoadRGFromStream(raster, stream);
}
