#include "SysRandom.h"
#include <cstdint>

std::uint32_t RandSeed = 0;

std::uint32_t Random(std::uint32_t Range) {
  // Unsigned 32-bit arithmetic wraps, which is the "mod 2^32" of the generator.
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * Range) >> 32);
}
