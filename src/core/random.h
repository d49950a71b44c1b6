#pragma once
// The game's one random source, seeded once (--seed) so headless runs repeat exactly.

#include <cstdint>

namespace rs {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxInclusive]; both bounds can come up.
  static int Range(int minInclusive, int maxInclusive);
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float Value();
};

}  // namespace rs
