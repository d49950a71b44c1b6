/*
 * Pure arithmetic behind the car's engine sound and drive force. Gear and pitch share the same
 * span per gear, so the pitch starts over where the gear changes; the two shares are linear fades
 * clamped to 0..1.
 */
#include "vehicles/car_rules.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
float Span(int totalGears, float maxSpeed) {
  return totalGears > 0 ? maxSpeed / float(totalGears) : 0.0f;
}
}  // namespace

int CarGear(float speed, int totalGears, float maxSpeed) {
  const int top = std::max(totalGears, 1);
  const float span = Span(totalGears, maxSpeed);
  if (!(span > 0.0f)) return 1;
  // A NaN or huge speed stays out of the integer conversion.
  const float raw = std::clamp(std::floor(speed / span) + 1.0f, 1.0f, float(top));
  // std::clamp lets NaN through, so it is caught here. With 4 gears and 120 km/h, 65 gives
  // floor(2.17) + 1 = 3.
  return std::isnan(raw) ? 1 : int(raw);
}

float CarPitchGoal(float speed, int gear, int totalGears, float maxSpeed) {
  const float span = Span(totalGears, maxSpeed);
  const float low = span * float(gear - 1);
  const float high = span * float(gear);
  if (low == high) return 1.0f;
  const float t = (speed - low) / (high - low);
  // 75 km/h in that third gear (60 to 90) gives t = 0.5 and a pitch of 1.6.
  return t >= 0.0f ? 1.0f + 1.2f * std::min(t, 1.0f) : 1.0f;
}

VolumeGoal CarVolumeGoal(bool throttle, float speed) {
  if (throttle) return {1.0f, 1.4f};
  return {std::clamp(speed / 80.0f, 0.5f, 1.0f), 4.0f};
}

float MotorShare(float speed, float topSpeed) {
  if (!(topSpeed > 0.0f)) return 1.0f;
  const float fade = 0.15f * topSpeed;
  return std::clamp((topSpeed - speed) / fade, 0.0f, 1.0f);
}

float TractionShare(float slip) {
  return std::clamp(1.0f - (slip - 1.5f) / 1.5f, 0.0f, 1.0f);
}

}  // namespace rs
