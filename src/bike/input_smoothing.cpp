/*
 * Steps a key axis by one frame and stores nothing, so the caller must pass each result back in as
 * axis.
 */
#include "bike/input_smoothing.h"

#include <algorithm>
#include <cmath>

namespace rs {

float SmoothKeyAxis(float axis, float raw, float sensitivity, float gravity, float t, bool isRaw) {
  if (isRaw) return raw;
  if (raw != 0.0f) return std::clamp(axis + raw * sensitivity * t, -1.0f, 1.0f);
  const float sign = axis < 0.0f ? -1.0f : 1.0f;
  return sign * std::clamp(std::fabs(axis) - gravity * t, 0.0f, 1.0f);
}

}  // namespace rs
