#pragma once
// The picture that belongs to a map document: the side document keeps the
// extension of its picture, and the picture lies beside it under the same base
// name. Used by the map-open dialog to preview the map of a chosen document.
#include <QString>

// The four characters upper-cased are an extension of the current document
// layout (".BMP" ".JPG" ".GIF" ".TIF" ".PCX" ".PNG" ".TGA" ".JP2" ".J2K").
bool IsMapPictureExt(const QString& ext);
// The same for the older 4848-byte layout (".BMP" ".JPG" ".PBM" ".PGM" ".PNG"
// ".PPM" ".TGA" ".TIF").
bool IsOldMapPictureExt(const QString& ext);
// The four bytes at offsets 1..4 of the file; empty when it cannot be read.
QString ReadDocumentPictureExt(const QString& fileName);
// The last extension of the old-layout list under which a picture lies beside
// the base name (base + extension exists); empty when none does.
QString FindPictureBeside(const QString& base);
// The picture of a map document; the file name itself when the file does not
// exist or no picture is found. Never fails. Extensions are matched in any
// letter case on disk, and the name returned is the one on disk.
QString FindMapPicture(const QString& fileName);
