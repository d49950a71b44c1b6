#pragma once
// The player's character as scene objects:
//
//   Player          CharacterMover, Animator (the rider's controller), RigBuilder,
//   |               ThirdPersonController; on the rider's layer
//   +- Hips ...     the skeleton with the body's rigid parts and the ragdoll (rider_body.h)
//   +- Rig          the rig layer: LeftHandIK, RightHandIK, LeftFootIK, RightFootIK
//   +- FootRay      where the foot-down trick looks for the road
//   +- HandRay      where the hand trick looks for a wall
//
// The trick table has four tricks: 1 plants the left foot, 2 reaches out with the left hand,
// 3 lets go with both hands, 4 lifts both feet off the pegs.

#include <string>
#include <vector>

#include "core/math.h"

namespace rs {

class Scene;
class GameObject;
class ThirdPersonController;

struct TrickInfo {
  std::string label;  // on its button
};
// The labels of tricks 1..4, in id order.
const std::vector<TrickInfo>& RiderTricks();

// Builds the rider standing at position, facing yaw degrees.
ThirdPersonController* BuildCharacter(Scene& scene, Vec3 position, float yaw);

}  // namespace rs
