#pragma once
// The outline of a path: integer pixel points in order.
#include <cstdint>
#include <vector>

struct TPolyLinePoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPolyLinePoint&) const = default;
};

using TPolyLinePoints = std::vector<TPolyLinePoint>;
