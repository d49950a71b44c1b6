#pragma once
// The humanoid skeleton the animation system drives: a fixed set of named bones, each an
// object under the animated root, and a pose as one rotation per bone.
//
// Convention: in the rest pose every bone's rotation equals the root's (bones are placed by
// position only), so a bone's axes are the body's: +y up the spine, +z forward, +x to the
// body's right. A pose rotation is relative to that rest rotation, in the parent bone's frame.

#include <array>
#include <optional>
#include <string_view>

#include "core/math.h"

namespace rs {

enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
inline constexpr int kHumanBoneCount = 19;

// The bone's object name in a humanoid hierarchy ("Hips", "LeftLowerArm", ...).
const char* HumanBoneName(HumanBone bone);
std::optional<HumanBone> HumanBoneFromName(std::string_view name);
// The bone a bone hangs from in the standard hierarchy (the hips have none).
std::optional<HumanBone> HumanBoneParent(HumanBone bone);

// The limbs the IK pass can place.
enum class AvatarIKGoal : int { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIKGoalCount = 4;
// Upper bone, middle bone and end bone of a goal's limb.
std::array<HumanBone, 3> IKGoalChain(AvatarIKGoal goal);

struct HumanPose {
  std::array<Quat, kHumanBoneCount> rotation;  // relative to the rest pose, parent's frame
  Vec3 hipsOffset{0.0f};                       // m, added to the hips' rest position (root frame)

  HumanPose() { SetRest(); }
  void SetRest();
  Quat& operator[](HumanBone b) { return rotation[size_t(b)]; }
  const Quat& operator[](HumanBone b) const { return rotation[size_t(b)]; }
};

// a + (b - a) t per bone, along the shorter arc; t is clamped to [0, 1].
void BlendPoses(const HumanPose& a, const HumanPose& b, float t, HumanPose& out);

}  // namespace rs
