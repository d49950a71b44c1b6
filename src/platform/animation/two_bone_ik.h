#pragma once
// The two-bone limb solver behind both the humanoid IK goals and the rig's constraints.
//
// A limb is three joints: root (shoulder, hip), mid (elbow, knee) and tip (hand, foot). The
// solver keeps both bone lengths and finds where mid and tip go so the tip reaches the target:
// exactly when the target lies within reach, otherwise on the line from the root towards it
// with the limb straight. The limb bends in the plane through the root, the target and the
// hint (the elbow or knee direction); without a hint it keeps the plane it bends in now.

#include "core/math.h"

namespace rs {

class Transform;

struct TwoBoneSolution {
  Vec3 mid{0.0f};  // world position of the middle joint
  Vec3 tip{0.0f};  // world position of the end joint
};

// Positions only. hint may be null.
TwoBoneSolution SolveTwoBone(Vec3 root, Vec3 mid, Vec3 tip, Vec3 target, const Vec3* hint);

struct TwoBoneGoal {
  Vec3 position{0.0f};
  Quat rotation = kIdentity;    // world rotation for the tip bone
  float positionWeight = 1.0f;  // [0, 1]: 0 leaves the limb as animated
  float rotationWeight = 1.0f;  // [0, 1]: 0 leaves the tip's rotation as animated
  const Vec3* hint = nullptr;   // world point the middle joint bends towards
};

// Turns root and mid (and sets the tip's rotation) so the limb meets the goal, blended by the
// goal's weights from the animated pose.
void ApplyTwoBone(Transform& root, Transform& mid, Transform& tip, const TwoBoneGoal& goal);

}  // namespace rs
