#pragma once
// Winkel tripel, our variant: the mean of an Aitoff projection and a plate carree
// whose latitudes are stretched by 1.1 (so the poles become lines at y = +-94.5
// and the map is a little taller than the classic one). It works on latitudes
// relative to the rotation, like the plate carree.
//
// The inverse has no closed form. It iterates on the forward, or, inside the
// per-pixel drawing loops, reads the quarter-degree table "WK.dat"; the outline
// comes from the table "WG.dat" (both computed from this file's forward).
#include "core/settings/projections/ProjectionArgs.h"

struct TWinkelInverseTable;
struct TWinkelOutlineTable;

namespace winkel_tripel {

// Most rounds the iterated inverse runs before it returns its last estimate.
constexpr int MaxInverseRounds = 100001;
constexpr double LatitudeStretch = 1.1;

void Forward(double& x, double& y);
// Fixed-point iteration: correct the estimate by the forward's error
// until both errors are below the tolerance, or until maxRounds. Returns the number
// of rounds run.
int InverseIterated(double& x, double& y, double tolerance, int maxRounds = MaxInverseRounds);
// Bilinear lookup in the first quadrant of the table, signs restored from (x, y).
void InverseTable(double& x, double& y, const TWinkelInverseTable& table);
// The outline at height y0 and column x0 from the outline table, linearly interpolated.
TOutlineBounds Outline(double x0, double y0, const TWinkelOutlineTable& table);

// The parts of the table lookups that depend on the projected height alone, so that
// the pixels of one map row share them.
struct TTableCell {
    int I0, I1;
    double F;
};
TTableCell InverseTableRow(double y);
void InverseTable(double& x, double& y, const TWinkelInverseTable& table, const TTableCell& row);
// The same for the part that depends on x alone, which the pixels of one map column share.
TTableCell InverseTableColumn(double x);
void InverseTable(double& x, double& y, const TWinkelInverseTable& table, const TTableCell& column,
                  const TTableCell& row);
// Outline in two halves: the x range at height y0, the y range at column x0.
void OutlineAtHeight(double y0, const TWinkelOutlineTable& table, TOutlineBounds& bounds);
void OutlineAtColumn(double x0, const TWinkelOutlineTable& table, TOutlineBounds& bounds);

constexpr TProjectionTraits Traits{true, true, false, true, false};

} // namespace winkel_tripel
