#pragma once
// The front wheel's part in the crash test. The front tyre reaches further than the bike's body,
// so head-on it is the wheel, not the body, that meets a wall, and the body never reports the
// crash. This passes such a hit to the bike's collision handler: a head-on contact (the bike
// heading within 45 degrees into it) with the static scenery whose normal lies within 60
// degrees of level (a wall, a post); never the road under the tyre, a landing or a kerb's edge
// (steeper than that), a scrape along a wall, nor another vehicle's wheel (a nudge into a
// parked bike). Runs on the physics step's collision callbacks.

#include "platform/scene.h"

namespace rs {

class MotoController;

class FrontWheelImpact : public Component {
 public:
  Ref<MotoController> moto;  // the bike this wheel belongs to
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace rs
