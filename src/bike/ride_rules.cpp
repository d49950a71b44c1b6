/*
 * Stateless formulas for speed, damping, balance, burnout turning and impact, where strict
 * comparisons decide what happens at the exact limits.
 */
#include "bike/ride_rules.h"

#include <algorithm>
#include <cmath>

namespace rs {

float SpeedUnits(float metresPerSecond, float multiplier) {
  return std::trunc(metresPerSecond * multiplier);
}

float LinearDamping(float previous, float metresPerSecond, bool pedal) {
  if (pedal) return 0.1f;
  const float kmh = metresPerSecond * 3.6f;
  if (kmh < 10.0f && kmh > 1.0f) return 2.0f;
  if (kmh < 1.0f) return 12.0f;
  return previous;
}

float CenterOfMassShift(float gearRatio, float customSteerAxis) {
  return customSteerAxis == 0.0f ? 0.5f - (gearRatio - 1.0f) * 0.5f : 0.0f;
}

float BurnoutTurnRate(float speed, float customSteerAxis) {
  // Speed 27.5 gives t = 0.5, so full steering turns 45 x 1.2 = 54 degrees per second.
  const float t =
      std::clamp(speed < 5.0f ? 0.0f : (std::min(speed, 50.0f) - 5.0f) / 45.0f, 0.0f, 1.0f);
  return customSteerAxis * (55.0f - 20.0f * t) * 1.2f;
}

bool HardImpact(Vec3 previousLocal, Vec3 local, float speed) {
  const Vec3 d = previousLocal - local;
  // Compared as a squared length: a change of 4 m/s gives 16 and is ignored, 5 gives 25 and
  // counts.
  return glm::dot(d, d) > 20.0f && speed > 10.0f;
}

bool CrashCollision(float metresPerSecond) {
  return metresPerSecond * 3.6f > 25.0f;
}

}  // namespace rs
