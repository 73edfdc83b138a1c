// Picture files a user loads into a symbol or picture style, by their content.
#include <memory>
#include <string>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureLoader.h"
#include "core/graphics/RasterImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    std::unique_ptr<TRG> raster;
    std::unique_ptr<TMetafile> metafile;
    std::string error;
    LoadPictureData(data, "fuzz", raster, metafile, &error);
}
