#pragma once
// Rasters between memory and the outside: the raster stream form embedded in
// documents (a 12-byte header, "TIFF", 0, three padding bytes and the int32
// length n of the TIFF file that follows), the TIFF, PNG and JPEG 2000 loaders,
// the tile part files ".F01" to ".F05", the clipboard, and the 16-bit height
// value of a tile pixel.
#include <QString>

#include <cstdint>

#include "core/graphics/ColorHelpers.h"

class BinaryStream;
class TRG;

// Each loader replaces the raster (pixels, alpha plane when the file has one,
// logical size); a missing or undecodable file throws PictureError naming it
// and leaves the raster as it was.
void LoadRGFromTIFF(TRG& raster, const QString& fileName);
void LoadRGFromPNG(TRG& raster, const QString& fileName);
void LoadRGFromJ2K(TRG& raster, const QString& fileName);

// ".F01" .. ".F05" for index 0..4.
QString PartFileSuffix(int index);
// The index of the file name's extension among ".F01" .. ".F05" (exact, case
// sensitive); 0 for any other extension.
int PartFileIndex(const QString& fileName);
// Loads by PartFileIndex: TIFF (0), PNG (1), JPEG 2000 (3); 2 and 4 leave the
// raster unchanged. Any other extension is read as TIFF.
void LoadRasterFile(TRG& raster, const QString& fileName);
// Appends the first of ".F01" .. ".F05" under which folder + name exists; the
// name is unchanged when none exists. The folder may be empty.
void FindRasterFileExt(QString& name, const QString& folder);
// Whether one of the five part files of the base name exists and is not empty.
bool RasterFileExists(const QString& baseName);

// The raster stream form at the stream's position, TIFF uncompressed
// respectively LZW-compressed; the stream is left after the raster.
void SaveRGToStream(const TRG& raster, BinaryStream& stream);
void SaveRGToStreamLZW(const TRG& raster, BinaryStream& stream);
// Reads the raster stream form into the raster and leaves the stream after the
// n bytes of the header, whatever the TIFF reader consumed. A header that does
// not spell "TIFF", a length past the end or undecodable TIFF data throws
// StreamError naming the stream's source; the raster is then left unchanged.
void LoadRGFromStream(TRG& raster, BinaryStream& stream);
// The same read, used for the layer rasters of map documents.
void LoadRGFromFileStream(TRG& raster, BinaryStream& stream);

// Puts the raster on the clipboard as a picture; nothing when the clipboard
// cannot be opened (false).
bool CopyRGToClipboard(const TRG& raster);
// Replaces the raster by the clipboard's picture. When the clipboard holds no
// picture the raster is left empty and PictureError is thrown.
void PasteRGFromClipboard(TRG& raster);

// The height value of a tile pixel: green x 256 + red of a colour whose blue
// byte is 0. RangeError for a negative colour or one above 0xFFFF.
uint16_t ColorToWord(TColor colour);
