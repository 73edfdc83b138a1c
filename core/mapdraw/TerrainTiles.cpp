#include "core/mapdraw/TerrainTiles.h"

#include "core/mapdraw/TerrainBackground.h"

// Until the tile cache exists every tile is missing, and a missing tile is made
// from the finest world grid: the picture of the 2700 grid is what the tiles
// would show.
void DrawTerrainFromTiles(const TTerrainDrawing& d, TRG& raster, TRG& mask, int32_t, double)
{
    DrawTerrainFromGrid2700(d, raster, mask);
}
