#pragma once
// The fork's lower legs ride with the front wheel: every frame each leg slides along the fork,
// over its fixed upper tube, by as much as the wheel's axle has moved up or down the fork from
// where the model put it. Only the look; the travel itself is the fork joint's.

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class ForkSliders : public Component {
 public:
  Ref<Transform> handles;  // the handlebar and fork, which the legs are children of
  Ref<Transform> wheel;    // the front visual wheel, kept on its physics wheel
  std::vector<Ref<Transform>> legs;
  std::vector<Vec3> legRest;      // each leg's local position at rest, in the handlebar's frame
  Vec3 axleRest{0.0f};            // the axle at rest, in the handlebar's frame
  Vec3 forkUp{0.0f, 1.0f, 0.0f};  // up along the fork, in the handlebar's frame
  // How far a leg may slide from its rest, down (extended) and up (compressed), in metres:
  // the legs stay on their tubes whatever the wheel does in a crash.
  float mostExtension = 0.08f;
  float mostCompression = 0.25f;

  void LateUpdate() override;
  // The wheel's travel up the fork from its rest, unclamped (positive when compressed).
  float Travel() const;
};

}  // namespace rs
