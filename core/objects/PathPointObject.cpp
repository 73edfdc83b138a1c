/*
 * Shows one point of a path as a small square marker in the map view and ties it to its path
 * through PathId. Highlight and Select compare the marker with a target object: the match takes on
 * the new look, and a marker that had that look gives it up. DisplayState records the outcome as 0
 * plain, 1 highlighted or 2 selected, while the Show methods only set pen and brush and refresh
 * the view item.
 */
#include "core/objects/PathPointObject.h"

#include <algorithm>
#include <cmath>

#include "core/graphics/MapViewObjects.h"
#include "core/graphics/PathStyle.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectStream.h"
#include "core/settings/CoordinateConversion.h"
#include "base/RangeError.h"
#include "platform/BinaryStream.h"

TPathPointObject::TPathPointObject(const TRG& bitmap, const TObjectInitRec& init, int32_t pathId)
    : TVectorObject(bitmap, init), PathId(pathId)
{
    Kind = KindPathPoint;
    KindKey = "stePathPoint";
}

std::unique_ptr<TVectorObject> TPathPointObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    auto copy = std::make_unique<TPathPointObject>(*Bitmap, init, PathId);
    CopyStateTo(*copy);
    return copy;
}

void TPathPointObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    if (const auto* point = dynamic_cast<const TPathPointObject*>(&other)) {
        PathId = point->PathId;
        Pen = point->Pen;
        Brush = point->Brush;
    }
}

namespace {
constexpr int32_t MarkerHalf = 3;   // (7 - 1) div 2
constexpr TColor MarkerRed = 0x0000FF;
} // namespace

void TPathPointObject::AddToView(TRGImage& view)
{
    const int32_t size = GetMarkerSize();
    // CurrentPos is the marker's centre, so half the marker is taken off to get its corner: a box
    // of 7 pixels centred at x 50 covers 47 to 53.
    Header.ViewIndex = AddBoxObject(view, Pen, Brush, CurrentPos.X - MarkerHalf, CurrentPos.Y - MarkerHalf, size,
                                    size, 1, Opacity, Movable, Resizable, Header.Id);
}

void TPathPointObject::UpdateInView(TRGImage& view)
{
    const int32_t size = GetMarkerSize();
    UpdateBoxObject(view, Header.ViewIndex, Pen, Brush, CurrentPos.X - MarkerHalf, CurrentPos.Y - MarkerHalf, size,
                    size, Opacity, Movable, Resizable, Visible);
}

void TPathPointObject::Render()
{
    // The raster is a fixed glyph; the colours for highlighting and selection reach only the box
    // item in the view.
    AssignRG(*Bitmap, PathPointGlyph());
}

void TPathPointObject::ShowHighlighted(TRGImage& view)
{
    Brush.Style = Qt::NoBrush;
    Pen.Color = MarkerRed;
    RefreshInView(view);
}

void TPathPointObject::ShowNormal(TRGImage& view)
{
    Brush.Style = Qt::NoBrush;
    Pen.Color = clBlack;
    RefreshInView(view);
}

void TPathPointObject::ShowSelected(TRGImage& view)
{
    Brush.Style = Qt::SolidPattern;
    Pen.Color = MarkerRed;
    RefreshInView(view);
    // The refresh does not depend on this test, but selecting needs an item that exists in this
    // view.
    if (Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex))
        view.SelectObject(Header.ViewIndex);
}

void TPathPointObject::ShowUnselected(TRGImage& view)
{
    Brush.Style = Qt::NoBrush;
    Pen.Color = clBlack;
    RefreshInView(view);
    if (Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex))
        view.DeselectObject(Header.ViewIndex);
}

bool TPathPointObject::Highlight(TRGImage& view, const TVectorObject* target)
{
    if (target == this) {
        // Only a plain marker is highlighted. A selected one keeps its filled look, yet the result
        // is still true because the target was found.
        if (DisplayState == 0) {
            ShowHighlighted(view);
            DisplayState = 1;
        }
        return true;
    }
    // Undoes only a highlight, so moving on to another target does not disturb a selected marker.
    if (DisplayState == 1) {
        ShowNormal(view);
        DisplayState = 0;
    }
    return false;
}

bool TPathPointObject::Select(TRGImage& view, const TVectorObject* target)
{
    // There is no test of the present state, so selecting a marker again simply shows it as
    // selected once more.
    if (target == this) {
        ShowSelected(view);
        DisplayState = 2;
        return true;
    }
    if (DisplayState == 2) {
        ShowUnselected(view);
        DisplayState = 0;
    }
    return false;
}

void TPathPointObject::SetVisibleInView(TRGImage& view, bool visible)
{
    // State -1 passes even when the visibility is unchanged, so that such a marker is brought to
    // the plain state 0 once.
    if (Visible == visible && DisplayState != -1)
        return;
    // A marker without an item in this view stays invisible, even when asked to show.
    Visible = visible && Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex);
    // Hiding also drops a highlight or selection, so the marker does not come back with it.
    if (!visible || DisplayState == -1)
        DisplayState = 0;
    ShowNormal(view);
}

bool TPathPointObject::HitMarker(const TRGImage& view, int32_t x, int32_t y, double& distance, int32_t& dx,
                                 int32_t& dy) const
{
    if (Header.ViewIndex == NoViewItem || !view.HasObject(Header.ViewIndex))
        return false;
    const TViewObject& item = view.Object(Header.ViewIndex);
    // Inverse of the placement in AddToView: left 47 and width 7 give the centre 50.
    const int32_t cx = item.Left + (item.Width - 1) / 2;
    const int32_t cy = item.Top + (item.Height - 1) / 2;
    const double zoom = view.ZoomPercent();
    // The tolerance grows as the view is zoomed out, so the marker stays easy to hit: 100 percent
    // gives 3.25, rounded to 3, and 50 percent gives 6.75, rounded to 7. A zoom of 0 skips the
    // division and leaves only the centre pixel.
    const int32_t t = zoom > 0 ? std::max(0, checked::Round(7.0 / 2.0 / (zoom / 100.0) - 0.25)) : 0;
    // Offsets and distance are filled in on a miss too, as long as the item exists; without an
    // item they stay untouched.
    dx = x - cx;
    dy = y - cy;
    distance = std::hypot(double(dx), double(dy));
    return cx - t <= x && x <= cx + t && cy - t <= y && y <= cy + t;
}

bool TPathPointObject::MoveMarkerToViewRect(int32_t rectLeft, int32_t rectTop)
{
    return MoveMarkerToViewRect(rectLeft, rectTop, MainViewPixelToGeo, GeoToMapPixel);
}

bool TPathPointObject::MoveMarkerToViewRect(int32_t rectLeft, int32_t rectTop, const TMapPixelToGeo& pixelToGeo,
                                            const TGeoToMapPixel& geoToPixel)
{
    // The shift is measured at the rectangle's corner and applied to the centre: moving the left
    // edge from 47 to 60 takes the centre from 50 to 63.
    const int32_t dx = rectLeft - GetLeft();
    const int32_t dy = rectTop - GetTop();
    if (dx == 0 && dy == 0)
        return false;
    const int32_t x = CurrentPos.X + dx;
    const int32_t y = CurrentPos.Y + dy;
    double lon = 0;
    double lat = 0;
    int32_t px = 0;
    int32_t py = 0;
    // The way back to pixels only tests that the position can be mapped; px and py are dropped. A
    // failure in either direction leaves CurrentPos as it was.
    if (!pixelToGeo(x, y, lon, lat) || !geoToPixel(lon, lat, px, py))
        return false;
    // Stores the requested pixel and not the one from the way back, so rounding there cannot shift
    // the marker.
    CurrentPos = TObjectPositionRec{x, y, lon, lat};
    return true;
}

void TPathPointObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindPathPoint);
    stream.WriteInt32(PathId);
    SaveBasePart(stream);
}

void TPathPointObject::LoadFromStream(BinaryStream& stream)
{
    const int32_t pathId = stream.ReadInt32();
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    // Assigned last, after the base part was read and committed, so a truncated stream keeps the
    // old path ID.
    PathId = pathId;
}

int32_t GetPathIdOfPoint(const TVectorObject* object, int32_t defaultId)
{
    // The cast gives null for a null object as well as for another kind, so both end in defaultId.
    if (const auto* point = dynamic_cast<const TPathPointObject*>(object))
        return point->GetPathId();
    return defaultId;
}
