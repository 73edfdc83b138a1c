#pragma once
// Lakes of the water layer: every top-level lake of the lake table large enough
// for the map's scale and in view, filled in the lake colour, its islands (the
// records nested in it, at any depth) cut out as holes. The same drawing serves
// the lakes of river systems (with the river's width as outline pen) and the
// islands of river areas.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/graphics/ColorHelpers.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/settings/GeoBounds.h"

struct TVectorDrawContext;

// size > (lon span + lat span of the bounds) x 0.08 x DensityDetailFactor(density).
bool LakeVisibleAtScale(const TGeoBoundsRec& bounds, bool preview, int32_t density, double size);

// The loaded lake and river tables indexed for one water drawing: the lake records
// by the record they are nested in (lakes by their parent lake id, islands of river
// areas by minus the river id), and the lake and river records by their ids.
class TLakeChildren {
public:
    void Build();
    const std::vector<int32_t>& Of(int32_t parentId) const;
    const std::vector<int32_t>& LakesWithId(int32_t id) const;
    const std::vector<int32_t>& RiversWithId(int32_t id) const;

private:
    static const std::vector<int32_t>& Find(const std::unordered_map<int32_t, std::vector<int32_t>>& map,
                                            int32_t key);
    std::unordered_map<int32_t, std::vector<int32_t>> children_;
    std::unordered_map<int32_t, std::vector<int32_t>> lakes_;
    std::unordered_map<int32_t, std::vector<int32_t>> rivers_;
};

// Every visible top-level lake not yet drawn as a river-system member.
void DrawLakes(const TVectorDrawContext& c, const TLakeChildren& children);

// One top-level lake (index into the lake table, 1-based) with its holes and its
// copies. style carries the width class and the river widths of a system member.
void DrawLake(const TVectorDrawContext& c, const TLakeChildren& children, int32_t index, int32_t density,
              const TRGBRec& colour, TShapeStyle style);

// The nested records of a lake or river area (parent as TLakeChildren keys it), read
// at the shift as further holes of the current polygon. density decides which are
// large enough to cut out.
void AddNestedHoles(const TVectorDrawContext& c, const TLakeChildren& children, int32_t parentKey, int32_t density,
                    double shift);
