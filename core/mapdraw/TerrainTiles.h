#pragma once
// The terrain at large scales, from the 10 x 5-degree tiles: kind 0 the small
// tiles (1/30 degree a pixel), 1 the large tiles (1/120 degree); factor is the
// number of map pixels per small-tile pixel (-1 for the small tiles).
//
// The pass runs in three steps: the rows' positions (inverse projection, drawn
// bounds and outline coverage) in bands on every core; then, on the calling
// thread, every tile those positions reach is made ready through the tile
// cache (loaded, fetched or synthesised: dialogs and downloads stay on the
// thread that owns the windows); then the rows are sampled from those tiles in
// bands again. Each pixel reads the tile that holds its own position, so tiles
// meet without seams. From factor 1.5 on the sea depths are smoothed, from
// factor 6 on all terrain, before the colours; near the poles of the azimuthal
// maps the pass falls back to the small tiles (within 8 degrees) and the world
// grid (within 3 degrees).
#include <cstdint>

class TRG;
struct TTerrainDrawing;

void DrawTerrainFromTiles(const TTerrainDrawing& d, TRG& raster, TRG& mask, int32_t kind, double factor);

// The smoothing passes of the elevation buffer (width x height cells and the
// frame) for a factor: first the sea alone, then, from factor 6, everything.
class TElevationBuffer;
int32_t SeaSmoothingPasses(double factor);
int32_t TerrainSmoothingPasses(double factor);
void SmoothSeaDepths(const TTerrainDrawing& d, TElevationBuffer& elevation, double factor);
