/*
 * Plays one clip of keyed local poses on a single transform. Play rewinds and shows the first pose
 * at once, then Update advances the time until the last key is reached.
 */
#include "platform/animation/simple_animation.h"

#include "platform/time.h"

namespace rs {

void SimpleAnimation::Play() {
  playing_ = !clip.keys.empty();
  time_ = 0.0f;
  if (playing_) ApplyAt(0.0f);
}

void SimpleAnimation::Start() {
  if (playAutomatically) Play();
}

void SimpleAnimation::Update() {
  Advance(Time::deltaTime);
}

void SimpleAnimation::Advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  ApplyAt(time_);
  // Checked after the pose is applied, so an overshooting step still lands on the last key.
  if (time_ >= clip.length()) playing_ = false;
}

void SimpleAnimation::ApplyAt(float time) {
  const std::vector<PoseKey>& keys = clip.keys;
  if (keys.empty()) return;
  Transform* t = target ? target.get() : transform();
  size_t i1 = 0;
  while (i1 < keys.size() - 1 && keys[i1].time < time) ++i1;
  const size_t i0 = i1 > 0 ? i1 - 1 : 0;
  const float span = keys[i1].time - keys[i0].time;
  // The span is zero at or before the first key, where both indices are 0, and f = 1 takes that
  // key whole. With keys at 0 and 2 s, time 0.5 gives 0.25.
  const float f = span > 0.0f ? Clamp01((time - keys[i0].time) / span) : 1.0f;
  t->SetLocalPosition(keys[i0].localPosition +
                      (keys[i1].localPosition - keys[i0].localPosition) * f);
  t->SetLocalRotation(Nlerp(Euler(keys[i0].localEuler), Euler(keys[i1].localEuler), f));
}

}  // namespace rs
