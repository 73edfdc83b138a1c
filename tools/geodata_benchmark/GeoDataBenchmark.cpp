// The start-up's geodata load and the 3x3 reductions, which run once per program start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/geodata/GeoData.h"
#include "core/geodata/GridReduction.h"

namespace {

std::string DataFolderToRead()
{
    // Both files have to be there for the real folder to be chosen; with one of them absent the
    // fixture is read.
    const std::string real = ORMELIND_PROGRAM_DIR "/Data/";
    if (std::filesystem::exists(real + "Topo/TopoArr.bin") && std::filesystem::exists(real + "Math/WK.dat"))
        return real;
    return ORMELIND_PROGRAM_DIR "/../fixture/Data/";
}

void BM_LoadGlobalGeoData(benchmark::State& state)
{
    const std::string folder = DataFolderToRead();
    for (auto _ : state)
        LoadGlobalGeoData(folder);
    // The label tells which folder was read, since times from the real data and from the fixture
    // cannot be compared.
    state.SetLabel(folder);
}
BENCHMARK(BM_LoadGlobalGeoData)->Unit(benchmark::kMillisecond);

// Nothing is loaded here: the grids hold what BM_LoadGlobalGeoData, registered first, left in
// them.
void BM_ReduceTopoGrid3x(benchmark::State& state)
{
    for (auto _ : state) {
        ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
        // Reads what the line above has just written, so the order matters.
        ReduceTopoGrid3x(TopoGridMedium, TopoGridSmall);
    }
}
BENCHMARK(BM_ReduceTopoGrid3x)->Unit(benchmark::kMillisecond);

void BM_ReduceVegGrid3x(benchmark::State& state)
{
    for (auto _ : state) {
        ReduceVegGrid3x(VegGrid, VegGridMedium);
        ReduceVegGrid3x(VegGridMedium, VegGridSmall);
    }
}
BENCHMARK(BM_ReduceVegGrid3x)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
