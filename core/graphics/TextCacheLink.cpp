/*
 * Keeps nothing: lookups miss and added rasters are dropped.
 */
#include "core/graphics/TextCacheLink.h"

bool LookupTextRaster(const TTextArtRec&, TRG&) { return false; }
void AddTextRaster(const TTextArtRec&, const TRG&) {}
