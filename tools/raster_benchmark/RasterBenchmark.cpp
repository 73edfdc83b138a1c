// Reduction and enlargement by 8 are the inner step of every supersampled text,
// symbol and polygon; blends by alpha run once per placed object.
#include <benchmark/benchmark.h>

#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterResample.h"

namespace {

// Writes opaque pixels whose value changes with x and y: (2, 3) gives 14 + 39 = 53, stored as
// 0xFF000035. Any alpha set earlier is overwritten with 255.
void FillPattern(TRG& r)
{
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x)
            r.RGBRow(y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 13) & 0xFFFFFF);
}

void BM_DownsampleBy8(benchmark::State& state)
{
    const auto size = static_cast<int32_t>(state.range(0));
    TRG big, small;
    big.Allocate(size * 8, size * 8, rgkRGB);
    small.Allocate(size, size, rgkRGB);
    FillPattern(big);
    for (auto _ : state) {
        DownsampleRG(big, small, size, size, 8);
        benchmark::ClobberMemory();
    }
    // Counts pixels of the large raster, 64 for each small one, so the rate compares directly with
    // the enlargement's. The cast comes first to keep the product in 64 bits.
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size * 64);
}
BENCHMARK(BM_DownsampleBy8)->Arg(64)->Arg(256);

void BM_UpscaleBy8(benchmark::State& state)
{
    const auto size = static_cast<int32_t>(state.range(0));
    TRG big, small;
    big.Allocate(size * 8, size * 8, rgkRGB);
    small.Allocate(size, size, rgkRGB);
    FillPattern(small);
    for (auto _ : state) {
        UpscaleRG(small, big, size, size, 8);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size * 64);
}
BENCHMARK(BM_UpscaleBy8)->Arg(64)->Arg(256);

void BM_BlendRGAt(benchmark::State& state)
{
    const auto size = static_cast<int32_t>(state.range(0));
    TRG source, target;
    source.Allocate(size, size, rgkRGB);
    target.Allocate(size * 2, size * 2, rgkRGB);
    FillPattern(source);
    // Has to follow FillPattern, which sets every alpha to 255. The diagonal ramp wraps at 256, so
    // x + y = 300 gives 44, and the blend meets every alpha value.
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            source.SetAlpha(x, y, (x + y) & 0xFF);
    for (auto _ : state) {
        // At size 256 the source covers 128 to 383 of a 512-pixel target, so nothing is cut off at
        // the edges.
        BlendRGAt(source, size / 2, size / 2, 80, target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_BlendRGAt)->Arg(256)->Arg(1024);

} // namespace

BENCHMARK_MAIN();
