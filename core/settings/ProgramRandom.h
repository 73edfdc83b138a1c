#pragma once
// The program's one random generator, seeded from the clock at start-up (the mirror
// choice of the tile download draws from it). Tests may seed it for repeatable runs.
#include <cstdint>
#include <random>

std::mt19937& ProgramRandom();
void SeedProgramRandom(uint32_t seed);
void SeedProgramRandomFromClock();

// A uniformly drawn index in 0..count - 1; 0 when count < 1.
int32_t RandomIndex(int32_t count);
