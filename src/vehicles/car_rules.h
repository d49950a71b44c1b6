#pragma once
// The car's rules as small pure functions: the engine sound's virtual gear, its pitch and
// volume goals, and where the motor gives out near the car's top speed. The components call
// them; tests check them by themselves.

namespace rs {

// The virtual gear at a speed (km/h): floor(speed / span) + 1 within 1..totalGears, each
// gear spanning maxSpeed / totalGears.
int CarGear(float speed, int totalGears, float maxSpeed);

// The engine pitch goal at a speed (km/h) in a gear: 1 at the gear's lower speed rising to
// 2.2 at its upper speed (and above it), so the note drops at each change.
float CarPitchGoal(float speed, int gear, int totalGears, float maxSpeed);

// The engine volume goal and the rate (per second) the volume follows it at: full with the
// throttle held, else a share growing with speed between one half and full.
struct VolumeGoal {
  float goal = 1.0f;
  float rate = 1.4f;
};
VolumeGoal CarVolumeGoal(bool throttle, float speed);

// The share [0, 1] of the motor's torque left at a speed (km/h along the drive's direction)
// for a top speed: all of it up to 85 % of the top speed, none at it. A top speed of 0 or less
// leaves the motor whole.
float MotorShare(float speed, float topSpeed);

// The share [0, 1] of the motor's torque a driven wheel gets while its tyre surface outruns
// the road by slip (m/s, in the direction the motor drives): all of it up to 1.5 m/s, none
// from 3 m/s. It keeps a wheel from spinning away under full throttle, as the engine's
// gearing would; a wheel slower than the road gets it all.
float TractionShare(float slip);

}  // namespace rs
