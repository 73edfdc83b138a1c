#pragma once
// TRGImage, the map view: a bitmap shown with a margin around the map and the
// on-screen items of vector objects above it (boxes, bitmaps, polylines) that
// the user selects, moves and resizes. This is the whole view without a
// window: a widget (MapViewWidget) paints it and hands it the mouse, so that
// the editor's map view, the previews and the hidden work views are all
// instances of this class and tests drive it directly.
//
// Items are addressed by handles that stay valid until the item is removed
// (also across undo snapshots); the drawing order lists the handles from the
// back to the front, and the selection keeps the order in which items were
// selected. Item positions are bitmap pixels; map positions are bitmap
// positions less half the margins (integer halves).
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/PictureFiles.h"
#include "base/PolyLinePoints.h"
#include "core/graphics/GDIPlusPathList.h"
#include "platform/MapViewSurface.h"

class TRG;

// Item kinds in the view's numbering.
enum TViewObjectKind : int32_t {
    vokBox = 2,
    vokBitmap = 5,
    vokPolyline = 8,
};

// Item style bits.
enum TViewObjectStyle : uint32_t {
    vosSelectable = 1,
    vosMovable = 2,
    vosSizable = 4,
    vosVisible = 8,
};

struct TViewPen {
    TColor Color = clBlack;
    int32_t Width = 1;
};

struct TViewBrush {
    Qt::BrushStyle Style = Qt::NoBrush;
    TColor Color = clWhite;
};

// One on-screen item.
struct TViewObject {
    int32_t Kind = vokBox;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PenWidth = 1;
    TColor PenColor = clBlack;
    Qt::BrushStyle BrushStyle = Qt::NoBrush;
    TColor BrushColor = clWhite;
    uint8_t Transparency = 255;   // 255 opaque
    uint32_t Style = vosSelectable | vosVisible;
    int32_t Tag = 0;              // the object ID of the vector object it shows
    std::shared_ptr<const TRG> Bitmap;   // kind 5: the raster shown (shared by snapshots)
    TPolyLinePoints Points;              // kind 8: the point list, in bitmap pixels
    bool Closed = false;                 // kind 8: drawn as a polygon
};

// The transparency of an opacity percentage: round(opacity / 100 x 255).
uint8_t OpacityToTransparency(int32_t opacityPercent);

using TNotifyEvent = std::function<void(class TRGImage& sender)>;

class TRGImage : public MapViewSurface {
public:
    TRGImage();
    ~TRGImage() override;
    TRGImage(const TRGImage&) = delete;
    TRGImage& operator=(const TRGImage&) = delete;

    // --- the bitmap ---
    // Shows a copy of the raster (pixels and alpha plane).
    void ShowRG(const TRG& raster);
    // Stores the margins; with either non-zero shows the raster pasted at
    // (marginX div 2, marginY div 2) into a raster that is the margins larger,
    // cleared with the colour (transparent or opaque). With both 0 shows the raster.
    // Negative margins or a framed size past int32 raise RangeError and leave
    // the view as it was.
    void ShowRGWithMargin(const TRG& raster, int32_t marginX, int32_t marginY, TColor colour, bool transparent);
    // Shows a 10 x 10 raster of the background colour, alpha 0 everywhere.
    void Clear();
    // Shows a copy of the other view's bitmap with all of its visible items
    // drawn in (without anti-aliasing). Margins stay as they are.
    void AssignFlattened(const TRGImage& other);
    // Draws the bitmap scaled to the raster's size (bilinear); the raster must
    // be allocated.
    void RenderToRG(TRG& raster) const;
    void CopyBitmapTo(TRG& raster) const;
    // Hands the bitmap's planes over to the raster without copying them (the
    // raster keeps its own canvas state); the view is left with an empty bitmap.
    void TakeBitmap(TRG& raster);
    // Saves the bitmap; the format follows the extension, with SaveParams.
    // Throws PictureError for an unknown extension or a failed write.
    void SaveToFile(const QString& fileName) const;
    TPictureSaveParams SaveParams;

    const TRG& Bitmap() const { return *bitmap_; }
    int32_t BitmapWidth() const;
    int32_t BitmapHeight() const;
    // 1-based test: 0 < x <= width and 0 < y <= height.
    bool InsideBitmap(int32_t x, int32_t y) const;
    int32_t MarginX() const { return marginX_; }
    int32_t MarginY() const { return marginY_; }
    TColor BackgroundColor = clWhite;

    // The curve outlines of polyline items, keyed by handle.
    TGDIPlusPathList& PathList() { return *pathList_; }
    const TGDIPlusPathList& PathList() const { return *pathList_; }
    // Takes over the other view's bitmap, margins and items (a copy); the path
    // list starts empty.
    void AssignContent(const TRGImage& other);

    // --- items ---
    int32_t AddObject(const TViewObject& object);
    void RemoveObject(int32_t handle);
    void RemoveAllObjects();
    bool HasObject(int32_t handle) const;
    // RangeError-free access: an unknown handle throws std::out_of_range.
    TViewObject& Object(int32_t handle);
    const TViewObject& Object(int32_t handle) const;
    // Call after changing an item through Object(): repaints and rebuilds its curve.
    void ObjectChanged(int32_t handle);
    int32_t ObjectCount() const { return static_cast<int32_t>(order_.size()); }
    // The handle at a position of the drawing order (0 = back).
    int32_t ObjectAt(int32_t index) const;
    int32_t ObjectTag(int32_t handle) const { return Object(handle).Tag; }
    // The drawing-order position of the handle, -1 when absent.
    int32_t ObjectZIndex(int32_t handle) const;

    void SetObjectSelectable(int32_t handle, bool selectable);
    void MoveObject(int32_t handle, int32_t dx, int32_t dy);
    // Centre in map pixels.
    void ObjectCenter(int32_t handle, int32_t& x, int32_t& y) const;

    // --- selection and stacking order ---
    void SelectObject(int32_t handle);
    void DeselectObject(int32_t handle);
    void DeselectAll();
    bool IsObjectSelected(int32_t handle) const;
    const std::vector<int32_t>& Selection() const { return selection_; }
    void SendSelectedToBack();
    void BringSelectedToFront();
    void SendSelectedBackward();
    void BringSelectedForward();
    void ReselectInZOrder();
    // The two primitives: just behind (reference -1: to the back) and just in
    // front of (reference -1: to the front) a reference item.
    void MoveBehind(int32_t handle, int32_t reference);
    void MoveInFront(int32_t handle, int32_t reference);

    // --- hit tests on polyline curves (bitmap pixels) ---
    bool PathHitTest(int32_t handle, int32_t x, int32_t y, int32_t penWidth) const;
    // The 1-based number of the last segment whose widened outline holds the point, -1 for none.
    int32_t PathSegmentAt(int32_t handle, int32_t x, int32_t y, int32_t penWidth) const;
    // The frontmost visible item whose box holds the bitmap pixel, -1 for none.
    int32_t ObjectAtPoint(int32_t x, int32_t y) const;

    // --- the undo store: snapshots of all items ---
    void SaveUndoSnapshot();
    // Restores the snapshot stepsFromNewest back (0 = newest); false, with no
    // change, when the store holds fewer snapshots.
    bool RestoreUndoSnapshot(int32_t stepsFromNewest);
    int32_t UndoSnapshotCount() const { return static_cast<int32_t>(undo_.size()); }
    void ClearUndo() { undo_.clear(); }
    void SetUndoLimit(int32_t limit);
    int32_t UndoLimit() const { return undoLimit_; }

    // --- drawing ---
    // Draws the visible items in drawing order; bitmapToDevice places bitmap
    // pixels on the device. The curves of polyline items are rebuilt here.
    void DrawObjects(QPainter& painter, const QTransform& bitmapToDevice, bool antialias) const;
    // Draws the visible items into a raster of the bitmap's size (colour and alpha).
    void DrawObjectsInto(TRG& target, bool antialias) const;

    // --- events ---
    TNotifyEvent OnScrollHorz;
    TNotifyEvent OnScrollVert;
    TNotifyEvent OnSelect;             // an item joined the selection
    TNotifyEvent OnVectorialChanged;   // the user finished moving or resizing items
    std::function<void(TRGImage&, int32_t handle)> OnObjectMoveResize;
    TNotifyEvent OnViewChange;         // zoom changed
    // The mouse over the view, in bitmap pixels, before the view's own item
    // editing sees it (the owner's tools: extract, texts, paths, zoom).
    std::function<void(TRGImage&, Qt::MouseButton, Qt::KeyboardModifiers, QPointF)> OnMouseDown;
    std::function<void(TRGImage&, Qt::MouseButtons, Qt::KeyboardModifiers, QPointF)> OnMouseMove;
    std::function<void(TRGImage&, Qt::MouseButton, Qt::KeyboardModifiers, QPointF)> OnMouseUp;

    // --- mouse editing ---
    bool ObjectInteraction = true;   // the mouse selects, moves and resizes items
    int32_t GripSize = 4;

    // MapViewSurface
    QSize ContentSize() const override;
    double ZoomFactor() const override { return zoom_; }
    // The zoom in percent (100 = one bitmap pixel per screen pixel).
    double ZoomPercent() const { return zoom_ * 100.0; }
    void SetZoomPercent(double percent) { SetZoomFactor(percent / 100.0); }
    void SetZoomFactor(double zoom) override;
    void PaintContent(QPainter& painter, const QTransform& bitmapToWidget) override;
    void MousePress(QPointF bitmapPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void MouseMove(QPointF bitmapPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    void MouseRelease(QPointF bitmapPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void ScrolledHorizontally() override;
    void ScrolledVertically() override;

private:
    // Shows the bitmap in place of the one shown.
    void ShowBitmap(std::unique_ptr<TRG> bitmap);
    struct Snapshot {
        std::map<int32_t, TViewObject> objects;
        std::vector<int32_t> order;
    };
    void Changed();
    void RebuildCurve(int32_t handle, const TViewObject& o) const;
    void MoveToIndex(int32_t handle, int32_t index);
    void DrawOne(QPainter& painter, const QTransform& t, int32_t handle, const TViewObject& o) const;

    std::unique_ptr<TRG> bitmap_;
    mutable QImage shown_;          // the bitmap as painted on screen, made on demand
    mutable bool shownValid_ = false;
    // Item rasters as Qt pictures, kept while the raster lives.
    struct CachedItemImage {
        std::weak_ptr<const TRG> Raster;
        QImage Image;
    };
    mutable std::map<const TRG*, CachedItemImage> itemImages_;
    const QImage& ItemImage(const std::shared_ptr<const TRG>& raster) const;
    int32_t marginX_ = 0;
    int32_t marginY_ = 0;
    std::unique_ptr<TGDIPlusPathList> pathList_;
    std::map<int32_t, TViewObject> objects_;
    std::vector<int32_t> order_;
    std::vector<int32_t> selection_;
    int32_t nextHandle_ = 0;
    std::deque<Snapshot> undo_;
    int32_t undoLimit_ = 50;
    double zoom_ = 1.0;

    // mouse state
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPointF dragStart_;
    QPointF dragLast_;
    int32_t dragHandle_ = -1;
    std::vector<int32_t> dragMoved_;
};

// The editor's main map view, registered by its main window when it is made
// (and cleared when it goes); nullptr in programs without one.
TRGImage* MainMapImage();
void SetMainMapImage(TRGImage* view);

// The three hidden work views of the raster code, never shown, made on first
// use: raster transfers, the picture loader and the resampler. The film loop
// of the studio renders through one of them.
TRGImage& RasterIOView();
TRGImage& PictureLoaderView();
TRGImage& ResamplerView();
