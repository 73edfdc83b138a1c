// A 40-character outlined label rendered cold (a text the text cache has not seen)
// and from the cache; plain smooth text with a fresh glyph cache and a warm one;
// a 3D label from a warm 3D glyph cache.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <string>

#include "core/graphics/RasterImage.h"
#include "core/graphics/SmoothText.h"
#include "core/graphics/SmoothText3D.h"
#include "core/graphics/TextArt.h"
#include "core/graphics/TextArtRender.h"

namespace {

// Times label drawing with the caches empty and filled, so that the gain of each cache can be read
// from a pair of figures. The warm benchmarks draw once before their timed loop; the cold ones
// change the text or start a new glyph cache in every pass. All of them take the text, or its
// beginning, and the font from the same label style. The macros only register the functions before
// main starts; they run after main has created the application and added the fonts.
const std::string kLabel = "Hamburg-Altona Elbchaussee 1 Wjq \xC3\x84\xC3\xB6 abcd";   // 40 characters

TTextArtRec Outlined(const std::string& text)
{
    TTextArtRec s{};
    InitTextArt(s);
    s.Kind = TextKindOutlined;
    s.Text.set(text);
    s.OutlineSize = 2;
    return s;
}

void BM_OutlinedLabelCold(benchmark::State& state)
{
    int64_t n = 0;
    for (auto _ : state) {
        // Other last characters each time: the text cache never has the text.
        std::string text = kLabel.substr(0, kLabel.size() - 4);
        ++n;
        // The counter is written as four base-26 digits, lowest first: n = 27 gives "BbAa". The
        // four letters cut off are single bytes, so the two-byte characters stay whole and the
        // length stays 40. Endings repeat after 26^4 = 456976 passes.
        text += char('A' + n % 26);
        text += char('a' + (n / 26) % 26);
        text += char('A' + (n / 676) % 26);
        text += char('a' + (n / 17576) % 26);
        TRG label;
        RenderTextArt(label, Outlined(text));
        benchmark::DoNotOptimize(label.Bits());
    }
}
BENCHMARK(BM_OutlinedLabelCold)->Unit(benchmark::kMillisecond);

void BM_OutlinedLabelCached(benchmark::State& state)
{
    const TTextArtRec style = Outlined(kLabel);
    TRG warm;
    // This untimed drawing puts the label in the text cache; the loop must use the same style to
    // find it there.
    RenderTextArt(warm, style);
    for (auto _ : state) {
        TRG label;
        RenderTextArt(label, style);
        benchmark::DoNotOptimize(label.Bits());
    }
}
BENCHMARK(BM_OutlinedLabelCached)->Unit(benchmark::kMicrosecond);

void BM_PlainSmoothTextColdGlyphs(benchmark::State& state)
{
    TRG canvas;
    canvas.Allocate(600, 40, rgkRGB);
    TTextArtFontRec font = Outlined(kLabel).Font;
    ApplyTextArtFont(canvas.Canvas(), font);
    for (auto _ : state) {
        // Built inside the loop on purpose: creating and freeing the cache is part of the measured
        // time.
        TGlyphCache cache;   // every glyph rendered again
        DrawSmoothTextWith(cache, canvas.Canvas(), 0, 0, kLabel, 0);
    }
}
BENCHMARK(BM_PlainSmoothTextColdGlyphs)->Unit(benchmark::kMillisecond);

void BM_PlainSmoothTextWarmGlyphs(benchmark::State& state)
{
    TRG canvas;
    canvas.Allocate(600, 40, rgkRGB);
    ApplyTextArtFont(canvas.Canvas(), Outlined(kLabel).Font);
    TGlyphCache cache;
    // Fills the glyph cache outside the timed loop.
    DrawSmoothTextWith(cache, canvas.Canvas(), 0, 0, kLabel, 0);
    for (auto _ : state)
        DrawSmoothTextWith(cache, canvas.Canvas(), 0, 0, kLabel, 0);
}
BENCHMARK(BM_PlainSmoothTextWarmGlyphs)->Unit(benchmark::kMicrosecond);

void BM_Text3DWarmGlyphs(benchmark::State& state)
{
    TRG canvas;
    canvas.Allocate(900, 60, rgkRGB);
    ApplyTextArtFont(canvas.Canvas(), Outlined(kLabel).Font);
    TGlyphCache3D cache;
    TFont3D style;
    style.SetAntialiasing(true);
    style.Shadow().SetStyle(TSmoothFontShadowStyle::sfssDiffuse);
    // The first drawing, with the same style as in the loop, renders the 3D glyphs untimed.
    DrawSmoothText3DWith(cache, canvas.Canvas(), 0, 0, kLabel, style, 0);
    for (auto _ : state)
        DrawSmoothText3DWith(cache, canvas.Canvas(), 0, 0, kLabel, style, 0);
}
BENCHMARK(BM_Text3DWarmGlyphs)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application is built, so the default must be set before
    // that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fonts can be added only once the application exists. If the folder is missing the list is
    // empty, and the labels are drawn with whatever fonts Qt finds.
    const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation"));
    for (const QString& f : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(f));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
