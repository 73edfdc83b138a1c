#pragma once
// Loading a picture chosen by the user into a style: a raster or a vector
// picture (metafile), by the type its content shows. TIFF, GIF, JPEG, PCX,
// Windows bitmap and icon, PNG, Targa, portable pixmaps and JPEG 2000 become
// rasters (straight alpha); enhanced metafiles and SVG documents become vector
// pictures. Any other content is tried as a vector picture and then as a
// raster. Content that is no picture we can draw (a Windows metafile among
// them) is refused with a message.
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

class TRG;
struct TMetafile;

// The picture replaces whichever of the two the style had: on success exactly
// one of raster and metafile holds a picture and the other is released. On a
// failure (false, the reason in *error) both are left as they were.
bool LoadPictureFile(const QString& fileName, std::unique_ptr<TRG>& raster, std::unique_ptr<TMetafile>& metafile,
                     std::string* error = nullptr);
// The same from bytes already read; source names them in messages.
bool LoadPictureData(const QByteArray& data, const QString& source, std::unique_ptr<TRG>& raster,
                     std::unique_ptr<TMetafile>& metafile, std::string* error = nullptr);
