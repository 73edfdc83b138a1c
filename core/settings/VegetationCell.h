#pragma once
// The cell record of the world colour grid file, which the settings' picture colours read.
#include <cstdint>

// One cell of the world colour grid: vegetation colour, then satellite colour.
struct TVegCell {
    uint8_t VegR, VegG, VegB;
    uint8_t SatR, SatG, SatB;
    bool operator==(const TVegCell&) const = default;
};
