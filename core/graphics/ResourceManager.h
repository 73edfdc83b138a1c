#pragma once
// The program's resources by name (names compare without regard to case): the
// bitmaps and tool-button pictures of ResourcePictures.h loaded into rasters,
// tool-button glyphs blended over the button-face colour, and the 13 cursors of
// the editor's tools under the fixed numbers 1 to 13. Everything is decoded from
// memory; nothing goes through a temporary file.
#include <stdexcept>
#include <string>

#include <QCursor>
#include <QImage>
#include <QString>

class TRG;

// A name that is no resource of its kind.
class ResourceError : public std::runtime_error {
public:
    explicit ResourceError(const std::string& what) : std::runtime_error(what) {}
};

class TRessourceManager {
public:
    // The 24-bit bitmap into the raster (logical size set, no alpha plane).
    // ResourceError for an unknown name; the raster is then unchanged.
    void LoadBitmapRG(TRG& raster, const QString& name) const;
    // The tool-button picture with its transparency into the raster.
    // ResourceError for an unknown name; the raster is then unchanged.
    void LoadTIFRG(TRG& raster, const QString& name) const;
};

// The process-wide resource manager.
TRessourceManager& RessourceManager();

// A tool-button picture blended over the button-face colour into the bitmap;
// any failure (an unknown name) leaves the bitmap as it was.
void LoadResourceGlyph(QImage& bitmap, const QString& name);

// The cursor resource names in the order of their numbers 1..13.
extern const char* const kCursorNames[13];
// Installs the 13 cursors (needs the GUI application). Later calls do nothing.
void LoadCursors();
// Custom cursor number 1..13 once installed; the normal arrow for 0, for any
// other number and before LoadCursors.
QCursor ScreenCursor(int number);
