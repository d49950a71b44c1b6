#pragma once
// The per-step conversion of the touch controls into vehicle input, over plain values so
// that it can be reasoned about (and tested) without a scene.
//
// Step times: `dt` is the physics step (scaled); `realDt` the real frame time, which the
// throttle smoothing uses so that it is unaffected by the time scale.

#include "controls/vehicle_inputs.h"

namespace rs {

// Everything the controls read in one step.
struct ControlSample {
  float H = 0.0f, V = 0.0f;    ///< Keyboard / pad axes "Horizontal", "Vertical", -1..1
  float jx = 0.0f, jy = 0.0f;  ///< On-screen joystick, -1..1
  bool leftShift = false;
  // Hold buttons: buttonPressed values (direction while held, else 0).
  int forward = 0, backward = 0, left = 0, right = 0, wheelie = 0, cluth = 0;
  bool burnout = false, handbrake = false;  ///< isPressed
  int bikeSpeed = 0;  ///< The bike's `speed` (body speed in m/s x 2.5, truncated)
};

// The smoothing of MobileController::MobileInput with the real frame time t given.
float SmoothAxis(float instruction, float& axis, float sensitivity, float gravity, bool isRaw,
                 float t);

// One step of bike input in the given layout (arrows true / joystick false). Steering and
// lean ease towards the stick; let go, they read exactly 0 once within 1e-4 of it.
void WriteBikeInputs(const ControlSample& in, bool arrows, float dt, float realDt, BikeInputs& out);
// One step of car input.
void WriteCarInputs(const ControlSample& in, bool arrows, float dt, float realDt, CarInputs& out);

// A keyboard axis with sensitivity and return-to-centre, for riding from the keyboard while
// the touch controls are off. raw is the named axis's value (-1, 0 or 1 for keys); t the
// real frame time in seconds. Held: axis moves by raw x sensitivity x t, clamped to [-1, 1].
// Released: its magnitude falls by gravity x t down to 0, keeping its sign. isRaw returns
// raw itself.
float SmoothKeyAxis(float axis, float raw, float sensitivity, float gravity, float t, bool isRaw);

// One frame of riding from the keyboard: the named axes "Horizontal" (H) and "Vertical" (V)
// and left Shift, smoothed over the real frame time with the bike's steerControls.
void WriteKeyboardBikeInputs(float H, float V, bool leftShift, float realDt, BikeInputs& out);

}  // namespace rs
