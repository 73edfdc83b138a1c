#include "core/objects/PathObject.h"

#include <cmath>

#include "core/graphics/PathGeometry.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectStream.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/BinaryStream.h"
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
    auto copy = std::make_unique<TPathObject>(*Bitmap, init, *Style);
    copy->Assign(*this);
    return copy;
}

void TPathObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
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
    CurrentPos.X = centre.x() - marginWidth / 2;
    CurrentPos.Y = centre.y() - marginHeight / 2;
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
    RenderedPolyline.clear();
    RenderedStyle.SetDefaults();
    Samples.clear();
}

void TPathObject::Render()
{
    if (!RenderIsCurrent()) {
        RenderPath(*Bitmap, *Style, Polyline.Points, Samples, Curve);
        SavePixelsUnderPath(*Bitmap, Samples);
        RememberRendered();
    }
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

int32_t TPathObject::FlashLayerCount() const { return SanePathStyle(*Style).BorderSize + 3; }
