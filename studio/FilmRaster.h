#pragma once
// Raster work of the film pipeline only.
#include <cstdint>

class TRG;

// Copies the source rectangle (left, top, width x height) into the target at
// (0, 0): colour and alpha of every pixel that lies inside both rasters; the
// other target pixels keep their values.
void CopyRectTo(TRG& source, int32_t left, int32_t top, int32_t width, int32_t height, TRG& target);
