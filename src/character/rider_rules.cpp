/*
 * Computes the rider's pose targets, smoothing steps and speed texts from the arguments alone. No
 * state is kept, so callers hold the current value and pass it in again each step.
 */
#include "character/rider_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/numbers.h"

namespace rs {

bool IsSprinting(float horizontal, float vertical) {
  return vertical > 0.7f || vertical < -0.7f || horizontal > 0.7f || horizontal < -0.7f;
}

float GrauForceTarget(float v, bool pulling, float throttle, float i, float speed) {
  if (v <= -0.2f) {
    if (pulling && throttle > 0.0f) return -0.8f;
    // As the wheelie rises towards 90 degrees the lean back fades out.
    if (i >= 15.0f && i <= 90.0f) {
      // At 15 degrees the factor is 1, which joins the full -0.8 below it; at 30 degrees it is 60
      // / 75 = 0.8, giving -0.64.
      if (throttle > 0.0f) return -0.8f * std::clamp((90.0f - i) / 75.0f, 0.0f, 1.0f);
      if (speed > 10.0f) return -0.8f * std::clamp((90.0f - i) / 80.0f, 0.0f, 1.0f);
    }
    return -0.8f;
  }
  // Starts at 0.5 just past the dead zone and ends at 0.8: v = 0.6 gives 0.5 + 0.3 x 0.5 = 0.65.
  if (v > 0.2f) return 0.5f + 0.3f * std::clamp((v - 0.2f) / 0.8f, 0.0f, 1.0f);
  return 0.0f;
}

float ToggleIKWeight(float weight, bool inVehicle) {
  if (weight == 1.0f) return 0.0f;
  return inVehicle ? 1.0f : 0.0f;
}

float ApproachRate(float x, float target, float k, float dt) {
  // The clamp makes a long step land on the target instead of passing it: with k = 5, dt = 0.02
  // closes a tenth of the gap and dt = 0.2 or more all of it.
  return x + (target - x) * std::clamp(dt * k, 0.0f, 1.0f);
}

HandOffsets ThrottleHandStep(const HandOffsets& current, bool throttle, const HandOffsets& rest,
                             float dt) {
  const HandOffsets twisted{Vec3(0.0f, -0.01f, 0.05f), Vec3(-26.0f, 0.0f, 0.0f)};
  const HandOffsets& target = throttle ? twisted : rest;
  const float k = std::clamp(25.0f * dt, 0.0f, 1.0f);
  return {current.position + (target.position - current.position) * k,
          current.rotation + (target.rotation - current.rotation) * k};
}

namespace {
// The shortest decimal form of a float ("37", "2.5").
std::string Shortest(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string GearText(float speed, bool reversing, int gear) {
  if (reversing) return "R";
  if (RoundHalfEven(speed) != 0) return std::to_string(gear);
  return "N";
}
}  // namespace

std::string BikeSpeedText(float speed, bool reversing, int currGear) {
  // currGear counts from 0, hence the + 1; CarSpeedText shows its gear as given.
  return Shortest(speed) + " (" + GearText(speed, reversing, currGear + 1) + ")";
}

std::string CarSpeedText(float speed, bool reversing, int currentGear) {
  return std::to_string(RoundHalfEven(std::abs(speed))) + " (" +
         GearText(speed, reversing, currentGear) + ")";
}

}  // namespace rs
