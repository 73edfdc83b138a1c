#include "core/geodata/WinkelTableMaker.h"

#include <cmath>

#include "core/settings/projections/WinkelTripel.h"

void ComputeWinkelInverseTable(TWinkelInverseTable& table)
{
    for (int i = 0; i < TWinkelInverseTable::Columns; ++i)
        for (int k = 0; k < TWinkelInverseTable::Rows; ++k) {
            double x = i * TWinkelInverseTable::Step;
            double y = k * TWinkelInverseTable::Step;
            winkel_tripel::InverseIterated(x, y, WinkelTableTolerance, WinkelTableMaxRounds);
            table.Set(i, k, float(x), float(y));
        }
}

namespace {

// The outline of the world is the meridian at 180 degrees (mirrored for the west
// side), running from the equator at x = 180 to the end of the pole line. Along it
// x falls and y rises monotonically with the latitude, so each is found by bisection.
struct TEdgePoint {
    double X, Y;
};

TEdgePoint EdgeAt(double phi)
{
    double x = 180, y = phi;
    winkel_tripel::Forward(x, y);
    return {x, y};
}

double Bisect(double target, bool byY)
{
    double lo = 0, hi = 90;
    for (int n = 0; n < 200 && hi - lo > 1e-13; ++n) {
        const double mid = (lo + hi) / 2;
        const TEdgePoint p = EdgeAt(mid);
        const bool below = byY ? p.Y < target : p.X > target;
        (below ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

} // namespace

void ComputeWinkelOutlineTable(TWinkelOutlineTable& table)
{
    const TEdgePoint pole = EdgeAt(90);
    // The x range at each height: the 180-degree meridian, at heights past the pole
    // line the end of that line.
    for (int e = 0; e < TWinkelOutlineTable::YEntries; ++e) {
        const double y = std::fabs((e - (TWinkelOutlineTable::YEntries - 1) / 2) / 10.0);
        const double xMax = y >= pole.Y ? pole.X : EdgeAt(Bisect(y, true)).X;
        table.XMaxAtY[e] = xMax;
        table.XMinAtY[e] = -xMax;
    }
    // The y range at each column: under the pole line the poles, outside it the
    // 180-degree meridian; nothing at all beyond x = 180.
    for (int e = 0; e < TWinkelOutlineTable::XEntries; ++e) {
        const double x = std::fabs((e - (TWinkelOutlineTable::XEntries - 1) / 2) / 10.0);
        double yMax;
        if (x <= pole.X)
            yMax = pole.Y;
        else if (x >= 180)
            yMax = 0;
        else
            yMax = EdgeAt(Bisect(x, false)).Y;
        table.YMaxAtX[e] = yMax;
        table.YMinAtX[e] = -yMax;
    }
}
