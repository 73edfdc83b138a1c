#pragma once
// The animations of a map's objects: one entry per animatable object (texts,
// symbols, pictures, paths; path points are not animated), in the object order
// of the map when the list was built or last synchronised. The list computes
// every property's percentage at a film fraction and writes it into a working
// copy of the objects, chains the paths into one drawing sequence and tells the
// camera which path tip to follow.
//
// Entries are matched to objects by ID. Passes over many entries find the
// objects through an index built once per call (TObjectIdIndex); entries whose
// object is gone are skipped, and leave at the next SyncWithObjects.
#include <cstdint>
#include <vector>

#include "studio/AnimationObjects.h"

class BinaryStream;
class TAnimationSettings;
class TCameraMovement;
class TFlashMaker;
class TObjectIdIndex;
class TObjectList;
class TVideoTime;

class TAnimationList {
public:
    int32_t Count() const { return int32_t(entries_.size()); }
    // Entry i (RangeError outside the list).
    TAnimationObject& Get(int32_t i);
    const TAnimationObject& Get(int32_t i) const;
    void Clear() { entries_.clear(); }
    // The last entry with the ID, or nullptr.
    TAnimationObject* FindById(int32_t id);
    const TAnimationObject* FindById(int32_t id) const;
    TAnimationObject& AddCopy(const TAnimationObject& entry);
    void AddCopies(const TAnimationList& other);
    void Assign(const TAnimationList& other);

    // One entry per animatable object in list order, with the object's
    // property count, its default current property and that property's
    // default curve type (a path: progress, linear upward).
    void BuildFromObjects(const TObjectList& objects);
    // After the map changed: the entries follow the objects' order; surviving
    // objects keep their timings, new ones get the defaults, removed ones lose
    // their entries. Each entry takes its object's kind (path or not, property
    // count) and keeps its current property within the properties, which also
    // reconciles a list read from a document with its map. True when objects
    // were added or removed.
    bool SyncWithObjects(const TObjectList& objects);
    // Each property's LastValue := the found object's current value.
    void StoreLastValues(const TObjectList& objects);
    bool SameLastValues(const TAnimationList& other) const;
    // At film fraction x, every working object with an entry (and its original
    // among the map objects) takes each property as the original's value x the
    // property's percentage / 100. The busy cursor stays off meanwhile.
    void ApplyAt(const TObjectList& mapObjects, TObjectList& workObjects, double x) const;

    // An int32 entry count and the entries. Reading clears first and reads
    // entries until the count is reached or the stream ends; an entry that is
    // truncated or damaged ends the reading there, and the entries before it
    // stay. False when fewer entries than announced were read.
    void SaveToStream(BinaryStream& stream) const;
    bool LoadFromStream(BinaryStream& stream);

    // Of the entries with the ID: the current property of the last one (0
    // when none) ...
    int32_t GetPropertyIndex(int32_t id) const;
    // ... set on all of them (RangeError for an index outside an entry's properties).
    void SetPropertyIndex(int32_t id, int32_t index);
    int32_t GetChronoType(int32_t id) const;
    void SetChronoType(int32_t id, int32_t type);
    bool HasTimings() const;
    void RescaleAbsolute(const TVideoTime& oldDuration, const TVideoTime& newDuration);
    void RescaleRelative(const TVideoTime& oldDuration, const TVideoTime& newDuration);
    int32_t PathCount() const;

    // Chains the paths so that they are drawn one after another, from the
    // path whose start lies far from every other end, each to the path whose
    // start lies nearest its end; each chained path's progress takes a share of
    // the film proportional to its length, and a path left out of the chain is
    // drawn in full all the time. Nothing happens with fewer than two paths.
    // The chain fields are reset first; a successor or predecessor index is an
    // entry of the list, or -1 when there is none.
    void SequencePaths(const TObjectList& objects);
    // Row k of the table for the k-th path entry (list order).
    void BuildCameraMovements(TCameraMovement& table, const TVideoTime& duration,
                              const TObjectIdIndex& objects) const;
    // The tip of entry `index`'s path at film fraction x: the point its drawn
    // share reaches. False for an index outside the list, a missing object or
    // one that is not a path.
    bool PathTipAt(int32_t& x, int32_t& y, int32_t index, double fraction, const TObjectList& objects) const;
    // Where the camera looks at film fraction x: the tip of the path the table
    // follows in that frame; in the first second after a switch to another
    // path it glides from the old path's tip, starting at most a quarter of the
    // film size away. False when no path tip is found. The table must have
    // been prepared for the settings' duration.
    bool CameraPointAt(int32_t& x, int32_t& y, double fraction, const TAnimationSettings& settings,
                       const TObjectList& objects, const TCameraMovement& table) const;

    // A Flash film: every entry gets its Flash state (a path's or a raster
    // object's) once per film; AddFlashObjects registers, in object-list order,
    // each object that has an entry (a path its layers' depths, any other its
    // rendered look with alpha); DrawFlashFrame places every working object
    // with an entry into the current frame, where DrawOnBitmap would draw it;
    // FreeFlashObjects at the end.
    void CreateFlashObjects();
    void FreeFlashObjects();
    void AddFlashObjects(TFlashMaker& maker, const TObjectList& objects);
    void DrawFlashFrame(TFlashMaker& maker, const TObjectList& workObjects, int32_t marginWidth,
                        int32_t marginHeight, int32_t left, int32_t top);

private:
    std::vector<TAnimationObject> entries_;
};
