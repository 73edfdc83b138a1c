#pragma once
// The raster side of the Flash film writer (flash/FlashMaker.h): the map picture
// and the raster objects go into the movie from TRG rasters.
#include <cstdint>
#include <vector>

#include "flash/FlashMaker.h"

class TRG;

// A channel of the pixel at (x, y); 255 outside the raster.
uint8_t GetPixelRed(const TRG& raster, int32_t x, int32_t y);
uint8_t GetPixelGreen(const TRG& raster, int32_t x, int32_t y);
uint8_t GetPixelBlue(const TRG& raster, int32_t x, int32_t y);

// The colour channels as JPEG (JFIF) data of quality 80, appended to stream.
void SaveRGToJPEGStream(const TRG& raster, std::vector<uint8_t>& stream);

// A 32-bit bitmap of the raster with premultiplied alpha: each channel becomes
// the integer nearest to channel x alpha / 255 (halves to even).
TFlashBitmap PremultipliedBitmap(TRG& raster);

// The map picture opaque (a 24-bit picture without alpha).
void AddIEBitmapImage(TFlashMaker& maker, TFlashObj& obj, const TRG& raster);
// The transparent map and every raster object: with its alpha.
void AddAlphaRasterImage(TFlashMaker& maker, TFlashObj& obj, TRG& raster);
// The map picture as JPEG (no alpha).
void AddJpegRasterImage(TFlashMaker& maker, TFlashObj& obj, const TRG& raster);
