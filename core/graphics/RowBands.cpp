/*
 * Splits a range of rows into nearly equal bands and runs them at once, the first on the calling
 * thread and the others as pooled tasks. Each band stores its own exception, and after the tasks'
 * scope closes the lowest-numbered one is thrown again. FillRowBands uses this for large blocks
 * and a single direct call for small ones.
 */
#include "core/graphics/RowBands.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "core/graphics/WorkerPool.h"

int32_t AvailableCores()
{
    return std::max<int32_t>(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

void ForEachRowBand(int32_t rows, int32_t threads, const std::function<void(int32_t, int32_t)>& work)
{
    if (rows <= 0)
        return;
    const int32_t bands = std::clamp(threads <= 0 ? AvailableCores() : threads, 1, rows);
    if (bands == 1) {
        work(0, rows);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(bands));
    auto band = [&](int32_t i) {
        // The product is taken in 64 bits so it cannot overflow. Ten rows in three bands give
        // 0..3, 3..6 and 6..10, without gap or overlap.
        const int32_t y0 = static_cast<int32_t>(int64_t(rows) * i / bands);
        const int32_t y1 = static_cast<int32_t>(int64_t(rows) * (i + 1) / bands);
        try {
            work(y0, y1);
        } catch (...) {
            errors[static_cast<size_t>(i)] = std::current_exception();
        }
    };
    {
        TPooledTasks others;
        for (int32_t i = 1; i < bands; ++i)
            others.Run([&band, i] { band(i); });
        band(0);
    }
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

void FillRowBands(void* data, size_t rowBytes, int32_t rows, uint8_t value)
{
    if (rows <= 0 || rowBytes == 0)
        return;
    constexpr size_t kLargeBlockBytes = size_t(4) << 20;
    auto* const bytes = static_cast<uint8_t*>(data);
    ForEachRowBand(rows, rowBytes * size_t(rows) >= kLargeBlockBytes ? 0 : 1, [&](int32_t y0, int32_t y1) {
        std::memset(bytes + size_t(y0) * rowBytes, value, size_t(y1 - y0) * rowBytes);
    });
}
