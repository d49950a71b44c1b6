#pragma once
// Procedural constraints laid over the animated pose: a rig builder on the character holds rig
// layers, and each layer the two-bone IK constraints among its children.
//
// A constraint reads its target and hint only when the rig is built: targets changed later take
// effect at the next Build(), as when a rider's hands are pointed at another bike's grips. The
// rigs run in the animation step after the IK goals, only while the animator on the same object
// (if there is one) is enabled, so a ragdoll is never pulled by its constraints.

#include <vector>

#include "platform/animation/two_bone_ik.h"
#include "platform/scene.h"

namespace rs {

class TwoBoneIKConstraint : public Component {
 public:
  // The limb: upper bone, middle bone, end bone.
  Ref<Transform> root, mid, tip;
  // What the next Build() binds: the tip goes to target's position (and rotation), the middle
  // joint bends towards hint. Either may be empty.
  Ref<Transform> target, hint;
  float weight = 1.0f;                // [0, 1], the whole constraint
  float targetPositionWeight = 1.0f;  // [0, 1]
  float targetRotationWeight = 1.0f;  // [0, 1]
  float hintWeight = 1.0f;            // [0, 1]; below 0.5 the current bend plane is kept

  Transform* boundTarget() const { return boundTarget_.get(); }
  Transform* boundHint() const { return boundHint_.get(); }
  void Bind();
  void Solve(float layerWeight);

 private:
  Ref<Transform> boundTarget_, boundHint_;
};

// A layer of constraints, weighted as a whole. Disabling it leaves the animated pose alone.
class Rig : public Component {
 public:
  float weight = 1.0f;  // [0, 1]
  const std::vector<TwoBoneIKConstraint*>& constraints() const { return constraints_; }
  // Gathers the constraints on this object and below, and binds their targets.
  void Build();

 private:
  std::vector<TwoBoneIKConstraint*> constraints_;  // refreshed by Build
};

class RigBuilder : public Component {
 public:
  RigBuilder() = default;
  RigBuilder(const RigBuilder& other) : Component(other), layers(other.layers) {}
  std::vector<Ref<Rig>> layers;
  // Rebinds every layer's constraints to their current targets.
  void Build();
  // Applies the enabled layers (the AnimationSystem calls this each frame).
  void Evaluate();

  void Start() override { Build(); }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rs
