/*
 * Shows a document's map and lets the mouse pick objects in two ways: a path is picked by its edit
 * display, other objects by the view's item selection. SetAnimation keeps a pointer it does not
 * own, and ShowDocument fills the view from it. Mouse down changes the pick and mouse up reports
 * it to the work flow and by signal. CollectSelection then joins both kinds of pick into one list
 * of copies.
 */
#include "studio/ObjectSelection.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/graphics/ColorHelpers.h"
#include "base/RangeError.h"
#include "platform/widgets/MapViewWidget.h"
#include "studio/Animation.h"
#include "studio/Captions.h"
#include "studio/PaneMapView.h"
#include "studio/PaneToolBars.h"
#include "studio/WorkFlow.h"

namespace {

TPathObject* AsPath(TVectorObject* object)
{
    // The kind is tested before the static_cast, which checks nothing itself; null gives null.
    return object && object->GetKind() == KindPath ? static_cast<TPathObject*>(object) : nullptr;
}

} // namespace

void CollectSelectedObjects(const TRGImage& view, const TObjectList& objects, TObjectList& target)
{
    // Remembers objects by address, so one reached through two handles is copied once.
    std::vector<const TVectorObject*> taken;
    auto once = [&taken](const TVectorObject* o) {
        if (std::find(taken.begin(), taken.end(), o) != taken.end())
            return false;
        taken.push_back(o);
        return true;
    };
    // Other objects come first in selection order, paths after them in list order.
    for (int32_t handle : view.Selection()) {
        TVectorObject* o = nullptr;
        // A path in edit display may be a selected item too: it comes with the paths.
        if (objects.FindByViewIndex(o, handle) && o && !AsPath(o) && once(o))
            target.AddCopy(*o);
    }
    static const TRG noLook;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        TVectorObject& o = objects.GetObject(i);
        if (TPathObject* path = AsPath(&o); path && path->IsEditing() && once(path))
            target.AddCopyWithBitmap(o, noLook);
    }
}

TSelectionFrame::TSelectionFrame(TWorkFlowManager& workFlow, QWidget* parent)
    : TBaseVertFrame(parent), workFlow_(workFlow)
{
    setObjectName("SelectionFrame");
    CaptionFrame->GradientLabel->setText("ste___ObjectSelection");
    auto* column = new QVBoxLayout(Client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolBarFrame = new TSelectionToolBarFrame(Client);
    ToolBarFrame->setFixedHeight(24);
    mapView_ = std::make_unique<TPaneMapView>(Client);
    column->addWidget(ToolBarFrame);
    column->addWidget(mapView_->Widget(), 1);

    // The pane does the picking itself: the view's own item selection would
    // take the front item under the mouse, and a path's rendered box (which
    // cannot be selected) lies over much of the map.
    MapImage().ObjectInteraction = false;
    MapImage().OnMouseDown = [this](TRGImage&, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                    QPointF position) { MapImageMouseDown(button, modifiers, position); };
    MapImage().OnMouseUp = [this](TRGImage&, Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
        MapImageMouseUp();
    };

    TSelectionZoomFrame* zoom = ToolBarFrame->ZoomFrame;
    connect(zoom->ZoomOutButton, &QToolButton::clicked, this, &TSelectionFrame::ZoomOut);
    connect(zoom->ZoomInButton, &QToolButton::clicked, this, &TSelectionFrame::ZoomIn);
    connect(zoom->OneToOneButton, &QToolButton::clicked, this, &TSelectionFrame::OneToOne);
    connect(zoom->FitInButton, &QToolButton::clicked, this, &TSelectionFrame::FitIn);
}

TSelectionFrame::~TSelectionFrame()
{
    // The handlers capture this; clearing them keeps the view from calling a frame that is going
    // away.
    MapImage().OnMouseDown = nullptr;
    MapImage().OnMouseUp = nullptr;
}

TRGImage& TSelectionFrame::MapImage() { return mapView_->Image(); }

void TSelectionFrame::SetAnimation(TAnimation* animation)
{
    animation_ = animation;
    ShowDocument();
    UpdateControls();
}

void TSelectionFrame::ShowDocument()
{
    TRGImage& view = MapImage();
    view.RemoveAllObjects();
    if (!animation_) {
        view.Clear();
        return;
    }
    TMap& map = animation_->Map;
    const TMapSettingsRec& rec = map.Setting.Rec;
    // Raster has no margins, so the view adds them around it.
    view.ShowRGWithMargin(map.Raster, rec.MarginX, rec.MarginY, RGBRecToColor(rec.BackgroundColor),
                          rec.BackgroundTransparent != 0);
    map.Objects.AddAllToView(view);
    map.Objects.RebuildPaths(view);
    // Path points are not animated: their markers have no place here.
    for (int32_t i = 0; i < map.Objects.Count(); ++i) {
        TVectorObject& o = map.Objects.GetObject(i);
        // Checks for a handle and for its item, since either may be gone. The index is cleared
        // afterwards so that the point keeps no handle to a removed item; the point itself stays
        // in the list.
        if (o.GetKind() == KindPathPoint && o.GetViewIndex() != NoViewItem && view.HasObject(o.GetViewIndex())) {
            view.RemoveObject(o.GetViewIndex());
            o.ClearViewIndex();
        }
    }
}

void TSelectionFrame::UpdateControls()
{
    // A document pointer alone is not enough: the work flow must count it as open. Otherwise the
    // pane is disabled and the zoom buttons are left as they are.
    const bool open = animation_ && workFlow_.DocumentOpen;
    mapView_->Widget()->setEnabled(open);
    if (open)
        mapView_->UpdateZoomButtons(*ToolBarFrame->ZoomFrame, true);
}

void TSelectionFrame::ShowCaptionBar(bool visible) { CaptionFrame->setVisible(visible); }

void TSelectionFrame::ShowToolBar(bool visible) { ToolBarFrame->setVisible(visible); }

void TSelectionFrame::CollectSelection(TObjectList& target)
{
    // Adds to target without emptying it; with no document, target stays as it is.
    if (animation_)
        CollectSelectedObjects(mapView_->Image(), animation_->Map.Objects, target);
}

// Neither tells the work flow nor refreshes the buttons, unlike the four zoom handlers below.
void TSelectionFrame::ResetZoom() { mapView_->SetZoom(100.0); }

void TSelectionFrame::ZoomOut()
{
    mapView_->ZoomOut();
    workFlow_.SelectionViewChanged();
    UpdateControls();
}

void TSelectionFrame::ZoomIn()
{
    mapView_->ZoomIn();
    workFlow_.SelectionViewChanged();
    UpdateControls();
}

void TSelectionFrame::OneToOne()
{
    mapView_->OneToOne();
    workFlow_.SelectionViewChanged();
    UpdateControls();
}

void TSelectionFrame::FitIn()
{
    mapView_->FitIn();
    workFlow_.SelectionViewChanged();
    UpdateControls();
}

void TSelectionFrame::MapImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position)
{
    if (!animation_)
        return;
    TRGImage& view = MapImage();
    TObjectList& objects = animation_->Map.Objects;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Floor comes before Trunc for positions left of or above the view: -0.4 has to give -1, while
    // Trunc alone would give 0, a real pixel.
    const int32_t x = checked::Trunc(std::floor(position.x()));
    const int32_t y = checked::Trunc(std::floor(position.y()));
    // A plain click starts a new pick of paths.
    if (!(button == Qt::LeftButton && shift))
        objects.LeavePathEditMode(view);
    // LeavePathEditMode has already run for this button, so a right click clears both kinds of
    // pick.
    if (button == Qt::RightButton) {
        objects.DeselectAll(view);
        return;
    }
    // Other buttons stop here, after ending path editing but with the item selection kept.
    if (button != Qt::LeftButton)
        return;
    TVectorObject* hit = nullptr;
    FindObjectAt(objects, view, x, y, hit, true);
    if (TPathObject* path = AsPath(hit)) {
        // Only the path: a text, symbol or picture whose box lies under it
        // stays as it was with Shift, and is unpicked with the rest without.
        if (!shift)
            view.DeselectAll();
        // Without Shift, path editing was ended above, so a plain click begins it anew. With Shift
        // the click toggles this path and keeps the others.
        if (path->IsEditing() && shift)
            path->EndEdit(&view);
        else
            path->BeginEdit(&view);
    } else if (hit) {
        if (shift) {
            hit->ToggleSelection(view);
        } else {
            view.DeselectAll();
            hit->SelectInView(view);
        }
    } else if (!shift) {
        // A plain click on empty map clears the pick; with Shift it is kept, so a missed click
        // loses nothing.
        view.DeselectAll();
    }
}

void TSelectionFrame::MapImageMouseUp()
{
    // Sent for each released button, even when the pick did not change.
    workFlow_.NotifySelectionChanged();
    emit SelectionChanged();
}

void TSelectionFrame::resizeEvent(QResizeEvent* event)
{
    TBaseVertFrame::resizeEvent(event);
    UpdateControls();
}
