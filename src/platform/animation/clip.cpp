/*
 * Stores keyed bone rotations and hips offsets and samples them into a whole pose. Sample first
 * maps the time into the clip, then finds the surrounding key pair for each track and interpolates
 * with an eased fraction. Keys must be in time order, as nothing here sorts them.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
// Smooth in and out between two keys, so cycles do not look mechanical.
float Ease(float t) {
  // The slope is zero at both ends, so motion slows at each key: a quarter of the way gives about
  // 0.16, halfway gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}

// The key pair around t and the fraction between them.
template <class Times>
void Bracket(const Times& times, float t, size_t& i0, size_t& i1, float& f) {
  const size_t n = times.size();
  i0 = i1 = 0;
  f = 0.0f;
  // A single key yields index 0 with fraction 0, which is how a held bone stays constant.
  if (n < 2 || t <= times[0]) return;
  if (t >= times[n - 1]) {
    i0 = i1 = n - 1;
    return;
  }
  i1 = 1;
  while (i1 < n - 1 && times[i1] < t) ++i1;
  i0 = i1 - 1;
  const float span = times[i1] - times[i0];
  f = span > 0.0f ? Ease((t - times[i0]) / span) : 1.0f;
}
}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(length, 1e-3f)), loop_(loop) {}

AnimationClip& AnimationClip::Key(HumanBone bone, std::initializer_list<RotationKey> keys) {
  Track& track = tracks_[int(bone)];
  track.times.clear();
  track.rotations.clear();
  for (const RotationKey& k : keys) {
    track.times.push_back(k.time);
    track.rotations.push_back(Euler(k.euler));
  }
  return *this;
}

AnimationClip& AnimationClip::HipsKeys(std::initializer_list<OffsetKey> keys) {
  hips_.assign(keys.begin(), keys.end());
  hipsTimes_.clear();
  // The times are mirrored in their own vector so that Bracket can search them like a rotation
  // track.
  for (const OffsetKey& k : hips_) hipsTimes_.push_back(k.time);
  return *this;
}

bool AnimationClip::HasTrack(HumanBone bone) const {
  return !tracks_[int(bone)].times.empty();
}

float AnimationClip::LocalTime(float time) const {
  // Wrapping does not blend the end into the start, so a loop is smooth only if its first and last
  // keys match.
  if (loop_) return Repeat(time, length_);
  return std::clamp(time, 0.0f, length_);
}

void AnimationClip::Sample(float time, HumanPose& out) const {
  const float t = LocalTime(time);
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const Track& track = tracks_[b];
    if (track.times.empty()) {
      out.rotation[b] = kIdentity;
      continue;
    }
    size_t i0, i1;
    float f;
    Bracket(track.times, t, i0, i1, f);
    out.rotation[b] = Nlerp(track.rotations[i0], track.rotations[i1], f);
  }
  if (hips_.empty()) {
    out.hipsOffset = Vec3(0.0f);
    return;
  }
  size_t i0, i1;
  float f;
  Bracket(hipsTimes_, t, i0, i1, f);
  out.hipsOffset = hips_[i0].offset + (hips_[i1].offset - hips_[i0].offset) * f;
}

}  // namespace rs
