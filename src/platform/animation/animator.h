#pragma once
// The humanoid animator: a component on a character's root that owns the parameters of its
// controller, evaluates the controller's pose onto the skeleton's bones each frame, and applies
// the IK goals that the object's components set in OnAnimatorIK.
//
// Timing: the scene's AnimationSystem drives it in the frame's animation step (scaled frame
// time), after the routines and before LateUpdate: evaluate, OnAnimatorIK, then the IK goals and
// the rigs. Goals set outside OnAnimatorIK are cleared before the next pass. Parameter look-ups
// compare names and allocate nothing.

#include <array>
#include <memory>
#include <string_view>

#include "platform/animation/controller.h"
#include "platform/animation/two_bone_ik.h"
#include "platform/scene.h"

namespace rs {

class Animator : public Component {
 public:
  Animator() = default;
  Animator(const Animator& other);

  // Starts the controller afresh: parameters at their defaults, the first fitting state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Finds the bones by name below this object and takes their poses as the rest pose.
  // Returns false (and leaves missing bones empty) when a bone is absent.
  bool BindHumanoid();
  bool isHuman() const { return bound_; }
  Transform* GetBoneTransform(HumanBone bone) const { return bones_[size_t(bone)].get(); }
  // A bone by its name ("LeftHand"), or null.
  Transform* FindBone(std::string_view name) const;

  // Parameters. Unknown names are ignored on writes and read as 0/false.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // IK goals, for OnAnimatorIK. Weights are in [0, 1]; a goal with weight 0 changes nothing.
  void SetIKPosition(AvatarIKGoal goal, Vec3 world);
  void SetIKRotation(AvatarIKGoal goal, Quat world);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  Vec3 GetIKPosition(AvatarIKGoal goal) const;

  float speed = 1.0f;  // multiplies the frame time

  // Name of the state playing (the one faded into), or empty.
  std::string_view currentState() const;
  // The pose last written to the bones (relative to rest).
  const HumanPose& pose() const { return pose_; }

  // The animation step's three parts, in order (the AnimationSystem calls them).
  void Evaluate(float dt);
  void ClearIKGoals();
  void ApplyIKGoals();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int Param(std::string_view name) const;
  int PickState();
  void AdvancePhase(const AnimatorState& s, float step);
  void Bracket(const AnimatorState& s, size_t& i0, size_t& i1, float& f) const;
  void SampleState(const AnimatorState& s, HumanPose& out);
  void WritePose();

  std::shared_ptr<const AnimatorController> controller_;
  std::array<float, 32> values_{};  // parameter values, by the controller's order
  std::array<Ref<Transform>, kHumanBoneCount> bones_{};
  std::array<Vec3, kHumanBoneCount> restPosition_{};
  std::array<Quat, kHumanBoneCount> restRotation_{};
  bool bound_ = false;

  int state_ = -1;
  float stateTime_ = 0.0f;  // s since the state began (intro included)
  float fadeTime_ = 0.0f;   // s into the cross-fade, >= fade when done
  float phase_ = 0.0f;      // [0, 1) through the motion's cycle
  HumanPose from_, pose_, scratch_, overlay_;

  struct Goal {
    Vec3 position{0.0f};
    Quat rotation = kIdentity;
    float positionWeight = 0.0f, rotationWeight = 0.0f;
  };
  std::array<Goal, kIKGoalCount> goals_{};
};

}  // namespace rs
