#pragma once
// A path on the map: a polyline through its points, drawn with a path style.
// Each point carries the ID of the path point object that stands for it on the
// map while the path is edited.
#include <memory>

#include <QPainterPath>

#include "core/graphics/MapView.h"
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
    // The undo history counts a path at a flat size, whatever its length.
    int64_t MemorySize() const override { return 100000; }

    bool EditDialog() override;
    bool ApplyStyleChange(const TVectorObject& before, const TVectorObject& after) override;
    int32_t ShowProperties(TObjectPropertyFrames& frames) override;
    int32_t ShowPropertiesMulti(TObjectPropertyFrames& frames) override;
    // A width below 1 gives 1; a rendered path renders when something was taken.
    bool ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference) override;
    // The drawn layers (rest path, shadow, border, line) go to the Flash
    // target one by one; the margins are not used, the polyline holds view
    // pixels already.
    void DrawOnFlash(TFlashObjectTarget& target, int32_t marginWidth, int32_t marginHeight, int32_t offsetX,
                     int32_t offsetY) override;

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

    // The same for a map view (its margins), then shown there.
    bool BuildPolyline(const TRGImage& view);
    void Redraw(TRGImage& view);
    // In polyline display (0) the path is a polyline item that the view draws
    // itself; rendered (1, 2, -1) it is a bitmap item the user cannot select,
    // cut to the map area. Paths are picked by HitTest instead.
    void AddToView(TRGImage& view) override;
    void UpdateInView(TRGImage& view) override;
    // Whether the view pixel (x, y) lies on the path: on the polyline item
    // (5 pixels wide), or on the rendered curve at least 5 pixels wide.
    bool HitTest(const TRGImage& view, int32_t x, int32_t y);
    // The point-list entry that the polyline segment under (x, y) ends at, -1
    // when no segment lies there (polyline display).
    int32_t PointIndexAt(const TRGImage& view, int32_t x, int32_t y);
    // On: the polyline display, the rendered look dropped. Off: rendered.
    void SetPolylineDisplay(TRGImage& view, bool on);
    // Selecting and deselecting the path; without a view only the state changes.
    void SetEditState() { DisplayState = 2; }
    void BeginEdit(TRGImage* view);
    void EndEdit(TRGImage* view);
    // While selected: the item becomes selectable and selected (on), or not.
    void SetEditSelected(TRGImage& view, bool on);
    // A placeholder look from the source keeps the own rendered look.
    void AssignKeepViewIndex(const TVectorObject& other) override;

    // The point list. Index -1 appends.
    void InsertPoint(int32_t id, const TObjectPositionRec& position, int32_t index);
    void DeletePoint(int32_t id);
    void SetPointPosition(int32_t id, const TObjectPositionRec& position);
    // Moves the entries of the point by (dx, dy) pixels and their geographic
    // position by as much as that pixel move is (none without one).
    void MovePointBy(int32_t id, int32_t dx, int32_t dy);
    bool GetLastPointId(int32_t& id) const;

    // The colour of the polyline item.
    TViewPen Pen;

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
