/*
 * Adds rotation, angle and smoothing helpers on top of glm. Angles go in and out in degrees, and
 * radians stay inside the functions. The interpolators clamp t to 0..1, and the quaternion ones
 * also take the shorter way round. SmoothDampAngle and the vector SmoothDamp both reduce to the
 * scalar SmoothDamp, whose velocity the caller must keep between calls.
 */
#include "core/math.h"

#include <algorithm>
#include <cmath>

namespace rs {

// The axis need not be unit length but must not be zero, since normalizing divides by its length.
Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

// Applied to a vector, this rolls about z first, then pitches about x, then yaws about y.
// EulerAngles assumes the same order, so the two must change together.
Quat Euler(Vec3 d) {
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

namespace {
float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r = 0.0f;  // fmod of -tiny gives 360 after the shift
  return r;
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
  // For M = Ry * Rx * Rz: M[1][2] = -sin(pitch), M[1][0] = cos(pitch) sin(roll),
  // M[1][1] = cos(pitch) cos(roll), M[0][2] = sin(yaw) cos(pitch), M[2][2] = cos(yaw) cos(pitch)
  // (row, column). glm stores columns, so M[r][c] is m[c][r].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float m12 = m[2][1];
  // Rounding can push the element slightly past 1, where asin would return NaN.
  const float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
  float pitch, yaw, roll;
  // The limit is a pitch of about 89.74 degrees; beyond it cos(pitch) is so small that the atan2
  // arguments below lose their meaning.
  if (std::fabs(sinPitch) > 0.99999f) {
    // Gimbal: only yaw +- roll is defined; give it all to yaw.
    pitch = sinPitch > 0 ? 90.0f : -90.0f;
    roll = 0.0f;
    yaw = std::atan2(-m[0][2], m[0][0]) * kRad2Deg;  // -M[2][0], M[0][0]
  } else {
    pitch = std::asin(sinPitch) * kRad2Deg;
    roll = std::atan2(m[0][1], m[1][1]) * kRad2Deg;  // M[1][0], M[1][1]
    yaw = std::atan2(m[2][0], m[2][2]) * kRad2Deg;   // M[0][2], M[2][2]
  }
  return {Wrap360(pitch), Wrap360(yaw), Wrap360(roll)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return kIdentity;
  const Vec3 z = glm::normalize(forward);
  Vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Forward is parallel to up: any right axis perpendicular to forward will do;
    // take the one nearest to world right so the result is stable.
    x = glm::cross(std::fabs(z.x) < 0.9f ? kRight : kForward, z);
    // The second cross product leaves the reference axis with its part along forward removed,
    // which is the perpendicular nearest to it.
    x = glm::cross(z, x);
    if (glm::dot(x, x) < 1e-12f) x = kRight;
  }
  x = glm::normalize(x);
  // Up is only a hint: y is rebuilt from z and x, so the three axes are orthogonal even when up
  // leans towards forward.
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat FromToRotation(Vec3 a, Vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return kIdentity;
  a /= la;
  b /= lb;
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  // Opposite vectors have no single rotation axis and a near-zero cross product, so a half turn
  // about some perpendicular of a is used.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  // (1 + dot, cross) points along the half-angle quaternion, so no trigonometry is needed. At 90
  // degrees w is 1 and the cross product has length 1, which normalizes to w = 0.707 = cos 45.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat e = b;
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation; flipping one end keeps the blend on the shorter arc.
  if (cosTheta < 0.0f) {
    e = -b;
    cosTheta = -cosTheta;
  }
  // Nearly equal ends would divide by a sine close to zero, so they are blended linearly.
  if (cosTheta > 0.9995f) return glm::normalize(a * (1.0f - t) + e * t);
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + e * (std::sin(t * theta) / s));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const Quat e = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + e * t);
}

float Angle(const Quat& a, const Quat& b) {
  // The dot product is the cosine of half the rotation angle, hence the doubling below; fabs makes
  // q and -q count as equal.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Also wraps negative input: Repeat(-30, 360) is -30 + 360 = 330. The length must not be zero.
float Repeat(float x, float length) {
  return std::clamp(x - std::floor(x / length) * length, 0.0f, length);
}

// The signed shorter turn, above -180 and up to 180: from 350 to 10, -340 wraps to 20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  const float l2 = glm::dot(v, v);
  if (l2 > maxLength * maxLength && l2 > 0.0f) return v * (maxLength / std::sqrt(l2));
  return v;
}

// A critically damped spring step, with e approximating exp(-x). maxSpeed works by limiting the
// distance the spring sees, so goal is moved closer for this step and the real one is kept for the
// overshoot test.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalGoal = goal;
  float change = current - goal;
  const float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  goal = current - change;
  const float q = (velocity + omega * change) * dt;
  velocity = (velocity - omega * q) * e;
  float result = goal + (change + q) * e;
  // Having reached or passed the real goal, the result lands on it and stops: going from 0 to 10,
  // a result of 10.2 becomes 10 with zero velocity.
  if ((originalGoal - current > 0.0f) == (result > originalGoal)) {
    result = originalGoal;
    velocity = 0.0f;
  }
  return result;
}

float SmoothDampAngle(float current, float goal, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
  // Moves the goal to within half a turn of current, so 350 towards 10 aims at 370. The result is
  // not wrapped back to 0..360.
  goal = current + DeltaAngle(current, goal);
  return SmoothDamp(current, goal, velocity, smoothTime, dt, maxSpeed);
}

Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  Vec3 r;
  // The axes are smoothed independently, so maxSpeed limits each component, not the length of the
  // motion.
  for (int i = 0; i < 3; ++i)
    r[i] = SmoothDamp(current[i], goal[i], velocity[i], smoothTime, dt, maxSpeed);
  return r;
}

}  // namespace rs
