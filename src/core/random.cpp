/*
 * Draws all numbers from one shared engine and tracks whether it has moved since its last seed, so
 * Checkpoint knows when the stored seed still describes it.
 */
#include "core/random.h"

#include <random>
#include <utility>

namespace rs {

namespace {
constexpr uint64_t kFirstSeed = 0x5eed;
uint64_t g_seed = kFirstSeed;
bool g_drawn = false;  // since the last seed

std::mt19937_64& Engine() {
  static std::mt19937_64 engine(kFirstSeed);
  return engine;
}
std::mt19937_64& Draw() {
  g_drawn = true;
  return Engine();
}
}  // namespace

void Random::Seed(uint64_t seed) {
  Engine().seed(seed);
  g_seed = seed;
  g_drawn = false;
}

uint64_t Random::Checkpoint() {
  // Seed clears the drawn flag, so a second call with no draw between returns the same seed.
  if (g_drawn) Seed(Engine()());
  return g_seed;
}

int Random::Range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(Draw());
}

float Random::Range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  // Mapping [0, 1] so that both ends are reachable.
  const double u = double(Draw()() >> 11) / double((uint64_t(1) << 53) - 1);
  return float(lo + (hi - lo) * u);
}

float Random::Value() {
  return Range(0.0f, 1.0f);
}

}  // namespace rs
