/*
 * Connects rig layers to the animation step. Build gathers constraints and fixes their targets;
 * Evaluate then solves them layer by layer, in list order, so a later constraint works on the pose
 * the earlier ones left. Enabling and disabling the builder adds it to and removes it from the
 * AnimationSystem.
 */
#include "platform/animation/rig.h"

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"

namespace rs {

void TwoBoneIKConstraint::Bind() {
  boundTarget_ = target.get();
  boundHint_ = hint.get();
}

void TwoBoneIKConstraint::Solve(float layerWeight) {
  // The weights multiply: 0.5 on the constraint and 0.5 on its layer leave 0.25 before the
  // position and rotation weights.
  const float w = Clamp01(weight) * Clamp01(layerWeight);
  Transform* t = boundTarget_.get();
  if (w <= 0.0f || !t || !root || !mid || !tip) return;
  Vec3 hintPoint{0.0f};
  TwoBoneGoal goal;
  goal.position = t->position();
  goal.rotation = t->rotation();
  goal.positionWeight = w * targetPositionWeight;
  goal.rotationWeight = w * targetRotationWeight;
  // Without a hint, goal.hint isn't set here and the solver bends the limb the way the middle
  // joint already points.
  if (Transform* h = boundHint_.get(); h && hintWeight >= 0.5f) {
    hintPoint = h->position();
    goal.hint = &hintPoint;
  }
  ApplyTwoBone(*root, *mid, *tip, goal);
}

void Rig::Build() {
  // Replaces the whole list, so a constraint added later is not solved until the next Build.
  constraints_ = gameObject()->GetComponentsInChildren<TwoBoneIKConstraint>(true);
  for (TwoBoneIKConstraint* c : constraints_) c->Bind();
}

void RigBuilder::Build() {
  for (const Ref<Rig>& layer : layers)
    if (layer) layer->Build();
}

void RigBuilder::Evaluate() {
  if (const Animator* animator = GetComponent<Animator>(); animator && !animator->enabled()) return;
  for (const Ref<Rig>& layer : layers) {
    Rig* rig = layer.get();
    if (!rig || !rig->isActiveAndEnabled()) continue;
    for (TwoBoneIKConstraint* c : rig->constraints())
      if (c->enabled()) c->Solve(rig->weight);
  }
}

void RigBuilder::OnEnable() {
  gameObject()->scene()->GetService<AnimationSystem>().Add(this);
}

void RigBuilder::OnDisable() {
  if (auto* system = gameObject()->scene()->FindService<AnimationSystem>()) system->Remove(this);
}

}  // namespace rs
