/*
 * Carries out the editing commands on the map's vector objects: finding, selecting, moving,
 * deleting, copying, pasting and restacking them, and editing paths by their point markers. An
 * object in MapObjects and its item in the view are separate and tied by the view index, so a
 * finished edit changes both and hands copies from before and after to ProcessManager. A path
 * counts as selected while it is being edited, not through the view's selection, except for the
 * moment of Arrange. Moves already made in the view wait in pendingMoves until they are recorded
 * or discarded.
 */
#include "core/document/ObjectCommands.h"

#include <algorithm>
#include <vector>

#include "core/document/ObjectClipboard.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"

// The ID of the current path, -1 at the start. A path can be current without being in its editing
// state, which is why CollectSelection treats it apart.
int32_t EditedPathId = -1;
// Gets copies of the selected objects; while it is unset, UpdateObjectPropertyWindow does nothing.
std::function<void(const TObjectList& selection, bool show)> ObjectPropertyWindowUpdate;

namespace {

// MapObjects must exist before a command here runs.
TObjectList& Objects() { return *MapObjects; }

// Handles of view items that have moved while their objects still hold the old position; each
// handle is in it once.
std::vector<int32_t> pendingMoves;

// Null for a negative handle, for one the view does not have, and for an item that belongs to no
// object.
TVectorObject* ObjectOfItem(const TRGImage& view, int32_t handle)
{
    if (handle < 0 || !view.HasObject(handle))
        return nullptr;
    TVectorObject* found = nullptr;
    Objects().FindByViewIndex(found, handle);
    return found;
}

// The kind is checked before the cast, so null and objects of another kind both give null.
TPathObject* AsPath(TVectorObject* object)
{
    return object && object->GetKind() == KindPath ? static_cast<TPathObject*>(object) : nullptr;
}

TPathPointObject* AsPoint(TVectorObject* object)
{
    return object && object->GetKind() == KindPathPoint ? static_cast<TPathPointObject*>(object) : nullptr;
}

// The pointer leads into the map's own list, so look it up again after objects were removed.
TPathObject* PathOf(int32_t id)
{
    TPathObject* path = nullptr;
    return Objects().FindPath(id, path) ? path : nullptr;
}

bool ContainsKind(const TObjectList& list, uint8_t kind)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.GetObject(i).GetKind() == kind)
            return true;
    return false;
}

// A view item's left and top are map pixels plus half the view's margins; an
// object's position is in map pixels, so every view rectangle an object takes
// loses those halves first.
int32_t MapLeft(const TRGImage& view, int32_t viewLeft) { return viewLeft - view.MarginX() / 2; }
// With a vertical margin of 20, a view top of 110 is map row 100.
int32_t MapTop(const TRGImage& view, int32_t viewTop) { return viewTop - view.MarginY() / 2; }

// The operations work on the view's selection, which edited paths are not in, so these are
// selected for the length of the call and taken out again. The snapshot has to be saved before the
// order changes.
void Arrange(TRGImage& view, void (TRGImage::*operation)())
{
    ProcessManager->SaveViewSnapshot();
    SetEditedPathsSelectable(view, true);
    (view.*operation)();
    SetEditedPathsSelectable(view, false);
    ProcessManager->ViewArranged();
}

} // namespace

bool FindObjectAt(TRGImage& view, int32_t x, int32_t y, TVectorObject*& object, bool pathsWanted)
{
    return FindObjectAt(Objects(), view, x, y, object, pathsWanted);
}

// Walks all items from back to front and keeps the last hit. Items without an object and invisible
// objects are passed over, so they do not cover what lies behind them.
bool FindObjectAt(const TObjectList& objects, const TRGImage& view, int32_t x, int32_t y, TVectorObject*& object,
                  bool pathsWanted)
{
    object = nullptr;
    for (int32_t i = 0; i < view.ObjectCount(); ++i) {
        const int32_t handle = view.ObjectAt(i);
        const TViewObject& item = view.Object(handle);
        // Both edges belong to the item: Left 10 and Width 5 cover the columns 10 to 14.
        if (x < item.Left || x > item.Left + item.Width - 1 || y < item.Top || y > item.Top + item.Height - 1)
            continue;
        TVectorObject* o = nullptr;
        if (!objects.FindByViewIndex(o, handle) || !o || !o->GetVisible())
            continue;
        // The rectangle of a path can be mostly empty, so the path itself must be hit too;
        // otherwise it would hide objects behind it.
        if (TPathObject* path = AsPath(o)) {
            if (!pathsWanted || !path->HitTest(view, x, y))
                continue;
        }
        object = o;   // the last hit in drawing order is the frontmost
    }
    return object != nullptr;
}

// For a path the answer is its editing state; any other object is looked for among the objects of
// the view's selected items.
bool IsObjectSelected(const TRGImage& view, const TVectorObject* object)
{
    if (!object)
        return false;
    if (object->GetKind() == KindPath)
        return static_cast<const TPathObject*>(object)->IsEditing();
    for (int32_t handle : view.Selection())
        if (ObjectOfItem(view, handle) == object)
            return true;
    return false;
}

// Starts editing for a path. Any other object needs an item in this view, without which the call
// does nothing.
void SelectObject(TRGImage& view, TVectorObject& object)
{
    if (TPathObject* path = AsPath(&object))
        path->BeginEdit(&view);
    else if (object.HasViewItem(view))
        view.SelectObject(object.GetViewIndex());
}

void DeselectObject(TRGImage& view, TVectorObject& object)
{
    if (TPathObject* path = AsPath(&object))
        path->EndEdit(&view);
    else if (object.HasViewItem(view))
        view.DeselectObject(object.GetViewIndex());
}

// Fills the list with copies, so later changes to the map do not reach it. Paths are skipped in
// the view's selection and added from their editing state instead, which keeps a path from being
// listed twice.
void CollectSelection(const TRGImage& view, TObjectList& list, bool withPathPoints, bool withCurrentPath)
{
    list.Clear();
    for (int32_t handle : view.Selection()) {
        TVectorObject* o = ObjectOfItem(view, handle);
        if (!o || o->GetKind() == KindPath || (o->GetKind() == KindPathPoint && !withPathPoints))
            continue;
        list.AddCopy(*o);
    }
    for (int32_t i = 0; i < Objects().Count(); ++i) {
        TVectorObject& o = Objects().GetObject(i);
        if (TPathObject* path = AsPath(&o); path && path->IsEditing())
            list.AddCopy(o);
    }
    // The current path joins only if the loop above has not already added it as an edited one.
    if (withCurrentPath && ProcessManager->ToolMode == ToolPathEdit)
        if (TPathObject* path = PathOf(EditedPathId); path && !path->IsEditing())
            list.AddCopy(*path);
}

// Point markers are left out, while the current path is included in path editing even when it is
// not being edited.
void UpdateObjectPropertyWindow(const TRGImage& view, bool show)
{
    if (!ObjectPropertyWindowUpdate)
        return;
    TObjectList selection;
    CollectSelection(view, selection, false, true);
    ObjectPropertyWindowUpdate(selection, show);
}

void MoveSelectedObjects(TRGImage& view, int32_t dx, int32_t dy, bool merge)
{
    TObjectList before, after;
    bool moved = false;
    // The loop runs over a copy, so that changes to the view's selection during the moves cannot
    // disturb it.
    const std::vector<int32_t> selection = view.Selection();
    for (int32_t handle : selection) {
        TVectorObject* o = ObjectOfItem(view, handle);
        if (!o || !o->GetMovable())
            continue;
        before.AddCopy(*o);
        // A copy of the item as well, because its old place is still needed after MoveObject.
        const TViewObject item = view.Object(handle);
        if (TPathPointObject* point = AsPoint(o)) {
            // The marker itself decides whether it can take the new place; if it refuses, its view
            // item stays where it is.
            if ((dx == 0 && dy == 0) ||
                !point->MoveMarkerToViewRect(MapLeft(view, item.Left + dx), MapTop(view, item.Top + dy)))
                continue;
            view.MoveObject(handle, dx, dy);
            after.AddCopy(*point);
            // The path holds the point too, so its state before and after goes into the same step
            // as the marker's.
            if (TPathObject* path = PathOf(point->GetPathId())) {
                before.AddCopy(*path);
                Objects().UpdatePathPoint(path->GetId(), *point);
                after.AddCopy(*path);
                Objects().SyncPathAndRefresh(view, path->GetId());
            }
            moved = true;
            continue;
        }
        // At least two pixels of the item stay inside the bitmap. With width 40 and a bitmap 500
        // wide, left may run from -38 to 498; an item at 10 moved by -100 stops at -38, so the
        // view moves it by -48.
        const int32_t left = std::clamp(item.Left + dx, 2 - item.Width, view.BitmapWidth() - 2);
        const int32_t top = std::clamp(item.Top + dy, 2 - item.Height, view.BitmapHeight() - 2);
        view.MoveObject(handle, left - item.Left, top - item.Top);
        o->MoveToViewRect(MapLeft(view, left), MapTop(view, top), item.Width, item.Height, view);
        after.AddCopy(*o);
        moved = true;
    }
    if (!moved)
        return;
    if (merge)
        ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    else
        ProcessManager->ObjectsChanged(before, after, CurrentGenEditList());
}

// A handle already noted is not added again, so an object moved several times gives one pair of
// before and after.
void NoteMovedObject(int32_t viewIndex)
{
    if (std::find(pendingMoves.begin(), pendingMoves.end(), viewIndex) == pendingMoves.end())
        pendingMoves.push_back(viewIndex);
}

// Brings the object to where its view item already is. False when the item is gone or when
// MoveToViewRect reports false.
bool TakeViewRect(TRGImage& view, int32_t viewIndex, TVectorObject& object)
{
    if (!view.HasObject(viewIndex))
        return false;
    const TViewObject item = view.Object(viewIndex);
    return object.MoveToViewRect(MapLeft(view, item.Left), MapTop(view, item.Top), item.Width, item.Height, view);
}

// Makes one step of the noted moves. It works because the objects have not yet followed their
// items: the copy taken before TakeViewRect still has the old position.
void RecordPendingMoves(TRGImage& view)
{
    // In a batch or while an undo is being applied, the moves must not become a step of their own.
    if (ProcessManager->Batch || ProcessManager->ApplyingUndo) {
        DiscardPendingMoves();
        return;
    }
    TObjectList before, after;
    bool changed = false;
    for (int32_t handle : pendingMoves) {
        TVectorObject* o = ObjectOfItem(view, handle);
        if (!o)
            continue;
        before.AddCopy(*o);
        // TakeViewRect stands left of the || so that it runs for each object, even once changed is
        // true.
        changed = TakeViewRect(view, handle, *o) || changed;
        after.AddCopy(*o);
    }
    pendingMoves.clear();
    if (changed)
        ProcessManager->ObjectsChanged(before, after, CurrentGenEditList());
}

void DiscardPendingMoves() { pendingMoves.clear(); }
bool HasPendingMoves() { return !pendingMoves.empty(); }

// The caller has prepared both lists; the map takes over the new state before the step is
// recorded.
void ApplyPropertyEdit(TRGImage& view, const TObjectList& before, const TObjectList& after, bool merge)
{
    Objects().ApplyChanges(view, after, ChangeUpdate);
    if (merge)
        ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    else
        ProcessManager->ObjectsChanged(before, after, CurrentGenEditList());
}

// Handles three cases. A marker whose path would become too short takes the path with it; a marker
// of a longer path is deleted and the path then updated, as two linked steps; otherwise the list
// is deleted in one step, with the markers of its paths added.
void DeleteSelectedObjects(TRGImage& view)
{
    TObjectList list;
    CollectSelection(view, list, true, false);
    if (list.Count() == 0)
        return;
    TObjectListGenEdit& genEdit = CurrentGenEditList();
    // A real copy, while genEdit is a reference to the live list that AddDeleteList changes next.
    // The record needs both states.
    const TObjectListGenEdit genBefore = genEdit;
    genEdit.AddDeleteList(list);

    int32_t lastMarker = -1;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.GetObject(i).GetKind() == KindPathPoint)
            lastMarker = i;
    if (lastMarker >= 0) {
        const int32_t pathId = static_cast<const TPathPointObject&>(list.GetObject(lastMarker)).GetPathId();
        if (TPathObject* path = PathOf(pathId)) {
            if (Objects().PathTooShort(pathId)) {
                // The last point goes, and its path with it: one step.
                list.AddCopy(*path);
                Objects().ApplyChanges(view, list, ChangeDelete);
                ProcessManager->ObjectsDeleted(list, genBefore, genEdit);
                return;
            }
            const int32_t lastId = list.GetObject(list.Count() - 1).GetId();
            Objects().ApplyChanges(view, list, ChangeDelete);
            ProcessManager->ObjectsDeletedLinked(list, genBefore, genEdit, false, true);
            TObjectList pathBefore, pathAfter;
            // Looked up again, since the deletion has changed the list that the earlier pointer
            // came from.
            path = PathOf(pathId);
            pathBefore.AddCopy(*path);
            // A path point carries the ID of its marker object, so the marker's ID finds the
            // point. The removal lies between the two copies that describe the step.
            path->Points.DeleteById(lastId);
            pathAfter.AddCopy(*path);
            Objects().ApplyChanges(view, pathAfter, ChangeUpdate);
            Objects().SyncPathAndRefresh(view, pathId);
            ProcessManager->ObjectsChangedLinked(pathBefore, pathAfter, genEdit, true, false);
            return;
        }
    } else if (ContainsKind(list, KindPath)) {
        // A path leaves with its point markers.
        const int32_t count = list.Count();
        // The count was taken before the loop because markers are appended to the same list; the
        // loop thus visits only the original entries.
        for (int32_t i = 0; i < count; ++i) {
            if (list.GetObject(i).GetKind() != KindPath)
                continue;
            const int32_t pathId = list.GetObject(i).GetId();
            for (int32_t k = 0; k < Objects().Count(); ++k) {
                TPathPointObject* point = AsPoint(&Objects().GetObject(k));
                if (!point || point->GetPathId() != pathId)
                    continue;
                // Shown before it is copied, so that the recorded copy is not that of a hidden
                // marker; DeleteCurrentPath hides the markers before it comes here.
                if (point->HasViewItem(view))
                    point->SetVisibleInView(view, true);
                list.AddCopy(*point);
            }
        }
    }
    Objects().ApplyChanges(view, list, ChangeDelete);
    ProcessManager->ObjectsDeleted(list, genBefore, genEdit);
}

// Takes neither point markers nor a path that is merely current.
void CopySelectedObjects(const TRGImage& view)
{
    TObjectList list;
    CollectSelection(view, list, false, false);
    ObjectClipboard().Copy(list);
    ProcessManager->CopyDone();
}

// The copy has to come first, as it reads the selection that the deletion removes.
void CutSelectedObjects(TRGImage& view)
{
    CopySelectedObjects(view);
    DeleteSelectedObjects(view);
}

// Inserts the clipboard's objects at the pixel and leaves them as the new selection. An empty
// paste changes nothing and records no step.
void PasteObjects(TRGImage& view, int32_t x, int32_t y)
{
    BeginBusy();
    try {
        // This refers to the clipboard's own list, so no other paste may run before the block is
        // done.
        const TObjectList& pasted = ObjectClipboard().Paste(view, x, y);
        if (pasted.Count() > 0) {
            TObjectListGenEdit& genEdit = CurrentGenEditList();
            const TObjectListGenEdit genBefore = genEdit;
            genEdit.AddInsertList(pasted);
            Objects().ApplyChanges(view, pasted, ChangeInsert);
            // The old selection goes first, so that only the pasted objects end up selected.
            Objects().DeselectAll(view);
            Objects().SelectObjectsInView(view, pasted);
            ProcessManager->ObjectsInserted(pasted, genBefore, genEdit);
            UpdateObjectPropertyWindow(view, true);
        }
    } catch (...) {
        // Ends the busy state on the error path too, to match BeginBusy, and passes the exception
        // on.
        EndBusy();
        throw;
    }
    EndBusy();
}

void ArrangeToBack(TRGImage& view) { Arrange(view, &TRGImage::SendSelectedToBack); }
void ArrangeOneToBack(TRGImage& view) { Arrange(view, &TRGImage::SendSelectedBackward); }
void ArrangeToFront(TRGImage& view) { Arrange(view, &TRGImage::BringSelectedToFront); }
void ArrangeOneToFront(TRGImage& view) { Arrange(view, &TRGImage::BringSelectedForward); }

// Affects only paths in editing that have an item in this view. Arrange calls it in pairs, on and
// then off.
void SetEditedPathsSelectable(TRGImage& view, bool on)
{
    for (int32_t i = 0; i < Objects().Count(); ++i) {
        TPathObject* path = AsPath(&Objects().GetObject(i));
        if (!path || !path->IsEditing() || !path->HasViewItem(view))
            continue;
        const int32_t handle = path->GetViewIndex();
        view.SetObjectSelectable(handle, on);
        if (on)
            view.SelectObject(handle);
        else
            view.DeselectObject(handle);
    }
}

bool SelectPathPointAt(TRGImage& view, int32_t x, int32_t y, TPathPointObject*& point)
{
    return Objects().SelectPathPointAt(view, x, y, point);
}

bool HighlightPathPointAt(TRGImage& view, int32_t x, int32_t y) { return Objects().HighlightPathPointAt(view, x, y); }

bool FindPathAt(TRGImage& view, int32_t x, int32_t y, TPathObject*& path) { return Objects().FindPathAt(view, x, y, path); }

// Gives -1 for null and for an object that is not a path.
int32_t FindPathSegmentAt(TRGImage& view, int32_t x, int32_t y, TVectorObject* path)
{
    TPathObject* p = AsPath(path);
    return p ? p->PointIndexAt(view, x, y) : -1;
}

// One step of a drag: the item and the path's line follow, but nothing is recorded.
// CommitPathPointMove makes the step at the end.
void DragPathPoint(TRGImage& view, TPathPointObject& point, int32_t dx, int32_t dy)
{
    if (!point.HasViewItem(view) || !point.CanMoveInView(view, dx, dy))
        return;
    view.MoveObject(point.GetViewIndex(), dx, dy);
    if (Objects().MovePathPointBy(point, dx, dy))
        Objects().RefreshPath(view, point.GetPathId());
}

// Records a finished drag as one step holding the marker and, if it is found, its path.
void CommitPathPointMove(TRGImage& view, TPathPointObject& point)
{
    const int32_t pathId = point.GetPathId();
    // This must precede the copies: the marker takes its dragged place only in TakeViewRect, and
    // the path copied into before has to match the time before that.
    Objects().SyncPathFromPoints(view, pathId);
    TObjectList before, after;
    before.AddCopy(point);
    const bool changed = TakeViewRect(view, point.GetViewIndex(), point);
    after.AddCopy(point);
    if (!changed)
        return;
    if (TPathObject* path = PathOf(pathId)) {
        before.AddCopy(*path);
        Objects().UpdatePathPoint(pathId, point);
        after.AddCopy(*path);
        Objects().SyncPathAndRefresh(view, pathId);
    }
    ProcessManager->ObjectsChanged(before, after, CurrentGenEditList());
}

// Puts the path into its editing state, so that DeleteSelectedObjects finds it as selected and
// removes it with its markers.
void DeleteCurrentPath(TRGImage& view)
{
    Objects().DeselectPathPoints(EditedPathId, view);
    for (int32_t i = 0; i < Objects().Count(); ++i)
        if (TPathPointObject* point = AsPoint(&Objects().GetObject(i)); point && point->GetPathId() == EditedPathId)
            point->SetVisibleInView(view, false);
    if (TPathObject* path = PathOf(EditedPathId)) {
        // Anything still selected in the view would be deleted along with the path, and a selected
        // marker would lead to the branch for single points.
        view.DeselectAll();
        path->BeginEdit(&view);
        DeleteSelectedObjects(view);
    }
    // The first remaining path becomes the current one.
    EditedPathId = Objects().FirstPathId();
}

// Hides the markers of the path it leaves and shows only the marker of the new path's last point,
// as selected. Without a next path nothing changes, not even the current one.
void SelectNextPath(TRGImage& view)
{
    const int32_t next = Objects().NextPathId(EditedPathId);
    if (next < 0)
        return;
    for (int32_t i = 0; i < Objects().Count(); ++i)
        if (TPathPointObject* point = AsPoint(&Objects().GetObject(i)); point && point->GetPathId() == EditedPathId)
            point->SetVisibleInView(view, false);
    EditedPathId = next;
    TPathObject* path = PathOf(next);
    if (!path || path->Points.Count() == 0)
        return;
    int32_t id;
    TObjectPositionRec pos;
    // The test for an empty path above keeps this index from being -1.
    path->Points.GetItem(path->Points.Count() - 1, id, pos);
    // The point's ID is also the object ID of its marker; AsPoint gives null if there is no such
    // marker.
    if (TPathPointObject* point = AsPoint(Objects().FindObject(id))) {
        point->SetVisibleInView(view, true);
        point->ShowSelected(view);
    }
}
