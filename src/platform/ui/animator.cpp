/*
 * Moves a node's position, scale, alpha and child visibility from two sources: eases started by
 * bool parameters, and one clip at a time started by a trigger. SetBool and SetTrigger only record
 * what should happen; Advance writes the poses. It applies the eases before the playing clip, so
 * the clip wins where both give the same field.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/time.h"

namespace rs {

namespace {

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // At t = 1 this is exactly 1, which Blend relies on to hide children.
  return t * t * (3.0f - 2.0f * t);
}

// The fields of b decide the result: one missing from b stays unset, so ApplyPose leaves it alone.
// A position, scale or alpha missing from a takes b's value from the start.
UiPose Blend(const UiPose& a, const UiPose& b, float t) {
  UiPose out;
  if (b.anchoredPosition)
    out.anchoredPosition =
        glm::mix(a.anchoredPosition.value_or(*b.anchoredPosition), *b.anchoredPosition, t);
  if (b.scale) out.scale = glm::mix(a.scale.value_or(*b.scale), *b.scale, t);
  if (b.alpha) out.alpha = glm::mix(a.alpha.value_or(*b.alpha), *b.alpha, t);
  // Showing happens at the start of an ease, hiding at its end.
  if (b.active) out.active = *b.active ? true : (t >= 1.0f ? false : a.active.value_or(true));
  return out;
}

}  // namespace

GameObject* UiAnimator::Node() const {
  return target ? target.get() : gameObject();
}

UiPose UiAnimator::Current() const {
  UiPose p;
  GameObject* n = Node();
  if (const auto* rt = n->GetComponent<RectTransform>()) p.anchoredPosition = rt->anchoredPosition;
  p.scale = n->transform()->localScale();
  const auto* g = n->GetComponent<UiGroup>();
  p.alpha = g ? g->alpha : 1.0f;
  bool anyActive = false;
  for (const Transform* c : n->transform()->children()) anyActive |= c->gameObject()->activeSelf();
  p.active = anyActive;
  return p;
}

void UiAnimator::ApplyPose(const UiPose& p) const {
  GameObject* n = Node();
  if (p.anchoredPosition)
    if (auto* rt = n->GetComponent<RectTransform>()) rt->anchoredPosition = *p.anchoredPosition;
  if (p.scale) n->transform()->SetLocalScale(*p.scale);
  if (p.alpha) {
    auto* g = n->GetComponent<UiGroup>();
    if (!g) g = n->AddComponent<UiGroup>();
    g->alpha = *p.alpha;
  }
  if (p.active)
    for (Transform* c : n->transform()->children())
      if (c->gameObject()->activeSelf() != *p.active) c->gameObject()->SetActive(*p.active);
}

void UiAnimator::SetBool(const std::string& name, bool value) {
  auto it = bools_.find(name);
  // A first call counts as a change even with false, so the node then eases to whenFalse.
  const bool changed = it == bools_.end() || it->second != value;
  bools_[name] = value;
  if (!changed) return;
  for (const UiBoolState& s : boolStates)
    if (s.parameter == name) {
      Ease& e = eases_[name];
      // Starting from the pose the node has now keeps a flip in mid-ease from jumping; the new
      // ease still takes its full duration.
      e.from = Current();
      e.to = value ? s.whenTrue : s.whenFalse;
      e.duration = s.duration;
      e.t = 0.0f;
    }
}

bool UiAnimator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void UiAnimator::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
}

float UiAnimator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void UiAnimator::SetTrigger(const std::string& name) {
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end())
    triggers_.push_back(name);
}

void UiAnimator::ResetTrigger(const std::string& name) {
  std::erase(triggers_, name);
}

void UiAnimator::Advance(float dt) {
  // Triggers are used up by the clip they start; one nobody listens to stays set, as an
  // animation controller keeps it until a transition takes it.
  for (const UiTriggerClip& c : clips) {
    auto it = std::find(triggers_.begin(), triggers_.end(), c.trigger);
    if (it == triggers_.end() || c.keys.empty()) continue;
    triggers_.erase(it);
    playing_ = c.trigger;
    clipTime_ = 0.0f;
    ApplyPose(c.keys.front().pose);
    // With dt at zero the first pose holds for this step, and timed eases pause with it.
    dt = 0.0f;
  }
  for (auto& [name, e] : eases_) {
    if (e.t >= 1.0f) continue;
    // A duration of zero finishes at once and avoids the division. With 0.25 s and a dt of 0.05, t
    // grows by 0.2 a step.
    e.t = e.duration > 0.0f ? std::min(1.0f, e.t + dt / e.duration) : 1.0f;
    ApplyPose(Blend(e.from, e.to, Smooth(e.t)));
  }
  if (playing_.empty()) return;
  const UiTriggerClip* clip = nullptr;
  for (const UiTriggerClip& c : clips)
    if (c.trigger == playing_) clip = &c;
  if (!clip || clip->keys.empty()) {
    playing_.clear();
    return;
  }
  clipTime_ += dt;
  const auto& keys = clip->keys;
  if (clipTime_ >= keys.back().time) {
    ApplyPose(keys.back().pose);
    playing_.clear();
    return;
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    // Stops at the first key not yet passed: with keys at 0, 0.2 and 1.0 s, a time of 0.4 s lies
    // in the last span at t = 0.25.
    if (clipTime_ > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    // Before a first key later than 0 s this is negative; Smooth clamps it, which holds the first
    // pose.
    const float t = span > 0 ? (clipTime_ - keys[i - 1].time) / span : 1.0f;
    UiPose from = keys[i - 1].pose;
    ApplyPose(Blend(from, keys[i].pose, Smooth(t)));
    break;
  }
}

void UiAnimator::Update() {
  Advance(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

}  // namespace rs
