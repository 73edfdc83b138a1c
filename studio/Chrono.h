#pragma once
// Timing curves: a percentage 0..100 as a function of the film fraction. Types
// 0 to 5 change inside a range [Start, End] of the film; type 6 is a free curve
// given by its points.
#include <QStringList>
#include <cstdint>

class TVideoTime;
class TXYDoubleList;

enum : int32_t {
    ChronoAlways100 = 0,
    ChronoAlways0 = 1,
    ChronoLinearUp = 2,
    ChronoLinearDown = 3,
    ChronoEaseUp = 4,
    ChronoEaseDown = 5,
    ChronoFree = 6,
};

// The eased curve 0..100 over u in 0..1: two power pieces meeting a straight
// middle part with equal value and slope. The studio passes p = 0.2.
double ChronoEase(double u, double p);

class TChrono {
public:
    void ListTypes(QStringList& list) const;
    double ValueInRange(int32_t type, double u) const;
    double ValueBefore(int32_t type) const;
    double ValueAfter(int32_t type) const;
    double FreeCurveValue(const TXYDoubleList& points, double x) const;
    bool IsFreeCurve(int32_t type) const { return type == ChronoFree; }
    bool HasRange(int32_t type) const { return type > ChronoAlways0; }
    bool IsRangeCurve(int32_t type) const { return type != ChronoFree; }
    // Replaces the list by the chart points of a range type (one point per frame
    // in the bends of the eased types); a free type leaves it empty.
    void BuildCurvePoints(TXYDoubleList& points, int32_t type, double start, double end,
                          const TVideoTime& duration) const;
    // Pulls apart neighbouring points on one frame by a frame step, kept within 0..1.
    void SeparateSameFramePoints(TXYDoubleList& points, const TVideoTime& duration) const;
    // Of neighbouring points with equal X the later is deleted.
    void RemoveDuplicateTimes(TXYDoubleList& points) const;
};

// The process-wide curve service.
const TChrono& Chrono();
