// A vector picture drawn supersampled (the reduction on one core and on all),
// and a symbol drawn without the cache, as a map full of town symbols does once
// per style.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RowBands.h"
#include "core/graphics/SmoothPicture.h"
#include "core/graphics/SmoothSymbol.h"
#include "core/graphics/SymbolRender.h"

namespace {

TMetafile Picture()
{
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
        "<circle cx='50' cy='50' r='45' fill='#c04020'/><path d='M10 90 L50 10 L90 90 Z' fill='#2040c0'/></svg>";
    TMetafile mf;
    SetMetafileBytes(mf, std::vector<uint8_t>(svg.begin(), svg.end()));
    return mf;
}

// range(0): side in pixels, range(1): threads (0 = all cores).
void BM_SmoothPicture(benchmark::State& state)
{
    const TMetafile mf = Picture();
    const auto side = static_cast<int32_t>(state.range(0));
    const auto threads = static_cast<int32_t>(state.range(1));
    TSmoothBitmap smooth;
    for (auto _ : state)
        smooth.Render(TPictureGraphic(&mf), side, side, AutoSupersamplingLevel(side, side), threads);
    state.SetLabel(threads == 0 ? std::to_string(AvailableCores()) + " cores" : "1 core");
}
BENCHMARK(BM_SmoothPicture)->Args({128, 1})->Args({128, 0})->Args({500, 1})->Args({500, 0})->Unit(benchmark::kMillisecond);

void BM_SymbolShape(benchmark::State& state)
{
    TSymbolArtRec rec{};
    ResetSymbolArt(rec);
    rec.Kind = static_cast<uint8_t>(state.range(0));
    rec.Size = 40;
    rec.BorderSize = 2;
    rec.ShadowDistance = 3;
    for (auto _ : state) {
        TRG onBlack;
        onBlack.Allocate(45, 45, rgkRGB);
        auto symbol = CreateSmoothSymbol(TConstSymbolArtRef(rec, TSymbolPictures()));
        symbol->Draw(onBlack.Canvas(), 0, 0);
        benchmark::DoNotOptimize(onBlack.Bits());
    }
}
BENCHMARK(BM_SymbolShape)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
