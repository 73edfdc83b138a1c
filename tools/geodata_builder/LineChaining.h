#pragma once
// Joins line pieces that meet end to end into longer lines, so that a border cut
// into many short pieces by its source becomes few detail files.
#include <utility>
#include <vector>

using TLinePoints = std::vector<std::pair<double, double>>;

// Greedy and deterministic: pieces are taken in order, and each line grows at
// both ends by the first unused piece that starts or ends where it ends.
std::vector<TLinePoints> ChainLines(const std::vector<TLinePoints>& pieces);
