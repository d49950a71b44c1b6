#include "controls/input_writing.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace rs {

namespace {

constexpr float kSteerRate = 8.0f;      // the handlebar follows the input quickly
constexpr float kLeanRate = 2.5f;       // the body leans in slowly
constexpr float kCarSteerRate = 10.0f;  // joystick steering of a car
constexpr float kWheeliePull = -0.3f;   // joystick pulled down this far asks for a wheelie
constexpr float kCentred = 1e-4f;       // an axis easing back this close to 0 is centred

// Approach, except that an axis easing back to centre lands on exactly 0 once what is left
// is negligible: the easing alone never gets there, and the bike tells straight bars from
// steered ones by an exact test for 0.
float ApproachAxis(float x, float target, float rate, float dt) {
  const float next = Approach(x, target, rate, dt);
  return target == 0.0f && std::fabs(next) < kCentred ? 0.0f : next;
}

}  // namespace

float SmoothAxis(float instruction, float& axis, float sensitivity, float gravity, bool isRaw,
                 float t) {
  const float d = 2.0f * instruction;
  if (isRaw) {
    axis = d;
  } else if (d != 0.0f) {
    axis = std::clamp(axis + d * sensitivity * t, -1.0f, 1.0f);
  } else {
    // Released: fall back towards 0 without crossing it.
    const float magnitude = std::clamp(std::fabs(axis) - t * gravity, 0.0f, 1.0f);
    axis = axis >= 0.0f ? magnitude : -magnitude;
  }
  return axis;
}

void WriteBikeInputs(const ControlSample& in, bool arrows, float dt, float realDt,
                     BikeInputs& out) {
  // Holding the clutch or the burnout button cuts the forward button's throttle.
  const int F = (in.cluth > 0 || in.burnout) ? 0 : in.forward;
  out.inBurnout = in.bikeSpeed > 1 && in.burnout;
  const float pedals = float(F + in.wheelie + in.backward);
  if (arrows) {
    const float steer = in.H + float(in.left + in.right);
    out.customSteerAxis = ApproachAxis(out.customSteerAxis, steer, kSteerRate, dt);
    SmoothAxis(in.V + pedals, out.customAccelerationAxis, 1.0f, 1.0f, false, realDt);
    out.rawCustomAccelerationAxis = 2.0f * (in.V + pedals);
    out.customLeanAxis = ApproachAxis(out.customLeanAxis, steer, kLeanRate, dt);
    out.wheelieInput = in.wheelie != 0 || in.leftShift;
  } else {
    SmoothAxis(in.V + pedals, out.customAccelerationAxis, 1.0f, 1.0f, false, realDt);
    // The keyboard axis is not part of the raw value in this layout.
    out.rawCustomAccelerationAxis = 2.0f * pedals;
    out.customLeanAxis = ApproachAxis(out.customLeanAxis, in.jx + in.H, kLeanRate, dt);
    out.customSteerAxis = ApproachAxis(out.customSteerAxis, in.jx + in.H, kSteerRate, dt);
    out.wheelieInput = in.jy <= kWheeliePull || in.leftShift;
  }
}

void WriteCarInputs(const ControlSample& in, bool arrows, float dt, float realDt, CarInputs& out) {
  out.handbrakeInput = in.handbrake ? 1.0f : 0.0f;
  out.accelerationInput = 2.0f * float(in.forward + in.backward);
  // The keyboard's or pad's "Horizontal" axis steers too, as it does the bike, for play
  // without a touch screen (0 on a phone).
  if (arrows) {
    // Ramps at two units per second, returns at one.
    SmoothAxis(float(in.left + in.right) + in.H, out.steeringInput, 1.0f, 1.0f, false, realDt);
  } else {
    out.steeringInput =
        ApproachAxis(out.steeringInput, std::clamp(in.jx + in.H, -1.0f, 1.0f), kCarSteerRate, dt);
  }
}

float SmoothKeyAxis(float axis, float raw, float sensitivity, float gravity, float t, bool isRaw) {
  if (isRaw) return raw;
  if (raw != 0.0f) return std::clamp(axis + raw * sensitivity * t, -1.0f, 1.0f);
  const float sign = axis < 0.0f ? -1.0f : 1.0f;
  return sign * std::clamp(std::fabs(axis) - gravity * t, 0.0f, 1.0f);
}

void WriteKeyboardBikeInputs(float H, float V, bool leftShift, float realDt, BikeInputs& out) {
  const Vec2 s = out.steerControls;
  out.customSteerAxis = SmoothKeyAxis(out.customSteerAxis, H, s.x, s.y, realDt, false);
  out.customAccelerationAxis =
      SmoothKeyAxis(out.customAccelerationAxis, V, 1.0f, 1.0f, realDt, false);
  out.customLeanAxis = SmoothKeyAxis(out.customLeanAxis, H, s.x, s.y, realDt, false);
  out.rawCustomAccelerationAxis =
      SmoothKeyAxis(out.rawCustomAccelerationAxis, V, 1.0f, 1.0f, realDt, true);
  out.wheelieInput = leftShift;
}

}  // namespace rs
