#include "core/mapdraw/RowBands.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/graphics/WorkerPool.h"

namespace {

// Small bands keep every core busy to the end of the pass; a band of a few rows
// is still long enough that handing it over costs nothing in comparison.
int32_t RowsPerBand(int32_t rows, int32_t threads)
{
    if (threads <= 1)
        return std::max(1, std::min(rows, 16));
    return std::clamp(rows / (threads * 6), 1, 16);
}

} // namespace

namespace {
std::atomic<int32_t> defaultThreads{0};
}

void SetDefaultRowBandThreads(int32_t threads) { defaultThreads = std::max(threads, 0); }

int32_t RowBandThreads(int32_t wanted)
{
    if (wanted > 0)
        return wanted;
    if (const int32_t n = defaultThreads; n > 0)
        return n;
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

int32_t RowBandCount(int32_t first, int32_t last, int32_t threads)
{
    const int32_t rows = last - first + 1;
    if (rows <= 0)
        return 0;
    const int32_t per = RowsPerBand(rows, threads);
    return (rows + per - 1) / per;
}

void RunRowBands(int32_t first, int32_t last, int32_t threads,
                 const std::function<void(int32_t, int32_t, int32_t, const std::atomic<bool>&)>& draw,
                 const std::function<bool(int32_t, int32_t, int32_t)>& joined)
{
    const int32_t rows = last - first + 1;
    if (rows <= 0)
        return;
    threads = std::max(1, threads);
    const int32_t per = RowsPerBand(rows, threads);
    const int32_t bands = (rows + per - 1) / per;
    auto rangeOf = [&](int32_t band, int32_t& y0, int32_t& y1) {
        y0 = first + band * per;
        y1 = std::min(last, y0 + per - 1);
    };
    std::atomic<bool> stop{false};
    if (threads == 1 || bands == 1) {
        for (int32_t b = 0; b < bands; ++b) {
            int32_t y0, y1;
            rangeOf(b, y0, y1);
            draw(y0, y1, b, stop);
            if (!joined(y0, y1, b))
                return;
        }
        return;
    }

    std::mutex m;
    std::condition_variable cv;
    std::vector<char> done(static_cast<size_t>(bands), 0);
    std::vector<std::exception_ptr> errors(static_cast<size_t>(bands));
    std::atomic<int32_t> next{0};
    // Bands after the first one that failed are not begun; those before it are
    // finished, so the error raised is the one a single thread would have met.
    std::atomic<int32_t> firstError{bands};
    int32_t running = std::min(threads, bands);
    int32_t awaited = -1;  // the band the calling thread waits for (under m)
    auto work = [&] {
        for (;;) {
            const int32_t b = next.fetch_add(1);
            if (b >= bands || stop.load(std::memory_order_relaxed) || b > firstError.load())
                break;
            int32_t y0, y1;
            rangeOf(b, y0, y1);
            try {
                draw(y0, y1, b, stop);
            } catch (...) {
                errors[size_t(b)] = std::current_exception();
                int32_t seen = firstError.load();
                while (b < seen && !firstError.compare_exchange_weak(seen, b)) {
                }
            }
            bool awaitedNow;
            {
                std::lock_guard<std::mutex> lock(m);
                done[size_t(b)] = 1;
                awaitedNow = b == awaited;
            }
            // Only the band the calling thread waits for wakes it: a pass of many
            // small bands would otherwise wake it for every one.
            if (awaitedNow)
                cv.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(m);
            --running;
        }
        cv.notify_all();
    };
    // However the joining ends, the workers are stopped and waited for.
    struct TWorkers {
        std::atomic<bool>& Stop;
        TPooledTasks Tasks;
        ~TWorkers()
        {
            Stop = true;
            Tasks.Wait();
        }
    } workers{stop, {}};
    for (int32_t t = 0, n = running; t < n; ++t)
        workers.Tasks.Run(work);

    bool cancelled = false;
    for (int32_t b = 0; b < bands; ++b) {
        {
            std::unique_lock<std::mutex> lock(m);
            awaited = b;
            cv.wait(lock, [&] { return done[size_t(b)] || running == 0; });
            if (!done[size_t(b)])
                break;  // not begun: an earlier band failed
        }
        if (errors[size_t(b)])
            break;
        int32_t y0, y1;
        rangeOf(b, y0, y1);
        if (!joined(y0, y1, b)) {
            cancelled = true;
            break;
        }
    }
    stop = true;
    workers.Tasks.Wait();
    if (cancelled)
        return;
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);  // the first in row order
}
