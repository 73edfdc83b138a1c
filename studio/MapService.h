#pragma once
// The map behind one animation document: its settings, the finished map raster
// (without margins), its objects as drawn, and the map document it came from.
// The map core keeps one current settings record and object list; a map copies
// its own state in before drawing and out afterwards.
#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>

#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapSettings.h"

class BinaryStream;

class TMap {
public:
    TMap();
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    void Assign(const TMap& other);

    int32_t TotalWidth() const { return Setting.Rec.MapWidth + Setting.Rec.MarginX; }
    int32_t TotalHeight() const { return Setting.Rec.MapHeight + Setting.Rec.MarginY; }

    // The map block of an animation document: the map document's path (an
    // ANSI stream string), its file time and the full map document. Reading
    // parses the whole block before anything changes; a damaged or truncated
    // block throws StreamError (or RangeError) and leaves this map and the
    // core as they were. On success the core's current settings, objects and
    // layer caches hold this map's.
    void SaveToStream(BinaryStream& stream);
    void LoadFromStream(BinaryStream& stream);
    // The two halves of LoadFromStream, for a caller that reads more of its
    // own before anything changes.
    struct TBlock;
    static std::unique_ptr<TBlock> ReadBlock(BinaryStream& stream);
    void CommitBlock(TBlock& block);

    // Opens the map document that belongs to the picture or document path (the
    // maps folder becomes its folder) and draws it. The new map is built apart
    // and replaces this one only when it was read and drawn; on failure (the
    // core has shown "steFileNotFound" or "steErrorDuringFileLoading", or the
    // drawing failed) this map, the core's current settings and its objects
    // stay as they were.
    bool LoadMap(const std::string& name);
    // LoadMap of FileName.
    bool ReloadMap();
    // The map document exists and was written since the map was loaded.
    bool MapFileChanged() const;

    // The map core's layer caches that a map of Setting stores, in the form a
    // map document keeps them. Loading needs an existing, undamaged file and
    // changes nothing otherwise. False on any failure.
    bool SaveLayersToFile(const std::string& fileName);
    bool LoadLayersFromFile(const std::string& fileName);
    bool SaveLayersToMemory(QByteArray& memory);
    bool LoadLayersFromMemory(const QByteArray& memory);

    // Turns the settings (of a copy of the document's map) into an orthographic
    // globe of a width x height frame, turned westward by the angle (degrees):
    // the extract spans 180 x 180 degrees around its centre less the angle, the
    // globe is a square of the smaller side (never larger than the map was on
    // that side), centred with the rest as margins.
    void RotateGlobe(int32_t width, int32_t height, double angle);
    // The terrain of the globe turned so, to be drawn while the frames before it
    // are (a film's next frame, drawn with cross-fade); the frame's RenderWholeMap
    // takes it. DropTerrainAhead drops what was not taken.
    void DrawGlobeTerrainAhead(int32_t width, int32_t height, double angle) const;
    static void DropTerrainAhead();
    // Draws the whole map of Setting anew with the map core (its layer caches
    // reused or redrawn as the extract demands) and the objects flattened into
    // it; the frame gets the total size. crossFade lets the terrain fade
    // between two detail levels (film frames). The core's current settings
    // and objects are put back afterwards. False when the core failed.
    bool RenderWholeMap(TRG& frame, const TObjectList& objects, bool crossFade);

    // Draws the map of Setting with the map core (no progress window, no
    // Cancel) into Raster; Objects become the drawn objects. False when the
    // core failed (it has shown its error box).
    bool BuildMapRaster();

    // A frame of width x height from the map's total picture at (left, top),
    // coordinates of the map with its margins: the margin area takes the
    // background colour (transparent when the background is), then the map
    // raster and the objects.
    void RenderCrop(TRG& frame, const TObjectList& objects, int32_t left, int32_t top, int32_t width,
                    int32_t height);
    // The whole picture with its margins and the objects.
    void RenderAll(TRG& frame, const TObjectList& objects);

    TRG Raster;
    TMapSettingsHolder Setting;
    TObjectList Objects;
    std::string FileName;  // the map document (UTF-8)
    double FileTime = 0;   // its last-write time when loaded: days since 30 December 1899
};

// TMap::RotateGlobe on the settings record alone.
void RotateGlobeSettings(TMapSettingsRec& settings, int32_t width, int32_t height, double angle);

// The last-write time of the file as days since 30 December 1899 (the time of
// day as the fraction); 0 when the file does not exist.
double FileDateTime(const std::string& fileName);

struct TMapDocumentContent;
struct TMap::TBlock {
    TBlock();
    ~TBlock();
    std::string FileName;
    double FileTime = 0;
    std::unique_ptr<TMapDocumentContent> Content;
};
