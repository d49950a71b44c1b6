#pragma once
// A visible wheel with no collider of its own (the middle axle of a long vehicle): each frame
// it takes another wheel's height and rotation (spin and steer) and keeps its own horizontal
// place. Frame step.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class FakeWheel : public Component {
 public:
  Ref<Transform> referenceWheel;  ///< the wheel it follows (set by the scene)
  Ref<Transform> fakeWheel;       ///< its own pose, taken when it is created
  Vec3 newPosition{0.0f};         ///< working value, world

  void Awake() override;
  void Update() override;
};

}  // namespace rs
