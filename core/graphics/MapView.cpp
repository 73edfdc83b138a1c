/*
 * Keeps one raster with a stack of drawable items over it, and paints, edits and hit-tests them
 * for a widget. Items live in objects_ by handle, order_ lists the handles from back to front, and
 * selection_ lists the selected ones; the three must stay in step, because painting and mouse
 * handling look handles up with at(), which throws on an unknown one. PaintContent draws a cached
 * image of the raster, then the items, then the selection frames, while DrawObjectsInto uses the
 * same item drawing to merge items into a raster. A mouse press chooses a drag mode, moves apply
 * whole-pixel steps, and the release reports the items that changed.
 */
#include "core/graphics/MapView.h"

#include "core/graphics/CardinalSpline.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "base/RangeError.h"
#include "core/graphics/RowBands.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <stdexcept>

uint8_t OpacityToTransparency(int32_t opacityPercent)
{
    // Despite the name, 255 means fully opaque: 40 percent gives 102, and DrawOne divides by 255
    // again to get the painter's opacity.
    return checked::Store<uint8_t>(checked::Round(opacityPercent * 255.0 / 100.0));
}

namespace {

// TColor holds red in its lowest byte and blue in its third, the reverse of the order in a QRgb.
QColor ToQColor(TColor c, int alpha = 255) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, alpha); }

// Copies every colour and alpha value of source into target at (x, y); the
// target is the margins larger, so everything fits.
void PasteInto(const TRG& source, int32_t x0, int32_t y0, TRG& target)
{
    for (int32_t y = 0; y < source.Height(); ++y) {
        const int32_t ty = y0 + y;
        if (ty < 0 || ty >= target.Height())
            continue;
        // May be null when the source has no alpha plane; its pixels are then written as opaque
        // below.
        const uint8_t* a = source.ExistingAlphaRow(y);
        uint8_t* ta = target.AlphaRow(ty);
        uint32_t* trow = target.RGBRow(ty);
        for (int32_t x = 0; x < source.Width(); ++x) {
            const int32_t tx = x0 + x;
            if (tx < 0 || tx >= target.Width())
                continue;
            // RGB rows are copied directly with the top byte set; other kinds go through
            // GetPixelColor, whose red and blue must be swapped to match the row layout.
            trow[tx] = source.Kind() == rgkRGB ? (source.RGBRow(y)[x] | 0xFF000000u)
                                               : (0xFF000000u | static_cast<uint32_t>(SwapRedBlue(source.GetPixelColor(x, y))));
            ta[tx] = a ? a[x] : 255;
        }
    }
}

std::vector<QPointF> ToPointsF(const TPolyLinePoints& pts)
{
    std::vector<QPointF> out;
    out.reserve(pts.size());
    for (const auto& p : pts)
        out.emplace_back(p.X, p.Y);
    return out;
}

// The figures of a path, one sub-path per figure.
std::vector<QPainterPath> Figures(const QPainterPath& path)
{
    std::vector<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.emplace_back();
            out.back().moveTo(e.x, e.y);
        } else if (e.isLineTo()) {
            // A line or curve without a preceding move still needs a figure to go into, since
            // back() on an empty vector is undefined.
            if (out.empty())
                out.emplace_back();
            out.back().lineTo(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            if (out.empty())
                out.emplace_back();
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out.back().cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            // A curve takes three elements, two control points and an end point, so the two after
            // the first are skipped here.
            i += 2;
        }
    }
    return out;
}

// Mouse positions from the widget are finite and within a few million pixels;
// anything else (a caller's mistake) is left to the owner's handlers and not
// turned into pixel numbers.
bool UsablePosition(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) < 1.0e9 && std::fabs(p.y()) < 1.0e9;
}

QPainterPath Widened(const QPainterPath& path, int32_t penWidth)
{
    // Builds the outline of the stroked path, so that contains() tells whether a point lies on the
    // line. A pen width of 0 or less is tested as 1.
    QPainterPathStroker s;
    s.setWidth(std::max(1, penWidth));
    s.setCapStyle(Qt::FlatCap);
    s.setJoinStyle(Qt::MiterJoin);
    return s.createStroke(path);
}

} // namespace

TRGImage::TRGImage() : bitmap_(std::make_unique<TRG>()), pathList_(std::make_unique<TGDIPlusPathList>())
{
    // An empty 0 x 0 raster lets the size queries and painting work before a picture is shown.
    bitmap_->Allocate(0, 0, rgkRGB);
}

TRGImage::~TRGImage() = default;

void TRGImage::Changed()
{
    NotifyContentChanged();
}

// --- the bitmap ---

void TRGImage::ShowBitmap(std::unique_ptr<TRG> bitmap)
{
    bitmap_ = std::move(bitmap);
    // Makes PaintContent convert the new raster again; without this it would go on drawing the old
    // image.
    shownValid_ = false;
    Changed();
}

void TRGImage::ShowRG(const TRG& raster)
{
    ShowBitmap(CloneRG(raster));
}

void TRGImage::ShowRGWithMargin(const TRG& raster, int32_t marginX, int32_t marginY, TColor colour, bool transparent)
{
    if (marginX == 0 && marginY == 0) {
        marginX_ = 0;
        marginY_ = 0;
        ShowRG(raster);
        return;
    }
    // Margins that cannot frame the raster (negative, or a size past int32)
    // are a range error that leaves the view as it was.
    if (marginX < 0 || marginY < 0)
        throw RangeError("range check error: view margins " + std::to_string(marginX) + ", " + std::to_string(marginY));
    // Clear writes every pixel and the alpha of each.
    TRG framed;
    // The margin is the total for both sides: a raster 100 wide with marginX 20 gives 120 and is
    // pasted at x = 10. With an odd margin of 5, 2 pixels go to the left and 3 to the right. The
    // sums are taken in 64 bits, and the margin fields are set after the allocation, so a failure
    // here leaves them unchanged.
    framed.AllocateForOverwrite(checked::Store<int32_t>(int64_t(raster.Width()) + marginX),
                                checked::Store<int32_t>(int64_t(raster.Height()) + marginY), rgkRGB);
    framed.Clear(colour, transparent);
    PasteInto(raster, marginX / 2, marginY / 2, framed);
    marginX_ = marginX;
    marginY_ = marginY;
    // The framed raster is shown as it is: its planes are handed over, not copied.
    auto shown = std::make_unique<TRG>();
    shown->Swap(framed);
    ShowBitmap(std::move(shown));
}

void TRGImage::Clear()
{
    TRG empty;
    empty.Allocate(10, 10, rgkRGB);
    empty.Fill(SysColorToRGB(BackgroundColor));
    empty.ClearAlpha();
    ShowRG(empty);
}

void TRGImage::AssignFlattened(const TRGImage& other)
{
    std::unique_ptr<TRG> copy = CloneRG(*other.bitmap_);
    // The items of the other view are burnt into the copy; the items of this view stay as they
    // are.
    other.DrawObjectsInto(*copy, false);
    ShowBitmap(std::move(copy));
}

void TRGImage::TakeBitmap(TRG& raster)
{
    // Hands the pixels over without copying. What the caller's raster held before lands in bitmap_
    // and is released when ShowBitmap replaces it.
    raster.Swap(*bitmap_);
    auto empty = std::make_unique<TRG>();
    empty->Allocate(0, 0, rgkRGB);
    ShowBitmap(std::move(empty));
}

void TRGImage::RenderToRG(TRG& raster) const
{
    // A painter cannot work on an empty image, so an empty source or target leaves the raster
    // untouched. Otherwise the whole bitmap is stretched to the raster's size, whatever its
    // proportions.
    if (raster.Width() <= 0 || raster.Height() <= 0 || BitmapWidth() <= 0 || BitmapHeight() <= 0)
        return;
    const QImage src = RasterToQImage(*bitmap_).convertToFormat(QImage::Format_RGB32);
    QImage target = raster.Image();
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(0, 0, raster.Width(), raster.Height()), src);
}

void TRGImage::CopyBitmapTo(TRG& raster) const { AssignRG(raster, *bitmap_); }

void TRGImage::SaveToFile(const QString& fileName) const { SavePictureFile(*bitmap_, fileName, SaveParams); }

int32_t TRGImage::BitmapWidth() const { return bitmap_->Width(); }
int32_t TRGImage::BitmapHeight() const { return bitmap_->Height(); }

bool TRGImage::InsideBitmap(int32_t x, int32_t y) const
{
    // Coordinates count from 1 here: for a width of 100, x = 1 and x = 100 are inside while x = 0
    // is not.
    return x > 0 && x <= BitmapWidth() && y > 0 && y <= BitmapHeight();
}

void TRGImage::AssignContent(const TRGImage& other)
{
    if (&other == this)
        return;
    bitmap_ = CloneRG(*other.bitmap_);
    shownValid_ = false;
    marginX_ = other.marginX_;
    marginY_ = other.marginY_;
    objects_ = other.objects_;
    order_ = other.order_;
    // Takes the larger counter so that a handle given out later cannot collide with a copied item:
    // with 5 here and 9 there, the next handle is 9.
    nextHandle_ = std::max(nextHandle_, other.nextHandle_);
    selection_.clear();
    // The curves of the old items are dropped; DrawOne rebuilds a curve whenever it draws an open
    // polyline.
    pathList_ = std::make_unique<TGDIPlusPathList>();
    Changed();
}

// --- items ---

int32_t TRGImage::AddObject(const TViewObject& object)
{
    // The counter is not lowered when items are removed, so a handle kept by a caller does not
    // come to mean a newer item.
    const int32_t handle = nextHandle_++;
    objects_[handle] = object;
    // The end of the list is the front, so a new item lies on top of the others.
    order_.push_back(handle);
    if (object.Kind == vokPolyline)
        RebuildCurve(handle, objects_[handle]);
    Changed();
    return handle;
}

void TRGImage::RemoveObject(int32_t handle)
{
    // An unknown handle changes nothing and sends no notification.
    if (objects_.erase(handle) == 0)
        return;
    order_.erase(std::remove(order_.begin(), order_.end(), handle), order_.end());
    selection_.erase(std::remove(selection_.begin(), selection_.end(), handle), selection_.end());
    Changed();
}

void TRGImage::RemoveAllObjects()
{
    objects_.clear();
    order_.clear();
    selection_.clear();
    Changed();
}

bool TRGImage::HasObject(int32_t handle) const { return objects_.count(handle) != 0; }

// Edits made through this reference notify nobody; call ObjectChanged afterwards to rebuild the
// curve of a polyline and request a repaint.
TViewObject& TRGImage::Object(int32_t handle)
{
    auto it = objects_.find(handle);
    if (it == objects_.end())
        throw std::out_of_range("map view has no item " + std::to_string(handle));
    return it->second;
}

const TViewObject& TRGImage::Object(int32_t handle) const
{
    auto it = objects_.find(handle);
    if (it == objects_.end())
        throw std::out_of_range("map view has no item " + std::to_string(handle));
    return it->second;
}

void TRGImage::ObjectChanged(int32_t handle)
{
    const TViewObject& o = Object(handle);
    if (o.Kind == vokPolyline)
        RebuildCurve(handle, o);
    Changed();
}

int32_t TRGImage::ObjectAt(int32_t index) const
{
    if (index < 0 || index >= ObjectCount())
        throw std::out_of_range("map view item index " + std::to_string(index));
    return order_[static_cast<size_t>(index)];
}

int32_t TRGImage::ObjectZIndex(int32_t handle) const
{
    for (int32_t i = ObjectCount() - 1; i >= 0; --i)
        if (order_[static_cast<size_t>(i)] == handle)
            return i;
    return -1;
}

void TRGImage::SetObjectSelectable(int32_t handle, bool selectable)
{
    TViewObject& o = Object(handle);
    if (selectable)
        o.Style |= vosSelectable;
    else {
        o.Style &= ~static_cast<uint32_t>(vosSelectable);
        // SelectObject refuses items that are not selectable, so an item losing the flag must
        // leave the selection too.
        selection_.erase(std::remove(selection_.begin(), selection_.end(), handle), selection_.end());
    }
    Changed();
}

void TRGImage::MoveObject(int32_t handle, int32_t dx, int32_t dy)
{
    TViewObject& o = Object(handle);
    o.Left += dx;
    o.Top += dy;
    Changed();
}

void TRGImage::ObjectCenter(int32_t handle, int32_t& x, int32_t& y) const
{
    const TViewObject& o = Object(handle);
    // Gives the centre relative to the raster without its margin: Left 30, Width 20 and marginX 10
    // give 30 + 10 - 5 = 35.
    x = o.Left + o.Width / 2 - marginX_ / 2;
    y = o.Top + o.Height / 2 - marginY_ / 2;
}

// --- selection and stacking order ---

bool TRGImage::IsObjectSelected(int32_t handle) const
{
    return std::find(selection_.begin(), selection_.end(), handle) != selection_.end();
}

void TRGImage::SelectObject(int32_t handle)
{
    if (IsObjectSelected(handle) || !HasObject(handle))
        return;
    if ((Object(handle).Style & vosSelectable) == 0)
        return;
    // The selection keeps the order in which items were picked, which decides how
    // SendSelectedToBack and BringSelectedToFront stack them.
    selection_.push_back(handle);
    if (OnSelect)
        OnSelect(*this);
    Changed();
}

void TRGImage::DeselectObject(int32_t handle)
{
    selection_.erase(std::remove(selection_.begin(), selection_.end(), handle), selection_.end());
    Changed();
}

void TRGImage::DeselectAll()
{
    selection_.clear();
    Changed();
}

void TRGImage::MoveToIndex(int32_t handle, int32_t index)
{
    auto it = std::find(order_.begin(), order_.end(), handle);
    if (it == order_.end())
        return;
    order_.erase(it);
    // The index counts positions after the item has been taken out: moving A to 2 in A, B, C gives
    // B, C, A. Values outside the range go to the nearest end.
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(order_.size()));
    order_.insert(order_.begin() + index, handle);
    Changed();
}

void TRGImage::MoveBehind(int32_t handle, int32_t reference)
{
    if (handle == reference || !HasObject(handle))
        return;
    auto it = std::find(order_.begin(), order_.end(), handle);
    order_.erase(it);
    // Searched after the erase, which invalidates iterators into the vector. A negative or unknown
    // reference sends the item to the very back.
    auto ref = std::find(order_.begin(), order_.end(), reference);
    order_.insert(reference < 0 || ref == order_.end() ? order_.begin() : ref, handle);
    Changed();
}

void TRGImage::MoveInFront(int32_t handle, int32_t reference)
{
    if (handle == reference || !HasObject(handle))
        return;
    auto it = std::find(order_.begin(), order_.end(), handle);
    order_.erase(it);
    auto ref = std::find(order_.begin(), order_.end(), reference);
    // The item lands directly after the reference, one step nearer the front; a negative or
    // unknown reference puts it on top of everything.
    order_.insert(reference < 0 || ref == order_.end() ? order_.end() : ref + 1, handle);
    Changed();
}

void TRGImage::SendSelectedToBack()
{
    const std::vector<int32_t> sel = selection_;
    // Each item goes to the very back in turn, so the one selected last ends up lowest.
    for (int32_t h : sel)
        MoveBehind(h, -1);
}

void TRGImage::BringSelectedToFront()
{
    const std::vector<int32_t> sel = selection_;
    // Each item goes to the very front in turn, so the one selected last ends up on top.
    for (int32_t h : sel)
        MoveInFront(h, -1);
}

void TRGImage::SendSelectedBackward()
{
    // Walking from back to front moves neighbouring selected items together by one place. With 1,
    // 2, 3 and 2 and 3 selected, the order becomes 2, 1, 3 and then 2, 3, 1. Selected items
    // already at the back stay put, because a selected item does not pass another.
    for (int32_t i = 1; i < ObjectCount(); ++i) {
        const int32_t h = order_[static_cast<size_t>(i)];
        const int32_t behind = order_[static_cast<size_t>(i - 1)];
        if (IsObjectSelected(h) && !IsObjectSelected(behind))
            MoveBehind(h, behind);
    }
}

void TRGImage::BringSelectedForward()
{
    // Goes from front to back, the mirror of SendSelectedBackward; in the other direction one item
    // would be carried along through the whole list. With 1, 2, 3 and 1 and 2 selected, the result
    // is 3, 1, 2.
    for (int32_t i = ObjectCount() - 1; i >= 1; --i) {
        const int32_t h = order_[static_cast<size_t>(i - 1)];
        const int32_t front = order_[static_cast<size_t>(i)];
        if (IsObjectSelected(h) && !IsObjectSelected(front))
            MoveInFront(h, front);
    }
}

void TRGImage::ReselectInZOrder()
{
    const std::vector<int32_t> order = order_;
    for (int32_t h : order)
        if (IsObjectSelected(h)) {
            // Selecting again appends the handle, so after the loop selection_ runs from back to
            // front. OnSelect fires once for each item selected again.
            DeselectObject(h);
            SelectObject(h);
        }
}

// --- curves and hit tests ---

void TRGImage::RebuildCurve(int32_t handle, const TViewObject& o) const
{
    // An item drawn before it had an entry keeps the smoothing it was drawn
    // with, so that every later drawing shows the same curve.
    const double smoothing = pathList_->GetSmoothing(handle);
    if (!pathList_->HasId(handle))
        pathList_->SetSmoothing(handle, smoothing);
    QPainterPath* path = pathList_->GetPath(handle);
    *path = QPainterPath();
    path->setFillRule(Qt::OddEvenFill);
    // A closed item keeps an empty path: DrawOne draws it straight from its points, and
    // PathHitTest reports no hit for it.
    if (o.Closed)
        return;
    AddCardinalSegments(*path, ToPointsF(o.Points), smoothing / 4.0);
}

bool TRGImage::PathHitTest(int32_t handle, int32_t x, int32_t y, int32_t penWidth) const
{
    // Tests the curve as RebuildCurve last left it, so edited points count after ObjectChanged or
    // a drawing of the item.
    const QPainterPath* path = pathList_->GetPath(handle);
    if (!path || path->isEmpty())
        return false;
    return Widened(*path, penWidth).contains(QPointF(x, y));
}

int32_t TRGImage::PathSegmentAt(int32_t handle, int32_t x, int32_t y, int32_t penWidth) const
{
    const QPainterPath* path = pathList_->GetPath(handle);
    if (!path)
        return -1;
    int32_t hit = -1;
    const std::vector<QPainterPath> figures = Figures(*path);
    // Figures are numbered from 1, and where several lie under the point the last one wins; -1
    // means no hit.
    for (size_t k = 0; k < figures.size(); ++k)
        if (Widened(figures[k], penWidth).contains(QPointF(x, y)))
            hit = static_cast<int32_t>(k) + 1;
    return hit;
}

int32_t TRGImage::ObjectAtPoint(int32_t x, int32_t y) const
{
    int32_t hit = -1;
    for (int32_t h : order_) {
        const TViewObject& o = objects_.at(h);
        // Both edges are inclusive: Left 10 and Width 5 cover x = 10 to 14. The loop goes on after
        // a hit, so the frontmost visible item is returned.
        if ((o.Style & vosVisible) && x >= o.Left && x <= o.Left + o.Width - 1 && y >= o.Top &&
            y <= o.Top + o.Height - 1)
            hit = h;
    }
    return hit;
}

// --- undo store ---

void TRGImage::SaveUndoSnapshot()
{
    undo_.push_back(Snapshot{objects_, order_});
    // Drops the oldest snapshots first; with a limit of 0 the one just added goes as well.
    while (static_cast<int32_t>(undo_.size()) > undoLimit_)
        undo_.pop_front();
}

bool TRGImage::RestoreUndoSnapshot(int32_t stepsFromNewest)
{
    if (stepsFromNewest < 0 || stepsFromNewest >= UndoSnapshotCount())
        return false;
    // Step 0 is the newest: with three snapshots, step 1 takes index 3 - 1 - 1 = 1. The snapshot
    // stays in the store, so it can be restored again.
    const Snapshot& s = undo_[undo_.size() - 1 - static_cast<size_t>(stepsFromNewest)];
    objects_ = s.objects;
    order_ = s.order;
    // Items that do not exist in the snapshot must leave the selection, or the next painting would
    // fail to find them.
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), [this](int32_t h) { return !HasObject(h); }),
                     selection_.end());
    // Snapshots hold the items but not their curves, so the curves are built again from the
    // restored points.
    for (auto& [h, o] : objects_)
        if (o.Kind == vokPolyline)
            RebuildCurve(h, o);
    Changed();
    return true;
}

void TRGImage::SetUndoLimit(int32_t limit)
{
    undoLimit_ = std::max(0, limit);
    while (static_cast<int32_t>(undo_.size()) > undoLimit_)
        undo_.pop_front();
}

// --- drawing ---

void TRGImage::DrawOne(QPainter& p, const QTransform& t, int32_t handle, const TViewObject& o) const
{
    p.save();
    p.setTransform(t);
    switch (o.Kind) {
    case vokBox: {
        p.setOpacity(o.Transparency / 255.0);
        // A cosmetic pen keeps its width in device pixels at any zoom.
        QPen pen(ToQColor(o.PenColor), std::max(0, o.PenWidth));
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(o.PenWidth > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(o.BrushStyle == Qt::NoBrush ? QBrush() : QBrush(ToQColor(o.BrushColor), o.BrushStyle));
        // The half-pixel shift and the size less 1 put the line on pixel centres: Left 0 and Width
        // 10 run from 0.5 to 9.5 and so touch pixels 0 to 9.
        p.drawRect(QRectF(o.Left + 0.5, o.Top + 0.5, std::max(0, o.Width - 1), std::max(0, o.Height - 1)));
        break;
    }
    case vokBitmap:
        if (o.Bitmap && o.Bitmap->Width() > 0 && o.Bitmap->Height() > 0) {
            p.setOpacity(o.Transparency / 255.0);
            p.drawImage(QRectF(o.Left, o.Top, o.Width, o.Height), ItemImage(o.Bitmap));
        }
        break;
    case vokPolyline: {
        QPen pen(ToQColor(o.PenColor), 1.0);
        pen.setCosmetic(true);
        if (o.Closed) {
            QPolygonF poly;
            for (const auto& pt : o.Points)
                poly << QPointF(pt.X, pt.Y);
            p.setOpacity(o.Transparency / 255.0);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(poly);
            break;
        }
        // The curve stays inside the map area, margins excluded.
        p.setClipRect(QRectF(marginX_ / 2.0, marginY_ / 2.0, BitmapWidth() - marginX_, BitmapHeight() - marginY_));
        // Built anew at each drawing, so changed points show even when ObjectChanged was not
        // called.
        RebuildCurve(handle, o);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(*pathList_->GetPath(handle));
        break;
    }
    default:
        break;
    }
    // Undoes the opacity, clip and transform set above, so they do not carry over to the next
    // item.
    p.restore();
}

const QImage& TRGImage::ItemImage(const std::shared_ptr<const TRG>& raster) const
{
    // A new raster at the address of a freed one fails the lock comparison.
    CachedItemImage& entry = itemImages_[raster.get()];
    if (entry.Raster.lock() != raster) {
        // Holds the raster weakly, so the cache does not keep it alive after the last item using
        // it is gone.
        entry.Raster = raster;
        entry.Image = RasterToQImage(*raster);
    }
    return entry.Image;
}

void TRGImage::DrawObjects(QPainter& painter, const QTransform& bitmapToDevice, bool antialias) const
{
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
    // Removes images whose raster has been freed; otherwise the cache would grow with each
    // replaced item bitmap.
    for (auto it = itemImages_.begin(); it != itemImages_.end();)
        it = it->second.Raster.expired() ? itemImages_.erase(it) : std::next(it);
    for (int32_t h : order_) {
        const TViewObject& o = objects_.at(h);
        if (o.Style & vosVisible)
            DrawOne(painter, bitmapToDevice, h, o);
    }
}

void TRGImage::DrawObjectsInto(TRG& target, bool antialias) const
{
    if (target.Width() <= 0 || target.Height() <= 0 || order_.empty())
        return;
    QImage layer(target.Width(), target.Height(), QImage::Format_ARGB32_Premultiplied);
    // Transparent (all bits 0) and, like the merging below, in row bands on every
    // core for a large picture: each band works on rows of its own.
    const int32_t threads = int64_t(target.Width()) * target.Height() >= (int64_t(1) << 20) ? 0 : 1;
    FillRowBands(layer.bits(), size_t(layer.bytesPerLine()), target.Height(), 0);
    {
        // The inner block ends the painter before the layer's pixels are read below.
        QPainter p(&layer);
        DrawObjects(p, QTransform(), antialias);
    }
    // The items go over the bitmap exactly where they cover it; pixels they do
    // not touch keep their colour and alpha unchanged.
    const bool hasAlpha = target.HasAlpha();
    // Pictures below 1024 x 1024 pixels in total, such as 1000 x 1000, are merged with a thread
    // count of 1.
    ForEachRowBand(target.Height(), threads, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            // constScanLine does not detach the image, so the bands can read the shared layer at
            // the same time.
            const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            for (int32_t x = 0; x < target.Width(); ++x) {
                const int sa = qAlpha(src[x]);
                // Besides keeping untouched pixels, this ensures that oa is above 0 for the
                // division below.
                if (sa == 0)
                    continue;
                const TColor dc = target.GetPixelColor(x, y);
                const double da = hasAlpha ? target.GetAlpha(x, y) / 255.0 : 1.0;
                const double a = sa / 255.0;
                const double oa = a + da * (1.0 - a);
                // The layer is premultiplied, so its channel is not multiplied by a again. With a
                // value of 100 at alpha 102 (a = 0.4) over an opaque 200, the result is 100 + 200
                // * 0.6 = 220. Over a fully transparent pixel it is 100 / 0.4 = 250, the item's
                // own colour.
                auto channel = [&](int premul, int dst) {
                    return std::clamp(checked::Round((premul + dst * da * (1.0 - a)) / oa), 0, 255);
                };
                const int r = channel(qRed(src[x]), dc & 0xFF);
                const int g = channel(qGreen(src[x]), (dc >> 8) & 0xFF);
                const int b = channel(qBlue(src[x]), (dc >> 16) & 0xFF);
                target.SetPixelColor(x, y, r | (g << 8) | (b << 16));
                if (hasAlpha)
                    target.SetAlpha(x, y, checked::Round(oa * 255.0));
            }
        }
    });
}

// --- the surface of the widget ---

QSize TRGImage::ContentSize() const { return QSize(BitmapWidth(), BitmapHeight()); }

void TRGImage::SetZoomFactor(double zoom)
{
    // Infinite, NaN, zero and negative factors are ignored and leave the zoom as it was; written
    // as !(zoom > 0), the test also catches NaN.
    if (!std::isfinite(zoom) || !(zoom > 0))
        return;
    zoom_ = std::clamp(zoom, MinZoomFactor, MaxZoomFactor);
    if (OnViewChange)
        OnViewChange(*this);
    Changed();
}

void TRGImage::PaintContent(QPainter& painter, const QTransform& t)
{
    if (!shownValid_) {
        shown_ = RasterToQImage(*bitmap_);
        shownValid_ = true;
    }
    painter.save();
    painter.setTransform(t);
    // Smooths when the picture is shrunk; at 1.0 and above the pixels keep hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
    painter.drawImage(QPointF(0, 0), shown_);
    painter.restore();
    DrawObjects(painter, t, false);

    // Selection frames and the resize grip of sizable items, in screen pixels.
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int32_t h : selection_) {
        const TViewObject& o = objects_.at(h);
        // Mapped to device coordinates first, because the painter now has no transform; frame and
        // grip therefore keep their line width and size at any zoom.
        const QRectF r = t.mapRect(QRectF(o.Left, o.Top, o.Width, o.Height));
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (o.Style & vosSizable) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            // The grip is a square centred on the lower right corner, reaching GripSize to each
            // side, which matches the area MousePress accepts.
            painter.drawRect(QRectF(r.right() - GripSize, r.bottom() - GripSize, 2 * GripSize, 2 * GripSize));
        }
    }
    painter.restore();
}

void TRGImage::MousePress(QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The handler runs first and in any case, even when item interaction is off or the position is
    // unusable.
    if (OnMouseDown)
        OnMouseDown(*this, button, modifiers, pos);
    if (!ObjectInteraction || button != Qt::LeftButton || !UsablePosition(pos))
        return;
    dragMoved_.clear();
    dragStart_ = dragLast_ = pos;
    // Positions are in bitmap pixels, so the grip size is divided by the zoom: at zoom 2 it covers
    // half as many bitmap pixels and stays the same on screen.
    const double grip = GripSize / zoom_;
    // Grips come before the item test, because part of a grip lies outside its item, where
    // ObjectAtPoint would miss it.
    for (int32_t h : selection_) {
        const TViewObject& o = objects_.at(h);
        if ((o.Style & vosSizable) && std::abs(pos.x() - (o.Left + o.Width)) <= grip &&
            std::abs(pos.y() - (o.Top + o.Height)) <= grip) {
            drag_ = Drag::Resize;
            dragHandle_ = h;
            return;
        }
    }
    // floor makes -0.5 become -1 rather than 0, so a point just left of an item at 0 does not hit
    // it. UsablePosition has already limited the values to what fits into int32.
    const int32_t h = ObjectAtPoint(checked::Trunc(std::floor(pos.x())), checked::Trunc(std::floor(pos.y())));
    const bool add = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (h < 0 || (objects_.at(h).Style & vosSelectable) == 0) {
        if (!add)
            DeselectAll();
        drag_ = Drag::None;
        return;
    }
    // With Shift or Ctrl, pressing a selected item takes it out of the selection and starts no
    // drag.
    if (add && IsObjectSelected(h)) {
        DeselectObject(h);
        drag_ = Drag::None;
        return;
    }
    // Pressing an item that is already selected keeps the whole selection, so that a group can be
    // dragged together.
    if (!add && !IsObjectSelected(h))
        DeselectAll();
    SelectObject(h);
    drag_ = Drag::Move;
    dragHandle_ = h;
}

void TRGImage::MouseMove(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (OnMouseMove)
        OnMouseMove(*this, buttons, modifiers, pos);
    if (drag_ == Drag::None || !(buttons & Qt::LeftButton) || !UsablePosition(pos))
        return;
    const int32_t dx = checked::Round(pos.x() - dragLast_.x());
    const int32_t dy = checked::Round(pos.y() - dragLast_.y());
    if (dx == 0 && dy == 0)
        return;
    // Advances by the whole pixels applied, not to the mouse position, so fractions are not lost.
    // Two steps of 0.3 give 0.3, which rounds to 0, and then 0.6, which moves the item by 1.
    dragLast_ += QPointF(dx, dy);
    auto noteMoved = [this](int32_t h) {
        // Each item is noted once per drag, so the release reports it once however many moves
        // there were.
        if (std::find(dragMoved_.begin(), dragMoved_.end(), h) == dragMoved_.end())
            dragMoved_.push_back(h);
    };
    if (drag_ == Drag::Resize) {
        // The item may have been removed since the press, for example by a handler.
        if (!HasObject(dragHandle_))
            return;
        TViewObject& o = Object(dragHandle_);
        // Dragging past the upper left corner stops at 1 pixel, so the item cannot get an empty or
        // negative size.
        o.Width = std::max(1, o.Width + dx);
        o.Height = std::max(1, o.Height + dy);
        noteMoved(dragHandle_);
    } else {
        for (int32_t h : selection_) {
            TViewObject& o = objects_.at(h);
            // Items that are not movable may be selected along with others but stay where they
            // are.
            if ((o.Style & vosMovable) == 0)
                continue;
            o.Left += dx;
            o.Top += dy;
            noteMoved(h);
        }
    }
    Changed();
}

void TRGImage::MouseRelease(QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (OnMouseUp)
        OnMouseUp(*this, button, modifiers, pos);
    if (button != Qt::LeftButton)
        return;
    drag_ = Drag::None;
    // The list is taken out of the member before the handlers run, so a handler that starts a new
    // drag does not disturb the loop below.
    const std::vector<int32_t> moved = std::move(dragMoved_);
    dragMoved_.clear();
    // A click that moved nothing sends no change notification.
    if (moved.empty())
        return;
    if (OnObjectMoveResize)
        for (int32_t h : moved)
            OnObjectMoveResize(*this, h);
    // Fires once per finished drag, after the separate reports for the items.
    if (OnVectorialChanged)
        OnVectorialChanged(*this);
}

void TRGImage::ScrolledHorizontally()
{
    if (OnScrollHorz)
        OnScrollHorz(*this);
}

void TRGImage::ScrolledVertically()
{
    if (OnScrollVert)
        OnScrollVert(*this);
}

namespace {
// Not owned here: whoever registers a view must reset the pointer before that view is destroyed.
TRGImage* g_mainMapImage = nullptr;
}

TRGImage* MainMapImage() { return g_mainMapImage; }
void SetMainMapImage(TRGImage* view) { g_mainMapImage = view; }

TRGImage& RasterIOView()
{
    // Created at the first call and kept until the program ends. Callers share this one view, so
    // each sees the picture and items left by the one before.
    static TRGImage view;
    return view;
}

TRGImage& PictureLoaderView()
{
    // A separate instance from RasterIOView, so that loading a picture here does not replace the
    // content there.
    static TRGImage view;
    return view;
}

TRGImage& ResamplerView()
{
    // Has its own bitmap, items and zoom as well; the static is initialised once even with several
    // threads, but later use of the view is not locked.
    static TRGImage view;
    return view;
}
