// The one random generator of a match. Never seeded from the clock: every run meets the same
// sequence of draws, and tests can assert exact sequences.
//
//   seed := seed * 134775813 + 1 (mod 2^32);  Random(N) := high 32 bits of seed * N (unsigned)
#pragma once

#include <cstdint>

namespace kivo {

class RandomGenerator {
 public:
  std::uint32_t Seed = 0;

  // An integer in 0 .. n-1; 0 when n <= 0, and the draw still advances the seed.
  std::int32_t Random(std::int32_t n) {
    Seed = Seed * 134775813u + 1u;
    const std::uint64_t product = static_cast<std::uint64_t>(Seed) *
                                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(n));
    const auto high = static_cast<std::uint32_t>(product >> 32);
    return n <= 0 ? 0 : static_cast<std::int32_t>(high);
  }
};

}  // namespace kivo
