#include "platform/animation/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace rs {

namespace {
constexpr float kTiny = 1e-6f;

Vec3 SafeNormalize(Vec3 v, Vec3 fallback) {
  const float len = glm::length(v);
  return len > kTiny ? v / len : fallback;
}

// Any unit vector at right angles to d.
Vec3 Perpendicular(Vec3 d) {
  const Vec3 other = std::abs(d.y) < 0.9f ? kUp : kRight;
  return glm::normalize(glm::cross(d, other));
}
}  // namespace

TwoBoneSolution SolveTwoBone(Vec3 root, Vec3 mid, Vec3 tip, Vec3 target, const Vec3* hint) {
  const float upper = glm::length(mid - root);
  const float lower = glm::length(tip - mid);
  const Vec3 toTarget = target - root;
  const Vec3 dir = SafeNormalize(toTarget, SafeNormalize(tip - root, -kUp));
  // Within reach the distance is kept; a target closer than the bones' difference cannot be met
  // either, and the limb folds as far as it can.
  const float reach = std::clamp(glm::length(toTarget), std::abs(upper - lower), upper + lower);

  // The bend direction: the hint's (or the current elbow's) offset from the root-target line.
  const Vec3 bendFrom = hint ? *hint - root : mid - root;
  Vec3 bend = bendFrom - dir * glm::dot(bendFrom, dir);
  if (glm::length(bend) <= kTiny) {
    const Vec3 current = mid - root;
    bend = current - dir * glm::dot(current, dir);
  }
  bend = SafeNormalize(bend, Perpendicular(dir));

  // Law of cosines for the angle at the root between the target line and the upper bone.
  float cosRoot = 1.0f;
  if (upper > kTiny && reach > kTiny)
    cosRoot = (upper * upper + reach * reach - lower * lower) / (2.0f * upper * reach);
  cosRoot = std::clamp(cosRoot, -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));

  TwoBoneSolution s;
  s.mid = root + (dir * cosRoot + bend * sinRoot) * upper;
  s.tip = root + dir * reach;
  return s;
}

void ApplyTwoBone(Transform& root, Transform& mid, Transform& tip, const TwoBoneGoal& goal) {
  const float wp = Clamp01(goal.positionWeight);
  const float wr = Clamp01(goal.rotationWeight);
  const Quat animatedTip = tip.rotation();
  if (wp > 0.0f) {
    // A partial weight aims at a point between the animated tip and the goal.
    const Vec3 a = root.position(), b = mid.position(), c = tip.position();
    const Vec3 target = c + (goal.position - c) * wp;
    const TwoBoneSolution s = SolveTwoBone(a, b, c, target, goal.hint);
    // Upper bone first, from where it points to where it must; then the lower bone likewise.
    root.SetRotation(FromToRotation(b - a, s.mid - a) * root.rotation());
    const Vec3 b2 = mid.position(), c2 = tip.position();
    mid.SetRotation(FromToRotation(c2 - b2, s.tip - b2) * mid.rotation());
  }
  if (wr > 0.0f) tip.SetRotation(Slerp(animatedTip, goal.rotation, wr));
}

}  // namespace rs
