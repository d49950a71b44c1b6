#pragma once
// The input records vehicles own. Whatever drives a vehicle (the touch controls, the
// keyboard or a pad, a script, the demo rider, later the traffic) writes the vehicle's
// record, and the vehicle reads only its record: it never looks for the controls. The
// few fields a vehicle writes back (its speed, whether it is ridden, its clutch lever, its
// wheelie label) are how the drivers and the HUD learn about it without knowing its type.
//
// Plain data: no references, so a record copies with its vehicle.

#include <string>

#include "core/math.h"

namespace rs {

struct BikeInputs {
  // ---- axes, written every physics step by the touch controls (or every frame by the
  // keyboard while the touch controls are off) ----
  float customSteerAxis = 0.0f;            ///< about -1..1, positive steers right
  float customLeanAxis = 0.0f;             ///< about -1..1, smoothed more slowly than steering
  float customAccelerationAxis = 0.0f;     ///< -1..1, smoothed throttle (+) or brake (-)
  float rawCustomAccelerationAxis = 0.0f;  ///< unsmoothed: > 0 throttle, < 0 brake/reverse
  bool wheelieInput = false;               ///< the rider asks for a wheelie
  bool inBurnout = false;                  ///< burnout button held above speed 1

  // ---- what the rider's hands hold besides the axes, refreshed before every physics step
  // and frame step ----
  bool forwardHeld = false;    ///< the throttle button
  bool backwardHeld = false;   ///< the brake button
  bool wheelieHeld = false;    ///< the wheelie button
  bool clutchHeld = false;     ///< a finger is on the clutch button
  bool throttleKey = false;    ///< the keyboard's or pad's "Vertical" axis is pushed forward
  float stickVertical = 0.0f;  ///< the joystick, -1 pulled fully down .. 1
  bool arrows = false;         ///< the arrows layout is shown (else the joystick)
  // Keyboard steering sensitivity (x) and return rate (y), per second. The bike sets it.
  Vec2 steerControls{1.0f, 1.0f};

  // ---- shared by the rider and the bike ----
  // The clutch lever is in. The rider's finger pulls it and lets it go; the bike's gear
  // change and wheelie launch pull it in and let it out too. Whoever moved it last wins.
  bool clutchPressed = false;

  // ---- written by the bike for whoever drives it and the HUD ----
  bool seated = false;       ///< a rider sits on the bike: the touch controls write only then
  float speed = 0.0f;        ///< the bike's displayed speed (m/s x 2.5, truncated)
  float frontLift = 0.0f;    ///< degrees the front is up on a wheelie, 0 off a wheelie
  std::string wheelieLabel;  ///< rich text of the running wheelie, empty off a wheelie
};

struct CarInputs {
  float accelerationInput = 0.0f;
  float steeringInput = 0.0f;
  float handbrakeInput = 0.0f;
};

}  // namespace rs
