#pragma once
// The owning, ordered list of vector objects; its order is the drawing order
// from bottom to top. Adding an object adds a clone; deleting or clearing frees.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/objects/VectorObject.h"

class BinaryStream;
class TBild;
class TPath;
class TPathObject;
class TPathPointObject;
class TRGImage;
struct TSymbolArt;
struct TTextArtRec;

class TObjectList {
public:
    TObjectList() = default;  // an empty list
    ~TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
    // The object at index i; an index outside the list raises RangeError.
    TVectorObject& GetObject(int32_t i) const;

    void Clear();
    // When 0 <= i < count: frees the object and removes it; otherwise nothing.
    void DeleteAt(int32_t i);
    void Reverse();
    // Clear, then a copy of every object of the other list, in order.
    void CopyFrom(const TObjectList& list);
    void AddCopies(const TObjectList& list);
    // Appends a clone of the object and returns the clone.
    TVectorObject& AddCopy(const TVectorObject& object);

    // A clone made while the object shows the given raster in place of its own
    // (put back afterwards), so that a large rendered look is not copied when a
    // small one will do.
    TVectorObject& AddCopyWithBitmap(TVectorObject& object, const TRG& raster);
    // Bytes the undo history counts: 10000 plus the objects' own.
    int64_t MemorySize() const;

    // New objects made from a style (the look rendered first), appended.
    TVectorObject& AddText(const TTextArtRec& style, const TObjectInitRec& init);
    TVectorObject& AddSymbol(const TSymbolArt& style, const TObjectInitRec& init);
    TVectorObject& AddPicture(const TBild& style, const TObjectInitRec& init);
    // A path shows the placeholder until it is first drawn; a point the marker.
    TVectorObject& AddPath(const TPath& style, const TObjectInitRec& init);
    TVectorObject& AddPathPoint(int32_t pathId, const TObjectInitRec& init);

    // The current text of the last town label with the key; empty when none.
    std::string GetGeneratedText(std::string_view genKey) const;
    // More than one kind in the list (false when empty).
    bool HasMixedKinds() const;
    int32_t CountPaths() const;
    bool HasPathsOrPoints() const;
    bool HasPathPoints() const;
    // A path, respectively a path point, in the selected display state.
    bool HasSelectedPath() const;
    bool HasSelectedPathPoint() const;
    // Every path takes its points' places, is shown and drawn anew for the
    // view's margins (after a redraw of the map).
    void RebuildPaths(TRGImage& view);
    // SyncPathPoints for the path with the ID; RefreshPath brings its view item
    // up to date; SyncPathAndRefresh does both.
    void SyncPathFromPoints(TRGImage& view, int32_t pathId);
    void RefreshPath(TRGImage& view, int32_t pathId);
    void SyncPathAndRefresh(TRGImage& view, int32_t pathId);
    // The last path with the ID.
    bool FindPath(int32_t id, TPathObject*& path) const;
    // The ID when a path has it, else the first path's, else -1.
    int32_t CheckPathId(int32_t id) const;
    int32_t FirstPathId() const;
    // The path after the one with the ID, wrapping to the first (also when the
    // ID is not found); the ID itself when there is no path.
    int32_t NextPathId(int32_t id) const;
    // The path's point list gets the point (index -1 appends), respectively the
    // point's current place.
    void InsertPathPoint(int32_t pathId, const TVectorObject& point, int32_t index);
    void UpdatePathPoint(int32_t pathId, const TVectorObject& point);
    // A path point whose path exists moves that path's entry; false otherwise.
    bool MovePathPointBy(const TVectorObject& point, int32_t dx, int32_t dy);
    // The editor's path-editing mode (on): paths as polylines, their point
    // markers shown; off: paths rendered, markers hidden.
    void ShowPathsAsPolylines(TRGImage& view, bool on);
    void ClearPathRenders();
    // The path point whose marker holds the view pixel, the nearest when
    // several do; nullptr when none.
    TPathPointObject* NearestPathPoint(const TRGImage& view, int32_t x, int32_t y) const;
    // Hover and selection of the markers: the nearest one is the target of
    // every marker. True when there is one.
    bool HighlightPathPointAt(TRGImage& view, int32_t x, int32_t y);
    bool SelectPathPointAt(TRGImage& view, int32_t x, int32_t y, TPathPointObject*& point);
    // The topmost path under the view pixel.
    bool FindPathAt(const TRGImage& view, int32_t x, int32_t y, TPathObject*& path) const;
    // Every selected point of the path is deselected.
    void DeselectPathPoints(int32_t pathId, TRGImage& view);
    // Every selected path is deselected.
    void LeavePathEditMode(TRGImage& view);
    // Every item of the view deselected, then LeavePathEditMode.
    void DeselectAll(TRGImage& view);
    // The object of this list found by each header of the other list is
    // selected in the view.
    void SelectObjectsInView(TRGImage& view, const TObjectList& list);
    // Each object finds its item again by its ID (after the view's items were
    // made anew), respectively takes its z order from the view and the list is
    // sorted by it (after the user changed the stacking order).
    void ReadViewIndexes(const TRGImage& view);
    void ReadZOrderFromView(const TRGImage& view);
    // From the end: every object that has a same-generator twin in the other
    // list is deleted (object import).
    void RemoveGeneratedTwins(const TObjectList& list);
    // UpdatePixelPosition on every object (object import).
    void UpdatePixelPositions();
    // Fewer than two point objects belong to the path.
    bool PathTooShort(int32_t pathId) const;
    // Every entry of the path's point list takes the place of its point object;
    // entries whose point object is gone are removed.
    void SyncPathPoints(TPathObject& path) const;

    // The stream form: int32 count, then the objects in list order. The user
    // objects' variant writes only those (object files). Reading parses into a
    // fresh list and replaces this one only when every object was read: a
    // negative count, one the remaining bytes cannot hold, or a damaged
    // object raises StreamError and leaves the list as it was. A count larger
    // than the objects present (but within the bytes) ends at the end of the
    // stream.
    void SaveToStream(BinaryStream& stream) const;
    void SaveUserObjectsToStream(BinaryStream& stream) const;
    void LoadFromStream(BinaryStream& stream);

    // Lookups, linear in list order. The found object or nullptr.
    bool FindByViewIndex(TVectorObject*& object, int32_t viewIndex) const;
    bool FindById(TVectorObject*& object, int32_t id) const;
    // By ID; failing that, the first generated object with the header's key
    // (the generator kind is not compared).
    bool FindByHeader(TVectorObject*& object, const TObjectHeaderRec& header) const;
    TVectorObject* FindObject(int32_t id) const;
    bool HasGenerated(uint8_t genKind, std::string_view genKey) const;
    bool HasSameGenerator(const TVectorObject& object) const;

    // Frees the object found by the header; a follower first releases its anchor.
    void DeleteByHeader(const TObjectHeaderRec& header);
    void ReleaseAnchor(int32_t id);

    // Stable by z order, ascending: equal z orders keep their order.
    void SortByZOrder();
    void ResetDisplayStates();

    bool Contains(const TVectorObject* object) const;

    // After a redraw (the map's extract, size or projection may have changed).
    // Generated objects a redraw left invisible recompute their place; those
    // that come back take it as the place their generator gave them.
    void RelocateHiddenGenerated();
    // User objects move to their geographic position, followers after their
    // anchors; generated objects are made anew by the redraw instead.
    void RelocateObjects();
    void ScaleUserObjects(double factor);
    // RelocateObjects, then ScaleUserObjects with the map's pixel aspect ratio.
    void UpdateAfterMapChange(double factor);
    // The regenerated objects of a redraw: every earlier generated object takes
    // over its twin (same generator kind and key); one without a twin is dropped
    // when the user never touched it, else kept invisible; the new ones without
    // an earlier instance follow at the end. The user's objects keep their order.
    void MergeGenerated(TObjectList& regenerated);
    // For a film frame: path points hidden, nothing movable or resizable.
    void PrepareForFlatten();
    // Every object in list order draws itself onto the raster (a film frame):
    // at its pixel position + half the margins - (left, top).
    void DrawOnBitmap(TRG& raster, int32_t marginWidth, int32_t marginHeight, int32_t left, int32_t top) const;
    // No object keeps an item of a map view (the film's working copies).
    void ClearViewIndexes();

    // The object found by the other's header takes its content, keeping its view item.
    void ReplaceByHeader(const TVectorObject& object);
    // One object of an undo or redo step, by the step's change kind: inserted
    // (a copy, shown when visible), updated (matched by ID, else by generator
    // key) or deleted, in the list and in the view. Other kinds are refused.
    void ApplyChange(TRGImage& view, const TVectorObject& object, uint8_t changeKind);
    void ApplyChanges(TRGImage& view, const TObjectList& changes, uint8_t changeKind);
    // The view's items replaced by one for every visible object, in list order.
    void AddAllToView(TRGImage& view);

private:
    std::vector<std::unique_ptr<TVectorObject>> objects_;
};

// A town label follows its town symbol at the pixel offset (dx, dy), when both
// are in the list; otherwise nothing happens.
void AttachTextToSymbol(TObjectList& list, TVectorObject* symbol, TVectorObject* text, int32_t dx,
                        int32_t dy);

// The objects of the current map, from StartObjectModule to StopObjectModule.
extern TObjectList* MapObjects;

// Empties the current map's object list.
void ClearObjectList();
