/*
 * Holds the registered animators and rigs, without owning them, and runs them in two passes with
 * the IK callbacks in between. The first pass writes poses and drops old goals; the second applies
 * the new goals and then evaluates the rigs, so rigs work on limbs already moved by IK.
 * Registering twice has no effect, so nothing is evaluated twice in a pass.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/rig.h"
#include "platform/time.h"

namespace rs {

namespace {
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

void AnimationSystem::Add(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
    animators_.push_back(animator);
}
void AnimationSystem::Remove(Animator* animator) {
  Erase(animators_, animator);
}
void AnimationSystem::Add(RigBuilder* rig) {
  if (std::find(rigs_.begin(), rigs_.end(), rig) == rigs_.end()) rigs_.push_back(rig);
}
void AnimationSystem::Remove(RigBuilder* rig) {
  Erase(rigs_, rig);
}

void AnimationSystem::Animate() {
  const float dt = Time::deltaTime;
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    Scene::Guard(a, "Animator", [a, dt] { a->Evaluate(dt); });
    // Goals do not carry over: a component has to set its weights again in every IK pass.
    a->ClearIKGoals();
  }
}

void AnimationSystem::AfterAnimatorIK() {
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    Scene::Guard(a, "Animator IK", [a] { a->ApplyIKGoals(); });
  }
  for (size_t i = 0; i < rigs_.size(); ++i) {
    RigBuilder* r = rigs_[i];
    Scene::Guard(r, "RigBuilder", [r] { r->Evaluate(); });
  }
}

}  // namespace rs
