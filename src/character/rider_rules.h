#pragma once
// The rider's rules as small pure functions: the character's steps call them, tests check them.

#include <string>

#include "core/math.h"

namespace rs {

// Sprinting: either stick axis strictly beyond 0.7 either way (0.7 itself does not sprint).
bool IsSprinting(float horizontal, float vertical);

// Target of the "GrauForce" body pitch: v the stick's vertical value, i the wheelie angle's
// magnitude (degrees), throttle the bike's raw acceleration input, pulling its wheelie clutch
// phase, speed the bike's speed units.
float GrauForceTarget(float v, bool pulling, float throttle, float i, float speed);

// The limb weight toggle: exactly 1 goes to 0; anything else to 1 when seated in a vehicle
// (the animator's "inMoto" or "inCar"), else 0.
float ToggleIKWeight(float weight, bool inVehicle);

// The throttle hand: the right grip's parent-constraint offsets (m, degrees) move towards the
// twisted pose (5 cm on, 26 degrees back) while the throttle is held, else back to rest, by
// clamp(25 dt, 0, 1) per step.
struct HandOffsets {
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};
};
HandOffsets ThrottleHandStep(const HandOffsets& current, bool throttle, const HandOffsets& rest,
                             float dt);

// x moved towards target by the approach rule at rate k over dt.
float ApproachRate(float x, float target, float k, float dt);

// "37 (4)": a bike's speed units and its gear (currGear + 1; "R" reversing; "N" when the
// speed rounds to 0).
std::string BikeSpeedText(float speed, bool reversing, int currGear);
// "23 (3)": a car's km/h rounded and its engine sound's gear ("R", "N" the same way).
std::string CarSpeedText(float speed, bool reversing, int currentGear);

}  // namespace rs
