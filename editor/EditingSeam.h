#pragma once
// What the main window asks of the editing layer: finding and selecting the
// objects under the pointer, the editing commands on the selection, and the
// recording of each change as a step of the document's history. The window
// reaches them only through these calls, so that the history can be kept by
// the process state without the window knowing how.
//
// The commands are those of the map core's editing layer (core/document) and
// the recording goes to the process state's undo history.
#include <cstdint>

struct TMapSettingsHolder;
class TObjectList;
class TObjectListGenEdit;
class TRGImage;
class TVectorObject;

namespace editing {

// Which map-settings command a recorded settings change came from.
enum class TSettingsChange { Extract, Border, MapSize, MapType };

// --- selection (bitmap pixels) ---
// The front-most object whose item holds the pixel; paths only with
// `withPaths` (hit on their curve). nullptr when none.
TVectorObject* FindObjectAt(TRGImage& view, int32_t x, int32_t y, bool withPaths);
// The path whose curve passes the pixel, nullptr when none.
TVectorObject* FindPathAt(TRGImage& view, int32_t x, int32_t y);
// The entry of the path's point list before which a point clicked onto the
// curve at the pixel goes; -1 when the curve does not pass there.
int32_t FindPathSegmentAt(TRGImage& view, TVectorObject& path, int32_t x, int32_t y);
// Clears the view's selection and takes every path out of its edit state.
void DeselectAll(TRGImage& view);
void LeavePathEditMode(TRGImage& view);
// A path enters (leaves) its edit state; any other object joins (leaves) the selection.
void SelectObject(TRGImage& view, TVectorObject& object);
void DeselectObject(TRGImage& view, TVectorObject& object);
bool IsObjectSelected(const TRGImage& view, const TVectorObject& object);
// The map's objects with the IDs of the list join the view's selection.
void SelectObjectsInView(TRGImage& view, const TObjectList& objects);
// Clones of the selected objects in drawing order (paths in edit state
// included, path points left out).
void CollectSelection(const TRGImage& view, TObjectList& into);
bool SelectionPresent(const TRGImage& view);
// Paths drawn as plain polylines with their points (edit-path mode) or rendered.
void ShowPathsAsPolylines(TRGImage& view, bool polylines);

// --- recording ---
void ObjectsInserted(const TObjectList& objects, const TObjectListGenEdit& before, const TObjectListGenEdit& after,
                     bool linked = false);
void ObjectsChanged(const TObjectList& before, const TObjectList& after, bool linked = false, bool merge = false);
void SettingsChanged(TSettingsChange kind, const TMapSettingsHolder& before, const TMapSettingsHolder& after);
// Items the user moved or resized with the mouse, recorded together when the
// view reports the end of the drag.
void NoteMovedObject(TRGImage& view, int32_t handle);
void RecordPendingMoves(TRGImage& view);
void DiscardPendingMoves();
// Whether a step can be undone or redone, and doing it.
bool CanUndo();
bool CanRedo();

// --- commands on the selection ---
// Every selected movable object moves by (dx, dy) view pixels; `merge` joins
// the move to the last recorded move.
void MoveSelectedObjects(TRGImage& view, int32_t dx, int32_t dy, bool merge);
void DeleteSelectedObjects(TRGImage& view);
void CopySelectedObjects(const TRGImage& view);
void CutSelectedObjects(TRGImage& view);
bool CanPaste();
// The clipboard's objects around the map pixel (x, y), selected.
void PasteObjects(TRGImage& view, int32_t x, int32_t y);
enum class TArrange { ToFront, ToBack, OneToFront, OneToBack };
void Arrange(TRGImage& view, TArrange how);

// The property window's edit: the after objects replace theirs, recorded (joined with merge).
void ApplyPropertyEdit(TRGImage& view, const TObjectList& before, const TObjectList& after, bool merge);
// A path point dragged by (dx, dy) with its path following; the drag recorded when committed.
void DragPathPoint(TRGImage& view, TVectorObject& point, int32_t dx, int32_t dy);
void CommitPathPointMove(TRGImage& view, TVectorObject& point);
// The path being edited (EditedPathId) is deleted with its points; the next path becomes it.
void DeleteCurrentPath(TRGImage& view);
void SelectNextPath(TRGImage& view);
// The system clipboard changed: whether something can be pasted.
void ClipboardChanged();

// Forgets the recorded history and the pending moves (a new map).
void ResetHistory();

} // namespace editing
