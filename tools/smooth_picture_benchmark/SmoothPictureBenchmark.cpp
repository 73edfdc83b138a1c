// A vector picture drawn supersampled (the reduction on one core and on all),
// a symbol drawn without the cache, as a map full of town symbols does once per
// style, and the border of a picture style (99 diagonal copies, the most its
// dialog allows) over an opaque and over a half-transparent picture, as the
// picture dialog's preview draws it and as a style from a file may ask for.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterBlend.h"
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

// range(0): side of the mask, range(1): coverage (255 opaque), range(2): threads.
void BM_PictureBorder(benchmark::State& state)
{
    const auto side = static_cast<int32_t>(state.range(0));
    const auto threads = static_cast<int32_t>(state.range(2));
    TRG mask;
    mask.Allocate(side, side, rgkRGB);
    const auto m = static_cast<int32_t>(state.range(1));
    mask.Fill(m | (m << 8) | (m << 16));
    TRG target;
    target.Allocate(side + 99, side + 99, rgkRGB);
    for (auto _ : state) {
        target.Fill(0xFFFFFF);
        FillColorByDiagonalCopies(mask, target, 99, 0x808080, threads);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetLabel(threads == 0 ? std::to_string(AvailableCores()) + " cores" : "1 core");
}
BENCHMARK(BM_PictureBorder)
    ->Args({318, 255, 1})
    ->Args({318, 128, 1})
    ->Args({2000, 255, 1})
    ->Args({2000, 255, 0})
    ->Args({2000, 128, 1})
    ->Args({2000, 128, 0})
    ->Unit(benchmark::kMillisecond);

// The picture dialog's preview at its largest: 120 pixels with frame, border and
// shadow of 99.
void BM_PicturePreview(benchmark::State& state)
{
    TBild style;
    auto raster = std::make_unique<TRG>();
    raster->Allocate(240, 160, rgkRGB);
    raster->Fill(0x20A040);
    style.SetRaster(std::move(raster));
    style.UpdateTransparency();
    style.Width = 120;
    style.Height = 80;
    style.FrameSize = style.BorderSize = style.ShadowDistance = 99;
    for (auto _ : state) {
        TRG out;
        RenderBild(out, style);
        benchmark::DoNotOptimize(out.Bits());
    }
}
BENCHMARK(BM_PicturePreview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
