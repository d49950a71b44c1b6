/*
 * Keeps the fixed facts of the humanoid skeleton and mixes two poses. Names and parents come from
 * tables indexed by the HumanBone value, so a change to the enum's order must be made in both
 * tables too; the array size alone doesn't reveal a swapped entry. The bones of an IK limb come
 * from a switch instead, ordered from the body outwards.
 */
#include "platform/animation/humanoid.h"

namespace rs {

namespace {
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",          "Spine",         "Chest",         "Neck",         "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",     "RightShoulder",
    "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
// -1 for the hips, which hang from the animated root.
constexpr int kParents[kHumanBoneCount] = {
    -1,                     // Hips
    int(HumanBone::Hips),   // Spine
    int(HumanBone::Spine),  // Chest
    int(HumanBone::Chest),  // Neck
    int(HumanBone::Neck),   // Head
    int(HumanBone::Chest),  // LeftShoulder
    int(HumanBone::LeftShoulder),
    int(HumanBone::LeftUpperArm),
    int(HumanBone::LeftLowerArm),
    int(HumanBone::Chest),  // RightShoulder
    int(HumanBone::RightShoulder),
    int(HumanBone::RightUpperArm),
    int(HumanBone::RightLowerArm),
    int(HumanBone::Hips),  // LeftUpperLeg
    int(HumanBone::LeftUpperLeg),
    int(HumanBone::LeftLowerLeg),
    int(HumanBone::Hips),  // RightUpperLeg
    int(HumanBone::RightUpperLeg),
    int(HumanBone::RightLowerLeg),
};
}  // namespace

const char* HumanBoneName(HumanBone bone) {
  return kNames[int(bone)];
}

// Exact, case-sensitive match by linear search; a name outside the table gives nullopt.
std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (name == kNames[i]) return HumanBone(i);
  return std::nullopt;
}

std::optional<HumanBone> HumanBoneParent(HumanBone bone) {
  const int p = kParents[int(bone)];
  if (p < 0) return std::nullopt;
  return HumanBone(p);
}

std::array<HumanBone, 3> IKGoalChain(AvatarIKGoal goal) {
  switch (goal) {
    case AvatarIKGoal::LeftFoot:
      return {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot};
    case AvatarIKGoal::RightFoot:
      return {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot};
    case AvatarIKGoal::LeftHand:
      return {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand};
    // Leaves the switch for the return below, so the function also has a result for a value
    // outside the enum.
    case AvatarIKGoal::RightHand:
      break;
  }
  return {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
}

void HumanPose::SetRest() {
  rotation.fill(kIdentity);
  hipsOffset = Vec3(0.0f);
}

// Each element of out depends only on the same element of a and b, so out may be one of the
// inputs. With t = 0.25, a hips offset going from 0 to 0.04 m comes out at 0.01 m.
void BlendPoses(const HumanPose& a, const HumanPose& b, float t, HumanPose& out) {
  t = Clamp01(t);
  for (int i = 0; i < kHumanBoneCount; ++i)
    out.rotation[i] = Nlerp(a.rotation[i], b.rotation[i], t);
  out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
}

}  // namespace rs
