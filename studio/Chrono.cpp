/*
 * Evaluates timing curves and lays them out as chart points. For a range type the caller picks the
 * part: ValueInRange takes the position inside the range as 0..1, while ValueBefore and ValueAfter
 * give the constant level on either side. A free curve is interpolated between its own points
 * instead. BuildCurvePoints draws the same range shapes as a list of points, and the last two
 * methods tidy lists whose points coincide. The object holds no state, so one shared instance is
 * enough.
 */
#include "studio/Chrono.h"

#include "core/settings/Localization.h"
#include "studio/VideoTime.h"
#include "studio/XYDoubleList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double EaseShare = 0.2;

// base^exponent by the usual rules; false when the power is not a finite number.
bool Power(double base, double exponent, double& result)
{
    // Settles the zero cases before std::pow. Zero to a negative exponent gives infinity and a
    // negative base with a fractional exponent gives NaN; both end as false.
    if (exponent == 0) {
        result = 1;
        return true;
    }
    if (base == 0 && exponent > 0) {
        result = 0;
        return true;
    }
    result = std::pow(base, exponent);
    return std::isfinite(result);
}
} // namespace

double ChronoEase(double u, double p)
{
    // e is the slope of the middle part and k the exponent of the bends; p must stay below 0.5,
    // where the divisor becomes 0. For p = 0.2, e is about 133.3 and k about 2.67. The pieces then
    // meet at u = 0.2 with value 10 and at u = 0.8 with value 90.
    const double e = 100 * (1 - p) / (1 - 2 * p);
    const double k = e / 50;
    double value = 0;
    if (u >= p && u <= 1 - p) {
        value = e * u + p * (50 - e);
    } else {
        double pk = 0, power = 0;
        // pk is tested before it is used as a divisor. When a power fails the curve falls back to
        // a straight line: u = -0.1 gives -10, which the final clamp turns into 0.
        const bool ok = Power(p, k - 1, pk) && pk != 0 && Power(u < p ? u : 1 - u, k, power);
        if (!ok)
            value = 100 * u;
        else if (u < p)
            value = 50 / pk * power;
        else
            value = 100 - 50 / pk * power;
    }
    return std::clamp(value, 0.0, 100.0);
}

const TChrono& Chrono()
{
    static const TChrono instance;
    return instance;
}

void TChrono::ListTypes(QStringList& list) const
{
    // The order follows the type numbers 0 to 6, so a position in the list is the type itself.
    for (const char* key : {"steAlways100%", "steAlways0%", "steLinearUpward", "steLinearDownward",
                            "steNonLinearUpwardg", "steNonLinearDownward", "steFreeAdjustable"})
        list.append(QString::fromStdString(Translate(key)));
}

double TChrono::ValueInRange(int32_t type, double u) const
{
    switch (type) {
    case ChronoAlways100: return 100;
    case ChronoLinearUp: return 100 * u;
    case ChronoLinearDown: return 100 * (1 - u);
    case ChronoEaseUp: return ChronoEase(u, EaseShare);
    case ChronoEaseDown: return 100 - ChronoEase(u, EaseShare);
    default: return 0;
    }
}

double TChrono::ValueBefore(int32_t type) const
{
    // ChronoAlways0 is 0 only inside its range and 100 on both sides of it; ChronoAlways100 is the
    // reverse.
    return type == ChronoAlways0 || type == ChronoLinearDown || type == ChronoEaseDown ? 100 : 0;
}

double TChrono::ValueAfter(int32_t type) const
{
    return type == ChronoAlways0 || type == ChronoLinearUp || type == ChronoEaseUp ? 100 : 0;
}

double TChrono::FreeCurveValue(const TXYDoubleList& points, double x) const
{
    // The points must be in ascending X. With (0.2, 10) and (0.6, 50), x = 0.3 gives 10 + 0.1 /
    // 0.4 * 40 = 20, while x = 0.1 holds 10 and x = 0.9 holds 50.
    const int32_t n = points.Count();
    if (n == 0)
        return 0;
    if (n == 1 || x < points[0].X)
        return points[0].Y;
    TXYDouble prev = points[0];
    double result = prev.Y;
    for (int32_t i = 1; i < n; ++i) {
        const TXYDouble& cur = points[i];
        if (x > cur.X) {
            result = cur.Y;
            prev = cur;
            continue;
        }
        // The lower limit on the divisor covers two points with equal X, where the earlier point's
        // value results.
        result = prev.Y + (x - prev.X) / std::max(cur.X - prev.X, 1e-9) * (cur.Y - prev.Y);
        return std::clamp(result, 0.0, 100.0);
    }
    return result;
}

void TChrono::BuildCurvePoints(TXYDoubleList& points, int32_t type, double s, double e,
                               const TVideoTime& duration) const
{
    points.Clear();
    const double h = 1.0 / duration.GetFrameCount();
    const double d = e - s;
    const double f = 0.2 * d;
    // A jump is two points with the same X. For the range 0.25 to 0.75 with 100 inside, the points
    // are (0, 0), (0.25, 0), (0.25, 100), (0.75, 100), (0.75, 0), (1, 0). An empty range leaves
    // just the outer level.
    auto constant = [&](double in, double out) {
        if (s > 0) {
            points.Add(0, out);
            if (s < e)
                points.Add(s, out);
        }
        if (s < e) {
            points.Add(s, in);
            points.Add(e, in);
        }
        if (e >= 1)
            return;
        if (s < e)
            points.Add(e, out);
        points.Add(1, out);
    };
    auto linear = [&](double from, double to) {
        points.Add(0, from);
        if (s > 0)
            points.Add(s, from);
        if (e < 1)
            points.Add(e, to);
        points.Add(1, to);
    };
    // Only the bends, each a fifth of the range, get a point per frame; the straight middle is the
    // line between them. An empty range would divide by zero, hence the tests of d.
    auto eased = [&](bool down) {
        auto v = [&](double value) { return down ? 100 - value : value; };
        if (s > 0)
            points.Add(0, v(0));
        double t = s;
        while (t <= s + f) {
            points.Add(t, v(d > 0 ? ChronoEase((t - s) / d, EaseShare) : 0));
            t += h;
        }
        t = e - f;
        while (t <= e) {
            // Uses the symmetry of the curve: at t = e - f the argument is 0.2, so the value is
            // 100 - 10 = 90.
            points.Add(t, v(d > 0 ? 100 - ChronoEase((e - t) / d, EaseShare) : 100));
            t += h;
        }
        points.Add(t, v(100));
        if (e >= 1)
            return;
        points.Add(1, v(100));
    };
    switch (type) {
    case ChronoAlways100: constant(100, 0); break;
    case ChronoAlways0: constant(0, 100); break;
    case ChronoLinearUp: linear(0, 100); break;
    case ChronoLinearDown: linear(100, 0); break;
    case ChronoEaseUp: eased(false); break;
    case ChronoEaseDown: eased(true); break;
    default: break;
    }
}

void TChrono::SeparateSameFramePoints(TXYDoubleList& points, const TVideoTime& duration) const
{
    const int32_t n = points.Count();
    if (n < 2)
        return;
    // Frames are taken once before anything moves, so a shifted point does not affect later
    // comparisons.
    std::vector<int32_t> frames(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        frames[size_t(i)] = duration.FrameAtFraction(points[i].X);
    int32_t pairs = 0;
    for (int32_t i = 1; i < n; ++i)
        pairs += frames[size_t(i)] == frames[size_t(i - 1)];
    const double step = duration.GetFrameStep();
    // A free curve's points stay inside the film.
    auto move = [&](int32_t i, double by) {
        points.SetPoint(i, std::clamp(points[i].X + by, 0.0, 1.0), points[i].Y);
    };
    bool first = true;
    for (int32_t i = 1; i < n; ++i) {
        if (frames[size_t(i)] != frames[size_t(i - 1)])
            continue;
        // With several pairs the first one parts backwards and the others forwards: three points
        // on frame 5 end up about a frame apart, the middle one staying. A lone pair moves its
        // later point.
        if (pairs > 1 && first)
            move(i - 1, -step);
        else
            move(i, step);
        first = false;
    }
}

void TChrono::RemoveDuplicateTimes(TXYDoubleList& points) const
{
    // Runs backwards so that a deletion does not shift the indices still to be visited; of a run
    // of equal times the first point stays.
    for (int32_t i = points.Count() - 1; i >= 1; --i)
        if (points[i].X == points[i - 1].X)
            points.Delete(i);
}
