/*
 * Plain arithmetic that keeps no state: callers pass in the old value and store the returned one.
 * DragRotation adds up degrees, DragOffset scales such degrees into a rotation, and OrbitPosition
 * swings the eye around its target by a rotation. Both zoom functions end in the same clamp.
 */
#include "controls/camera_math.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace rs {

namespace {
constexpr float kTiny = 0.00001f;
constexpr float kHeadingRate = 5.0f;
constexpr float kHoldSpeed = 1.0f;      // m/s
constexpr float kPinchDeadZone = 0.2f;  // px
constexpr float kPinchMetresPerPixel = 0.01f;

// A vector too short to have a direction gives zero instead of a division by almost nothing.
Vec3 SafeNormalize(Vec3 v) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : Vec3(0.0f);
}
}  // namespace

Vec2 DragRotation(Vec2 rotation, Vec2 delta, Vec2 cameraLimit) {
  // Our screen y grows downwards, so a downward drag (positive delta.y) raises the pitch.
  rotation.x =
      std::clamp(rotation.x + kDragDegreesPerPixel * delta.y, cameraLimit.x, cameraLimit.y);
  rotation.y += kDragDegreesPerPixel * delta.x;
  return rotation;
}

float PinchDistance(float distance, Vec2 aBefore, Vec2 bBefore, Vec2 aNow, Vec2 bNow) {
  const float before = glm::distance(aBefore, bBefore);
  const float now = glm::distance(aNow, bNow);
  if (std::fabs(before - now) <= kPinchDeadZone) return distance;
  // Fingers closing from 300 to 200 px add 1 m, so a radius of 5 becomes 6.
  return ZoomedDistance(distance, (before - now) * kPinchMetresPerPixel);
}

float ZoomedDistance(float distance, float metres) {
  return std::clamp(distance + metres, kMinDistance, kMaxDistance);
}

Vec3 FlatDirection(Vec3 velocity) {
  Vec3 f = SafeNormalize(velocity);
  // Dropping y shortens the vector, so it is normalized again: (3, 4, 0) gives (0.6, 0, 0), then
  // (1, 0, 0).
  return SafeNormalize(Vec3(f.x, 0.0f, f.z));
}

Vec3 SmoothTravelDirection(Vec3 smoothed, Vec3 velocity, float dt, Vec3 facing) {
  if (glm::length(velocity) <= kHoldSpeed) return smoothed;
  Vec3 travel = FlatDirection(velocity);
  // With the default zero facing the dot product is 0, so nothing flips.
  if (glm::dot(travel, FlatDirection(facing)) < 0.0f) travel = -travel;
  return Approach(smoothed, travel, kHeadingRate, dt);
}

Quat DragOffset(Vec2 rotation) {
  return Euler(kPitchScale * rotation.x, kYawScale * rotation.y, 0.0f);
}

Vec3 OrbitPosition(Vec3 target, const Quat& orbit, float height, float distance) {
  return target + orbit * Vec3(0.0f, height, -distance);
}

float FieldOfViewGoal(int cameraMode, float adjustDistance) {
  if (cameraMode == 1) return 60.0f;
  if (cameraMode == 2) return adjustDistance != 0.0f ? 80.0f : 100.0f;
  return adjustDistance != 0.0f ? 80.0f : 55.0f;
}

bool DroneMoveAllowed(Vec3 from, Vec3 to, Vec3 target) {
  const float next = glm::distance(to, target);
  // The second test lets a drone already outside return: from 20 m, a step to 19 passes and one to
  // 21 fails.
  return next <= kDroneLeash || next < glm::distance(from, target);
}

}  // namespace rs
