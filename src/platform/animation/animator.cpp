/*
 * Turns named parameters into a pose on the skeleton and then moves the limbs toward IK goals.
 * Evaluate picks a state, advances its clock and motion phase, samples intro or motion plus
 * overlays into scratch_, fades from the pose held when the state changed, and writes the result
 * on top of the rest pose. It does nothing until a controller is set and BindHumanoid has found
 * all bones. Goals are kept apart from the pose and are applied to the bones after it is written.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cassert>

#include "platform/animation/animation_system.h"

namespace rs {

float AnimatorOverlay::Weight(float p) const {
  // A peak is a triangle one unit wide on each side of its centre: with to = 1, p = 0.75 weighs
  // 0.75 and p = 2 weighs 0. Otherwise the weight ramps between the two ends, and from may exceed
  // to: from 1 to 0, p = 0.25 gives 0.75.
  if (peak) return std::max(0.0f, 1.0f - std::abs(p - to));
  if (to == from) return p >= to ? 1.0f : 0.0f;
  return Clamp01((p - from) / (to - from));
}

int AnimatorController::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

// Parameters, bones and rest pose are copied; playback, current pose and goals are not, so the
// copy picks its first state afresh and enters it without a fade.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      controller_(other.controller_),
      values_(other.values_),
      bones_(other.bones_),
      restPosition_(other.restPosition_),
      restRotation_(other.restRotation_),
      bound_(other.bound_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.fill(0.0f);
  // With no current state, the next Evaluate enters its state without a fade. The bone binding is
  // kept.
  state_ = -1;
  stateTime_ = phase_ = 0.0f;
  if (!controller_) return;
  assert(controller_->parameters.size() <= values_.size());
  for (size_t i = 0; i < controller_->parameters.size() && i < values_.size(); ++i)
    values_[i] = controller_->parameters[i].defaultValue;
}

bool Animator::BindHumanoid() {
  bool all = true;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* found = nullptr;
    const char* name = HumanBoneName(HumanBone(b));
    // Depth-first search below the root: the skeleton may sit inside a model object.
    std::vector<Transform*> open{transform()};
    while (!open.empty() && !found) {
      Transform* t = open.back();
      open.pop_back();
      if (t != transform() && t->gameObject()->name() == name) found = t;
      for (Transform* c : t->children()) open.push_back(c);
    }
    bones_[b] = found;
    if (!found) {
      all = false;
      continue;
    }
    // The rest pose is whatever the bones hold now, so bind before any animation is written;
    // binding later would bake the animated pose into the rest pose.
    restPosition_[b] = found->localPosition();
    restRotation_[b] = found->localRotation();
  }
  bound_ = all;
  return all;
}

Transform* Animator::FindBone(std::string_view name) const {
  const auto bone = HumanBoneFromName(name);
  return bone ? GetBoneTransform(*bone) : nullptr;
}

int Animator::Param(std::string_view name) const {
  if (!controller_) return -1;
  const int i = controller_->ParameterIndex(name);
  // If the assert is compiled out, parameters past the array's end count as unknown instead of
  // being read out of bounds.
  return i < int(values_.size()) ? i : -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name);
  return i >= 0 && values_[i] != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name); i >= 0) values_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name);
  return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  SetBool(name, true);
}
void Animator::ResetTrigger(std::string_view name) {
  SetBool(name, false);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 world) {
  goals_[size_t(goal)].position = world;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat world) {
  goals_[size_t(goal)].rotation = world;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[size_t(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[size_t(goal)].rotationWeight = Clamp01(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return goals_[size_t(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  return goals_[size_t(goal)].rotationWeight;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return goals_[size_t(goal)].position;
}

std::string_view Animator::currentState() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->states[size_t(state_)].name;
}

// States are tried in list order and the first whose conditions all hold wins, so order is
// priority. A state without conditions always holds and hides those after it. An unknown parameter
// reads as false, which satisfies a condition asking for false.
int Animator::PickState() {
  const auto& states = controller_->states;
  for (size_t s = 0; s < states.size(); ++s) {
    bool holds = true;
    for (const AnimatorCondition& c : states[s].conditions)
      if (GetBool(c.parameter) != c.value) {
        holds = false;
        break;
      }
    if (!holds) continue;
    // Triggers are spent only on entering a different state, and only those that state tests;
    // others stay raised.
    if (int(s) != state_)
      for (const AnimatorCondition& c : states[s].conditions) {
        const int i = Param(c.parameter);
        if (i >= 0 && controller_->parameters[size_t(i)].type == AnimatorParameterType::Trigger)
          values_[size_t(i)] = 0.0f;
      }
    return int(s);
  }
  return -1;
}

void Animator::Evaluate(float dt) {
  if (!controller_ || !bound_) return;
  const int target = PickState();
  if (target < 0) return;
  if (target != state_) {
    // Fading starts from the pose last shown, itself perhaps half blended, so a change in mid-fade
    // does not jump.
    from_ = pose_;
    fadeTime_ = state_ < 0 ? 1e9f : 0.0f;  // the very first state starts without a fade
    state_ = target;
    stateTime_ = phase_ = 0.0f;
  }
  const AnimatorState& s = controller_->states[size_t(state_)];
  const float step = dt * speed * s.speed;
  stateTime_ += step;
  // The fade runs on plain dt, so neither speed nor the state's own speed alters its duration.
  fadeTime_ += dt;
  AdvancePhase(s, step);
  SampleState(s, scratch_);
  // A fade of 0 fails this test, which also avoids dividing by it.
  if (fadeTime_ < s.fade)
    BlendPoses(from_, scratch_, fadeTime_ / s.fade, pose_);
  else
    pose_ = scratch_;
  WritePose();
}

// The motion's normalised time moves at the rate of the blended cycle length, so a walk and a
// run blended half and half put their feet down together.
void Animator::AdvancePhase(const AnimatorState& s, float step) {
  const float introLength = s.intro ? s.intro->length() : 0.0f;
  // On the frame the intro ends, only the time beyond it moves the motion. With a 1 s intro and a
  // step of 0.1 reaching 1.05, the motion advances 0.05.
  const float motionStep = std::min(step, std::max(0.0f, stateTime_ - introLength));
  if (s.motion.empty() || motionStep <= 0.0f) return;
  size_t i0, i1;
  float f;
  Bracket(s, i0, i1, f);
  // Clips of 1.0 s and 0.6 s blended half and half give a cycle of 0.8 s, so a step of 0.04
  // advances the phase by 0.05.
  const float length = Lerp(s.motion[i0].clip->length(), s.motion[i1].clip->length(), f);
  phase_ = Repeat(phase_ + motionStep / std::max(length, 1e-3f), 1.0f);
}

void Animator::Bracket(const AnimatorState& s, size_t& i0, size_t& i1, float& f) const {
  i0 = i1 = 0;
  f = 0.0f;
  if (s.blendParameter.empty() || s.motion.size() < 2) return;
  // Thresholds must ascend. With 0, 2 and 6, p = 3 selects entries 1 and 2 with f = 0.25; values
  // outside the range hold the nearest end.
  const float p = GetFloat(s.blendParameter);
  const size_t n = s.motion.size();
  if (p <= s.motion[0].threshold) return;
  if (p >= s.motion[n - 1].threshold) {
    i0 = i1 = n - 1;
    return;
  }
  i1 = 1;
  while (i1 < n - 1 && s.motion[i1].threshold < p) ++i1;
  i0 = i1 - 1;
  const float span = s.motion[i1].threshold - s.motion[i0].threshold;
  f = span > 0.0f ? (p - s.motion[i0].threshold) / span : 1.0f;
}

void Animator::SampleState(const AnimatorState& s, HumanPose& out) {
  const float introLength = s.intro ? s.intro->length() : 0.0f;
  if (s.intro && stateTime_ < introLength) {
    s.intro->Sample(stateTime_, out);
  } else if (!s.motion.empty()) {
    size_t i0, i1;
    float f;
    Bracket(s, i0, i1, f);
    const AnimationClip& a = *s.motion[i0].clip;
    // Each clip is sampled at the same fraction of its own length, which keeps clips of different
    // lengths in step.
    a.Sample(phase_ * a.length(), out);
    if (i1 != i0 && f > 0.0f) {
      const AnimationClip& b = *s.motion[i1].clip;
      b.Sample(phase_ * b.length(), overlay_);
      BlendPoses(out, overlay_, f, out);
    }
  } else {
    out.SetRest();
  }
  // Overlays also apply during the intro, but their clips stay at time 0 until it ends.
  const float overlayTime = std::max(0.0f, stateTime_ - introLength);
  for (const AnimatorOverlay& o : s.overlays) {
    const float w = o.Weight(GetFloat(o.parameter));
    if (w <= 0.0f || !o.clip || (!o.gate.empty() && !GetBool(o.gate))) continue;
    o.clip->Sample(overlayTime, overlay_);
    // Overlays stack in list order, each blending over the result so far. Sample fills bones
    // without keys with the rest rotation, so the overlay is a whole pose, not just its keyed
    // bones.
    BlendPoses(out, overlay_, w, out);
  }
}

void Animator::WritePose() {
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = bones_[b].get();
    if (!t) continue;
    // Multiplying on the right applies the pose in the bone's rest frame. Only the hips also
    // receive a position.
    t->SetLocalRotation(restRotation_[b] * pose_.rotation[b]);
  }
  if (Transform* hips = bones_[int(HumanBone::Hips)].get())
    hips->SetLocalPosition(restPosition_[int(HumanBone::Hips)] + pose_.hipsOffset);
}

void Animator::ClearIKGoals() {
  // Only weights are reset; setting a weight without a new target reuses the last one.
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.0f;
}

void Animator::ApplyIKGoals() {
  if (!bound_) return;
  for (int g = 0; g < kIKGoalCount; ++g) {
    const Goal& goal = goals_[size_t(g)];
    if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
    const auto chain = IKGoalChain(AvatarIKGoal(g));
    TwoBoneGoal solve;
    solve.position = goal.position;
    solve.rotation = goal.rotation;
    solve.positionWeight = goal.positionWeight;
    solve.rotationWeight = goal.rotationWeight;
    ApplyTwoBone(*GetBoneTransform(chain[0]), *GetBoneTransform(chain[1]),
                 *GetBoneTransform(chain[2]), solve);
  }
}

void Animator::OnEnable() {
  gameObject()->scene()->GetService<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
  if (auto* system = gameObject()->scene()->FindService<AnimationSystem>()) system->Remove(this);
}

}  // namespace rs
