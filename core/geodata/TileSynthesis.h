#pragma once
// Tiles that are neither on disk nor to be had from the tile server, built by
// interpolation: small tiles from the world grids, large tiles by upsampling the
// small tile of the same place when it exists, else from the world grids.
// Synthesised height tiles are smoothed by repeated 3 x 3 means so that the
// steps of the coarser source do not show. Every builder writes a full tile,
// north row first (the cache mirrors it like a loaded tile when it is seen
// across a pole).
#include <cstdint>

#include "core/geodata/GeoDataRecords.h"

// From TopoGrid / VegGrid: resolution 0 or 1, tile number n; `out` holds the
// tile's width x height cells.
void SynthesizeTopoFromGrid(int32_t resolution, int32_t n, int16_t* out);
void SynthesizeColoursFromGrid(int32_t resolution, int32_t n, TVegCell* out);
// A large tile from the small tile's 300 x 150 cells.
void UpsampleTopoTile(const int16_t* small, int16_t* large);
void UpsampleColourTile(const TVegCell* small, TVegCell* large);
// Passes of the 3 x 3 mean over a height tile; the border cells keep their values,
// land below sea level stays below sea level.
void SmoothTopoTile(int16_t* tile, int32_t width, int32_t height, int32_t passes);

// The passes the cache applies: a small tile from the grid 3; a large tile from a
// small tile 3, from the grid 10.
constexpr int32_t kSmoothSmallFromGrid = 3;
constexpr int32_t kSmoothLargeFromSmall = 3;
constexpr int32_t kSmoothLargeFromGrid = 10;
