/*
 * Eases values towards a target and rounds doubles to int, with every conversion passing through
 * Saturate.
 */
#include "core/numbers.h"

#include <climits>
#include <cmath>

namespace rs {

float Approach(float x, float target, float rate, float dt) {
  return x + (target - x) * Clamp01(dt * rate);
}

Vec3 Approach(Vec3 x, Vec3 target, float rate, float dt) {
  return x + (target - x) * Clamp01(dt * rate);
}

namespace {
int Saturate(double r) {
  // The cast is undefined for NaN or out-of-range values, so these are settled first.
  if (std::isnan(r)) return 0;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}
}  // namespace

int RoundHalfEven(double x) {
  double r = std::round(x);  // halves away from zero
  // 2.5 halves to 1.25, rounds to 1 and doubles to 2.
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return Saturate(r);
}

int TruncateToInt(double x) {
  return Saturate(std::trunc(x));
}
int FloorToInt(double x) {
  return Saturate(std::floor(x));
}

}  // namespace rs
