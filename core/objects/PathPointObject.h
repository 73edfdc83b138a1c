#pragma once
// The editable marker of one point of a path. Its look is the path-point
// marker; it carries the ID of the path it belongs to.
#include "core/graphics/MapView.h"
#include "core/objects/PathPolyline.h"
#include "core/objects/VectorObject.h"

// Whether a view pixel (without margins) has a geographic position, and which.
using TMapPixelToGeo = std::function<bool(int32_t x, int32_t y, double& lon, double& lat)>;

class TPathPointObject : public TVectorObject {
public:
    TPathPointObject(const TRG& bitmap, const TObjectInitRec& init, int32_t pathId);

    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    void SetScale(double /*factor*/) override {}
    // Path points are not animated on their own.
    bool IsAnimatable() const override { return false; }
    void SaveToStream(BinaryStream& stream) const override;
    void LoadFromStream(BinaryStream& stream) override;
    int64_t MemorySize() const override { return 20000; }
    // A 7 x 7 box item centred on the point, drawn with the marker's pen and brush.
    void AddToView(TRGImage& view) override;
    void UpdateInView(TRGImage& view) override;
    void Render() override;

    // Display states: 0 normal (black outline), 1 highlighted (red outline),
    // 2 selected (filled, red outline, the item selected in the view).
    void ShowHighlighted(TRGImage& view);
    void ShowNormal(TRGImage& view);
    void ShowSelected(TRGImage& view);
    void ShowUnselected(TRGImage& view);
    // The hover and click rules; both return whether this marker is the target.
    // A selected marker stays selected under hover; a highlighted one that is
    // not the target of a click stays highlighted.
    bool Highlight(TRGImage& view, const TVectorObject* target);
    bool Select(TRGImage& view, const TVectorObject* target);
    bool IsSelected() const { return DisplayState == 2; }
    void SetSelectedState() { DisplayState = 2; }
    void ClearState() { DisplayState = 0; }
    // Shows or hides the marker (hidden ones and reset ones go back to normal);
    // a marker without a view item stays invisible.
    void SetVisibleInView(TRGImage& view, bool visible);
    // Whether the view pixel lies within the marker's tolerance box, which
    // shrinks as the view zooms in (3 pixels at 100 %); the distance and offset
    // from the centre are given back.
    bool HitMarker(const TRGImage& view, int32_t x, int32_t y, double& distance, int32_t& dx, int32_t& dy) const;
    // After the user dragged the item to rect (left, top in map pixels: the
    // view's item position less half its margins): the point moves along when
    // its new pixel lies on the map, else it stays where it was (false). A path
    // point cannot leave the map.
    bool MoveMarkerToViewRect(int32_t rectLeft, int32_t rectTop);
    bool MoveMarkerToViewRect(int32_t rectLeft, int32_t rectTop, const TMapPixelToGeo& pixelToGeo,
                              const TGeoToMapPixel& geoToPixel);

    TViewPen Pen;
    TViewBrush Brush;

    int32_t GetPathId() const { return PathId; }
    void SetPathId(int32_t id) { PathId = id; }

    int32_t PathId = -1;
};

// The owning path's ID when the object is a path point, else the default.
int32_t GetPathIdOfPoint(const TVectorObject* object, int32_t defaultId);
