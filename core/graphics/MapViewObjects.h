#pragma once
// The item functions through which vector objects place themselves in a map
// view. X and Y are map positions: the item's left and top become X and Y plus
// half the view's margins. Opacity is a percentage. Each Add returns the new
// item's handle; the tag carries the ID of the vector object.
#include <cstdint>

#include "core/graphics/MapView.h"
#include "base/PolyLinePoints.h"

class TRG;

// A new item (a box until the caller gives it another kind): selectable and
// visible, movable and sizable as asked.
int32_t AddViewObject(TRGImage& view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t penWidth,
                      int32_t opacity, bool movable, bool sizable, int32_t tag = 0);
// A bitmap item of the raster's size showing a copy of the raster.
int32_t AddBitmapObject(TRGImage& view, const TRG& raster, int32_t x, int32_t y, int32_t penWidth, int32_t opacity,
                        bool movable, bool sizable, int32_t tag = 0);
int32_t AddBoxObject(TRGImage& view, const TViewPen& pen, const TViewBrush& brush, int32_t x, int32_t y, int32_t width,
                     int32_t height, int32_t penWidth, int32_t opacity, bool movable, bool sizable, int32_t tag = 0);
// A polyline item, visible only (neither selectable, movable nor sizable); its
// points are bitmap pixels. Its path-list entry gets the smoothing.
int32_t AddPathObject(TRGImage& view, const TPolyLinePoints& points, const TViewPen& pen, int32_t penWidth,
                      double smoothing, int32_t tag = 0);

// selectableVisible sets or clears the selectable and visible bits together
// (clearing them also deselects the item).
void UpdateViewObject(TRGImage& view, int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t opacity, bool movable, bool sizable, bool selectableVisible);
void UpdateBitmapObject(TRGImage& view, int32_t handle, const TRG& raster, int32_t x, int32_t y, int32_t opacity,
                        bool movable, bool sizable, bool selectableVisible);
void UpdateBoxObject(TRGImage& view, int32_t handle, const TViewPen& pen, const TViewBrush& brush, int32_t x, int32_t y,
                     int32_t width, int32_t height, int32_t opacity, bool movable, bool sizable,
                     bool selectableVisible);
void UpdatePathObject(TRGImage& view, int32_t handle, const TPolyLinePoints& points, const TViewPen& pen,
                      double smoothing);

// Every argument after the view, the raster, the points, the pen and the brush
// must have exactly its parameter's type. Callers know these functions in
// more than one argument order, and a flag passed for a number (or a number
// for a flag) would otherwise convert silently; such a call selects one of
// these and fails to compile.
template <typename... Args>
int32_t AddViewObject(TRGImage&, const Args&...) = delete;
template <typename... Args>
int32_t AddBitmapObject(TRGImage&, const TRG&, const Args&...) = delete;
template <typename... Args>
int32_t AddBoxObject(TRGImage&, const TViewPen&, const TViewBrush&, const Args&...) = delete;
template <typename... Args>
int32_t AddPathObject(TRGImage&, const TPolyLinePoints&, const TViewPen&, const Args&...) = delete;
template <typename... Args>
void UpdateViewObject(TRGImage&, const Args&...) = delete;
template <typename... Args>
void UpdateBitmapObject(TRGImage&, int32_t, const TRG&, const Args&...) = delete;
template <typename... Args>
void UpdateBoxObject(TRGImage&, int32_t, const TViewPen&, const TViewBrush&, const Args&...) = delete;
template <typename... Args>
void UpdatePathObject(TRGImage&, int32_t, const TPolyLinePoints&, const TViewPen&, const Args&...) = delete;

// Alpha 0 on every pixel of an object raster placed at map position (x, y)
// that falls outside the map area of the view.
void ClipToMapArea(const TRGImage& view, TRG& raster, int32_t x, int32_t y);
// The same for the raster of an item (the handle only names it).
inline void ClipToMapArea(const TRGImage& view, int32_t /*handle*/, TRG& raster, int32_t x, int32_t y)
{
    ClipToMapArea(view, raster, x, y);
}
