/*
 * Turns the wheel's position into a clamped slide, set from rest each frame so nothing
 * accumulates.
 */
#include "world/prefabs/bike/fork_sliders.h"

#include <algorithm>

namespace rs {

float ForkSliders::Travel() const {
  const Vec3 axle = handles->InverseTransformPoint(wheel->position());
  return glm::dot(axle - axleRest, forkUp);
}

void ForkSliders::LateUpdate() {
  const float s = std::clamp(Travel(), -mostExtension, mostCompression);
  // A leg without a rest position stays put.
  const size_t n = std::min(legs.size(), legRest.size());
  for (size_t i = 0; i < n; ++i) legs[i]->SetLocalPosition(legRest[i] + forkUp * s);
}

}  // namespace rs
