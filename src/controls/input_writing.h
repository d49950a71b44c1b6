#pragma once
// The per-step conversion of the touch controls into vehicle input, over plain values so
// that it can be reasoned about (and tested) without a scene.
//
// Step times: `dt` is the physics step (scaled); `realDt` the real frame time, which the
// throttle smoothing uses so that it is unaffected by the time scale.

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

// The input values the controls own in the bike, named as the bike names them.
struct BikeInputs {
  float customSteerAxis = 0.0f;  ///< -1..1 in normal use
  float customLeanAxis = 0.0f;
  float customAccelerationAxis = 0.0f;     ///< Smoothed throttle/brake, -1..1
  float rawCustomAccelerationAxis = 0.0f;  ///< Unsmoothed, twice the sum of pressed values
  bool wheelieInput = false;
  bool inBurnout = false;
};

struct CarInputs {
  float accelerationInput = 0.0f;
  float steeringInput = 0.0f;
  float handbrakeInput = 0.0f;
};

// The smoothing of MobileController::MobileInput with the real frame time t given.
float SmoothAxis(float instruction, float& axis, float sensitivity, float gravity, bool isRaw,
                 float t);

// One step of bike input in the given layout (arrows true / joystick false).
void WriteBikeInputs(const ControlSample& in, bool arrows, float dt, float realDt, BikeInputs& out);
// One step of car input.
void WriteCarInputs(const ControlSample& in, bool arrows, float dt, float realDt, CarInputs& out);

}  // namespace rs
