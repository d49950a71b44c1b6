#pragma once
// A gate that slides open while the player is near and closes again when they leave. Works in
// Update, on the frame time. Nearness is the character's distance from where the gate stood
// at Start; a rider on a bike or in a car counts, as the character rides along.
//
// The open position is a point of the gate's parent space: the closed x, height 0 and depth
// openLocalZ, so it belongs to the one gate the town places on its rails.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Gate : public Component {
 public:
  static constexpr float kOpenDistance = 5.5f;  // m: nearer than this opens the gate

  float openLocalZ = -41.1f;  // the open position's depth in the parent's space
  Vec3 startPosition{0.0f};   // local position at Start: the closed position
  Vec3 globalStartpos{0.0f};  // world position at Start: nearness is measured from here
  Ref<Transform> player;      // the character, taken on the first frame with one

  void Start() override;
  void Update() override;

  // How far open the gate is: 0 closed, 1 at the open position.
  float openFraction() const;
};

}  // namespace rs
