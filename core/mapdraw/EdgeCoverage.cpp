/*
 * Records, for projections with a curved outline, where the coverage of the map's edge changes
 * along each pixel row, and answers from that how far a pixel lies inside the map.
 * StoreEdgeCoverage fills the table, EdgeCoverageAt and IsRectInsideMap read it. All share one
 * state, so ClearEdgeCoverage must run before another outline is stored, and the pixels of a row
 * must be stored one after another from left to right.
 */
#include "core/mapdraw/EdgeCoverage.h"

#include <memory>

#include "core/graphics/RasterImage.h"
#include "core/settings/MapProjection.h"
#include "core/settings/RangeError.h"

namespace {

struct TEdgeCoverageState {
    std::unique_ptr<TEdgeCoverageTable> Table = std::make_unique<TEdgeCoverageTable>();
    // Coverage and row of the pixel stored last, against which the next one is compared.
    double LastCoverage = 0.0;
    int32_t LastRow = TEdgeCoverageTable::EmptyColumn;

    TEdgeCoverageState() { Clear(); }
    void Clear()
    {
        for (auto& row : Table->Rows)
            for (auto& e : row)
                e = {TEdgeCoverageTable::EmptyColumn, 1.0f};
        LastCoverage = 0.0;
        LastRow = TEdgeCoverageTable::EmptyColumn;
    }
};

TEdgeCoverageState& State()
{
    static TEdgeCoverageState state;
    return state;
}

} // namespace

TEdgeCoverageTable& EdgeCoverage() { return *State().Table; }

void ClearEdgeCoverage() { State().Clear(); }

void StoreEdgeCoverage(TRG& raster, int32_t x, int32_t y, uint8_t projection, double coverage,
                       bool backgroundTransparent)
{
    if (!ProjectionTraitsOf(projection).CurvedOutline || !TEdgeCoverageTable::HasRow(y))
        return;
    if (backgroundTransparent)
        raster.SetAlpha(x, y, checked::Round(coverage * 255));
    TEdgeCoverageState& s = State();
    // The first pixel of a row is never recorded: only changes from the left neighbour.
    if (coverage != s.LastCoverage && y == s.LastRow) {
        // The change takes the first empty slot and is dropped when the row is full. Coverages 0,
        // 0, 0.4, 1 at x = 0 to 3 leave the entries (2, 0.4) and (3, 1).
        TEdgeCoverageEntry* row = s.Table->Row(y);
        for (int n = 0; n < TEdgeCoverageTable::EntriesPerRow; ++n)
            if (row[n].X == TEdgeCoverageTable::EmptyColumn) {
                row[n] = {x, float(coverage)};
                break;
            }
    }
    s.LastCoverage = coverage;
    s.LastRow = y;
}

// A recorded column gives its own coverage; others give 1 from the first change up to the last,
// and 0 outside. With (2, 0.4), (3, 1) and (9, 0), x = 5 gives 1, while x = 1 and x = 9 give 0.
double EdgeCoverageAt(int32_t x, int32_t y)
{
    if (!TEdgeCoverageTable::HasRow(y))
        return 0.0;
    const TEdgeCoverageEntry* row = EdgeCoverage().Row(y);
    if (row[0].X == TEdgeCoverageTable::EmptyColumn)
        return 1.0; // no change in this row: entirely inside
    const int32_t first = row[0].X;
    int32_t last = TEdgeCoverageTable::EmptyColumn;
    for (int n = 1; n < TEdgeCoverageTable::EntriesPerRow; ++n) {
        // A later entry of coverage 0 is where the row leaves the map, so it ends the search;
        // without one the greatest column counts.
        if (row[n].Coverage == 0.0f && row[n].X != TEdgeCoverageTable::EmptyColumn) {
            last = row[n].X;
            break;
        }
        if (row[n].X > last)
            last = row[n].X;
    }
    for (int n = 0; n < TEdgeCoverageTable::EntriesPerRow; ++n)
        if (row[n].X == x)
            return row[n].Coverage;
    return first <= x && x < last ? 1.0 : 0.0;
}

bool IsRectInsideMap(int32_t left, int32_t top, int32_t right, int32_t bottom, const TRG& raster,
                     uint8_t projection)
{
    // The bounds test is enough for projections without a curved outline; otherwise the first
    // pixel below full coverage settles it.
    bool inside = left >= 0 && top >= 0 && right <= raster.Width() && bottom <= raster.Height();
    if (inside && ProjectionTraitsOf(projection).CurvedOutline)
        for (int32_t y = top; y <= bottom && inside; ++y)
            for (int32_t x = left; x <= right; ++x)
                if (EdgeCoverageAt(x, y) < 1.0) {
                    inside = false;
                    break;
                }
    return inside;
}
