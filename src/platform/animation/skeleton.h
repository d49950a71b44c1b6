#pragma once
// A standard humanoid skeleton of bone objects, proportioned for a rider about 1.78 m tall
// standing on the root's origin, arms hanging at the sides. The character's model hangs its
// rigid parts on these bones; tests and benchmarks use it bare.

#include <array>

#include "platform/animation/humanoid.h"

namespace rs {

class GameObject;

// Rest offset of a bone from its parent bone (the hips' from the root), in metres.
Vec3 HumanBoneRestOffset(HumanBone bone);

// Creates the bones below root, named as HumanBoneName, at the rest offsets.
std::array<GameObject*, kHumanBoneCount> CreateHumanoidSkeleton(GameObject& root);

}  // namespace rs
