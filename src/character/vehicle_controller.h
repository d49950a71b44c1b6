#pragma once
// What the rider needs of a drivable car: the car's own controller (a later part of the game)
// keeps these fields current. The car root carries it; the rider finds it through the car's
// trigger colliders, and puts itself down at the car's "TriggerEnter" child on leaving.

#include "platform/scene.h"

namespace rs {

class VehicleController : public Component {
 public:
  float speed = 0.0f;        // km/h, signed as the car drives
  bool isReversing = false;  // driving backwards
  int currentGear = 0;       // the gear the car's engine sound plays
};

}  // namespace rs
