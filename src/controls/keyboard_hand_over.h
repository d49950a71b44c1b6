#pragma once
// Play without a touch screen: while the player rides from the keyboard (the named axes or
// left Shift) and no finger or mouse button is down, the touch controls step aside and the
// keyboard drives the ridden bike's record instead; the next touch (or a held button) hands
// control back. In a scene with no touch controls the keyboard always drives.
//
// In the joystick layout the touch controls never put the keyboard into the raw throttle,
// so without this a desktop player pressing W would go nowhere. Frame step (Update), real
// frame time for the smoothing.

#include "controls/vehicle_inputs.h"
#include "platform/scene.h"

namespace rs {

class KeyboardHandOver : public Component {
 public:
  // The ridden bike's record in a scene with no touch controls; set and cleared by whoever
  // seats the rider. With touch controls, the keyboard drives the record they drive. Either
  // way it writes the axes only while the record's `seated` says the rider sits on the bike.
  BikeInputs* bikeInputs = nullptr;

  void Update() override;
};

}  // namespace rs
