#pragma once
// The editing commands on the objects of the current map: hit tests, the
// selection, arrow-key moves, taking over mouse moves, delete, copy, cut and
// paste, the stacking order, and the path-point editing. Each works on the
// map's object list and its view together and records its change as one undo
// step through the process state (two linked steps where a path changes with
// its point).
//
// The selection lives in the view: an object is selected when its item is; a
// path counts as selected while it is in its edit state; path point markers
// are items of their own.
#include <cstdint>
#include <functional>

class TObjectList;
class TPathObject;
class TPathPointObject;
class TRGImage;
class TVectorObject;

// The path being edited (edit-path mode), -1 for none; the main window keeps it.
extern int32_t EditedPathId;
// Shows the selection in the object property window (set by the main window).
extern std::function<void(const TObjectList& selection, bool show)> ObjectPropertyWindowUpdate;

// --- hit tests and selection (view pixels) ---
// The frontmost visible object whose item holds the pixel; a path only when
// paths are wanted and the pixel lies on its curve.
bool FindObjectAt(TRGImage& view, int32_t x, int32_t y, TVectorObject*& object, bool pathsWanted);
// The same over the objects of another list than the current map's (a view
// that shows them): of two overlapping objects the later in the view's order
// is found; invisible ones never.
bool FindObjectAt(const TObjectList& objects, const TRGImage& view, int32_t x, int32_t y, TVectorObject*& object,
                  bool pathsWanted);
bool IsObjectSelected(const TRGImage& view, const TVectorObject* object);
void SelectObject(TRGImage& view, TVectorObject& object);
void DeselectObject(TRGImage& view, TVectorObject& object);
// Clones: the objects of the selected items in selection order (markers only
// when asked), then the paths in their edit state in list order, then (when
// asked, in edit-path mode) the path being edited.
void CollectSelection(const TRGImage& view, TObjectList& list, bool withPathPoints, bool withCurrentPath);
void UpdateObjectPropertyWindow(const TRGImage& view, bool show);

// --- moving ---
// The arrow keys: every selected movable object by (dx, dy); ordinary objects
// keep at least 2 pixels inside the bitmap, markers stay on the map. With
// merge the move joins the last step.
void MoveSelectedObjects(TRGImage& view, int32_t dx, int32_t dy, bool merge);
// Mouse moves and resizes, collected until the view reports the end of the drag.
void NoteMovedObject(int32_t viewIndex);
bool TakeViewRect(TRGImage& view, int32_t viewIndex, TVectorObject& object);
void RecordPendingMoves(TRGImage& view);
void DiscardPendingMoves();
bool HasPendingMoves();
// The property window's edits: the after objects replace theirs and are
// recorded (merged into the last step with merge).
void ApplyPropertyEdit(TRGImage& view, const TObjectList& before, const TObjectList& after, bool merge);

// --- delete, copy, cut, paste ---
void DeleteSelectedObjects(TRGImage& view);
void CopySelectedObjects(const TRGImage& view);
void CutSelectedObjects(TRGImage& view);
// The clipboard's objects at the view pixel, selected, as one step.
void PasteObjects(TRGImage& view, int32_t x, int32_t y);

// --- stacking order ---
void ArrangeToBack(TRGImage& view);
void ArrangeOneToBack(TRGImage& view);
void ArrangeToFront(TRGImage& view);
void ArrangeOneToFront(TRGImage& view);
void SetEditedPathsSelectable(TRGImage& view, bool on);

// --- path editing ---
bool SelectPathPointAt(TRGImage& view, int32_t x, int32_t y, TPathPointObject*& point);
bool HighlightPathPointAt(TRGImage& view, int32_t x, int32_t y);
bool FindPathAt(TRGImage& view, int32_t x, int32_t y, TPathObject*& path);
// The index of the path point whose segment lies under the pixel; -1 for none
// and for anything that is not a path.
int32_t FindPathSegmentAt(TRGImage& view, int32_t x, int32_t y, TVectorObject* path);
// During a drag: the marker and its path's point move along while the marker
// stays on the map; nothing is recorded until CommitPathPointMove.
void DragPathPoint(TRGImage& view, TPathPointObject& point, int32_t dx, int32_t dy);
void CommitPathPointMove(TRGImage& view, TPathPointObject& point);
void DeleteCurrentPath(TRGImage& view);
void SelectNextPath(TRGImage& view);
