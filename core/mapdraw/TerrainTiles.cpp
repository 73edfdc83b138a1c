/*
 * Draws the terrain from height tiles in four steps over row bands. The positions of the pixels
 * are found first, and with them the tiles their corners touch; those tiles are gathered into a
 * mosaic on the calling thread; the pixels are then sampled from it; and values that need
 * smoothing or shading are parked and coloured last. Worker bands write their own rows or their
 * own entries, and shared results are joined on the calling thread. The first and third steps must
 * agree on which tiles a position reads, so both go through TTileSampler.
 */
#include "core/mapdraw/TerrainTiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "core/geodata/HeightInterpolation.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/Tiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/ElevationBuffer.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/TerrainColors.h"
#include "core/mapdraw/TerrainPass.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

using namespace terrain_pass;

namespace {

// View-relative tile rows 0 and 37 lie beyond the poles (reached by the corner
// lookups of the azimuthal maps only).
constexpr int32_t kMosaicRows = kTileRows + 2;

// Columns count from 1 and rows from 0, since row 0 holds the tiles beyond one pole: column 1 of
// row 1 is entry kTileColumns.
size_t MosaicIndex(int32_t a, int32_t b) { return size_t(b) * kTileColumns + size_t(a - 1); }

struct TMosaicTile {
    std::vector<int16_t> Heights;
    std::vector<TVegCell> Cells;  // empty without colours
};

// The tiles one pass reads, by resolution and view-relative position; filled on
// the calling thread before the sampling bands start, read-only after that.
struct TTileMosaic {
    std::vector<std::unique_ptr<TMosaicTile>> Tiles[2];
    TTileMosaic()
    {
        for (auto& t : Tiles)
            t.resize(size_t(kMosaicRows) * kTileColumns);
    }
};

// Where a position lies: the view-relative tile and the fractional pixel
// position inside it (0 at its west and north edges).
struct TTilePos {
    int32_t A, B;
    double Fx, Fy;
};

// The column is wrapped but the west edge is taken from the unwrapped one, so a longitude beyond
// 180 keeps its offset inside the tile. For lon -175 and lat 2, col is 0, a is 1 and b is floor(92
// / 5) + 1 = 19; the tile starts at -180 and 0, so Fx is half the tile's width and Fy two fifths
// of its height.
TTilePos TilePosition(int32_t res, double lon, double lat)
{
    const double col = std::floor((lon + 180) / 10);
    const int32_t a = int32_t(((int64_t(col) % kTileColumns) + kTileColumns) % kTileColumns) + 1;
    // Latitude 90 would give the row after the last; clamped to the last row it lies at Fy =
    // TileHeight, the tile's far edge.
    const int32_t b = std::clamp(int32_t(std::floor((lat + 90) / 5)) + 1, 1, kTileRows);
    const double lonMin = col * 10 - 180, latMin = (b - 1) * 5.0 - 90;
    return {a, b, (lon - lonMin) / 10 * TileWidth(res), (lat - latMin) / 5 * TileHeight(res)};
}

// A corner (row, column of the tile at a, b, either possibly one beyond its
// edges) moved into the tile that holds it; rows beyond the first or last tile
// row continue across the pole when poleWrap, else clamp.
void CornerTile(int32_t res, int32_t& a, int32_t& b, int32_t& row, int32_t& column, bool poleWrap)
{
    const int32_t w = TileWidth(res), h = TileHeight(res);
    // Rows and columns count from 1, so column 0 is column w of the tile before, and column w + 1
    // is column 1 of the tile after. The tiles close round the globe, hence the step between the
    // first and the last.
    if (column < 1) {
        a = a == 1 ? kTileColumns : a - 1;
        column += w;
    } else if (column > w) {
        a = a == kTileColumns ? 1 : a + 1;
        column -= w;
    }
    if (row < 1) {
        // With clamping b stays within 1 and kTileRows. With poleWrap it can reach 0 or kTileRows
        // + 1, which is why the mosaic has two rows more.
        if (!poleWrap && b <= 1) {
            row = 1;
        } else {
            b -= 1;
            row += h;
        }
    } else if (row > h) {
        if (!poleWrap && b >= kTileRows) {
            row = h;
        } else {
            b += 1;
            row -= h;
        }
    }
}

struct TCornerCells {
    int32_t Rows[2], Columns[2];
    double U, V;  // weights of the second column and row
};

// Splits a position into the two rows and two columns around it. SplitCellPosition gets the
// 1-based cell the position falls in and changes fx and fy in place, which are then the weights.
// The rows and columns may lie one outside the tile until CornerTile moves them.
TCornerCells CornerCells(int32_t res, const TTilePos& p)
{
    TCornerCells c;
    double fx = p.Fx, fy = p.Fy;
    SplitCellPosition(fx, checked::Trunc(fx) + 1, c.Columns[0], c.Columns[1]);
    SplitCellPosition(fy, checked::Trunc(fy) + 1, c.Rows[0], c.Rows[1]);
    c.U = fx;
    c.V = fy;
    return c;
}

// Which resolution a pixel at this latitude reads (-1: the world grid).
int32_t ResolutionAt(int32_t kind, bool polar, double lat, double rotationLat)
{
    // On the azimuthal maps the tiles give way in two steps, judged by the latitude with the
    // rotation added: with rotationLat 5, latitude 80 gives 85 and reads resolution 0, and
    // latitude 83 gives 88 and reads the world grid.
    if (polar) {
        const double t = std::fabs(lat + rotationLat);
        if (t >= 87)
            return -1;
        if (t >= 82)
            return 0;
    }
    return kind;
}

// Looks up a position's four corner cells in the mosaic and interpolates between them. TilesAt and
// Sample derive the resolution, the position and the corners through the same calls; a change to
// one needs the same change to the other, or Sample would meet a null tile. It holds references,
// so the mosaic can be filled after the sampler is made, and the sampler may not outlive it or the
// settings.
class TTileSampler {
public:
    TTileSampler(const TTileMosaic& mosaic, const TMapSettingsRec& s, int32_t kind, double detail, bool colours)
        : mosaic_(mosaic),
          settings_(s),
          kind_(kind),
          detail_(detail),
          colours_(colours),
          polar_(s.Projection == AzimuthalEqualAreaProjection || s.Projection == OrthographicProjection)
    {
    }

    // Calls need(res, a, b) for every tile the four corners of the position read.
    template <typename Need>
    void TilesAt(double lon, double lat, Need need) const
    {
        const int32_t res = ResolutionAt(kind_, polar_, lat, settings_.RotationLat);
        if (res < 0)
            return;
        const TTilePos p = TilePosition(res, lon, lat);
        const TCornerCells c = CornerCells(res, p);
        // The corners often share a tile, which is then reported up to four times; need has to
        // accept repeats.
        for (int32_t r : c.Rows)
            for (int32_t col : c.Columns) {
                int32_t a = p.A, b = p.B, row = r, column = col;
                CornerTile(res, a, b, row, column, polar_);
                need(res, a, b);
            }
    }

    int16_t Sample(double lon, double lat, TVegCell& cell) const
    {
        const int32_t res = ResolutionAt(kind_, polar_, lat, settings_.RotationLat);
        if (res < 0)
            return SampleWorldGrid2700(settings_, detail_, colours_, lon, lat, cell);
        const TTilePos p = TilePosition(res, lon, lat);
        const TCornerCells c = CornerCells(res, p);
        int16_t h[2][2];
        const TVegCell* cells[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                int32_t a = p.A, b = p.B, row = c.Rows[i], column = c.Columns[j];
                CornerTile(res, a, b, row, column, polar_);
                const TMosaicTile& t = *mosaic_.Tiles[res][MosaicIndex(a, b)];
                // Cells are stored row by row; row and column count from 1, so (1, 1) is entry 0
                // and (2, 1) is entry TileWidth.
                const size_t k = size_t(row - 1) * size_t(TileWidth(res)) + size_t(column - 1);
                h[i][j] = t.Heights[k];
                cells[i][j] = t.Cells.empty() ? &WhiteVegetationCell : &t.Cells[k];
            }
        // With colours off cell is left as the caller set it, so the caller has to give it a value
        // first.
        if (colours_)
            BlendVegGridCells(*cells[0][0], *cells[0][1], *cells[1][0], *cells[1][1], c.U, c.V, cell);
        return InterpolateHeight(h[0][0], h[0][1], h[1][0], h[1][1], c.U, c.V, detail_, TilePixelStep(res));
    }

private:
    const TTileMosaic& mosaic_;
    const TMapSettingsRec& settings_;
    int32_t kind_;
    double detail_;
    bool colours_;
    bool polar_;
};

// Fills the one-pixel frame of the elevation buffer from its edge cells, for the
// smoothing of a pass that drew no frame (no shading).
void CopyEdgesIntoFrame(TElevationBuffer& e)
{
    const int32_t w = e.Width(), h = e.Height();
    // The rows above and below come first, without their corners; the columns then run from -1 to
    // h, and the clamp fills the four corners from the nearest corner cell.
    for (int32_t x = 0; x < w; ++x) {
        e.WriteElevation(x, -1, e.ReadElevation(x, 0));
        e.WriteElevation(x, h, e.ReadElevation(x, h - 1));
    }
    for (int32_t y = -1; y <= h; ++y) {
        e.WriteElevation(-1, y, e.ReadElevation(0, std::clamp(y, 0, h - 1)));
        e.WriteElevation(w, y, e.ReadElevation(w - 1, std::clamp(y, 0, h - 1)));
    }
}

} // namespace

int32_t SeaSmoothingPasses(double f)
{
    return f < 1.5 ? 0 : f < 2 ? 1 : f < 2.5 ? 2 : f < 3 ? 3 : f < 3.5 ? 4 : 5;
}

int32_t TerrainSmoothingPasses(double f)
{
    // These passes come on top of the sea passes: a factor of 15 gives 5 of those and 3 of these.
    if (f < 6)
        return 0;
    return f < 9 ? 1 : f < 13 ? 2 : f < 18 ? 3 : f < 25 ? 4 : f < 40 ? 5 : f < 60 ? 6 : f < 100 ? 7 : 8;
}

// Averages the elevation buffer over 3 x 3 cells, first in passes over sea cells alone and then in
// passes over all terrain. The frame around the raster has to be filled beforehand, since edge
// cells read it. On Cancel it returns with the passes done so far, which the caller has to find
// out through IsCancelled.
void SmoothSeaDepths(const TTerrainDrawing& d, TElevationBuffer& e, double factor)
{
    const int32_t w = e.Width(), h = e.Height();
    const int32_t seaPasses = SeaSmoothingPasses(factor), allPasses = TerrainSmoothingPasses(factor);
    const int32_t total = seaPasses + allPasses;
    if (total == 0 || w <= 0 || h <= 0)
        return;
    const double scale = allPasses > 0 ? 50 : 100;
    const int32_t lastX = std::min(w - 1, 20000);
    const std::ptrdiff_t stride = e.Stride();
    // Every pass reads the values of the pass before it only: the cells are read
    // from a copy while the bands write the buffer.
    std::vector<int16_t> before(size_t(stride) * size_t(h + 2));
    const int32_t rowStep = std::max(1, 10000 / w);
    for (int32_t pass = 0; pass < total; ++pass) {
        const bool seaOnly = pass < seaPasses;
        // The copy starts in the frame's corner and takes h + 2 rows of a full stride, so src
        // accepts coordinates from -1 on without a test.
        std::copy(e.CellPtr(-1, -1), e.CellPtr(-1, -1) + before.size(), before.begin());
        auto src = [&](int32_t x, int32_t y) { return before[size_t(y + 1) * size_t(stride) + size_t(x + 1)]; };
        const int32_t p = seaOnly ? pass : pass - seaPasses, passes = seaOnly ? seaPasses : allPasses;
        const double base = seaOnly ? 0 : 50;
        const double passScale = seaOnly ? scale : 50;
        const TBandJoin join(d, Bracketed("steSmoothing"), rowStep, [=](int32_t y) {
            return base + (double(p) / passes + double(y) / (passes * std::max(1, h - 1))) * passScale;
        });
        bool go = true;
        RunRowBands(
            0, h - 2, RowBandThreads(d.Threads),
            [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>& stop) {
                for (int32_t y = y0; y <= y1 && !stop.load(std::memory_order_relaxed); ++y)
                    for (int32_t x = 0; x <= lastX; ++x) {
                        const int16_t v = src(x, y);
                        if (seaOnly) {
                            // Only sea cells change. A neighbour that is no sea cell counts as -1,
                            // so each of the nine terms is below 0 and the mean is at most -1: a
                            // sea cell can't turn into land here. Five cells of -100 and four of
                            // land give -504 / 9 = -56.
                            if (!(v > -15000 && v < 0))
                                continue;
                            int32_t sum = 0;
                            for (int32_t dy = -1; dy <= 1; ++dy)
                                for (int32_t dx = -1; dx <= 1; ++dx) {
                                    const int16_t n = src(x + dx, y + dy);
                                    sum += n >= -15000 && n < 0 ? n : -1;
                                }
                            e.WriteElevation(x, y, checked::Store<int16_t>(checked::Round(sum / 9.0)));
                        } else {
                            // The three encodings are brought to one scale first: -15020 counts as
                            // -20, a coast cell of 17500 as 0.5, and a plain value as itself. The
                            // flag notes that land under sea level took part, so that a negative
                            // mean can be told from a sea depth.
                            bool below = v < -15000;
                            double sum = 0;
                            for (int32_t dy = -1; dy <= 1; ++dy)
                                for (int32_t dx = -1; dx <= 1; ++dx) {
                                    const int16_t n = src(x + dx, y + dy);
                                    if (n < -15000) {
                                        sum += n + 15000;
                                        below = true;
                                    } else if (n > 10000) {
                                        sum += (n - 15000) / 5000.0;
                                    } else {
                                        sum += n;
                                    }
                                }
                            int32_t m = checked::Round(sum / 9);
                            // Nine cells of -15020 give a mean of -20, which is stored as -15020
                            // again. Without such a cell a negative mean stays a sea depth, and a
                            // mean of 0 or more is stored as it is either way.
                            if (below && m < 0)
                                m -= 15000;
                            e.WriteElevation(x, y, checked::Store<int16_t>(m));
                        }
                    }
            },
            [&](int32_t y0, int32_t y1, int32_t) { return go = join.Rows(y0, y1); });
        if (!go)
            return;
    }
}

// kind is a resolution index, 0 or 1, and factor selects the smoothing, which starts at 1.5.
// Cancel returns early from whichever step is running and leaves the raster unfinished: after the
// sampling it may hold parked coverage instead of colours, so a cancelled raster can't be shown as
// it is.
void DrawTerrainFromTiles(const TTerrainDrawing& d, TRG& raster, TRG& mask, int32_t kind, double factor)
{
    const TMapSettingsRec& s = d.Settings;
    const int32_t w = raster.Width(), h = raster.Height();
    if (w <= 0 || h <= 0)
        return;
    // Progress comes about every 10000 pixels: a width of 1000 reports every tenth row, and a
    // width above 10000 every row.
    const int32_t rowStep = std::max(1, 10000 / w);
    TTerrainPalette palette(s, int64_t(w) * h, d.Threads);
    palette.PrepareGlobeLighting(w, h);
    const bool shading = palette.ShadingOn();
    // Shading and smoothing look at neighbouring cells, which another band may not have sampled
    // yet, so the values are parked until the whole raster is there. Otherwise a pixel is coloured
    // as soon as it is sampled.
    const bool park = shading || factor >= 1.5;
    const bool colours = VegetationBuffer.ColorTilesNeeded;
    const uint8_t projection = s.Projection;
    const double detail = DegreesPerPixelFactor(s.Extract, w, h);
    double lonC, latC;
    BoundsCentre(s.Extract, lonC, latC);
    const double lonSpan = s.Extract.LonMax - s.Extract.LonMin;
    const double latSpan = s.Extract.LatMax - s.Extract.LatMin;
    const int32_t threads = RowBandThreads(d.Threads);

    // 1. Positions, bounds and coverage of every pixel (the frame too when shading).
    const int32_t xFirst = shading ? -1 : 0, xLast = shading ? w : w - 1;
    const int32_t yFirst = shading ? -1 : 0, yLast = shading ? h : h - 1;
    const size_t rowLength = size_t(xLast - xFirst + 1);
    // The plate carree's positions are a product and a sum per pixel, worked out
    // again by the sampling pass; every other projection keeps the positions its
    // inversion found (three values a pixel: 1.2 GB for 10000 x 5000 pixels). They
    // are left unset here and written by the first pass, each band its own rows,
    // so the pages are first touched on every core.
    const bool keepPositions = projection != PlateCarreeProjection;
    const size_t positionCount = keepPositions ? rowLength * size_t(yLast - yFirst + 1) : 0;
    std::unique_ptr<double[]> lons = std::make_unique_for_overwrite<double[]>(positionCount);
    std::unique_ptr<double[]> lats = std::make_unique_for_overwrite<double[]>(positionCount);
    std::unique_ptr<double[]> coverages = std::make_unique_for_overwrite<double[]>(positionCount);
    auto at = [&](int32_t x, int32_t y) { return size_t(y - yFirst) * rowLength + size_t(x - xFirst); };
    // The half moves to the pixel's centre: with LonMin 0, a span of 10 and w = 10, column 0 is at
    // 0.5 and the frame's column -1 at -0.5.
    const auto columnLon = [&](int32_t x) { return s.Extract.LonMin + (x + 0.5) / w * lonSpan; };
    const auto rowLatOf = [&](int32_t y) { return s.Extract.LatMin + (y + 0.5) / h * latSpan; };
    // The Winkel tripel is iterated where a map shows more than 4 pixels a degree.
    const double weightIn =
        projection == WinkelTripelProjection && (w + h) / NonZero(lonSpan + latSpan) > 4 ? 0.0001 : 1.0;
    TEdgeCoverageTable* const coverageTable = ProjectionTraitsOf(projection).CurvedOutline ? d.Coverage : nullptr;
    const bool coverageToAlpha = coverageTable && d.CoverageToAlpha;
    if (coverageToAlpha)
        raster.AlphaRow(0);
    TTileMosaic mosaic;
    const TTileSampler sampler(mosaic, s, kind, detail, colours);
    // Taken with the same rows and threads as the RunRowBands call below, because that call's band
    // number indexes both vectors.
    const int32_t bands = RowBandCount(yFirst, yLast, threads);
    std::vector<TBandBounds> bandBounds(static_cast<size_t>(bands));
    std::vector<std::vector<uint8_t>> bandNeeds(static_cast<size_t>(bands));
    const TBandJoin positionsJoin(d, Bracketed("steTerrain"), rowStep,
                                  [h](int32_t y) { return double(y * 50 + 50) / (h + 1); });
    std::vector<uint8_t> needed(2 * size_t(kMosaicRows) * kTileColumns, 0);
    bool go = true;
    RunRowBands(
        yFirst, yLast, threads,
        [&](int32_t y0, int32_t y1, int32_t band, const std::atomic<bool>& stop) {
            TBandBounds& bb = bandBounds[size_t(band)];
            ResetVisibleBounds(bb.Bounds);
            std::vector<uint8_t>& need = bandNeeds[size_t(band)];
            need.assign(needed.size(), 0);
            TPixelInverse inverse(lonC, latC, lonSpan, latSpan, detail, true, s.RotationLat, projection);
            for (int32_t y = y0; y <= y1 && !stop.load(std::memory_order_relaxed); ++y) {
                const bool rowInside = y >= 0 && y < h;
                const double rowLat = rowLatOf(y);
                uint8_t* alphaRow = rowInside && coverageToAlpha ? raster.AlphaRow(y) : nullptr;
                const bool recordRow = coverageTable && TEdgeCoverageTable::HasRow(y);
                TEdgeCoverageRowRecorder recorder(recordRow ? coverageTable->Row(y) : nullptr);
                bb.Drawn = true;
                for (int32_t x = xFirst; x <= xLast; ++x) {
                    double lon = columnLon(x), lat = rowLat, coverage = 1;
                    if (keepPositions) {
                        coverage = weightIn;
                        InvertPixel(inverse, lon, lat, coverage);
                        const size_t k = at(x, y);
                        lons[k] = lon;
                        lats[k] = lat;
                        coverages[k] = coverage;
                    }
                    ExtendVisibleBounds(bb.Bounds, lon, lat);
                    sampler.TilesAt(lon, lat, [&](int32_t res, int32_t a, int32_t b) {
                        need[size_t(res) * size_t(kMosaicRows) * kTileColumns + MosaicIndex(a, b)] = 1;
                    });
                    if (recordRow) {
                        if (alphaRow && x >= 0 && x < w)
                            alphaRow[x] = uint8_t(checked::Round(coverage * 255) & 0xFF);
                        recorder.Store(x, coverage);
                    }
                }
            }
        },
        [&](int32_t y0, int32_t y1, int32_t band) {
            const TBandBounds& bb = bandBounds[size_t(band)];
            if (bb.Drawn) {
                ExtendVisibleBounds(d.DrawnBounds, bb.Bounds.LonMin, bb.Bounds.LatMin);
                ExtendVisibleBounds(d.DrawnBounds, bb.Bounds.LonMax, bb.Bounds.LatMax);
            }
            const std::vector<uint8_t>& need = bandNeeds[size_t(band)];
            for (size_t i = 0; i < need.size(); ++i)
                needed[i] |= need[i];
            bandNeeds[size_t(band)].clear();
            return go = positionsJoin.Rows(y0, y1);
        });
    if (!go)
        return;

    // 2. The tiles, read, decoded or synthesised ahead in bands, and taken into
    // the cache on the calling thread in a fixed order, as one thread would: a
    // fetch from the tile server, with its dialogs and the download progress,
    // happens there too.
    TTileCache& cache = d.Tiles ? *d.Tiles : TileCache();
    cache.BeginDrawing(s.RotationLon, s.RotationLat, colours);
    // The callback refers to d, and the cache outlives this call, so it has to be taken out again
    // on each way out, the exception included.
    cache.ReportStep = [&](const std::string& text) { d.Report(text, -1); };
    struct TWanted {
        int32_t Res, A, B;
        bool Cached;  // in the cache before the pass: nothing to load
    };
    std::vector<TWanted> wanted;
    // Listing by resolution, row and column gives the fixed order. Entry i of wanted and entry i
    // of ahead belong together, and a loading band writes just its own entries.
    for (int32_t res = 0; res <= 1; ++res)
        for (int32_t b = 0; b < kMosaicRows; ++b)
            for (int32_t a = 1; a <= kTileColumns; ++a)
                if (needed[size_t(res) * size_t(kMosaicRows) * kTileColumns + MosaicIndex(a, b)])
                    wanted.push_back({res, a, b, false});
    std::vector<std::unique_ptr<TTileCache::TTileData>> ahead(wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        TWanted& t = wanted[i];
        // Kept now: the tiles taken before it may push it out of its slot.
        if (const TTileCache::TSlot* slot = cache.CachedTile(t.Res, t.A, t.B)) {
            t.Cached = true;
            ahead[i] = std::make_unique<TTileCache::TTileData>();
            ahead[i]->Heights = slot->Heights;
            if (colours)
                ahead[i]->Cells = slot->Cells;
        }
    }
    go = true;
    try {
        RunRowBands(
            0, int32_t(wanted.size()) - 1, threads,
            [&](int32_t i0, int32_t i1, int32_t, const std::atomic<bool>& stop) {
                for (int32_t i = i0; i <= i1 && !stop.load(std::memory_order_relaxed); ++i)
                    if (!wanted[size_t(i)].Cached)
                        ahead[size_t(i)] = cache.LoadTileAhead(wanted[size_t(i)].Res, wanted[size_t(i)].A,
                                                               wanted[size_t(i)].B);
            },
            [&](int32_t i0, int32_t i1, int32_t) {
                for (int32_t i = i0; i <= i1; ++i) {
                    const TWanted& t = wanted[size_t(i)];
                    std::unique_ptr<TTileCache::TTileData>& loaded = ahead[size_t(i)];
                    auto tile = std::make_unique<TMosaicTile>();
                    // True means that the data in loaded is the tile, and it can be moved out.
                    // False leaves the tile in the cache's current slot for that resolution, from
                    // where it is copied, since a later tile may take over the slot.
                    if (cache.SelectLoadedTile(t.Res, t.A, t.B, loaded.get())) {
                        tile->Heights = std::move(loaded->Heights);
                        tile->Cells = std::move(loaded->Cells);
                    } else {
                        const TTileCache::TSlot& slot = cache.Slot(t.Res, cache.CurrentSlot(t.Res));
                        tile->Heights = slot.Heights;
                        if (colours && slot.Colours)
                            tile->Cells = slot.Cells;
                    }
                    loaded.reset();
                    mosaic.Tiles[t.Res][MosaicIndex(t.A, t.B)] = std::move(tile);
                    if (d.IsCancelled())
                        return go = false;
                }
                return true;
            });
    } catch (...) {
        cache.ReportStep = nullptr;
        throw;
    }
    cache.ReportStep = nullptr;
    if (!go)
        return;

    // 3. The pixels from the tiles.
    TElevationBuffer elevation;
    TVegetationBuffer parkedColours;
    parkedColours.ColorTilesNeeded = colours;
    if (park) {
        elevation.AllocElevationBuffer(w, h);
        parkedColours.AllocVegetationBuffer(w, h);
    }
    // The second half of the progress: with h = 99, row 98 stands at 49.5 in the positions pass
    // and at 99.5 in this one.
    const TBandJoin sampleJoin(d, Bracketed("steTerrain"), rowStep,
                               [h](int32_t y) { return 50 + double(y * 50 + 50) / (h + 1); });
    RunRowBands(
        yFirst, yLast, threads,
        [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>& stop) {
            // Starts as white because Sample leaves it alone when colours are off.
            TVegCell cell = WhiteVegetationCell;
            for (int32_t y = y0; y <= y1 && !stop.load(std::memory_order_relaxed); ++y) {
                const bool rowInside = y >= 0 && y < h;
                uint32_t* row = rowInside ? raster.RGBRow(y) : nullptr;
                uint8_t* maskRow = rowInside ? mask.Row8(y) : nullptr;
                const double rowLat = keepPositions ? 0 : rowLatOf(y);
                for (int32_t x = xFirst; x <= xLast; ++x) {
                    const size_t k = at(x, y);
                    const double coverage = keepPositions ? coverages[k] : 1;
                    const int16_t v = keepPositions ? sampler.Sample(lons[k], lats[k], cell)
                                                    : sampler.Sample(columnLon(x), rowLat, cell);
                    const bool inside = rowInside && x >= 0 && x < w;
                    if (park) {
                        // The frame is parked too, for the shading of the edge pixels; the raster
                        // and the mask have no room for it.
                        elevation.WriteElevation(x, y, v);
                        parkedColours.StoreVegetationCell(x, y, cell);
                        // The low byte carries the coverage to ShadeParkedPixels: 0.5 becomes
                        // 127.5 and is stored as 128.
                        if (inside)
                            row[x] = 0xFF000000u | uint32_t(RoundHalfEvenSmall(coverage * 255));
                    } else if (inside) {
                        row[x] = ToPixel(palette.ShadedTerrainColor(v, 0, cell, coverage, w, h, x, y));
                    }
                    // The mask is taken from the value as sampled; later smoothing changes the
                    // colours but not the mask.
                    if (inside)
                        maskRow[x] = LandFractionByte(v);
                }
            }
        },
        [&](int32_t y0, int32_t y1, int32_t) { return go = sampleJoin.Rows(y0, y1); });
    // Three doubles a pixel are given back before the smoothing, which needs its own copy of the
    // elevation buffer.
    lons.reset();
    lats.reset();
    coverages.reset();
    if (!go || !park)
        return;

    // 4. Smoothing, then the colours (and the shade) of the parked values.
    if (factor >= 1.5) {
        // With shading the frame was sampled like the rest; without it the smoothing would read
        // cells that no pass had written.
        if (!shading)
            CopyEdgesIntoFrame(elevation);
        SmoothSeaDepths(d, elevation, factor);
        // SmoothSeaDepths returns nothing, so a Cancel during it is asked for again here, before
        // colours are worked out from half-smoothed values.
        if (d.IsCancelled())
            return;
    }
    ShadeParkedPixels(d, raster, palette, elevation, parkedColours, rowStep);
}
