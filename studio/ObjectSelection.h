#pragma once
// The selection pane: the document's map with its objects, on which the user
// picks the objects whose animation the property pane shows. Texts, symbols
// and pictures are picked as items of the view; paths by putting them into
// their highlighted edit display, since a path's box says little about where
// it runs. A plain click starts a new pick, Shift adds or removes, a right
// click clears.
#include <memory>

#include <QPointF>

#include "studio/MainFrame.h"
#include "studio/StudioPanes.h"

class TAnimation;
class TObjectList;
class TPaneMapView;
class TRGImage;
class TSelectionToolBarFrame;
class TVectorObject;
class TWorkFlowManager;

// The picked objects of the view, each once, as clones: the objects of the
// selected items in selection order, then the paths in edit display in list
// order (cloned without their rendered look).
void CollectSelectedObjects(const TRGImage& view, const TObjectList& objects, TObjectList& target);

class TSelectionFrame : public TBaseVertFrame, public TSelectionPane {
    Q_OBJECT
public:
    explicit TSelectionFrame(TWorkFlowManager& workFlow, QWidget* parent = nullptr);
    ~TSelectionFrame() override;

    // The open document (not owned), shown at once; nullptr when none is open.
    void SetAnimation(TAnimation* animation) override;
    TAnimation* Animation() const { return animation_; }
    // The document's map and its objects anew (after the map was reloaded).
    void ShowDocument();

    void UpdateControls() override;
    void ShowCaptionBar(bool visible) override;
    void ShowToolBar(bool visible) override;
    void CollectSelection(TObjectList& target) override;
    void ResetZoom() override;

    void ZoomOut();
    void ZoomIn();
    void OneToOne();
    void FitIn();

    // The mouse on the map view, in bitmap pixels.
    void MapImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void MapImageMouseUp();

    TSelectionToolBarFrame* ToolBarFrame;
    TRGImage& MapImage();
    TPaneMapView& MapView() { return *mapView_; }

signals:
    // The pick changed (the mouse was released on the view).
    void SelectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TWorkFlowManager& workFlow_;
    TAnimation* animation_ = nullptr;
    std::unique_ptr<TPaneMapView> mapView_;
};
