#pragma once
// Checked arithmetic of the map core. Conversions from double to integers and
// stores into narrow integer fields go through these helpers; any NaN, infinity
// or value outside the target range raises RangeError instead of wrapping.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

class RangeError : public std::runtime_error {
public:
    explicit RangeError(const std::string& what) : std::runtime_error(what) {}
};

namespace checked {

template <typename Int>
inline Int FromDouble(double v, const char* what)
{
    // The comparisons are written so that NaN fails them. The upper bound is the
    // power of two just past the maximum: the maximum of a 64-bit integer has no
    // double, and converting to it rounds up to a value the integer cannot hold.
    if (!(v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          v < std::ldexp(1.0, std::numeric_limits<Int>::digits)))
        throw RangeError(std::string("range check error: ") + what);
    return static_cast<Int>(v);
}

// Round to nearest, ties to even (the FPU default mode), checked to int32.
inline int32_t Round(double v) { return FromDouble<int32_t>(std::nearbyint(v), "round"); }
inline int64_t Round64(double v) { return FromDouble<int64_t>(std::nearbyint(v), "round"); }
// Cut toward zero, checked to int32.
inline int32_t Trunc(double v) { return FromDouble<int32_t>(std::trunc(v), "trunc"); }
inline int64_t Trunc64(double v) { return FromDouble<int64_t>(std::trunc(v), "trunc"); }

// Store an integer into a narrower field (byte, word, subrange), checked.
template <typename Narrow, typename Wide>
inline Narrow Store(Wide v)
{
    if (v < static_cast<Wide>(std::numeric_limits<Narrow>::min()) ||
        v > static_cast<Wide>(std::numeric_limits<Narrow>::max()))
        throw RangeError("range check error: store");
    return static_cast<Narrow>(v);
}

// A value that must lie in [lo, hi] (a subrange or a 1-based table index).
template <typename Int>
inline Int InRange(Int v, Int lo, Int hi, const char* what = "index")
{
    if (v < lo || v > hi)
        throw RangeError(std::string("range check error: ") + what);
    return v;
}

} // namespace checked
