#include "controls/input_writing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rs {
namespace {

constexpr float kStep = 0.02f;   // physics step
constexpr float kFrame = 0.02f;  // real frame time, one step per frame

BikeInputs Step(const ControlSample& in, bool arrows, BikeInputs state = {}) {
  WriteBikeInputs(in, arrows, kStep, kFrame, state);
  return state;
}

TEST(MobileInputSmoothing, RisesAtTwiceTheInstructionAndFallsAtGravity) {
  float axis = 0.0f;
  // Forward alone held: +2t per call, capped at 1 (about half a second at 50 calls a second).
  for (int i = 0; i < 10; ++i) SmoothAxis(1.0f, axis, 1.0f, 1.0f, false, kFrame);
  EXPECT_NEAR(axis, 0.4f, 1e-5f);
  for (int i = 0; i < 20; ++i) SmoothAxis(1.0f, axis, 1.0f, 1.0f, false, kFrame);
  EXPECT_FLOAT_EQ(axis, 1.0f);
  // Released: -t per call, so a second to come back to rest, and it never goes negative.
  for (int i = 0; i < 25; ++i) SmoothAxis(0.0f, axis, 1.0f, 1.0f, false, kFrame);
  EXPECT_NEAR(axis, 0.5f, 1e-5f);
  for (int i = 0; i < 40; ++i) SmoothAxis(0.0f, axis, 1.0f, 1.0f, false, kFrame);
  EXPECT_FLOAT_EQ(axis, 0.0f);
}

TEST(MobileInputSmoothing, ReleasedBrakeReturnsToZeroWithoutTurningPositive) {
  float axis = -0.5f;
  SmoothAxis(0.0f, axis, 1.0f, 1.0f, false, 0.1f);
  EXPECT_NEAR(axis, -0.4f, 1e-6f);
  for (int i = 0; i < 10; ++i) {
    SmoothAxis(0.0f, axis, 1.0f, 1.0f, false, 0.1f);
    EXPECT_LE(axis, 0.0f);
  }
  EXPECT_EQ(axis, 0.0f);
}

TEST(MobileInputSmoothing, RawWritesTwiceTheInstructionAndFrozenTimeHolds) {
  float axis = 0.3f;
  EXPECT_EQ(SmoothAxis(-1.0f, axis, 1.0f, 1.0f, true, kFrame), -2.0f);
  axis = 0.3f;
  SmoothAxis(1.0f, axis, 1.0f, 1.0f, false, 0.0f);
  EXPECT_EQ(axis, 0.3f);
}

// The raw throttle and the request flags for the button combinations players use.
struct PressCase {
  const char* what;
  bool arrows;
  ControlSample in;
  float raw;
  bool wheelie, burnout;
};

TEST(BikeInputWriting, ButtonCombinationsGiveTheRawThrottleAndFlags) {
  auto sample = [](auto fill) {
    ControlSample s;
    fill(s);
    return s;
  };
  const PressCase cases[] = {
      {"forward", false, sample([](auto& s) { s.forward = 1; }), 2, false, false},
      {"backward", false, sample([](auto& s) { s.backward = -1; }), -2, false, false},
      {"forward and clutch", false, sample([](auto& s) { s.forward = 1, s.cluth = 1; }), 0, false,
       false},
      {"clutch released", false, sample([](auto& s) { s.forward = 1, s.cluth = 0; }), 2, false,
       false},
      {"burnout at speed 1 only cuts forward", false,
       sample([](auto& s) { s.forward = 1, s.burnout = true, s.bikeSpeed = 1; }), 0, false, false},
      {"burnout at speed 2", false,
       sample([](auto& s) { s.forward = 1, s.burnout = true, s.bikeSpeed = 2; }), 0, false, true},
      {"joystick pulled to -0.3", false, sample([](auto& s) { s.jy = -0.3f; }), 0, true, false},
      {"joystick pulled to -0.29", false, sample([](auto& s) { s.jy = -0.29f; }), 0, false, false},
      {"keyboard W not raw in joystick layout", false, sample([](auto& s) { s.V = 1; }), 0, false,
       false},
      {"left shift", false, sample([](auto& s) { s.leftShift = true; }), 0, true, false},
      {"arrows: forward and wheelie", true, sample([](auto& s) { s.forward = 1, s.wheelie = 1; }),
       4, true, false},
      {"arrows: keyboard W is raw", true, sample([](auto& s) { s.V = 1; }), 2, false, false},
      {"arrows: joystick pull ignored", true, sample([](auto& s) { s.jy = -1.0f; }), 0, false,
       false},
      {"arrows: wheelie with clutch", true, sample([](auto& s) { s.wheelie = 1, s.cluth = 2; }), 2,
       true, false},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BikeInputs out = Step(c.in, c.arrows);
    EXPECT_EQ(out.rawCustomAccelerationAxis, c.raw);
    EXPECT_EQ(out.wheelieInput, c.wheelie);
    EXPECT_EQ(out.inBurnout, c.burnout);
  }
}

TEST(BikeInputWriting, SteeringFollowsQuicklyAndLeanSlowlyInBothLayouts) {
  ControlSample joystick;
  joystick.jx = 1.0f;
  ControlSample arrows;
  arrows.right = 1;
  for (auto [in, layout] : {std::pair{joystick, false}, std::pair{arrows, true}}) {
    const BikeInputs out = Step(in, layout);
    EXPECT_NEAR(out.customSteerAxis, 8 * kStep, 1e-6f);    // rate 8 over one step
    EXPECT_NEAR(out.customLeanAxis, 2.5f * kStep, 1e-6f);  // rate 2.5
    EXPECT_NEAR(out.customAccelerationAxis, 0.0f, 1e-6f);
  }
  // The joystick does not steer in the arrows layout, and left and right add up.
  ControlSample both;
  both.jx = 1.0f;
  both.left = -1;
  both.right = 1;
  EXPECT_EQ(Step(both, true).customSteerAxis, 0.0f);
}

// Let go from full lock, the steering and lean ease back and then read exactly 0 (the bike
// tells straight bars by an exact test), while a small held input is kept as it is.
TEST(BikeInputWriting, ReleasedSteeringSettlesAtExactlyZero) {
  for (const bool arrows : {false, true}) {
    SCOPED_TRACE(arrows ? "arrows" : "joystick");
    BikeInputs state;
    state.customSteerAxis = -1.0f;
    state.customLeanAxis = -1.0f;
    float lastSteer = 1.0f;
    for (int i = 0; i < int(10.0f / kStep); ++i) {
      WriteBikeInputs(ControlSample{}, arrows, kStep, kFrame, state);
      EXPECT_LE(std::fabs(state.customSteerAxis), lastSteer) << "eases back, never overshoots";
      lastSteer = std::fabs(state.customSteerAxis);
    }
    EXPECT_EQ(state.customSteerAxis, 0.0f);
    EXPECT_EQ(state.customLeanAxis, 0.0f);
  }
  // Still easing: not snapped early.
  BikeInputs easing;
  easing.customSteerAxis = 1.0f;
  for (int i = 0; i < 25; ++i) WriteBikeInputs(ControlSample{}, false, kStep, kFrame, easing);
  EXPECT_GT(easing.customSteerAxis, 1e-3f);
  // A tiny held steer stays: only a released axis is centred.
  ControlSample nudge;
  nudge.jx = 5e-5f;
  BikeInputs held;
  for (int i = 0; i < 200; ++i) WriteBikeInputs(nudge, false, kStep, kFrame, held);
  EXPECT_NEAR(held.customSteerAxis, 5e-5f, 1e-7f);
  // A car's joystick steering comes back to 0 the same way.
  CarInputs car;
  car.steeringInput = 1.0f;
  for (int i = 0; i < 200; ++i) WriteCarInputs(ControlSample{}, false, kStep, kFrame, car);
  EXPECT_EQ(car.steeringInput, 0.0f);
}

TEST(BikeInputWriting, ThrottleSmoothsTheSumOfPedalsAndKeyboard) {
  ControlSample in;
  in.forward = 1;
  in.wheelie = 1;
  BikeInputs state;
  WriteBikeInputs(in, true, kStep, 0.1f, state);
  EXPECT_NEAR(state.customAccelerationAxis, 0.4f, 1e-6f);  // d = 4, 4 x 0.1 s
  in = {};
  in.V = -1.0f;  // keyboard brake joins in both layouts
  WriteBikeInputs(in, false, kStep, 0.1f, state);
  EXPECT_NEAR(state.customAccelerationAxis, 0.2f, 1e-6f);
}

TEST(CarInputWriting, LayoutsSteerDifferentlyAndShareThePedals) {
  ControlSample in;
  in.forward = 1;
  in.backward = -1;
  in.handbrake = true;
  in.right = 1;
  in.jx = -1.0f;
  CarInputs arrows;
  WriteCarInputs(in, true, kStep, 0.1f, arrows);
  EXPECT_EQ(arrows.accelerationInput, 0.0f);
  EXPECT_EQ(arrows.handbrakeInput, 1.0f);
  EXPECT_NEAR(arrows.steeringInput, 0.2f, 1e-6f);  // ramps at two units per second
  CarInputs stick;
  WriteCarInputs(in, false, kStep, 0.1f, stick);
  EXPECT_NEAR(stick.steeringInput, -10 * kStep, 1e-6f);  // rate 10 towards jx
  in = {};
  in.forward = 1;
  WriteCarInputs(in, false, kStep, 0.1f, stick);
  EXPECT_EQ(stick.accelerationInput, 2.0f);
  EXPECT_EQ(stick.handbrakeInput, 0.0f);
}

// A/D (or a pad) steer a car as they do a bike: added to the buttons or the stick, never past
// full lock.
TEST(CarInputWriting, TheHorizontalAxisSteersTheCarInBothLayouts) {
  ControlSample in;
  in.H = 1.0f;
  CarInputs arrows, stick;
  WriteCarInputs(in, true, kStep, 0.1f, arrows);
  EXPECT_NEAR(arrows.steeringInput, 0.2f, 1e-6f);
  in.jx = 1.0f;
  for (int i = 0; i < 100; ++i) WriteCarInputs(in, false, kStep, 0.1f, stick);
  EXPECT_NEAR(stick.steeringInput, 1.0f, 1e-4f);
  EXPECT_LE(stick.steeringInput, 1.0f);
}

// The keyboard fallback at 1 unit per second both ways, as a ridden bike sets it.
TEST(KeyAxisSmoothing, RampsToLockAndReturnsToCentre) {
  const float dt = 1.0f / 60.0f;
  float axis = 0.0f;
  for (int i = 0; i < 30; ++i) axis = SmoothKeyAxis(axis, 1.0f, 1.0f, 1.0f, dt, false);
  EXPECT_NEAR(axis, 0.5f, 1e-4f);  // held 0.5 s from 0
  for (int i = 0; i < 60; ++i) axis = SmoothKeyAxis(axis, 1.0f, 1.0f, 1.0f, dt, false);
  EXPECT_EQ(axis, 1.0f);  // clamped at full lock
  int frames = 0;
  while (axis > 0.0f && frames < 1000) {
    axis = SmoothKeyAxis(axis, 0.0f, 1.0f, 1.0f, dt, false);
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);  // about 1 s back to centre
  EXPECT_EQ(axis, 0.0f);
}

TEST(KeyAxisSmoothing, ReleaseKeepsTheSignAndNeverCrossesZero) {
  float axis = -0.5f;
  axis = SmoothKeyAxis(axis, 0.0f, 1.0f, 1.0f, 0.2f, false);
  EXPECT_NEAR(axis, -0.3f, 1e-6f);
  axis = SmoothKeyAxis(axis, 0.0f, 1.0f, 1.0f, 1.0f, false);
  EXPECT_EQ(axis, 0.0f);
  // Reversing the key passes through zero at the sensitivity rate.
  EXPECT_NEAR(SmoothKeyAxis(0.3f, -1.0f, 2.0f, 1.0f, 0.25f, false), -0.2f, 1e-6f);
  EXPECT_EQ(SmoothKeyAxis(0.3f, -1.0f, 2.0f, 1.0f, 0.25f, true), -1.0f);
}

}  // namespace
}  // namespace rs
