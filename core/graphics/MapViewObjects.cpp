/*
 * Fills in the items of a map view from map positions, percentages and flags, and tells the view
 * when an item has changed. Boxes and bitmaps start as a plain item from AddViewObject, get their
 * own fields through the reference the view hands out, and end with ObjectChanged, which repaints;
 * the updates do the same on an existing handle. Path items take bitmap pixels, so no margin is
 * added, and their smoothing is kept in the view's path list under the item's handle.
 * ClipToMapArea touches no item, only the alpha of a raster.
 */
#include "core/graphics/MapViewObjects.h"

#include "core/graphics/RasterImage.h"

#include <algorithm>

namespace {

void SetBit(uint32_t& style, uint32_t bit, bool on)
{
    if (on)
        style |= bit;
    else
        style &= ~bit;
}

} // namespace

int32_t AddViewObject(TRGImage& view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t penWidth,
                      int32_t opacity, bool movable, bool sizable, int32_t tag)
{
    TViewObject o;
    // The margin is halved as an integer, just as the view places the raster: with a margin of 5,
    // x = 10 becomes 12.
    o.Left = x + view.MarginX() / 2;
    o.Top = y + view.MarginY() / 2;
    o.Width = width;
    o.Height = height;
    o.PenWidth = penWidth;
    o.Style = vosSelectable | vosVisible;
    o.Transparency = OpacityToTransparency(opacity);
    SetBit(o.Style, vosMovable, movable);
    SetBit(o.Style, vosSizable, sizable);
    o.Tag = tag;
    return view.AddObject(o);
}

int32_t AddBitmapObject(TRGImage& view, const TRG& raster, int32_t x, int32_t y, int32_t penWidth, int32_t opacity,
                        bool movable, bool sizable, int32_t tag)
{
    const int32_t h = AddViewObject(view, x, y, raster.Width(), raster.Height(), penWidth, opacity, movable, sizable, tag);
    TViewObject& o = view.Object(h);
    o.Kind = vokBitmap;
    // The item holds its own clone, so the caller may change or free the raster afterwards.
    o.Bitmap = CloneRG(raster);
    view.ObjectChanged(h);
    return h;
}

int32_t AddBoxObject(TRGImage& view, const TViewPen& pen, const TViewBrush& brush, int32_t x, int32_t y, int32_t width,
                     int32_t height, int32_t penWidth, int32_t opacity, bool movable, bool sizable, int32_t tag)
{
    const int32_t h = AddViewObject(view, x, y, width, height, penWidth, opacity, movable, sizable, tag);
    TViewObject& o = view.Object(h);
    o.Kind = vokBox;
    // Only the colour comes from the pen; the outline width is the penWidth argument.
    o.PenColor = pen.Color;
    o.BrushStyle = brush.Style;
    o.BrushColor = brush.Color;
    view.ObjectChanged(h);
    return h;
}

int32_t AddPathObject(TRGImage& view, const TPolyLinePoints& points, const TViewPen& pen, int32_t penWidth,
                      double smoothing, int32_t tag)
{
    TViewObject o;
    o.Kind = vokPolyline;
    o.PenWidth = penWidth;
    o.PenColor = pen.Color;
    o.Style = vosVisible;
    o.Points = points;
    o.Tag = tag;
    const int32_t h = view.AddObject(o);
    // Needs the handle, so it follows AddObject, and it precedes ObjectChanged so that the curve
    // is rebuilt with this smoothing.
    view.PathList().SetSmoothing(h, smoothing);
    view.ObjectChanged(h);
    return h;
}

// Kind, PenWidth and Tag keep their values. ObjectChanged is left to the bitmap and box variants,
// which call it once their own fields are set.
void UpdateViewObject(TRGImage& view, int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t opacity, bool movable, bool sizable, bool selectableVisible)
{
    TViewObject& o = view.Object(handle);
    o.Left = x + view.MarginX() / 2;
    o.Top = y + view.MarginY() / 2;
    o.Width = width;
    o.Height = height;
    o.Transparency = OpacityToTransparency(opacity);
    SetBit(o.Style, vosMovable, movable);
    SetBit(o.Style, vosSizable, sizable);
    SetBit(o.Style, vosVisible, selectableVisible);
    view.SetObjectSelectable(handle, selectableVisible);   // clearing also deselects
}

void UpdateBitmapObject(TRGImage& view, int32_t handle, const TRG& raster, int32_t x, int32_t y, int32_t opacity,
                        bool movable, bool sizable, bool selectableVisible)
{
    view.Object(handle).Kind = vokBitmap;
    UpdateViewObject(view, handle, x, y, raster.Width(), raster.Height(), opacity, movable, sizable, selectableVisible);
    // Replaces the pointer instead of writing into the old raster, because undo snapshots may
    // share that one and still have to show it.
    view.Object(handle).Bitmap = CloneRG(raster);
    view.ObjectChanged(handle);
}

void UpdateBoxObject(TRGImage& view, int32_t handle, const TViewPen& pen, const TViewBrush& brush, int32_t x, int32_t y,
                     int32_t width, int32_t height, int32_t opacity, bool movable, bool sizable,
                     bool selectableVisible)
{
    UpdateViewObject(view, handle, x, y, width, height, opacity, movable, sizable, selectableVisible);
    TViewObject& o = view.Object(handle);
    o.PenColor = pen.Color;
    o.BrushStyle = brush.Style;
    o.BrushColor = brush.Color;
    view.ObjectChanged(handle);
}

void UpdatePathObject(TRGImage& view, int32_t handle, const TPolyLinePoints& points, const TViewPen& pen,
                      double smoothing)
{
    view.PathList().SetSmoothing(handle, smoothing);
    TViewObject& o = view.Object(handle);
    o.PenColor = pen.Color;
    o.Kind = vokPolyline;
    o.Points = points;
    view.ObjectChanged(handle);
}

void ClipToMapArea(const TRGImage& view, TRG& raster, int32_t x, int32_t y)
{
    const int32_t w = raster.Width();
    const int32_t h = raster.Height();
    // x is a map position, so the whole margin is taken off the bitmap width. With a bitmap of
    // 120, a margin of 20 and x = 90, right is 10 and columns from 10 on are cleared; with x = -5,
    // left is 5 and columns 0 to 4 are cleared. A raster wholly past the edge gets right <= 0 and
    // loses every column.
    const int32_t right = (view.BitmapWidth() - view.MarginX()) - x;    // first column past the map
    const int32_t bottom = (view.BitmapHeight() - view.MarginY()) - y;  // first row past the map
    const int32_t left = std::max(0, -x);
    const int32_t top = std::max(0, -y);
    for (int32_t row = 0; row < h; ++row) {
        const bool rowOutside = row < top || row >= bottom;
        for (int32_t col = 0; col < w; ++col)
            if (rowOutside || col < left || col >= right)
                raster.SetAlpha(col, row, 0);
    }
}
