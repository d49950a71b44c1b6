#pragma once
// The scene's animation step: every enabled animator evaluates its pose, the IK pass
// (OnAnimatorIK) lets components set goals, then the goals are applied and the rigs run.

#include <vector>

#include "platform/scene.h"

namespace rs {

class Animator;
class RigBuilder;

class AnimationSystem : public Scene::Service {
 public:
  explicit AnimationSystem(Scene&) {}
  void Add(Animator* animator);
  void Remove(Animator* animator);
  void Add(RigBuilder* rig);
  void Remove(RigBuilder* rig);

  void Animate() override;          // poses, then clears the IK goals
  void AfterAnimatorIK() override;  // IK goals, then rigs

 private:
  std::vector<Animator*> animators_;
  std::vector<RigBuilder*> rigs_;
};

}  // namespace rs
