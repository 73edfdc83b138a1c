#pragma once
// Where rendered outlined and framed texts are kept between drawings.
#include "core/graphics/TextArt.h"

class TRG;

bool LookupTextRaster(const TTextArtRec& style, TRG& raster);
void AddTextRaster(const TTextArtRec& style, const TRG& raster);
