#pragma once
// Small maps for the animation tests: straight paths between given pixels and
// plain objects, each with a fresh ID.
#include <memory>
#include <utility>
#include <vector>

#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "tests/support/TestObject.h"

namespace anim {

inline const TRG& Look()
{
    static const std::unique_ptr<TRG> raster = [] {
        auto r = std::make_unique<TRG>();
        r->Allocate(3, 3, rgkRGB);
        return r;
    }();
    return *raster;
}

inline TObjectInitRec Init() { return MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", true, false); }

// A path whose polyline runs through the pixels, drawn in full.
inline TPathObject& AddPath(TObjectList& list, std::vector<std::pair<int32_t, int32_t>> points,
                            double progress = 100)
{
    TPath style;
    style.Progress = progress;
    TPathObject path(Look(), Init(), style);
    TPathPolyline polyline;
    for (auto [x, y] : points) {
        polyline.Points.push_back({x, y});
        polyline.PointIndex.push_back(int32_t(polyline.PointIndex.size()));
    }
    path.SetPolyline(std::move(polyline));
    return static_cast<TPathObject&>(list.AddCopy(path));
}

inline TVectorObject& AddPlain(TObjectList& list, int32_t opacity = 100)
{
    TTestObject o(Look(), Init());
    o.SetOpacity(opacity);
    return list.AddCopy(o);
}

inline TVectorObject& AddPathPoint(TObjectList& list, int32_t pathId)
{
    return list.AddCopy(TPathPointObject(Look(), Init(), pathId));
}

} // namespace anim
