#pragma once
// Where the projected world covers map pixels only partly: along the curved
// outlines of the Winkel tripel and the orthographic globe. The terrain passes hand
// every pixel's coverage over in row order; the table keeps, per raster row, the
// first eight columns where the coverage changes, so that label placement, the
// wrap-around copies and the polygon rasteriser can ask cheaply whether a pixel or
// a rectangle lies wholly on the map. It is stored raw with each terrain slot.
#include <cstdint>

class TRG;

struct TEdgeCoverageEntry {
    int32_t X;        // pixel column; EmptyColumn when unused
    float Coverage;   // 0 .. 1
};

struct TEdgeCoverageTable {
    static constexpr int32_t FirstRow = -1;
    static constexpr int32_t LastRow = 10000;
    static constexpr int32_t RowCount = LastRow - FirstRow + 1;  // 10,002
    static constexpr int32_t EntriesPerRow = 8;
    static constexpr int32_t EmptyColumn = -999;

    TEdgeCoverageEntry Rows[RowCount][EntriesPerRow];

    TEdgeCoverageEntry* Row(int32_t y) { return Rows[y - FirstRow]; }
    const TEdgeCoverageEntry* Row(int32_t y) const { return Rows[y - FirstRow]; }
    static bool HasRow(int32_t y) { return y >= FirstRow && y <= LastRow; }
};
// The stream form is the table's bytes: rows ascending, entries in order, little-endian.
static_assert(sizeof(TEdgeCoverageEntry) == 8);
static_assert(sizeof(TEdgeCoverageTable) == 640128);

// The entries of one row as a pass tells its pixels left to right: the changes
// of coverage from the left neighbour, and where a row that starts on the world
// began. Rows are independent, so each band of a pass records its own rows.
class TEdgeCoverageRowRecorder {
public:
    explicit TEdgeCoverageRowRecorder(TEdgeCoverageEntry* row) : row_(row) {}
    void Store(int32_t x, double coverage);

private:
    TEdgeCoverageEntry* row_;
    bool started_ = false;
    int32_t startX_ = 0;
    double startCoverage_ = 0.0;
    double last_ = 0.0;
};

// The table of the current drawing.
TEdgeCoverageTable& EdgeCoverage();

// Every entry empty (coverage 1.0); forgets the last pixel. At the start of every drawing.
void ClearEdgeCoverage();
// Every entry of the table empty (coverage 1.0), as at the start of a drawing.
void ClearEdgeCoverageTable(TEdgeCoverageTable& table);
// One coloured pixel of a terrain pass, passed in row order and left to right within
// a row. Only projections with a curved outline keep a record. With a transparent
// background (of the drawing settings) the coverage also becomes the pixel's alpha.
void StoreEdgeCoverage(TRG& raster, int32_t x, int32_t y, uint8_t projection, double coverage,
                       bool backgroundTransparent);
// The coverage of pixel (x, y) as the table tells it.
double EdgeCoverageAt(int32_t x, int32_t y);
// Whether the rectangle (edges included) lies inside the raster and, on a map with
// a curved outline, wholly on the projected world.
bool IsRectInsideMap(int32_t left, int32_t top, int32_t right, int32_t bottom, const TRG& raster,
                     uint8_t projection);
