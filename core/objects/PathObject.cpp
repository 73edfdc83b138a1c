/*
 * Keeps a path's points and style, derives a polyline from them and shows it either as a line item
 * or as a rendered raster. BuildPolyline has to run before Render, because rendering, hit tests
 * and length all work on the stored polyline and not on the points. Render compares polyline and
 * style with those of the last render and reuses the raster when both match. DisplayState decides
 * which form the view gets and whether the centre line is marked. Editing the point list alone
 * changes nothing on screen until the next Redraw or UpdateInView.
 */
#include "core/objects/PathObject.h"

#include <cmath>

#include <algorithm>

#include "core/graphics/PathGeometry.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/FlashObjectTarget.h"
#include "core/graphics/MapViewObjects.h"
#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectStream.h"
#include "core/settings/CoordinateConversion.h"
#include "platform/BinaryStream.h"
#include "core/settings/Localization.h"

TPathObject::TPathObject(const TRG& bitmap, const TObjectInitRec& init, const TPath& style)
    : TVectorObject(bitmap, init), Style(style.Clone())
{
    Kind = KindPath;
    KindKey = "stePath";
}

std::unique_ptr<TVectorObject> TPathObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    // The constructor brings over the raster, the init record and the style; points, polyline and
    // render state follow through Assign.
    auto copy = std::make_unique<TPathObject>(*Bitmap, init, *Style);
    copy->Assign(*this);
    return copy;
}

void TPathObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    // Another kind of object gives only its base part. From a path, the remembered style and
    // polyline are copied together with the current ones, so RenderIsCurrent answers for the copy
    // as it does for the source.
    if (const auto* path = dynamic_cast<const TPathObject*>(&other); path && path != this) {
        Style->Assign(*path->Style);
        Points.AssignFrom(path->Points);
        Polyline = path->Polyline;
        RenderedStyle.Assign(path->RenderedStyle);
        RenderedPolyline = path->RenderedPolyline;
        Samples = path->Samples;
        Curve = path->Curve;
    }
}

void TPathObject::SetScale(double factor)
{
    if (factor == Style->PixelAspect)
        return;
    Style->PixelAspect = factor;
    Render();
}

void TPathObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindPath);
    WritePathStyle(stream, *Style);
    Points.SaveToStream(stream);
    SaveBasePart(stream);
}

void TPathObject::LoadFromStream(BinaryStream& stream)
{
    // Everything is read into locals first and committed only after the base part has been read
    // too, so a truncated stream leaves this path as it was. The polyline is not rebuilt here; the
    // next BuildPolyline derives it from the new points.
    TPath style = *Style;
    ReadPathStyle(stream, style);
    TKooList points;
    points.LoadFromStream(stream);
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    *Style = style;
    Points.AssignFrom(points);
}

void TPathObject::GetAnimPropertyNames(std::vector<std::string>& names) const
{
    TVectorObject::GetAnimPropertyNames(names);
    names.push_back(Translate("steProgress"));
}

double TPathObject::GetAnimPropertyValue(int32_t index) const
{
    switch (index) {
    case 0: return Opacity;
    case 1: return Style->Progress;
    default: return 0;
    }
}

void TPathObject::SetAnimPropertyScaled(int32_t index, const TVectorObject& reference, double factor)
{
    if (index == 0) {
        TVectorObject::SetAnimPropertyScaled(index, reference, factor);
    } else if (index == 1) {
        // An animated path is shown rendered, not selected.
        if (DisplayState == 2)
            DisplayState = 1;
        // The progress is scaled from the reference and not from the present value, so repeated
        // calls do not build up: a reference of 80 with factor 0.5 gives 40 each time.
        if (const auto* path = dynamic_cast<const TPathObject*>(&reference))
            Style->Progress = path->Style->Progress * factor;
    }
}

bool TPathObject::SameAnimProperties(const TVectorObject& other) const
{
    const auto* path = dynamic_cast<const TPathObject*>(&other);
    return path && Opacity == path->Opacity && Style->Progress == path->Style->Progress;
}

bool TPathObject::BuildPolyline(int32_t marginWidth, int32_t marginHeight)
{
    Polyline = BuildPathPolyline(Points, marginWidth, marginHeight, GeoToMapPixel);
    const QPoint centre = PathCenter(Polyline.Points, *Style);
    // Polyline points include half the view margin, which is taken off to get the map position: a
    // centre at x 500 with a margin width of 200 gives 400.
    CurrentPos.X = centre.x() - marginWidth / 2;
    CurrentPos.Y = centre.y() - marginHeight / 2;
    // X and Y are already stored at this point, even when the conversion fails and the result is
    // false.
    return TerrainPixelToGeo(CurrentPos.X, CurrentPos.Y, CurrentPos.Lon, CurrentPos.Lat);
}

bool TPathObject::RenderIsCurrent() const
{
    return Polyline.Points == RenderedPolyline && Style->Equals(RenderedStyle);
}

void TPathObject::RememberRendered()
{
    RenderedStyle.Assign(*Style);
    RenderedPolyline = Polyline.Points;
}

void TPathObject::ClearRendered()
{
    AssignRG(*Bitmap, PathPlaceholderGlyph());
    // With the remembered polyline empty, RenderIsCurrent is false for a path that has polyline
    // points, so its next Render draws the raster anew.
    RenderedPolyline.clear();
    RenderedStyle.SetDefaults();
    Samples.clear();
}

void TPathObject::Render()
{
    if (!RenderIsCurrent()) {
        RenderPath(*Bitmap, *Style, Polyline.Points, Samples, Curve);
        // The pixels under the centre line have to be saved from the fresh raster before any
        // marking. Saved later, they would hold the marking colour and deselecting could not bring
        // the path back.
        SavePixelsUnderPath(*Bitmap, Samples);
        RememberRendered();
    }
    // Runs even when the raster was current, so that a change between states 1 and 2 touches just
    // the centre line pixels.
    if (IsEditing())
        MarkPixelsUnderPath(*Bitmap, Samples, Style->Color);
    else
        RestorePixelsUnderPath(*Bitmap, Samples);
}

void TPathObject::Redraw(int32_t marginWidth, int32_t marginHeight)
{
    BuildPolyline(marginWidth, marginHeight);
    Render();
}

void TPathObject::DrawOnBitmap(TRG& target, int32_t /*marginWidth*/, int32_t /*marginHeight*/, int32_t offsetX,
                               int32_t offsetY)
{
    if (Visible)
        DrawPathOnRG(target, *Style, Polyline.Points, -offsetX, -offsetY, Opacity);
}

double TPathObject::PathLength() const
{
    const TPolyLinePoints& p = Polyline.Points;
    double length = 0.0;
    // Starts at the second point, so none or one gives 0. Points (0,0), (3,4) and (3,10) give 5 +
    // 6 = 11. The conversion to double comes before the subtraction, which keeps large coordinates
    // from overflowing.
    for (size_t i = 1; i < p.size(); ++i)
        length += std::hypot(double(p[i].X) - p[i - 1].X, double(p[i].Y) - p[i - 1].Y);
    return length;
}

void TPathObject::GetEndPoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const
{
    const TPolyLinePoints& p = Polyline.Points;
    if (p.empty()) {
        x1 = y1 = x2 = y2 = 0;
        return;
    }
    x1 = p.front().X;
    y1 = p.front().Y;
    x2 = p.back().X;
    y2 = p.back().Y;
}

void TPathObject::PointAtPercent(int32_t& x, int32_t& y, double percent) const
{
    int32_t x1, y1, x2, y2;
    GetEndPoints(x1, y1, x2, y2);
    // The ends are answered from the polyline itself, so 0 and 100 percent hit the first and last
    // point exactly, without rounding along the curve.
    if (percent <= 0) {
        x = x1;
        y = y1;
    } else if (percent >= 100) {
        x = x2;
        y = y2;
    } else {
        GetPathPointAtPercent(x, y, *Style, Polyline.Points, percent);
    }
}

// The border size is taken from the sanitised style; a border of 2 gives 5 layers, two border
// copies plus the three fixed ones.
int32_t TPathObject::FlashLayerCount() const { return SanePathStyle(*Style).BorderSize + 3; }

void TPathObject::DrawOnFlash(TFlashObjectTarget& target, int32_t /*marginWidth*/, int32_t /*marginHeight*/,
                              int32_t offsetX, int32_t offsetY)
{
    if (Visible)
        ExportPathToFlash(target, *Style, Polyline.Points, -offsetX, -offsetY, Opacity);
}

bool TPathObject::EditDialog()
{
    TObjectStyleEditor* editor = ObjectStyleEditor();
    // The dialog changes Style in place and nothing is rendered here; the next Render notices the
    // difference to RenderedStyle. Without an editor the answer is false.
    return editor != nullptr && editor->EditPathStyle(*Style) == StyleDialogOk;
}

bool TPathObject::ApplyStyleChange(const TVectorObject& before, const TVectorObject& after)
{
    const auto* b = dynamic_cast<const TPathObject*>(&before);
    const auto* a = dynamic_cast<const TPathObject*>(&after);
    // The null tests come first, so ApplyPathChanges is reached only with two paths. When it
    // reports no change, the raster is left alone.
    if (b == nullptr || a == nullptr || !ApplyPathChanges(*b->Style, *a->Style, *Style))
        return false;
    Render();
    return true;
}

int32_t TPathObject::ShowProperties(TObjectPropertyFrames& frames)
{
    const int32_t height = frames.ShowFrame(TPropertyFrameKind::Path);
    frames.Path.Width = Style->Width;
    frames.Path.Color = Style->Color;
    frames.Path.Smoothing = Style->Smoothing;
    frames.Path.Progress = Style->Progress;
    return height;
}

int32_t TPathObject::ShowPropertiesMulti(TObjectPropertyFrames& frames)
{
    return ShowProperties(frames);
}

bool TPathObject::ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference)
{
    const auto* ref = dynamic_cast<const TPathObject*>(&reference);
    const TPath& refStyle = ref != nullptr ? *ref->Style : *Style;
    bool changed = false;
    auto take = [&changed](auto value, auto& own, const auto& theirs) {
        // A value is taken only if it differs from both the own and the reference value, so a
        // field left untouched does not level a multiple selection. With a reference width of 4
        // and an own width of 9, a field still at 4 keeps the 9, while 6 is taken.
        if (value != own && value != theirs) {
            own = value;
            changed = true;
        }
    };
    take(std::max<int32_t>(frames.Path.Width, 1), Style->Width, refStyle.Width);
    take(frames.Path.Color, Style->Color, refStyle.Color);
    take(frames.Path.Smoothing, Style->Smoothing, refStyle.Smoothing);
    take(frames.Path.Progress, Style->Progress, refStyle.Progress);
    // A path read from a document (-1) is shown rendered too.
    if (changed && DisplayState != 0)
        Render();
    return changed;
}

bool TPathObject::BuildPolyline(const TRGImage& view)
{
    return BuildPolyline(view.MarginX(), view.MarginY());
}

void TPathObject::Redraw(TRGImage& view)
{
    BuildPolyline(view);
    Render();
    UpdateInView(view);
}

namespace {
// The pen width of the polyline hit tests.
constexpr int32_t HitPenWidth = 5;
} // namespace

void TPathObject::AddToView(TRGImage& view)
{
    Pen.Color = Style->Color;
    BuildPolyline(view);
    if (DisplayState != 0) {
        AddBitmapItem(view);
        view.SetObjectSelectable(Header.ViewIndex, false);
    } else {
        Header.ViewIndex = AddPathObject(view, Polyline.Points, Pen, Pen.Width, Style->Smoothing, Header.Id);
    }
}

void TPathObject::UpdateInView(TRGImage& view)
{
    if (!HasViewItem(view))
        return;
    Pen.Color = Style->Color;
    // Comes before the item is placed, since it refreshes both the polyline and the position of
    // the path.
    BuildPolyline(view);
    if (DisplayState != 0) {
        ClipToMapArea(view, Header.ViewIndex, *Bitmap, GetLeft(), GetTop());
        UpdateBitmapItem(view);
        view.SetObjectSelectable(Header.ViewIndex, false);
    } else {
        UpdatePathObject(view, Header.ViewIndex, Polyline.Points, Pen, Style->Smoothing);
    }
}

bool TPathObject::HitTest(const TRGImage& view, int32_t x, int32_t y)
{
    if (DisplayState == 0)
        return HasViewItem(view) && view.Object(Header.ViewIndex).Kind == vokPolyline &&
               view.PathHitTest(Header.ViewIndex, x, y, HitPenWidth);
    // The curve stays empty until a render fills it, so a path that was never rendered cannot be
    // hit here.
    if (Curve.isEmpty())
        return false;
    QPainterPathStroker stroker;
    // A style width of 2 is widened to 5 for picking, while a width of 12 stays 12.
    stroker.setWidth(std::max(Style->Width, HitPenWidth));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The curve is kept in raster pixels; the raster sits at its left and top.
    const QPointF atRaster(x - (GetLeft() + view.MarginX() / 2), y - (GetTop() + view.MarginY() / 2));
    // With a raster left of 100 and a horizontal margin of 40, view x 130 becomes 130 - (100 + 20)
    // = 10 in the curve's pixels.
    return stroker.createStroke(Curve).contains(atRaster);
}

int32_t TPathObject::PointIndexAt(const TRGImage& view, int32_t x, int32_t y)
{
    // Rebuilt first so that PointIndex belongs to the present points; it translates polyline
    // segments into point-list entries.
    BuildPolyline(view);
    // Only a polyline item has segments (a rendered item may still have a
    // curve in the view's path list from before).
    if (!HasViewItem(view) || view.Object(Header.ViewIndex).Kind != vokPolyline)
        return -1;
    const int32_t s = view.PathSegmentAt(Header.ViewIndex, x, y, HitPenWidth);
    // The segment number comes from the item in the view, which may be older than the polyline
    // just built, so it is checked against the table before indexing.
    if (s < 0 || s >= static_cast<int32_t>(Polyline.PointIndex.size()))
        return -1;
    return Polyline.PointIndex[size_t(s)];
}

void TPathObject::SetPolylineDisplay(TRGImage& view, bool on)
{
    const int32_t target = on ? 0 : 1;
    // With on false, states 2 and -1 also differ from the target 1, so a selected path loses its
    // marking and a freshly read one gets rendered.
    if (DisplayState == target)
        return;
    // Set before Render, which looks at the state to choose between marking and restoring the
    // centre line.
    DisplayState = target;
    if (target == 1) {
        BuildPolyline(view);
        Render();
    } else {
        ClearRendered();
    }
    RefreshInView(view);
}

void TPathObject::BeginEdit(TRGImage* view)
{
    if (DisplayState == 2)
        return;
    // Has to precede Redraw, because Render marks the centre line only when IsEditing is already
    // true.
    DisplayState = 2;
    if (view != nullptr)
        Redraw(*view);
}

void TPathObject::EndEdit(TRGImage* view)
{
    if (DisplayState != 2)
        return;
    DisplayState = 1;
    if (view != nullptr)
        Redraw(*view);
}

void TPathObject::SetEditSelected(TRGImage& view, bool on)
{
    if (DisplayState != 2 || !HasViewItem(view))
        return;
    // UpdateInView makes a rendered item unselectable again, so this call has to be repeated after
    // a Redraw in the view.
    view.SetObjectSelectable(Header.ViewIndex, on);
    if (on)
        view.SelectObject(Header.ViewIndex);
    else
        view.DeselectObject(Header.ViewIndex);
}

void TPathObject::AssignKeepViewIndex(const TVectorObject& other)
{
    if (!SameRG(*other.Bitmap, PathPlaceholderGlyph())) {
        TVectorObject::AssignKeepViewIndex(other);
        return;
    }
    // Assign copies the placeholder over a throw-away raster; the rendered
    // look stays.
    std::unique_ptr<TRG> rendered = std::move(Bitmap);
    // The base method needs a raster to copy into, so Bitmap must not stay empty after the move.
    Bitmap = CloneRG(PathPlaceholderGlyph());
    try {
        TVectorObject::AssignKeepViewIndex(other);
    } catch (...) {
        // Puts the rendered raster back before passing the exception on; otherwise the path would
        // be left with the placeholder.
        Bitmap = std::move(rendered);
        throw;
    }
    Bitmap = std::move(rendered);
}

void TPathObject::InsertPoint(int32_t id, const TObjectPositionRec& position, int32_t index)
{
    if (index == -1)
        Points.Add(id, position);
    else
        Points.InsertAt(id, index, position);
}

void TPathObject::DeletePoint(int32_t id)
{
    Points.DeleteById(id);
}

void TPathObject::SetPointPosition(int32_t id, const TObjectPositionRec& position)
{
    Points.SetById(id, position);
}

void TPathObject::MovePointBy(int32_t id, int32_t dx, int32_t dy)
{
    TObjectPositionRec p{};
    Points.GetById(id, p);
    double lon = 0;
    double lat = 0;
    double dLon = 0;
    double dLat = 0;
    // The pixel move is turned into a geographic difference: if the point lies at longitude 10.0
    // and the target pixel at 10.2, the delta is 0.2. If the conversion fails, both differences
    // stay 0 and only the pixels move.
    if (MainViewPixelToGeo(p.X + dx, p.Y + dy, lon, lat)) {
        dLon = lon - p.Lon;
        dLat = lat - p.Lat;
    }
    TObjectPositionRec delta{};
    delta.X = dx;
    delta.Y = dy;
    delta.Lon = dLon;
    delta.Lat = dLat;
    // An offset is applied instead of a new position, so entries sharing the ID keep their
    // distances to each other.
    Points.OffsetById(id, delta);
}

bool TPathObject::GetLastPointId(int32_t& id) const
{
    // Without points, id keeps the value the caller gave it.
    if (Points.Count() == 0)
        return false;
    TObjectPositionRec position{};
    Points.GetItem(Points.Count() - 1, id, position);
    return true;
}
