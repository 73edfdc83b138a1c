/*
 * Tracks the document's modified state, records undo steps in the global WorkList and works out
 * which commands are available. Changes end in one of two notifications: Refresh calls the refresh
 * handler and then UpdateActions, while UpdateActions alone recomputes the availability flags and
 * calls the actions handler. Undo and Redo run a step without moving the history position, so
 * StepBack or StepForward has to follow a successful call. Recording, undo and redo need an
 * existing WorkList; UpdateActions and ClearHistory also work without one.
 */
#include "core/objects/ProcessManager.h"

#include "core/settings/HostedInStudio.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/WorkList.h"
#include "core/settings/MapSettings.h"

namespace {

// A path being edited counts as a selection in UpdateActions even when the view has nothing
// selected. Without an object list the answer is false.
bool AnyPathEditing()
{
    if (!MapObjects)
        return false;
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        if (auto* path = dynamic_cast<const TPathObject*>(&MapObjects->GetObject(i)); path && path->IsEditing())
            return true;
    return false;
}

} // namespace

void TProcessManager::MapDrawn()
{
    MapWasDrawn = 1;
    Refresh();
}

void TProcessManager::BeginMapRun()
{
    // Arms the once-per-run switches together with the batch flag. EndMapRun clears only Batch, so
    // the switches keep their state after the run.
    Batch = 1;
    GeoDataDialogPending = 1;
    DownloadAllowed = 1;
    NoGeoDataDialogPending = 1;
}

void TProcessManager::EndMapRun()
{
    Batch = 0;
}

void TProcessManager::Refresh()
{
    if (HostedInStudio)
        return;
    // Runs before the flags are recomputed, so this handler still sees the previous availability;
    // the actions handler sees the new one.
    if (refreshHandler_)
        refreshHandler_();
    UpdateActions();
}

void TProcessManager::UpdateActions()
{
    if (HostedInStudio)
        return;
    // The position is the index of the last step in effect, -1 when there is none. With 3 steps,
    // position 1 allows undo and redo, position 2 only undo and position -1 only redo. An empty
    // history allows neither.
    const int32_t position = WorkList ? WorkList->Position() : -1;
    const int32_t count = WorkList ? WorkList->Count() : 0;
    UndoAvailable = position >= 0 ? 1 : 0;
    RedoAvailable = position < count - 1 ? 1 : 0;
    const TRGImage* view = MainMapImage();
    const bool editing = AnyPathEditing();
    const bool selection = (view && !view->Selection().empty()) || editing;
    SelectionPresent = selection ? 1 : 0;
    // Cut and copy are barred while any path is being edited, whatever the tool. Arranging is
    // barred only by the path edit tool.
    CutCopyAvailable = selection && ToolMode != ToolPathEdit && !editing ? 1 : 0;
    ArrangeAvailable = selection && ToolMode != ToolPathEdit ? 1 : 0;
    if (actionsHandler_)
        actionsHandler_();
}

void TProcessManager::CopyDone()
{
    PasteAvailable = 1;
    UpdateActions();
}

void TProcessManager::SetPasteAvailable(bool available)
{
    // UpdateActions does not compute this flag, so it stays as set here or in CopyDone until the
    // next such call.
    PasteAvailable = available ? 1 : 0;
    UpdateActions();
}

void TProcessManager::ClearHistory()
{
    // Leaves the availability flags alone; NewDocument and DocumentLoaded therefore call Refresh
    // afterwards.
    if (WorkList)
        WorkList->Clear();
}

void TProcessManager::RecordSettingsChange(const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    // The edit lists come from the two records themselves. Settings steps go through SetModified
    // and so refresh the controls too, whereas object steps update only the commands.
    WorkList->AddMapSettingsChange(before, after, before.GenEditList, after.GenEditList);
    SetModified();
}

void TProcessManager::ExtractChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    RecordSettingsChange(before, after);
}

void TProcessManager::MapSizeChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    RecordSettingsChange(before, after);
}

void TProcessManager::BorderChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    RecordSettingsChange(before, after);
}

void TProcessManager::MapTypeChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    RecordSettingsChange(before, after);
}

void TProcessManager::ObjectsInserted(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                                      const TObjectListGenEdit& genEditAfter)
{
    ObjectsInsertedLinked(objects, genEditBefore, genEditAfter, false, false);
}

void TProcessManager::ObjectsInsertedLinked(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                                            const TObjectListGenEdit& genEditAfter, bool undoLinked, bool redoLinked)
{
    // One list serves as both before and after, since the objects themselves do not differ; the
    // change kind tells the step what happened. Only the edit list has two states.
    WorkList->AddObjectChange(objects, objects, ChangeInsert, genEditBefore, genEditAfter, undoLinked, redoLinked);
    MarkModified();
}

void TProcessManager::ObjectsChanged(const TObjectList& before, const TObjectList& after,
                                     const TObjectListGenEdit& genEdit)
{
    ObjectsChangedLinked(before, after, genEdit, false, false);
}

void TProcessManager::ObjectsChangedLinked(const TObjectList& before, const TObjectList& after,
                                           const TObjectListGenEdit& genEdit, bool undoLinked, bool redoLinked)
{
    // Here the objects have two states, and the one edit list stands for both sides.
    WorkList->AddObjectChange(before, after, ChangeUpdate, genEdit, genEdit, undoLinked, redoLinked);
    MarkModified();
}

void TProcessManager::ObjectsChangedMerge(const TObjectList& before, const TObjectList& after,
                                          const TObjectListGenEdit& genEdit)
{
    if (!WorkList->CanMergeIntoLast()) {
        ObjectsChanged(before, after, genEdit);
        return;
    }
    // Only the after list is replaced, so the step keeps its first before list: moves from 10 to
    // 11, 12 and 13 become one step from 10 to 13. The before and genEdit arguments are not used
    // on this path.
    WorkList->ReplaceLastAfterList(after);
    MarkModified();
}

void TProcessManager::ObjectsDeleted(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                                     const TObjectListGenEdit& genEditAfter)
{
    ObjectsDeletedLinked(objects, genEditBefore, genEditAfter, false, false);
}

void TProcessManager::ObjectsDeletedLinked(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                                           const TObjectListGenEdit& genEditAfter, bool undoLinked, bool redoLinked)
{
    WorkList->AddObjectChange(objects, objects, ChangeDelete, genEditBefore, genEditAfter, undoLinked, redoLinked);
    MarkModified();
}

void TProcessManager::SaveViewSnapshot()
{
    if (TRGImage* view = MainMapImage())
        view->SaveUndoSnapshot();
}

void TProcessManager::ViewArranged()
{
    // This is the snapshot after the arranging; the caller takes the one before it with
    // SaveViewSnapshot. The object list then reads its stacking order back from the view.
    SaveViewSnapshot();
    WorkList->AddImageChange();
    if (TRGImage* view = MainMapImage(); view && MapObjects)
        MapObjects->ReadZOrderFromView(*view);
    MarkModified();
}

bool TProcessManager::Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    const int32_t position = WorkList->Position();
    if (position < 0 || position >= WorkList->Count())
        return false;
    // Undoing counts as a modification too, even when it leads back to the saved state.
    Modified = 1;
    ModifiedForAsking = 1;
    // The position stays put, so a second call without StepBack would run the same step again.
    WorkList->UndoAt(settings, objects, result, position);
    return true;
}

bool TProcessManager::Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result)
{
    // Redo runs the step after the position: with 3 steps and position 1 it runs step 2, and
    // StepForward then makes 2 the position.
    const int32_t next = WorkList->Position() + 1;
    if (next < 0 || next >= WorkList->Count())
        return false;
    Modified = 1;
    ModifiedForAsking = 1;
    WorkList->RedoAt(settings, objects, result, next);
    return true;
}

void TProcessManager::StepBack()
{
    // Does no range check of its own; it relies on Undo having returned true just before.
    WorkList->SetPosition(WorkList->Position() - 1);
    Refresh();
}

void TProcessManager::StepForward()
{
    WorkList->SetPosition(WorkList->Position() + 1);
    Refresh();
}

void TProcessManager::SetMode(TToolMode mode)
{
    ToolMode = mode;
    // The cut, copy and arrange flags depend on the tool, so a change of mode has to recompute
    // them.
    Refresh();
}

void TProcessManager::NewDocument()
{
    Modified = 1;
    ModifiedForAsking = 1;
    // Emptied before the refresh, so that undo and redo come out as unavailable.
    ClearHistory();
    Refresh();
}

void TProcessManager::DocumentLoaded()
{
    Modified = 0;
    ModifiedForAsking = 0;
    ClearHistory();
    Refresh();
}

void TProcessManager::DocumentSaved()
{
    Modified = 0;
    ModifiedForAsking = 0;
    Refresh();
}

void TProcessManager::SetModified()
{
    Modified = 1;
    ModifiedForAsking = 1;
    Refresh();
}

void TProcessManager::MarkModified()
{
    Modified = 1;
    ModifiedForAsking = 1;
    UpdateActions();
}
