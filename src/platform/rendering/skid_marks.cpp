#include "platform/rendering/skid_marks.h"

#include <algorithm>

#include "platform/time.h"

namespace rs {

void SkidMarks::Start() {
  if (quads_.size() != size_t(std::max(0, capacity))) Clear();
}

void SkidMarks::Update() {
  Simulate(Time::deltaTime);
}

void SkidMarks::Clear() {
  quads_.assign(size_t(std::max(0, capacity)), SkidQuad{});
  next_ = 0;
  hasLast_ = false;
}

void SkidMarks::Simulate(float dt) {
  if (dt <= 0.0f) return;
  for (SkidQuad& q : quads_)
    if (q.strength > 0.0f) q.age += dt;
}

int SkidMarks::liveCount() const {
  return int(
      std::count_if(quads_.begin(), quads_.end(), [this](const SkidQuad& q) { return IsLive(q); }));
}

float SkidMarks::Opacity(const SkidQuad& q) const {
  if (!IsLive(q) || lifetime <= 0.0f) return 0.0f;
  // Holds most of its depth at first, then thins out: tyre rubber wears off gradually.
  const float left = 1.0f - q.age / lifetime;
  return q.strength * left * (2.0f - left);
}

void SkidMarks::AddPoint(Vec3 point, Vec3 normal, float strength) {
  if (quads_.empty()) return;  // before Start, or a ring of no room
  const float len = glm::length(normal);
  const Vec3 up = len > 1e-5f ? normal / len : kUp;
  const Vec3 lifted = point + up * lift;
  if (!hasLast_) {
    hasLast_ = true;
    last_ = lifted;
    lastAlong_ = 0.0f;
    return;
  }
  Vec3 step = lifted - last_;
  const float dist = glm::length(step);
  if (dist > maxSegment) {  // not a slide: start over here
    last_ = lifted;
    hasLast_ = true;
    lastAlong_ = 0.0f;
    return;
  }
  if (dist < minSegment) return;
  step /= dist;
  Vec3 side = glm::cross(up, step);
  const float sideLen = glm::length(side);
  if (sideLen < 1e-5f) return;  // straight up or down the normal: no print
  side *= 0.5f * width / sideLen;
  // The strip's first quad makes its own start corners; later ones share the last end.
  const bool joined = lastAlong_ > 0.0f;
  const Vec3 startLeft = joined ? lastLeft_ : last_ - side;
  const Vec3 startRight = joined ? lastRight_ : last_ + side;
  SkidQuad& q = quads_[next_];
  next_ = (next_ + 1) % quads_.size();
  q.corners[0] = startLeft;
  q.corners[1] = startRight;
  q.corners[2] = lifted + side;
  q.corners[3] = lifted - side;
  q.along0 = lastAlong_;
  q.along1 = lastAlong_ + dist;
  q.strength = std::clamp(strength, 0.0f, 1.0f);
  q.age = 0.0f;
  last_ = lifted;
  lastLeft_ = q.corners[3];
  lastRight_ = q.corners[2];
  lastAlong_ = q.along1;
}

}  // namespace rs
