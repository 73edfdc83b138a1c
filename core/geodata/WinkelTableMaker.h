#pragma once
// Computes the two Winkel tripel tables from the projection's own forward and its
// iterated inverse, so that the table inverse of the drawing loops and the iterated
// inverse agree. Used by the geodata builder.
#include "core/geodata/WinkelTableFiles.h"

// Tolerance of the iteration behind every table entry, projected degrees (well
// below the float32 resolution of the stored values).
constexpr double WinkelTableTolerance = 1e-9;
// On the central meridian the forward's own rounding (about 1e-6 in x) keeps the
// iteration from ever meeting that tolerance; a thousand rounds are plenty there.
constexpr int WinkelTableMaxRounds = 1000;

void ComputeWinkelInverseTable(TWinkelInverseTable& table);
void ComputeWinkelOutlineTable(TWinkelOutlineTable& table);
