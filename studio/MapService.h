#pragma once
// The map behind one animation document: its settings, the finished map raster
// (without margins), its objects as drawn, and the map document it came from.
// The map core keeps one current settings record and object list; a map copies
// its own state in before drawing and out afterwards.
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

struct TMapDocumentContent;
struct TMap::TBlock {
    TBlock();
    ~TBlock();
    std::string FileName;
    double FileTime = 0;
    std::unique_ptr<TMapDocumentContent> Content;
};
