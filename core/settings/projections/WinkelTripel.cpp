#include "core/settings/projections/WinkelTripel.h"

#include <cmath>

#include "core/settings/projections/WinkelTables.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

namespace winkel_tripel {

void Forward(double& x, double& y)
{
    const double lambda = x;
    const double phi = y;
    // Aitoff: alpha is the angular distance from the centre, beta the direction.
    const double alpha = ArcCosDeg(CosDeg(phi) * CosDeg(lambda / 2));
    const double beta = ArcSinDeg(SinDeg(phi) / NonZero(SinDeg(alpha)));
    x = (lambda + SignOf(lambda) * 2 * alpha * CosDeg(beta)) / 2;
    y = (LatitudeStretch * phi + alpha * SinDeg(beta)) / 2;
}

int InverseIterated(double& x, double& y, double tolerance, int maxRounds)
{
    // Start from the inverse Aitoff of (x, y) blended with the inverse plate carree,
    // which is close enough for the fixed-point iteration to converge on the world.
    const double t = ArcTanDeg(y / NonZero(x / 2));
    const double r = SafeSqrt(Square(x / 2) + Square(y));
    const double phi0 = SignOf(x) * ArcSinDeg(SinDeg(t) * SinDeg(r));
    const double lambda0 = SignOf(x) * 2 * ArcCosDeg(CosDeg(r) / NonZero(CosDeg(phi0)));
    double lambda = (x + lambda0) / 2;
    double phi = (y / LatitudeStretch + phi0) / 2;

    int round = 0;
    while (round < maxRounds) {
        ++round;
        double px = lambda;
        double py = phi;
        Forward(px, py);
        const double ex = px - x;
        const double ey = py - y;
        lambda -= ex;
        phi -= ey;
        // The errors are those of the estimate before this round's correction.
        // Written so that a NaN error ends the loop instead of running it out.
        if (!(std::fabs(ex) >= tolerance || std::fabs(ey) >= tolerance))
            break;
    }
    x = lambda;
    y = phi;
    return round;
}

namespace {

// Index and fraction of a table coordinate; indices beyond the table are clamped.
using TCell = TTableCell;

TCell TableCell(double f, int last)
{
    // Clamp before truncating so that huge values stay in range; a NaN is refused
    // by the checked truncation instead of turning into an index.
    if (f > last + 1)
        f = last + 1;
    const int i = checked::Trunc(f);
    TCell c{i, i + 1, f - i};
    if (c.I0 > last)
        c.I0 = last;
    if (c.I1 > last)
        c.I1 = last;
    return c;
}

} // namespace

TTableCell InverseTableRow(double y) { return TableCell(std::fabs(y) / 90 * 360, TWinkelInverseTable::Rows - 1); }

void InverseTable(double& x, double& y, const TWinkelInverseTable& table)
{
    InverseTable(x, y, table, InverseTableRow(y));
}

TTableCell InverseTableColumn(double x)
{
    return TableCell(std::fabs(x) / 180 * 720, TWinkelInverseTable::Columns - 1);
}

void InverseTable(double& x, double& y, const TWinkelInverseTable& table, const TTableCell& cj)
{
    InverseTable(x, y, table, InverseTableColumn(x), cj);
}

void InverseTable(double& x, double& y, const TWinkelInverseTable& table, const TTableCell& ci,
                  const TTableCell& cj)
{
    const double u = ci.F;
    const double v = cj.F;
    const double w00 = (1 - u) * (1 - v), w10 = u * (1 - v), w01 = (1 - u) * v, w11 = u * v;
    const double lon = w00 * table.Lon(ci.I0, cj.I0) + w10 * table.Lon(ci.I1, cj.I0) +
                       w01 * table.Lon(ci.I0, cj.I1) + w11 * table.Lon(ci.I1, cj.I1);
    const double lat = w00 * table.Lat(ci.I0, cj.I0) + w10 * table.Lat(ci.I1, cj.I0) +
                       w01 * table.Lat(ci.I0, cj.I1) + w11 * table.Lat(ci.I1, cj.I1);
    x = SignOf(x) * lon;
    y = SignOf(y) * lat;
}

namespace {

// Linear interpolation in an outline array whose entry (index + half) belongs to
// coordinate index / 10; the neighbour is taken away from zero.
void Interpolate(double coord, const double* minArr, const double* maxArr, int half,
                 double& outMin, double& outMax)
{
    double v = coord * 10;
    if (v > half + 1)
        v = half + 1;
    if (v < -half - 1)
        v = -half - 1;
    int i = checked::Trunc(v);
    const double f = std::fabs(v - i);
    int i2 = i + SignOf(v);
    auto clamp = [half](int n) { return n < -half ? -half : (n > half ? half : n); };
    i = clamp(i);
    i2 = clamp(i2);
    outMin = (1 - f) * minArr[i + half] + f * minArr[i2 + half];
    outMax = (1 - f) * maxArr[i + half] + f * maxArr[i2 + half];
}

} // namespace

void OutlineAtHeight(double y0, const TWinkelOutlineTable& table, TOutlineBounds& b)
{
    Interpolate(y0, table.XMinAtY, table.XMaxAtY, (TWinkelOutlineTable::YEntries - 1) / 2,
                b.XMin, b.XMax);
}

void OutlineAtColumn(double x0, const TWinkelOutlineTable& table, TOutlineBounds& b)
{
    Interpolate(x0, table.YMinAtX, table.YMaxAtX, (TWinkelOutlineTable::XEntries - 1) / 2,
                b.YMin, b.YMax);
}

TOutlineBounds Outline(double x0, double y0, const TWinkelOutlineTable& table)
{
    TOutlineBounds b;
    OutlineAtHeight(y0, table, b);
    OutlineAtColumn(x0, table, b);
    return b;
}

} // namespace winkel_tripel
