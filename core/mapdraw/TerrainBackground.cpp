#include "core/mapdraw/TerrainBackground.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/geodata/GeoData.h"
#include "core/geodata/HeightInterpolation.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterBlend.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/ElevationBuffer.h"
#include "core/mapdraw/HillShading.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainPass.h"
#include "core/mapdraw/TerrainColors.h"
#include "core/mapdraw/TerrainTiles.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

TTerrainLevel ChooseTerrainLevel(double x)
{
    TTerrainLevel r;
    double t = 1;
    bool band = false;
    if (x <= 1.0 / 12) {
        r.Level = -1;
    } else if (x <= 1.0 / 4) {
        r.Level = 0;
        if (x < 1.0 / 6) {
            t = (x - 1.0 / 12) * 12;
            band = true;
        }
    } else if (x <= 1) {
        r.Level = 1;
        if (x < 2.0 / 3) {
            t = (x - 1.0 / 3) * 3;
            band = true;
        }
    } else if (x <= 4) {
        r.Level = 2;
        if (x < 2) {
            t = x - 1;
            band = true;
        }
    } else if (x <= 16) {
        r.Level = 3;
        if (x < 8) {
            t = (x - 4) / 4;
            band = true;
        }
    } else {
        r.Level = 4;
        t = 0;
    }
    r.T = std::clamp(t, 0.0, 1.0);
    r.CoarserWeight = 1 - r.T;
    r.CrossFade = band;
    return r;
}

TTerrainLevel ChooseTerrainLevel(const TMapSettingsRec& s)
{
    return ChooseTerrainLevel(PixelsPerWorldGridCell(s.Extract, s.MapWidth, s.MapHeight));
}

void ResetVisibleBounds(TGeoBoundsRec& b)
{
    b.LonMin = 180;
    b.LonMax = -180;
    b.LatMin = 90;
    b.LatMax = -90;
}

namespace {

struct TGridShift {
    int32_t Columns;
    int32_t Rows;
};

TGridShift RotationShift(int32_t n, int32_t m, double rotationLon, double rotationLat)
{
    return {checked::Round(rotationLon / 360 * n), checked::Round(rotationLat / 180 * m)};
}

inline void WrapShifted(int32_t& column, int32_t& row, int32_t n, int32_t m, TGridShift shift)
{
    column += shift.Columns;
    if (column > n)
        column -= n;
    if (column < 1)
        column += n;
    row += shift.Rows;
    const int32_t half = n / 2;
    if (row > m) {
        row = 2 * m + 1 - row;
        column = column <= half ? column + half : column - half;
    }
    if (row < 1) {
        row = 1 - row;
        column = column <= half ? column + half : column - half;
    }
}

} // namespace

void WrapGridCell(int32_t& column, int32_t& row, int32_t n, int32_t m, double rotationLon, double rotationLat)
{
    WrapShifted(column, row, n, m, RotationShift(n, m, rotationLon, rotationLat));
}

void WrapGridCell300(int32_t& column, int32_t& row, const TMapSettingsRec& s)
{
    WrapGridCell(column, row, 300, 150, s.RotationLon, s.RotationLat);
}

void WrapGridCell900(int32_t& column, int32_t& row, const TMapSettingsRec& s)
{
    WrapGridCell(column, row, 900, 450, s.RotationLon, s.RotationLat);
}

void WrapGridCell2700(int32_t& column, int32_t& row, const TMapSettingsRec& s)
{
    WrapGridCell(column, row, 2700, 1350, s.RotationLon, s.RotationLat);
}

namespace {

inline int16_t HeightOf(const TTopoCell& c) { return c.Height; }
inline int16_t HeightOf(int16_t v) { return v; }

// One world grid with its colour grid and index rules.
template <typename HeightGrid, typename ColourGrid>
struct TWorldGrid {
    const HeightGrid& Heights;
    const ColourGrid& Colours;
    void (*WrapColumn)(int32_t&);
    void (*ClampRow)(int32_t&);
    double CellSize;  // degrees
};

// The columns a sample reads at one longitude: the two cells around it moved by
// the rotation, each in the three forms the pole can turn it into (crossed no
// times, once, twice), and the weight of the second.
struct TColumnSample {
    int32_t Cells[2][3];
    double Weight;
};

// The rows at one latitude: the two cells moved by the rotation and mirrored at
// the poles, how often each crossed a pole, and the weight of the second.
struct TRowSample {
    int32_t Cells[2];
    int32_t Flips[2];
    double Weight;
};

// Samples one world grid bilinearly at a position (degrees relative to the
// rotation), with the rotation applied to the grid cells. The column part of the
// addressing depends on the longitude alone and the row part on the latitude
// alone, so a map without projection works them out once per column and row.
template <typename HeightGrid, typename ColourGrid>
class TGridSampler {
public:
    static constexpr int32_t N = HeightGrid::ColCount;
    static constexpr int32_t M = HeightGrid::RowCount;

    TGridSampler(const TWorldGrid<HeightGrid, ColourGrid>& grid, const TMapSettingsRec& s, double detail,
                 bool colours)
        : Grid(grid), Shift(RotationShift(N, M, s.RotationLon, s.RotationLat)), Detail(detail), Colours(colours)
    {
    }

    // wanted: bit k asks for the form the column takes after k pole crossings.
    TColumnSample ColumnAt(double lon, unsigned wanted = 7) const
    {
        double fx = (lon + 180) / 360 * N;
        TColumnSample c{};
        int32_t cells[2];
        SplitCellPosition(fx, checked::Trunc(fx) + 1, cells[0], cells[1]);
        c.Weight = fx;
        for (int i = 0; i < 2; ++i) {
            int32_t column = cells[i] + Shift.Columns;
            if (column > N)
                column -= N;
            if (column < 1)
                column += N;
            for (int flips = 0; flips < 3; ++flips) {
                if (wanted & (1u << flips)) {
                    int32_t wrapped = column;
                    WrapColumn(wrapped);
                    c.Cells[i][flips] = wrapped;
                }
                column = column <= N / 2 ? column + N / 2 : column - N / 2;
            }
        }
        return c;
    }

    TRowSample RowAt(double lat) const
    {
        double fy = (lat + 90) / 180 * M;
        TRowSample r;
        int32_t cells[2];
        SplitCellPosition(fy, checked::Trunc(fy) + 1, cells[0], cells[1]);
        r.Weight = fy;
        for (int i = 0; i < 2; ++i) {
            int32_t row = cells[i] + Shift.Rows;
            int32_t flips = 0;
            if (row > M) {
                row = 2 * M + 1 - row;
                ++flips;
            }
            if (row < 1) {
                row = 1 - row;
                ++flips;
            }
            ClampRow(row);
            r.Cells[i] = row;
            r.Flips[i] = flips;
        }
        return r;
    }

    int16_t Sample(const TColumnSample& c, const TRowSample& r, TVegCell& cell) const
    {
        const int32_t r1 = r.Cells[0], r2 = r.Cells[1];
        const int32_t c11 = c.Cells[0][r.Flips[0]], c21 = c.Cells[1][r.Flips[0]];
        const int32_t c12 = c.Cells[0][r.Flips[1]], c22 = c.Cells[1][r.Flips[1]];
        const int16_t v = InterpolateHeight(HeightOf(Grid.Heights(r1, c11)), HeightOf(Grid.Heights(r1, c21)),
                                            HeightOf(Grid.Heights(r2, c12)), HeightOf(Grid.Heights(r2, c22)),
                                            c.Weight, r.Weight, Detail, Grid.CellSize);
        if (Colours)
            BlendVegGridCells(Grid.Colours(r1, c11), Grid.Colours(r1, c21), Grid.Colours(r2, c12), Grid.Colours(r2, c22),
                       c.Weight, r.Weight, cell);
        return v;
    }

    // One pixel of a projected map: only the column forms its rows ask for.
    int16_t Sample(double lon, double lat, TVegCell& cell) const
    {
        const TRowSample r = RowAt(lat);
        return Sample(ColumnAt(lon, (1u << r.Flips[0]) | (1u << r.Flips[1])), r, cell);
    }

    // The grid's own index rules, which leave an index inside the grid as it is.
    void WrapColumn(int32_t& column) const
    {
        if (column < 1 || column > N)
            Grid.WrapColumn(column);
    }
    void ClampRow(int32_t& row) const
    {
        if (row < 1 || row > M)
            Grid.ClampRow(row);
    }

private:
    const TWorldGrid<HeightGrid, ColourGrid>& Grid;
    TGridShift Shift;
    double Detail;
    bool Colours;
};

using namespace terrain_pass;

} // namespace

// The projected pixels' positions and coverages, rows yFirst.., columns xFirst..
// of a map of width x height; Ready once a pass has filled them all.
struct TPixelPositions {
    int32_t Width = 0, Height = 0, XFirst = 0, YFirst = 0;
    size_t RowLength = 0;
    bool Ready = false;
    struct TPosition {
        double Lon, Lat, Coverage;
    };
    // Left unset: the pass that makes them Ready writes every one, and positions
    // that are not Ready are never read.
    std::unique_ptr<TPosition[]> Positions;
    size_t Count = 0;

    bool Fits(int32_t w, int32_t h, int32_t xFirst, int32_t yFirst) const
    {
        return Width == w && Height == h && XFirst == xFirst && YFirst == yFirst;
    }
    void Prepare(int32_t w, int32_t h, int32_t xFirst, int32_t yFirst)
    {
        Width = w;
        Height = h;
        XFirst = xFirst;
        YFirst = yFirst;
        Ready = false;
        RowLength = size_t(w - 2 * xFirst);
        const size_t n = RowLength * size_t(h - 2 * yFirst);
        if (n != Count) {
            Positions.reset();
            Positions.reset(new TPosition[n]);
            Count = n;
        }
    }
    size_t At(int32_t x, int32_t y) const { return size_t(y - YFirst) * RowLength + size_t(x - XFirst); }
};

namespace {

template <typename HeightGrid, typename ColourGrid>
void DrawTerrainFromGrid(const TTerrainDrawing& d, TRG& raster, TRG& mask,
                         const TWorldGrid<HeightGrid, ColourGrid>& grid)
{
    const TMapSettingsRec& s = d.Settings;
    const int32_t w = raster.Width(), h = raster.Height();
    if (w <= 0 || h <= 0)
        return;
    const int32_t rowStep = std::max(1, 10000 / w);
    const int64_t pixels = int64_t(w) * h;
    std::unique_ptr<TTerrainPalette> ownPalette;
    if (!d.Palette) {
        ownPalette = std::make_unique<TTerrainPalette>(s, pixels, d.Threads);
        ownPalette->PrepareGlobeLighting(w, h);
    }
    const TTerrainPalette& palette = d.Palette ? *d.Palette : *ownPalette;
    const bool shading = palette.ShadingOn();

    // The pass's own buffers: its bands write disjoint rows of them.
    TElevationBuffer elevation;
    TVegetationBuffer colours;
    colours.ColorTilesNeeded = VegetationBuffer.ColorTilesNeeded;
    if (shading) {
        elevation.AllocElevationBuffer(w, h);
        colours.AllocVegetationBuffer(w, h);
    }
    const std::string text = Bracketed(shading ? "steTerrainShading" : "steTerrain");

    const double detail = DegreesPerPixelFactor(s.Extract, w, h);
    double lonC, latC;
    BoundsCentre(s.Extract, lonC, latC);
    const double lonSpan = s.Extract.LonMax - s.Extract.LonMin;
    const double latSpan = s.Extract.LatMax - s.Extract.LatMin;
    const uint8_t projection = s.Projection;
    const TGridSampler<HeightGrid, ColourGrid> sampler(grid, s, detail, colours.ColorTilesNeeded);

    // The pixel centres before projection depend on the column or the row alone;
    // without projection so does the grid addressing.
    std::vector<double> columnLon(std::size_t(w) + 2);
    for (int32_t x = -1; x <= w; ++x)
        columnLon[std::size_t(x + 1)] = s.Extract.LonMin + (x + 0.5) / w * lonSpan;
    std::vector<TColumnSample> columnCells;
    if (projection == 0) {
        columnCells.resize(std::size_t(w) + 2);
        for (int32_t x = -1; x <= w; ++x)
            columnCells[std::size_t(x + 1)] = sampler.ColumnAt(columnLon[std::size_t(x + 1)]);
    }

    // Only a curved outline keeps coverage (and alpha); the others are never asked.
    TEdgeCoverageTable* const coverageTable =
        ProjectionTraitsOf(projection).CurvedOutline ? d.Coverage : nullptr;
    const bool coverageToAlpha = coverageTable && d.CoverageToAlpha;
    if (coverageToAlpha)
        raster.AlphaRow(0);  // the plane exists before the bands write into it

    const int32_t yFirst = shading ? -1 : 0;
    const int32_t yLast = shading ? h : h - 1;
    const int32_t threads = RowBandThreads(d.Threads);
    std::vector<TBandBounds> bandBounds(std::size_t(RowBandCount(yFirst, yLast, threads)));
    // A projected map's positions read from the pass before, or kept for the next
    // (the frame of a shaded pass as well: its first column is its first row).
    TPixelPositions* const positions = projection != 0 ? d.Positions : nullptr;
    const bool readPositions = positions && positions->Ready && positions->Fits(w, h, yFirst, yFirst);
    if (positions && !readPositions)
        positions->Prepare(w, h, yFirst, yFirst);
    const TBandJoin join(d, text, rowStep, [h](int32_t y) { return double(y * 100 + 100) / (h + 1); });

    auto drawBand = [&](int32_t y0, int32_t y1, int32_t band, const std::atomic<bool>& stop) {
        TBandBounds& bb = bandBounds[std::size_t(band)];
        ResetVisibleBounds(bb.Bounds);
        TGeoBoundsRec& bounds = bb.Bounds;
        TVegCell cell{};
        TPixelInverse inverse(lonC, latC, lonSpan, latSpan, detail, true, s.RotationLat, projection);
        for (int32_t y = y0; y <= y1 && !stop.load(std::memory_order_relaxed); ++y) {
            const bool rowInside = y >= 0 && y < h;
            const double rowLat = s.Extract.LatMin + (y + 0.5) / h * latSpan;
            uint32_t* row = rowInside ? raster.RGBRow(y) : nullptr;
            uint8_t* maskRow = rowInside ? mask.Row8(y) : nullptr;
            uint8_t* alphaRow = rowInside && coverageToAlpha ? raster.AlphaRow(y) : nullptr;
            const bool recordRow = coverageTable && TEdgeCoverageTable::HasRow(y);
            TEdgeCoverageRowRecorder recorder(recordRow ? coverageTable->Row(y) : nullptr);
            const int32_t xFirst = shading ? -1 : 0;
            const int32_t xLast = shading ? w : w - 1;
            TRowSample rowCells{};
            bb.Drawn = true;
            if (projection == 0) {
                rowCells = sampler.RowAt(rowLat);
                // The longitudes of a row rise from its first pixel to its last: those two
                // widen the bounds as much as all of them.
                ExtendVisibleBounds(bounds, columnLon[std::size_t(xFirst + 1)], rowLat);
                ExtendVisibleBounds(bounds, columnLon[std::size_t(xLast + 1)], rowLat);
            }
            for (int32_t x = xFirst; x <= xLast; ++x) {
                double coverage = 1;
                int16_t v;
                if (projection == 0) {
                    v = sampler.Sample(columnCells[std::size_t(x + 1)], rowCells, cell);
                } else {
                    double lon, lat;
                    if (readPositions) {
                        const std::size_t k = positions->At(x, y);
                        const TPixelPositions::TPosition& p = positions->Positions[k];
                        lon = p.Lon;
                        lat = p.Lat;
                        coverage = p.Coverage;
                    } else {
                        lon = columnLon[std::size_t(x + 1)];
                        lat = rowLat;
                        InvertPixel(inverse, lon, lat, coverage);
                        if (positions) {
                            const std::size_t k = positions->At(x, y);
                            positions->Positions[k] = {lon, lat, coverage};
                        }
                    }
                    ExtendVisibleBounds(bounds, lon, lat);
                    v = sampler.Sample(lon, lat, cell);
                }
                const bool inside = rowInside && x >= 0 && x < w;
                if (shading) {
                    elevation.WriteElevation(x, y, v);
                    colours.StoreVegetationCell(x, y, cell);
                    if (inside)
                        row[x] = 0xFF000000u | uint32_t(RoundHalfEvenSmall(coverage * 255));
                } else {
                    row[x] = ToPixel(palette.ShadedTerrainColor(v, 0, cell, coverage, w, h, x, y));
                }
                if (inside)
                    maskRow[x] = LandFractionByte(v);
                if (recordRow) {
                    if (alphaRow && inside)
                        alphaRow[x] = uint8_t(checked::Round(coverage * 255) & 0xFF);
                    recorder.Store(x, coverage);
                }
            }
        }
    };
    auto joinBand = [&](int32_t y0, int32_t y1, int32_t band) {
        const TBandBounds& bb = bandBounds[std::size_t(band)];
        if (bb.Drawn) {
            ExtendVisibleBounds(d.DrawnBounds, bb.Bounds.LonMin, bb.Bounds.LatMin);
            ExtendVisibleBounds(d.DrawnBounds, bb.Bounds.LonMax, bb.Bounds.LatMax);
        }
        return join.Rows(y0, y1);
    };
    bool whole = true;
    RunRowBands(yFirst, yLast, threads, drawBand, [&](int32_t y0, int32_t y1, int32_t band) {
        return whole = joinBand(y0, y1, band);
    });
    if (positions && !readPositions)
        positions->Ready = whole;

    if (shading)
        ShadeParkedPixels(d, raster, palette, elevation, colours, rowStep);
}

} // namespace

void DrawTerrainFromGrid300(const TTerrainDrawing& d, TRG& raster, TRG& mask)
{
    static const TWorldGrid<TTopoGridSmall, TVegGridSmall> grid{TopoGridSmall, VegGridSmall, WrapSmallGridColumn,
                                                                 ClampSmallGridRow, 1.2};
    DrawTerrainFromGrid(d, raster, mask, grid);
}

void DrawTerrainFromGrid900(const TTerrainDrawing& d, TRG& raster, TRG& mask)
{
    static const TWorldGrid<TTopoGridMedium, TVegGridMedium> grid{TopoGridMedium, VegGridMedium,
                                                                   WrapMediumGridColumn, ClampMediumGridRow, 0.4};
    DrawTerrainFromGrid(d, raster, mask, grid);
}

void DrawTerrainFromGrid2700(const TTerrainDrawing& d, TRG& raster, TRG& mask)
{
    static const TWorldGrid<TTopoGrid, TVegGrid> grid{TopoGrid, VegGrid, WrapWorldColumn, ClampWorldRow, 2.0 / 15};
    DrawTerrainFromGrid(d, raster, mask, grid);
}

int16_t terrain_pass::SampleWorldGrid2700(const TMapSettingsRec& s, double detail, bool colours, double lon,
                                          double lat, TVegCell& cell)
{
    static const TWorldGrid<TTopoGrid, TVegGrid> grid{TopoGrid, VegGrid, WrapWorldColumn, ClampWorldRow, 2.0 / 15};
    const TGridSampler<TTopoGrid, TVegGrid> sampler(grid, s, detail, colours);
    return sampler.Sample(lon, lat, cell);
}

namespace {

void DrawLevel(const TTerrainDrawing& d, int32_t level, double scale, TRG& raster, TRG& mask)
{
    switch (level) {
    case -1:
        DrawTerrainFromGrid300(d, raster, mask);
        break;
    case 0:
        DrawTerrainFromGrid900(d, raster, mask);
        break;
    case 1:
        DrawTerrainFromGrid2700(d, raster, mask);
        break;
    case 2:
        DrawTerrainFromTiles(d, raster, mask, 0, -1);
        break;
    default:
        DrawTerrainFromTiles(d, raster, mask, 1, scale / 4);
        break;
    }
}

} // namespace

namespace {
// 24 bytes a pixel: 100 MB at most.
constexpr int64_t kSharedPositionPixels = int64_t(1) << 22;
} // namespace

void DrawTerrainLevels(const TTerrainDrawing& d, TRG& raster, TRG& mask, bool allowCrossFade)
{
    const double scale = PixelsPerWorldGridCell(d.Settings.Extract, d.Settings.MapWidth, d.Settings.MapHeight);
    const TTerrainLevel level = ChooseTerrainLevel(scale);
    const bool fade = allowCrossFade && level.CrossFade && level.Level >= 0 && level.Level <= 3;
    std::unique_ptr<TRG> coarser, coarserMask;
    if (fade) {
        coarser = CloneRG(raster);
        coarserMask = std::make_unique<TRG>();
        coarserMask->Allocate(raster.Width(), raster.Height(), rgkGrey8);
        if (d.SetProgressSubRange)
            d.SetProgressSubRange(true, 0, 75);
    }
    // Both levels of a world-grid cross-fade invert the same pixels: the first
    // keeps them for the second, up to a size whose positions take little memory.
    TPixelPositions positions;
    TTerrainDrawing both = d;
    if (fade && level.Level <= 1 && int64_t(raster.Width()) * raster.Height() <= kSharedPositionPixels)
        both.Positions = &positions;
    // Both world-grid levels colour by the same settings: one palette serves them.
    std::unique_ptr<TTerrainPalette> palette;
    if (fade && level.Level <= 1) {
        palette = std::make_unique<TTerrainPalette>(d.Settings, int64_t(raster.Width()) * raster.Height(), d.Threads);
        palette->PrepareGlobeLighting(raster.Width(), raster.Height());
        both.Palette = palette.get();
    }
    DrawLevel(both, level.Level, scale, raster, mask);
    if (fade) {
        if (d.SetProgressSubRange)
            d.SetProgressSubRange(true, 75, 100);
        DrawLevel(both, level.Level == 3 ? 2 : level.Level - 1, scale, *coarser, *coarserMask);
        WeightedSumRG(raster, *coarser, level.CoarserWeight, level.T);
        WeightedSumRG8(mask, *coarserMask, level.CoarserWeight, level.T);
    }
    if (d.SetProgressSubRange)
        d.SetProgressSubRange(false, 0, 0);
}
