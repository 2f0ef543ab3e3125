// The process-wide pseudo-random generator: a 32-bit linear congruential
// generator. The window seeds it once from the clock at start-up; nothing but
// the engine's choice of the next block draws from it, so the sequence of kinds
// follows from the seed alone.
#pragma once

#include <cstdint>

// The generator's state. Seeding is a plain assignment.
extern std::uint32_t RandSeed;

// Advances the state (state * 134775813 + 1 mod 2^32) and returns a draw from
// 0 to Range-1: the high 32 bits of the 64-bit product of the new state and Range.
std::uint32_t Random(std::uint32_t Range);
