#pragma once
// Vectors, rotations and the game's angle conventions.
//
// Axes: +y up, +z forward, +x right. Euler angles are (pitch about x, yaw about y,
// roll about z) in degrees; a rotation built from them applies roll, then pitch, then
// yaw (q = yaw * pitch * roll), and reading them back gives each in [0, 360).
// A positive pitch lowers the nose, a positive yaw turns right, a positive roll lifts
// the right side.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Folds a value into a hash, for tables keyed by several fields.
inline constexpr uint64_t HashMix(uint64_t h, uint64_t v) {
  return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
inline const Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Vec3 kUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (pitch, yaw, roll): roll first, then pitch, then yaw.
Quat Euler(Vec3 degrees);
inline Quat Euler(float pitch, float yaw, float roll) {
  return Euler(Vec3(pitch, yaw, roll));
}
// Euler angles in degrees of a rotation, each in [0, 360). In the gimbal case
// (pitch of +-90) roll reads as 0 and yaw carries the whole turn.
Vec3 EulerAngles(const Quat& q);

Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose +z points along forward and whose +y is as close to up as possible.
// A zero forward gives the identity; a forward parallel to up picks a stable right axis.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Shortest-arc rotation that takes direction a onto direction b.
Quat FromToRotation(Vec3 a, Vec3 b);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two directions, in [0, 180].
float Angle(Vec3 a, Vec3 b);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// x wrapped into [0, length).
float Repeat(float x, float length);

float Clamp01(float x);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 ClampMagnitude(Vec3 v, float maxLength);

// Critically damped smoothing towards goal with smoothing time smoothTime (s); velocity
// is the caller's speed state. Never overshoots the goal.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
// The same, taking the shorter way round in degrees.
float SmoothDampAngle(float current, float goal, float& velocity, float smoothTime, float dt,
                      float maxSpeed = INFINITY);
Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

}  // namespace rs
