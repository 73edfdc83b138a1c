#pragma once
// Rasters as Qt pictures with their alpha: what the clipboard, the screen and
// the painter of the map view exchange.
#include <QImage>

#include <memory>

class TRG;

// A copy of the raster as QImage::Format_ARGB32 (alpha 255 without a plane).
QImage RasterToQImage(const TRG& raster);
// A new kind 3 raster from any picture; it gets an alpha plane when the
// picture has an alpha channel.
std::unique_ptr<TRG> QImageToRaster(const QImage& image);
