#include "editor/EditingSeam.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ObjectListGenEdit.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapSettings.h"

namespace editing {
namespace {

TObjectList& Objects() { return *MapObjects; }

TVectorObject* ObjectOfItem(int32_t handle, const TRGImage& view)
{
    if (handle < 0 || !view.HasObject(handle))
        return nullptr;
    TVectorObject* found = nullptr;
    Objects().FindByViewIndex(found, handle);
    return found;
}

void SetPathEditing(TRGImage& view, TVectorObject& path, bool editing)
{
    auto& p = static_cast<TPathObject&>(path);
    if (editing)
        p.BeginEdit(&view);
    else
        p.EndEdit(&view);
}

std::unique_ptr<TObjectList> clipboard;
std::vector<int32_t> pendingMoves;


} // namespace

TVectorObject* FindPathAt(TRGImage& view, int32_t x, int32_t y)
{
    TPathObject* path = nullptr;
    return Objects().FindPathAt(view, x, y, path) ? path : nullptr;
}

int32_t FindPathSegmentAt(TRGImage& view, TVectorObject& path, int32_t x, int32_t y)
{
    return path.GetKind() == KindPath ? static_cast<TPathObject&>(path).PointIndexAt(view, x, y) : -1;
}

TVectorObject* FindObjectAt(TRGImage& view, int32_t x, int32_t y, bool withPaths)
{
    // Front to back through the drawing order: the first item under the pixel
    // that is not a path (a path counts only where its curve passes).
    for (int32_t i = view.ObjectCount() - 1; i >= 0; --i) {
        const int32_t h = view.ObjectAt(i);
        const TViewObject& item = view.Object(h);
        if (!(item.Style & vosVisible) || x < item.Left || y < item.Top || x >= item.Left + item.Width ||
            y >= item.Top + item.Height)
            continue;
        TVectorObject* o = ObjectOfItem(h, view);
        if (!o || o->GetKind() == KindPathPoint)
            continue;
        if (o->GetKind() == KindPath) {
            if (withPaths && static_cast<TPathObject&>(*o).HitTest(view, x, y))
                return o;
            continue;
        }
        return o;
    }
    return nullptr;
}

void LeavePathEditMode(TRGImage& view) { Objects().LeavePathEditMode(view); }

void DeselectAll(TRGImage& view) { Objects().DeselectAll(view); }

void SelectObject(TRGImage& view, TVectorObject& object)
{
    if (object.GetKind() == KindPath)
        SetPathEditing(view, object, true);
    else if (object.HasViewItem(view))
        object.SelectInView(view);
}

void DeselectObject(TRGImage& view, TVectorObject& object)
{
    if (object.GetKind() == KindPath)
        SetPathEditing(view, object, false);
    else if (object.HasViewItem(view))
        object.DeselectInView(view);
}

bool IsObjectSelected(const TRGImage& view, const TVectorObject& object)
{
    if (object.GetKind() == KindPath)
        return object.DisplayState == 2;
    return object.HasViewItem(view) && object.IsSelectedInView(view);
}

void SelectObjectsInView(TRGImage& view, const TObjectList& objects) { Objects().SelectObjectsInView(view, objects); }

void CollectSelection(const TRGImage& view, TObjectList& into)
{
    into.Clear();
    for (int32_t i = 0; i < Objects().Count(); ++i) {
        const TVectorObject& o = Objects().GetObject(i);
        if (o.GetKind() != KindPathPoint && IsObjectSelected(view, o))
            into.AddCopy(o);
    }
}

bool SelectionPresent(const TRGImage& view)
{
    for (int32_t i = 0; i < Objects().Count(); ++i) {
        const TVectorObject& o = Objects().GetObject(i);
        if (IsObjectSelected(view, o))
            return true;
    }
    return false;
}

void ShowPathsAsPolylines(TRGImage& view, bool polylines) { Objects().ShowPathsAsPolylines(view, polylines); }

void ObjectsInserted(const TObjectList& objects, const TObjectListGenEdit& before, const TObjectListGenEdit& after,
                     bool linked)
{
    // A linked insertion is redone together with the change recorded after it.
    ProcessManager->ObjectsInsertedLinked(objects, before, after, false, linked);
}

void ObjectsChanged(const TObjectList& before, const TObjectList& after, bool linked, bool merge)
{
    if (merge)
        ProcessManager->ObjectsChangedMerge(before, after, CurrentGenEditList());
    else
        // A linked change is undone together with the step recorded before it.
        ProcessManager->ObjectsChangedLinked(before, after, CurrentGenEditList(), linked, false);
}

void ObjectsDeleted(const TObjectList& objects, const TObjectListGenEdit& before)
{
    ProcessManager->ObjectsDeleted(objects, before, CurrentGenEditList());
}

void SettingsChanged(TSettingsChange kind, const TMapSettingsHolder& before, const TMapSettingsHolder& after)
{
    switch (kind) {
    case TSettingsChange::Extract: ProcessManager->ExtractChanged(before, after); break;
    case TSettingsChange::Border: ProcessManager->BorderChanged(before, after); break;
    case TSettingsChange::MapSize: ProcessManager->MapSizeChanged(before, after); break;
    case TSettingsChange::MapType: ProcessManager->MapTypeChanged(before, after); break;
    }
}

void NoteMovedObject(TRGImage&, int32_t handle)
{
    if (std::find(pendingMoves.begin(), pendingMoves.end(), handle) == pendingMoves.end())
        pendingMoves.push_back(handle);
}

void RecordPendingMoves(TRGImage& view)
{
    TObjectList before, after;
    for (int32_t handle : pendingMoves) {
        TVectorObject* o = ObjectOfItem(handle, view);
        if (!o)
            continue;
        const TViewObject& item = view.Object(handle);
        const std::unique_ptr<TVectorObject> was = o->Clone();
        if (o->MoveToViewRect(item.Left, item.Top, item.Width, item.Height, view)) {
            before.AddCopy(*was);
            after.AddCopy(*o);
        }
    }
    pendingMoves.clear();
    if (after.Count() > 0)
        ObjectsChanged(before, after);
}

void DiscardPendingMoves() { pendingMoves.clear(); }

bool CanUndo() { return ProcessManager && ProcessManager->UndoAvailable; }
bool CanRedo() { return ProcessManager && ProcessManager->RedoAvailable; }

void MoveSelectedObjects(TRGImage& view, int32_t dx, int32_t dy, bool merge)
{
    TObjectList before, after;
    for (int32_t i = 0; i < Objects().Count(); ++i) {
        TVectorObject& o = Objects().GetObject(i);
        if (o.GetKind() == KindPath || !o.GetMovable() || !IsObjectSelected(view, o) || !o.CanMoveInView(view, dx, dy))
            continue;
        const std::unique_ptr<TVectorObject> was = o.Clone();
        o.MoveInView(view, dx, dy);
        const TViewObject& item = view.Object(o.GetViewIndex());
        if (o.MoveToViewRect(item.Left, item.Top, item.Width, item.Height, view)) {
            before.AddCopy(*was);
            after.AddCopy(o);
        }
    }
    if (after.Count() > 0)
        ObjectsChanged(before, after, false, merge);
}

void DeleteSelectedObjects(TRGImage& view)
{
    TObjectList gone;
    CollectSelection(view, gone);
    if (gone.Count() == 0)
        return;
    TObjectListGenEdit before;
    before.Assign(CurrentGenEditList());
    CurrentGenEditList().AddDeleteList(gone);
    view.DeselectAll();
    Objects().ApplyChanges(view, gone, ChangeDelete);
    ObjectsDeleted(gone, before);
}

void CopySelectedObjects(const TRGImage& view)
{
    auto copied = std::make_unique<TObjectList>();
    CollectSelection(view, *copied);
    if (copied->Count() > 0)
        clipboard = std::move(copied);
}

void CutSelectedObjects(TRGImage& view)
{
    CopySelectedObjects(view);
    DeleteSelectedObjects(view);
}

bool CanPaste() { return clipboard && clipboard->Count() > 0; }

void PasteObjects(TRGImage& view, int32_t x, int32_t y)
{
    if (!CanPaste())
        return;
    // The objects keep their arrangement; their centre comes to (x, y).
    int64_t sx = 0, sy = 0;
    for (int32_t i = 0; i < clipboard->Count(); ++i) {
        sx += clipboard->GetObject(i).GetPosition().X;
        sy += clipboard->GetObject(i).GetPosition().Y;
    }
    const int32_t cx = int32_t(sx / clipboard->Count()), cy = int32_t(sy / clipboard->Count());
    TObjectList pasted;
    for (int32_t i = 0; i < clipboard->Count(); ++i) {
        TVectorObject& o = pasted.AddCopy(clipboard->GetObject(i));
        o.RenewId();
        o.MakeUserObject();
        TObjectPositionRec pos = o.GetPosition();
        pos.X += x - cx;
        pos.Y += y - cy;
        if (!MainViewPixelToGeo(pos.X, pos.Y, pos.Lon, pos.Lat))
            pos.Lon = pos.Lat = NoGeoPosition;
        o.SetPosition(pos);
        o.Header.ViewIndex = NoViewItem;
    }
    DeselectAll(view);
    Objects().ApplyChanges(view, pasted, ChangeInsert);
    SelectObjectsInView(view, pasted);
    ObjectsInserted(pasted, CurrentGenEditList(), CurrentGenEditList());
}

void Arrange(TRGImage& view, TArrange how)
{
    ProcessManager->SaveViewSnapshot();
    switch (how) {
    case TArrange::ToFront: view.BringSelectedToFront(); break;
    case TArrange::ToBack: view.SendSelectedToBack(); break;
    case TArrange::OneToFront: view.BringSelectedForward(); break;
    case TArrange::OneToBack: view.SendSelectedBackward(); break;
    }
    ProcessManager->ViewArranged();
}

void ResetHistory()
{
    pendingMoves.clear();
}

} // namespace editing
