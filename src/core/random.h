#pragma once
// The game's one random source, seeded once (--seed) so headless runs repeat exactly.

#include <cstdint>

namespace rs {

class Random {
 public:
  static void Seed(uint64_t seed);
  // A seed that starts the engine over from where it stands now: the last seed while nothing
  // has been drawn since, else a fresh one drawn from the engine, which is reseeded with it.
  // A kept ride starts from one, so that it can be ridden again exactly.
  static uint64_t Checkpoint();
  // Uniform integer in [minInclusive, maxInclusive]; both bounds can come up.
  static int Range(int minInclusive, int maxInclusive);
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float Value();
};

}  // namespace rs
