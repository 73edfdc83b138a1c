// A tile part file ".F01" to ".F05", the first byte picking the part.
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const QString suffix = PartFileSuffix(static_cast<uint8_t>(data[0]) % 5);
    const std::string path = fuzz::InputFile(data.mid(1), "tile" + suffix.toStdString());
    TRG raster;
    LoadRasterFile(raster, QString::fromStdString(path));
}
