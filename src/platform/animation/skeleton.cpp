/*
 * Supplies the rest offsets of the bones and builds the matching hierarchy of objects under a
 * root. Each offset is relative to the parent bone, so changing one moves everything that hangs
 * below it.
 */
#include "platform/animation/skeleton.h"

#include "platform/scene.h"

namespace rs {

Vec3 HumanBoneRestOffset(HumanBone bone) {
  switch (bone) {
    case HumanBone::Hips:
      // The legs bring this height down to the feet: 0.96 - 0.06 - 0.43 - 0.41 leaves the foot
      // bones 0.06 m above the root.
      return {0.0f, 0.96f, 0.0f};
    case HumanBone::Spine:
      return {0.0f, 0.1f, 0.0f};
    case HumanBone::Chest:
      return {0.0f, 0.17f, 0.0f};
    case HumanBone::Neck:
      return {0.0f, 0.24f, 0.0f};
    case HumanBone::Head:
      return {0.0f, 0.09f, 0.0f};
    case HumanBone::LeftShoulder:
      return {-0.06f, 0.19f, 0.0f};
    case HumanBone::RightShoulder:
      return {0.06f, 0.19f, 0.0f};
    case HumanBone::LeftUpperArm:
      return {-0.13f, 0.0f, 0.0f};
    case HumanBone::RightUpperArm:
      return {0.13f, 0.0f, 0.0f};
    case HumanBone::LeftLowerArm:
    // Left and right share a case where the offset has no sideways part.
    case HumanBone::RightLowerArm:
      return {0.0f, -0.29f, 0.0f};
    case HumanBone::LeftHand:
    case HumanBone::RightHand:
      return {0.0f, -0.26f, 0.0f};
    case HumanBone::LeftUpperLeg:
      return {-0.1f, -0.06f, 0.0f};
    case HumanBone::RightUpperLeg:
      return {0.1f, -0.06f, 0.0f};
    case HumanBone::LeftLowerLeg:
    case HumanBone::RightLowerLeg:
      return {0.0f, -0.43f, 0.0f};
    case HumanBone::LeftFoot:
    case HumanBone::RightFoot:
      return {0.0f, -0.41f, 0.0f};
  }
  return Vec3(0.0f);
}

std::array<GameObject*, kHumanBoneCount> CreateHumanoidSkeleton(GameObject& root) {
  std::array<GameObject*, kHumanBoneCount> bones{};
  // The enum lists every parent before its children.
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const auto parent = HumanBoneParent(HumanBone(b));
    // The parent's object must already be in the array, so creation has to follow the enum's
    // order; a child listed first would find a null pointer here.
    GameObject* p = parent ? bones[size_t(*parent)] : &root;
    bones[b] = p->AddChild(HumanBoneName(HumanBone(b)));
    bones[b]->transform()->SetLocalPosition(HumanBoneRestOffset(HumanBone(b)));
  }
  return bones;
}

}  // namespace rs
