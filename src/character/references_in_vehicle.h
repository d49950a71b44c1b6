#pragma once
// The seat and limb points of a rideable bike or drivable car, set by the vehicle's scene data.
// No behaviour: the rider reads them when it climbs on and off.

#include "platform/scene.h"

namespace rs {

class ReferencesInVehicle : public Component {
 public:
  Ref<Transform> leftHand;   // left grip or steering-wheel point
  Ref<Transform> rightHand;  // right grip; on a bike it carries a parent constraint (throttle)
  Ref<Transform> leftFoot;   // peg or pedal
  Ref<Transform> rightFoot;
  Ref<Transform> playerPosition;  // the seat: the rider's origin while seated
  Ref<Transform> leftHint;        // where the left elbow points
  Ref<Transform> rightHint;
};

}  // namespace rs
