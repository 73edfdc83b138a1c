#pragma once
// Map documents ".OLR": everything needed to reopen a map and go on editing
// it, without header or block lengths of their own (the reader knows the form):
//   1 the 6864 bytes of the settings record
//   2 the pictures of the six town-class symbols (those the record's flags announce)
//   3 (full) the edit list of generated objects: int32 byte count, CR LF lines
//   4 (full) the drawn layers' main slots: terrain; waters when lakes or rivers
//     are shown; borders when state or internal borders are; graticule when
//     shown; towns when shown (the flags of the record just read decide)
//   5 (full) the object list stream
// Map-type files ".OSE" and extract templates are blocks 1 and 2 only. Files of
// exactly 4848 bytes are documents of an older release, with a layout of their own.
//
// Reading parses into fresh values and commits them only when the whole
// document was read: a damaged or truncated file changes nothing (not the
// settings, not the objects, not the layers). Writing to a file goes through a
// temporary file that replaces the old one only when complete.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mapdraw/LayerSlotStream.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapSettings.h"

class BinaryStream;
class TLayer;

inline constexpr const char* MapDocumentExt = ".OLR";
// The length of every document of the older release.
inline constexpr int64_t OldMapDocumentSize = 4848;
// A map larger than this in either direction is refused when read.
inline constexpr int32_t MaxDocumentMapSize = 10000;

// Drawn layers read from a stream, in stored order, not yet committed.
using TStoredLayers = std::vector<std::pair<TLayer*, std::unique_ptr<TLayerSlotContent>>>;

// What a document holds, read apart from the program's state.
struct TMapDocumentContent {
    TMapDocumentContent();
    ~TMapDocumentContent();
    TMapDocumentContent(const TMapDocumentContent&) = delete;
    TMapDocumentContent& operator=(const TMapDocumentContent&) = delete;

    bool Full = false;
    TMapSettingsHolder Settings;
    // Full documents: the stored layers in document order, and the objects.
    TStoredLayers Layers;
    TObjectList Objects;
};
using TMapDocumentContentPtr = std::unique_ptr<TMapDocumentContent>;

// Throwing forms, for callers that report the reason. Writing sets the
// record's version to 200 and writes the layers' main slots and the objects.
void WriteMapDocument(TMapSettingsHolder& settings, BinaryStream& stream, bool full, const TObjectList& objects);
// StreamError (or RangeError) on anything damaged or cut short.
TMapDocumentContentPtr ReadMapDocument(BinaryStream& stream, bool full);
// The read settings replace the given ones (keeping their edit list when only
// the settings were read); a full document also replaces the objects (display
// states reset) and the main slots of the stored layers.
void CommitMapDocument(TMapDocumentContent& content, TMapSettingsHolder& settings, TObjectList& objects);

// Block 4 by itself: the drawn layers' main slots that a map of the record
// stores (files of their own hold the layer caches apart from a document).
// Reading throws StreamError on damaged or cut-short data; committing makes
// the layers count as drawn from the given settings.
void WriteMapLayers(const TMapSettingsRec& rec, BinaryStream& stream);
TStoredLayers ReadMapLayers(BinaryStream& stream, const TMapSettingsRec& rec);
void CommitMapLayers(TStoredLayers& layers, const TMapSettingsHolder& settings);

// The document core on a settings record. The stream functions never throw:
// false when anything failed (what was written stays in the stream; what was
// read is dropped, and nothing changed).
bool SaveMapDocumentToStream(TMapSettingsHolder& settings, BinaryStream& stream, bool full);
bool LoadMapDocumentFromStream(TMapSettingsHolder& settings, BinaryStream& stream, bool full);
bool SaveMapDocument(TMapSettingsHolder& settings, const std::string& path, bool full);
bool LoadMapDocument(TMapSettingsHolder& settings, const std::string& path, bool full);
bool SaveCurrentMapDocument(const std::string& path, bool full);
bool LoadCurrentMapDocument(const std::string& path, bool full);
// A map-type file: the current settings, settings only.
bool SaveMapTypeFile(const std::string& path);

// 1 for a file of exactly 4848 bytes (the older form), else 2.
int32_t GetMapDocumentFormat(const std::string& path);
// The older form into settings reset to their defaults; throws StreamError
// unless the data is exactly 4848 bytes.
void ReadOldMapDocument(BinaryStream& stream, TMapSettingsHolder& settings);
// The older form into the current settings (objects emptied); false on any error.
bool LoadOldMapDocument(const std::string& path);
// The one entry for opening a document of either form into the current map:
// on success the settings are reset and replaced, the objects replaced (the old
// form has none), and with fillMapSize a map width or height of 0 becomes the
// size that fits the main map view. On failure nothing changed.
bool LoadMapDocumentAuto(const std::string& path, bool fillMapSize, bool full);

// The position is at or past the end.
bool StreamAtEnd(const BinaryStream& stream);

// Why the last save or load of this module failed (the file and the fault), for
// the detail line of the message; empty after a success.
const std::string& LastMapDocumentError();
