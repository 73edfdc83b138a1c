#pragma once
// A path on the map: a polyline through its points, drawn with a path style.
// Each point carries the ID of the path point object that stands for it on the
// map while the path is edited.
#include <memory>

#include <QPainterPath>

#include "core/graphics/PathRendering.h"
#include "core/graphics/PathStyle.h"
#include "core/objects/PathPolyline.h"
#include "core/objects/VectorObject.h"
#include "core/settings/KooList.h"

class TPathObject : public TVectorObject {
public:
    TPathObject(const TRG& bitmap, const TObjectInitRec& init, const TPath& style);

    // A new path that assigns itself from this one (style and points included).
    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    void SetScale(double factor) override;
    void SaveToStream(BinaryStream& stream) const override;
    void LoadFromStream(BinaryStream& stream) override;
    int64_t MemorySize() const override { return 10000 + int64_t(Points.Count()) * TKooList::StreamPointSize; }

    // Opacity, then the drawn share of the path in percent.
    void GetAnimPropertyNames(std::vector<std::string>& names) const override;
    int32_t GetDefaultAnimProperty() const override { return 1; }
    int32_t GetDefaultAnimCurve() const override { return 2; }
    int32_t GetAnimPropertyCount() const override { return 2; }
    double GetAnimPropertyValue(int32_t index) const override;
    void SetAnimPropertyScaled(int32_t index, const TVectorObject& reference, double factor) override;
    bool SameAnimProperties(const TVectorObject& other) const override;

    // The polyline from the points on the current map (view pixels, given the
    // view's margins); the path's centre becomes its position. False when the
    // centre has no geographic position.
    bool BuildPolyline(int32_t marginWidth, int32_t marginHeight);
    const TPathPolyline& GetPolyline() const { return Polyline; }

    // Display states: 0 the plain polyline item, 1 rendered, 2 rendered with
    // the centre line marked (selected); -1 (after reading) counts as 1.
    bool IsEditing() const { return DisplayState == 2; }
    // Renders only when the polyline or the style changed since the last
    // render; selecting and deselecting only mark or restore the centre line.
    void Render() override;
    bool RenderIsCurrent() const;
    void RememberRendered();
    // The placeholder look; the next render renders anew.
    void ClearRendered();
    // BuildPolyline, then Render.
    void Redraw(int32_t marginWidth, int32_t marginHeight);
    // The layers blended straight onto the target (the polyline holds view
    // pixels already, so the margins are not used).
    void DrawOnBitmap(TRG& target, int32_t marginWidth, int32_t marginHeight, int32_t offsetX,
                      int32_t offsetY) override;
    void SetPolyline(TPathPolyline polyline) { Polyline = std::move(polyline); }

    // For films: the drawn share of the path is its second animated property.
    static constexpr int32_t ProgressPropertyIndex() { return 1; }
    // Sum of the straight distances between consecutive polyline points; 0 without points.
    double PathLength() const;
    // First and last polyline point; all 0 without points.
    void GetEndPoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    // The first point at percent <= 0, the last at >= 100, else the end of the
    // drawn line after that share of the curve (GetPathPointAtPercent).
    void PointAtPercent(int32_t& x, int32_t& y, double percent) const;
    // Layers the path takes in a Flash movie (three depths each): border copies,
    // rest path, shadow and line.
    int32_t FlashLayerCount() const;

    TPath& GetStyle() { return *Style; }
    const TPath& GetStyle() const { return *Style; }
    TKooList& GetPoints() { return Points; }
    const TKooList& GetPoints() const { return Points; }

    std::unique_ptr<TPath> Style;
    TKooList Points;
    TPathPolyline Polyline;
    TPath RenderedStyle;
    TPolyLinePoints RenderedPolyline;
    TPixelBufferArray Samples;
    QPainterPath Curve;
};
