#include "controls/bike_camera_feel.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace rs {

namespace {
constexpr float kVelocityRate = 4.0f;  // 1/s the trailing velocity catches up at
constexpr float kLagTime = 0.12f;      // s of speed change the eye trails by
constexpr float kMaxLag = 0.6f;        // m
constexpr float kWideningRate = 3.0f;  // 1/s, as the view angle itself eases
constexpr float kShakeFull = 10.0f;    // m/s of stopped fall for the whole shake
constexpr float kShakeDecay = 7.0f;    // 1/s: most of it gone in half a second
constexpr float kShakeDegrees = 2.2f;  // pitch at the whole shake; roll is half of it
constexpr float kFallLetGo = 15.0f;    // m/s per s the landing gauge forgets a fall at
}  // namespace

float SpeedWidening(float speed) {
  const float t = std::clamp((speed - kWideningFrom) / (kWideningFull - kWideningFrom), 0.0f, 1.0f);
  return kWideningMax * t * t * (3.0f - 2.0f * t);
}

float LandingGauge::Step(float vertical, float dt) {
  const float fall = std::max(0.0f, -vertical);
  recentFall_ = std::max(fall, recentFall_ - kFallLetGo * std::max(0.0f, dt));
  const float stopped = recentFall_ - fall;
  if (stopped < kHardLanding) return 0.0f;
  recentFall_ = fall;  // told once
  return stopped;
}

void CameraFeel::Land(float impact) {
  if (impact < kHardLanding) return;
  const float strength = std::clamp(impact / kShakeFull, 0.3f, 1.0f);
  if (strength <= shake_) return;
  shake_ = strength;
  shakeTime_ = 0.0f;
}

CameraFeel::View CameraFeel::Step(float dt, Vec3 velocity) {
  View v;
  if (dt <= 0.0f) {  // paused: hold the last picture's feel
    v.lag = -(velocity - smoothedVelocity_) * kLagTime;
  } else {
    if (!moving_) {  // the first frame after a cut trails nothing
      smoothedVelocity_ = velocity;
      moving_ = true;
    }
    Land(landing_.Step(velocity.y, dt));
    smoothedVelocity_ = Approach(smoothedVelocity_, velocity, kVelocityRate, dt);
    v.lag = -(velocity - smoothedVelocity_) * kLagTime;
    const Vec3 flat(velocity.x, 0.0f, velocity.z);
    widening_ = Approach(widening_, SpeedWidening(glm::length(flat)), kWideningRate, dt);
    shake_ *= std::exp(-kShakeDecay * dt);
    if (shake_ < 0.01f) shake_ = 0.0f;
    shakeTime_ += dt;
  }
  const float lag = glm::length(v.lag);
  if (lag > kMaxLag) v.lag *= kMaxLag / lag;
  v.widening = widening_;
  // Two wobbles out of step, so the shake reads as a knock rather than a swing.
  const float a = kShakeDegrees * shake_;
  v.shakeAngles =
      Vec3(a * std::sin(shakeTime_ * 47.0f), 0.3f * a * std::sin(shakeTime_ * 29.0f + 1.1f),
           0.5f * a * std::sin(shakeTime_ * 37.0f + 2.3f));
  return v;
}

}  // namespace rs
