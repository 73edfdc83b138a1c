#include "core/settings/EdgeCoverage.h"

#include <limits>
#include <memory>

#include "core/graphics/RasterImage.h"
#include "core/settings/MapProjection.h"
#include "base/RangeError.h"

namespace {

struct TEdgeCoverageState {
    std::unique_ptr<TEdgeCoverageTable> Table = std::make_unique<TEdgeCoverageTable>();
    int32_t LastRow = TEdgeCoverageTable::EmptyColumn;
    TEdgeCoverageRowRecorder Recorder{nullptr};

    TEdgeCoverageState() { Clear(); }
    void Clear()
    {
        ClearEdgeCoverageTable(*Table);
        LastRow = TEdgeCoverageTable::EmptyColumn;
    }
};

TEdgeCoverageState& State()
{
    static TEdgeCoverageState state;
    return state;
}

// Into the first empty entry; when all eight are used the change is not recorded.
void AddEntry(TEdgeCoverageEntry* row, int32_t x, double coverage)
{
    for (int n = 0; n < TEdgeCoverageTable::EntriesPerRow; ++n)
        if (row[n].X == TEdgeCoverageTable::EmptyColumn) {
            row[n] = {x, float(coverage)};
            return;
        }
}

} // namespace

TEdgeCoverageTable& EdgeCoverage() { return *State().Table; }

void ClearEdgeCoverageTable(TEdgeCoverageTable& table)
{
    for (auto& row : table.Rows)
        for (auto& e : row)
            e = {TEdgeCoverageTable::EmptyColumn, 1.0f};
}

void ClearEdgeCoverage() { State().Clear(); }

void StoreEdgeCoverage(TRG& raster, int32_t x, int32_t y, uint8_t projection, double coverage,
                       bool backgroundTransparent)
{
    if (!ProjectionTraitsOf(projection).CurvedOutline || !TEdgeCoverageTable::HasRow(y))
        return;
    if (backgroundTransparent)
        raster.SetAlpha(x, y, checked::Round(coverage * 255));
    TEdgeCoverageState& s = State();
    if (y != s.LastRow)
        s.Recorder = TEdgeCoverageRowRecorder(s.Table->Row(y));
    s.LastRow = y;
    s.Recorder.Store(x, coverage);
}

void TEdgeCoverageRowRecorder::Store(int32_t x, double coverage)
{
    if (!started_) {
        started_ = true;
        startX_ = x;
        startCoverage_ = coverage;
    } else if (coverage != last_) {
        // Changes from the left neighbour are recorded. A row that starts on the world
        // (the map's edge cuts the outline) also records where it started, once it
        // changes, so that its left part does not read as off the map.
        if (row_[0].X == TEdgeCoverageTable::EmptyColumn && startCoverage_ != 0.0)
            AddEntry(row_, startX_, startCoverage_);
        AddEntry(row_, x, coverage);
    }
    last_ = coverage;
}

double EdgeCoverageAt(int32_t x, int32_t y)
{
    if (!TEdgeCoverageTable::HasRow(y))
        return 0.0;
    const TEdgeCoverageEntry* row = EdgeCoverage().Row(y);
    if (row[0].X == TEdgeCoverageTable::EmptyColumn)
        return 1.0; // no change in this row: entirely inside
    const int32_t first = row[0].X;
    int32_t last = TEdgeCoverageTable::EmptyColumn;
    bool leaves = false;
    for (int n = 1; n < TEdgeCoverageTable::EntriesPerRow; ++n) {
        if (row[n].Coverage == 0.0f && row[n].X != TEdgeCoverageTable::EmptyColumn) {
            last = row[n].X;
            leaves = true;
            break;
        }
        if (row[n].X > last)
            last = row[n].X;
    }
    // A complete row that never falls back to 0 runs on the world to the map's edge.
    if (!leaves && row[TEdgeCoverageTable::EntriesPerRow - 1].X == TEdgeCoverageTable::EmptyColumn)
        last = std::numeric_limits<int32_t>::max();
    for (int n = 0; n < TEdgeCoverageTable::EntriesPerRow; ++n)
        if (row[n].X == x)
            return row[n].Coverage;
    return first <= x && x < last ? 1.0 : 0.0;
}

bool IsRectInsideMap(int32_t left, int32_t top, int32_t right, int32_t bottom, const TRG& raster,
                     uint8_t projection)
{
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
