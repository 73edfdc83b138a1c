/*
 * Indexes both ends of each piece by rounded coordinates, then starts a line from each piece not
 * yet used and extends it first at its back, then at its front. The shared used flags keep a piece
 * from entering two lines. Each piece must hold at least one point.
 */
#include "LineChaining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace {
using Key = std::pair<int64_t, int64_t>;
Key KeyOf(const std::pair<double, double>& p)
{
    // Ends meet when they round to the same millionth: 12.3456784 and 12.3456781 both give
    // 12345678.
    return {static_cast<int64_t>(std::llround(p.first * 1e6)), static_cast<int64_t>(std::llround(p.second * 1e6))};
}
} // namespace

std::vector<TLinePoints> ChainLines(const std::vector<TLinePoints>& pieces)
{
    std::multimap<Key, size_t> ends;  // both end points of every piece
    for (size_t i = 0; i < pieces.size(); ++i) {
        ends.emplace(KeyOf(pieces[i].front()), i);
        ends.emplace(KeyOf(pieces[i].back()), i);
    }
    std::vector<bool> used(pieces.size(), false);
    auto takeAt = [&](const std::pair<double, double>& p) -> long {
        auto [lo, hi] = ends.equal_range(KeyOf(p));
        size_t best = SIZE_MAX;
        for (auto it = lo; it != hi; ++it)
            if (!used[it->second])
                best = std::min(best, it->second);
        return best == SIZE_MAX ? -1 : static_cast<long>(best);
    };
    std::vector<TLinePoints> lines;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        TLinePoints line = pieces[i];
        for (bool atEnd : {true, false}) {
            // A closed line stops growing; a single point also has equal ends, so the size test
            // still lets it grow.
            while (line.front() != line.back() || line.size() < 2) {
                const auto& tip = atEnd ? line.back() : line.front();
                const long k = takeAt(tip);
                if (k < 0)
                    break;
                used[size_t(k)] = true;
                TLinePoints next = pieces[size_t(k)];
                if (atEnd) {
                    if (KeyOf(next.front()) != KeyOf(tip))
                        std::reverse(next.begin(), next.end());
                    // The line already holds the joint, so the piece's own copy of it is dropped:
                    // 3 points joined to 4 give 6.
                    line.insert(line.end(), next.begin() + 1, next.end());
                } else {
                    if (KeyOf(next.back()) != KeyOf(tip))
                        std::reverse(next.begin(), next.end());
                    line.insert(line.begin(), next.begin(), next.end() - 1);
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
