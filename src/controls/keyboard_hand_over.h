#pragma once
// Riding from the keyboard where the touch controls are not there to press (a scene without
// them, or while they are switched off): the named axes and left Shift drive the ridden
// bike's record themselves, smoothed over the real frame time. With the touch controls on,
// the keys press them as fingers instead (KeyFingers). Either way the record learns whether
// the throttle key is down, for the engine note. Frame step (Update).

#include "controls/vehicle_inputs.h"
#include "platform/scene.h"

namespace rs {

class KeyboardHandOver : public Component {
 public:
  // The ridden bike's record in a scene with no touch controls; set and cleared by whoever
  // seats the rider. With touch controls, the keyboard drives the record they drive. Either
  // way it writes the axes only while the record's `seated` says the rider sits on the bike.
  MemberRef<BikeInputs> bikeInputs;

  void Update() override;
};

}  // namespace rs
