#include "core/random.h"

#include <random>
#include <utility>

namespace rs {

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine(0x5eed);
  return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  Engine().seed(seed);
}

int Random::Range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(Engine());
}

float Random::Range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  // Mapping [0, 1] so that both ends are reachable.
  const double u = double(Engine()() >> 11) / double((uint64_t(1) << 53) - 1);
  return float(lo + (hi - lo) * u);
}

float Random::Value() {
  return Range(0.0f, 1.0f);
}

}  // namespace rs
