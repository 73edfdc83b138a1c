/*
 * Forwards the window's editing requests to global functions of the same names, to the object list
 * MapObjects and to the undo recorder ProcessManager, keeping no state of its own. Changes reach
 * the history either through the recording calls here or inside the forwarded commands. Apart from
 * the Can... queries, the calls use both globals without a null check, so these must exist before
 * the window edits anything.
 */
#include "editor/EditingSeam.h"

#include "core/document/ObjectClipboard.h"
#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/MapSettings.h"

namespace editing {

TVectorObject* FindObjectAt(TRGImage& view, int32_t x, int32_t y, bool withPaths)
{
    // The global search reports a hit by its return value and hands the object back through this
    // variable, which is ignored on a miss.
    TVectorObject* found = nullptr;
    return ::FindObjectAt(view, x, y, found, withPaths) ? found : nullptr;
}

TVectorObject* FindPathAt(TRGImage& view, int32_t x, int32_t y)
{
    // The out argument needs a variable of the exact pointer type; the conversion to TVectorObject
    // happens on return and needs the full TPathObject class.
    TPathObject* path = nullptr;
    return ::FindPathAt(view, x, y, path) ? path : nullptr;
}

int32_t FindPathSegmentAt(TRGImage& view, TVectorObject& path, int32_t x, int32_t y)
{
    return ::FindPathSegmentAt(view, x, y, &path);
}

void LeavePathEditMode(TRGImage& view) { MapObjects->LeavePathEditMode(view); }
void DeselectAll(TRGImage& view) { MapObjects->DeselectAll(view); }
void SelectObject(TRGImage& view, TVectorObject& object) { ::SelectObject(view, object); }
void DeselectObject(TRGImage& view, TVectorObject& object) { ::DeselectObject(view, object); }
bool IsObjectSelected(const TRGImage& view, const TVectorObject& object) { return ::IsObjectSelected(view, &object); }
void SelectObjectsInView(TRGImage& view, const TObjectList& objects) { MapObjects->SelectObjectsInView(view, objects); }
void CollectSelection(const TRGImage& view, TObjectList& into) { ::CollectSelection(view, into, false, true); }

bool SelectionPresent(const TRGImage& view)
{
    // A non-empty selection list settles the question without walking the map.
    if (!view.Selection().empty())
        return true;
    // An empty list proves nothing yet, because a path enters its edit state instead of joining
    // the selection. Every map object is therefore asked until the first one answers yes.
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        if (::IsObjectSelected(view, &MapObjects->GetObject(i)))
            return true;
    return false;
}

void ShowPathsAsPolylines(TRGImage& view, bool polylines) { MapObjects->ShowPathsAsPolylines(view, polylines); }

void ObjectsInserted(const TObjectList& objects, const TObjectListGenEdit& before, const TObjectListGenEdit& after,
                     bool linked)
{
    // A linked insertion is redone together with the change recorded after it.
    ProcessManager->ObjectsInsertedLinked(objects, before, after, false, linked);
}

void ObjectsChanged(const TObjectList& before, const TObjectList& after, bool linked, bool merge)
{
    // Merge takes precedence: when it is set, the linked flag is not passed on. Both branches read
    // the current gen-edit list at the moment of the call, whereas ObjectsInserted gets its before
    // and after lists from the caller.
    if (merge)
        ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    else
        // A linked change is undone together with the step recorded before it.
        ProcessManager->ObjectsChangedLinked(before, after, CurrentGenEditList(), linked, false);
}

void SettingsChanged(TSettingsChange kind, const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    // Each kind has its own recording call, and there is no default branch, so a new enumerator
    // records nothing until it gets a case here.
    switch (kind) {
    case TSettingsChange::Extract: ProcessManager->ExtractChanged(before, after); break;
    case TSettingsChange::Border: ProcessManager->BorderChanged(before, after); break;
    case TSettingsChange::MapSize: ProcessManager->MapSizeChanged(before, after); break;
    case TSettingsChange::MapType: ProcessManager->MapTypeChanged(before, after); break;
    }
}

void ApplyPropertyEdit(TRGImage& view, const TObjectList& before, const TObjectList& after, bool merge)
{
    ::ApplyPropertyEdit(view, before, after, merge);
}

// The view stays unnamed because the global function takes only the handle.
void NoteMovedObject(TRGImage&, int32_t handle) { ::NoteMovedObject(handle); }
void RecordPendingMoves(TRGImage& view) { ::RecordPendingMoves(view); }
// The leading :: is essential: without it this call would find itself and recurse without end.
void DiscardPendingMoves() { ::DiscardPendingMoves(); }

// The null test comes first, so the window can ask before the process state exists and gets false.
bool CanUndo() { return ProcessManager && ProcessManager->UndoAvailable; }
bool CanRedo() { return ProcessManager && ProcessManager->RedoAvailable; }

void MoveSelectedObjects(TRGImage& view, int32_t dx, int32_t dy, bool merge) { ::MoveSelectedObjects(view, dx, dy, merge); }
void DeleteSelectedObjects(TRGImage& view) { ::DeleteSelectedObjects(view); }
void CopySelectedObjects(const TRGImage& view) { ::CopySelectedObjects(view); }
void CutSelectedObjects(TRGImage& view) { ::CutSelectedObjects(view); }
bool CanPaste() { return ProcessManager && ProcessManager->PasteAvailable; }
void PasteObjects(TRGImage& view, int32_t x, int32_t y) { ::PasteObjects(view, x, y); }

void Arrange(TRGImage& view, TArrange how)
{
    switch (how) {
    case TArrange::ToFront: ::ArrangeToFront(view); break;
    case TArrange::ToBack: ::ArrangeToBack(view); break;
    case TArrange::OneToFront: ::ArrangeOneToFront(view); break;
    case TArrange::OneToBack: ::ArrangeOneToBack(view); break;
    }
}

// The cast is unchecked, so the caller must pass an object that really is a TPathPointObject; this
// holds for CommitPathPointMove too.
void DragPathPoint(TRGImage& view, TVectorObject& point, int32_t dx, int32_t dy)
{
    ::DragPathPoint(view, static_cast<TPathPointObject&>(point), dx, dy);
}

// Ends a run of DragPathPoint calls, which on their own leave the drag unrecorded.
void CommitPathPointMove(TRGImage& view, TVectorObject& point)
{
    ::CommitPathPointMove(view, static_cast<TPathPointObject&>(point));
}

void DeleteCurrentPath(TRGImage& view) { ::DeleteCurrentPath(view); }
void SelectNextPath(TRGImage& view) { ::SelectNextPath(view); }
void ClipboardChanged() { ObjectClipboard().ClipboardChanged(); }
void ResetHistory() { ::DiscardPendingMoves(); }

} // namespace editing
