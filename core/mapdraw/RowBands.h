#pragma once
// Rows of a drawing pass on every core. The rows are cut into bands of
// consecutive rows; worker threads draw the bands, each into state of its own
// (caches, bounds, coverage entries), reading the pass's description as const.
// The calling thread joins the bands in row order: only it reports progress and
// asks for Cancel, so the progress window is served from the thread that owns
// it, and whatever the bands found is merged in the order one thread would have.
#include <atomic>
#include <cstdint>
#include <functional>

// The number of threads a pass uses: `wanted` when positive, else the default.
int32_t RowBandThreads(int32_t wanted);
// The default of every pass that does not ask for a number: 0 (the start) is every
// core; benchmarks set 1 to measure one core.
void SetDefaultRowBandThreads(int32_t threads);

// Draws rows first..last. draw(y0, y1, band, stop) draws the rows y0..y1 of band
// number `band` and should return early once `stop` is set (it is checked per
// row, so Cancel is seen within a row). joined(y0, y1, band) runs on the calling
// thread for each band in row order once it is drawn; returning false stops the
// pass (Cancel): bands not yet begun are never drawn.
//
// With one thread everything runs on the calling thread, band after band. An
// error raised in a band ends the pass and is raised again on the calling
// thread, the first in row order.
void RunRowBands(int32_t first, int32_t last, int32_t threads,
                 const std::function<void(int32_t y0, int32_t y1, int32_t band, const std::atomic<bool>& stop)>& draw,
                 const std::function<bool(int32_t y0, int32_t y1, int32_t band)>& joined);

// The number of bands RunRowBands cuts rows first..last into for `threads`
// threads (so that a pass can size the per-band state it keeps).
int32_t RowBandCount(int32_t first, int32_t last, int32_t threads);
