#include "controls/camera_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rs {
namespace {

const Vec2 kLimits{-45.0f, 40.0f};

TEST(CameraDrag, PitchIsClampedToTheLimitsAndYawIsFree) {
  // A downward drag of 1000 px from rest (10 px per degree) stops the pitch at the upper
  // limit of 40, applied as 60 degrees.
  Vec2 r(0.0f);
  for (int i = 0; i < 10; ++i) r = DragRotation(r, {0.0f, 100.0f}, kLimits);
  EXPECT_FLOAT_EQ(r.x, 40.0f);
  EXPECT_NEAR(EulerAngles(DragOffset(r)).x, 60.0f, 1e-3f);
  // Upwards the other way, to the lower limit.
  r = DragRotation(r, {0.0f, -5000.0f}, kLimits);
  EXPECT_FLOAT_EQ(r.x, -45.0f);
  // Yaw keeps adding up beyond a full turn.
  for (int i = 0; i < 40; ++i) r = DragRotation(r, {100.0f, 0.0f}, kLimits);
  EXPECT_NEAR(r.y, 400.0f, 1e-3f);
  EXPECT_FLOAT_EQ(DragRotation(Vec2(0.0f), {0.0f, 25.0f}, kLimits).x, 2.5f);
}

TEST(CameraPinch, DistanceMovesOneMetrePerHundredPixelsWithinBounds) {
  struct Case {
    float distance, before, now, expected;
  } cases[] = {
      {5.0f, 300.0f, 200.0f, 6.0f},                                  // fingers closing: out
      {5.0f, 200.0f, 300.0f, 4.0f},                                  // spreading: in
      {5.0f, 200.0f, 200.15f, 5.0f},                                 // up to 0.2 px is noise
      {5.0f, 200.0f, 200.5f, 4.995f}, {8.5f, 400.0f, 100.0f, 9.0f},  // clamped out
      {3.5f, 100.0f, 900.0f, 3.0f},                                  // clamped in
  };
  for (const Case& c : cases) {
    const Vec2 a(500.0f, 500.0f);
    const float got =
        PinchDistance(c.distance, a, a + Vec2(c.before, 0.0f), a, a + Vec2(0.0f, c.now));
    EXPECT_NEAR(got, c.expected, 1e-3f) << c.before << " -> " << c.now;
  }
}

TEST(CameraHeading, HoldsAtWalkingPaceAndTurnsTowardsTravelAbove) {
  const Vec3 east(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(SmoothTravelDirection(east, {0.0f, 0.0f, 1.0f}, 0.1f), east);  // exactly 1 m/s
  const Vec3 turned = SmoothTravelDirection(east, {0.0f, 3.0f, 4.0f}, 0.1f);
  // Climbing north at 5 m/s: the flattened direction is north; rate 5 for 0.1 s is half way.
  EXPECT_NEAR(turned.x, 0.5f, 1e-5f);
  EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
  EXPECT_NEAR(turned.z, 0.5f, 1e-5f);
  EXPECT_EQ(FlatDirection({0.0f, -9.0f, 0.0f}), Vec3(0.0f));  // falling straight down
  // A zero direction gives the identity heading, so the orbit sits behind +z.
  const Vec3 behind =
      OrbitPosition(Vec3(0.0f), LookRotation(Vec3(0.0f)) * DragOffset(Vec2(0.0f)), 1.0f, 5.0f);
  EXPECT_NEAR(glm::distance(behind, Vec3(0.0f, 1.0f, -5.0f)), 0.0f, 1e-5f);
}

// Backing a vehicle that faces north: the view keeps heading north, behind it; rolling
// forward, or with no facing given, the travel itself heads the view.
TEST(CameraHeading, AReversingVehicleKeepsTheViewBehindIt) {
  const Vec3 north(0.0f, 0.0f, 1.0f), south(0.0f, 0.0f, -1.0f);
  EXPECT_EQ(SmoothTravelDirection(north, 3.0f * south, 1.0f, north), north);
  EXPECT_EQ(SmoothTravelDirection(north, 3.0f * north, 1.0f, north), north);
  EXPECT_EQ(SmoothTravelDirection(north, 3.0f * south, 1.0f), south);
  // Sliding backwards and a little sideways: the travel line, turned to face north.
  const Vec3 d = SmoothTravelDirection(north, Vec3(1.0f, 0.0f, -3.0f), 1.0f, north);
  EXPECT_NEAR(d.x, -1.0f / std::sqrt(10.0f), 1e-5f);
  EXPECT_NEAR(d.z, 3.0f / std::sqrt(10.0f), 1e-5f);
}

TEST(CameraFieldOfView, GoalDependsOnModeAndCar) {
  EXPECT_EQ(FieldOfViewGoal(1, 0.0f), 60.0f);
  EXPECT_EQ(FieldOfViewGoal(1, 2.0f), 60.0f);
  EXPECT_EQ(FieldOfViewGoal(2, 0.0f), 100.0f);
  EXPECT_EQ(FieldOfViewGoal(2, 2.0f), 80.0f);
  EXPECT_EQ(FieldOfViewGoal(0, 0.0f), 55.0f);
  EXPECT_EQ(FieldOfViewGoal(7, 2.0f), 80.0f);
}

TEST(DroneLeash, RefusesLeavingFourteenMetresButAllowsComingBack) {
  const Vec3 t(0.0f);
  EXPECT_FALSE(DroneMoveAllowed({13.9f, 0, 0}, {14.1f, 0, 0}, t));
  EXPECT_TRUE(DroneMoveAllowed({20.0f, 0, 0}, {19.0f, 0, 0}, t));
  EXPECT_TRUE(DroneMoveAllowed({13.0f, 0, 0}, {0, 13.9f, 0}, t));
  EXPECT_FALSE(DroneMoveAllowed({20.0f, 0, 0}, {0, 0, 21.0f}, t));
}

}  // namespace
}  // namespace rs
