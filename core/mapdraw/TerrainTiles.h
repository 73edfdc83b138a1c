#pragma once
// The terrain at large scales, from the 10 x 5-degree tiles: kind 0 the small
// tiles (1/30 degree a pixel), 1 the large tiles (1/120 degree); factor is the
// number of map pixels per small-tile pixel (-1 for the small tiles).
#include <cstdint>

class TRG;
struct TTerrainDrawing;

void DrawTerrainFromTiles(const TTerrainDrawing& d, TRG& raster, TRG& mask, int32_t kind, double factor);
