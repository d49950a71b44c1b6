#pragma once
// Puts an object back where it started once it has strayed distanceToReset or more from
// there. Only the position moves: its rotation and its body's motion are kept. Works in
// Update, on the frame.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class ResetPosition : public Component {
 public:
  float distanceToReset = 5.0f;  // m
  Vec3 startPosition{0.0f};      // world position at Start

  void Start() override;
  void Update() override;
};

}  // namespace rs
