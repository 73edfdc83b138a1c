// A detail tile picture as the tile cache reads it: decoded by its content, then
// taken as a height tile and as a colour tile of either resolution (the first
// byte picks resolution and mirroring).
#include "core/geodata/Tiles.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <vector>

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const int32_t resolution = data[0] & 1;
    const bool flip = (data[0] & 2) != 0;
    std::unique_ptr<TRG> picture = DecodePicture(data.mid(1), "tile");
    if (!picture)
        return;
    std::vector<int16_t> codes(size_t(TileWidth(resolution)) * size_t(TileHeight(resolution)));
    std::vector<TVegCell> cells(codes.size());
    DecodeHeightTile(*picture, resolution, flip, codes.data());
    DecodeColourTile(*picture, resolution, flip, cells.data(), (data[0] & 4) != 0);
}
