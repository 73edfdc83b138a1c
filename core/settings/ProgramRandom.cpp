/*
 * Hands out one shared generator, built on first use with the library's fixed default seed, so
 * draws repeat from run to run until it is seeded.
 */
#include "core/settings/ProgramRandom.h"

#include <chrono>

std::mt19937& ProgramRandom()
{
    static std::mt19937 generator;
    return generator;
}

void SeedProgramRandom(uint32_t seed) { ProgramRandom().seed(seed); }

void SeedProgramRandomFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    SeedProgramRandom(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

int32_t RandomIndex(int32_t count)
{
    // The distribution requires its lower bound not to exceed the upper one.
    if (count < 1)
        return 0;
    std::uniform_int_distribution<int32_t> pick(0, count - 1);
    return pick(ProgramRandom());
}
