/*
 * Pins down riding rules that are plain functions of their arguments, so no scene or physics world
 * is needed. Mostly tables of inputs and expected results cover the sprint threshold, the wheelie
 * force, the limb weights and the speedometer text. The throttle hand is the exception: its
 * offsets go in and come back out, so each step there starts from the result of the one before.
 */
#include "character/rider_rules.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(RiderRules, SprintsOnlyStrictlyBeyondSevenTenths) {
  // Each stick axis is judged alone and by its size: 0.7 on both does not sprint although the
  // stick's length is about 0.99, while -0.72 on one axis is enough.
  struct Case {
    float h, v;
    bool sprint;
  } cases[] = {{0.7f, 0.7f, false},  {-0.7f, -0.7f, false}, {0.71f, 0.0f, true},
               {0.0f, -0.71f, true}, {0.0f, 0.0f, false},   {-0.72f, 0.3f, true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsSprinting(c.h, c.v), c.sprint) << "stick " << c.h << ", " << c.v;
}

TEST(RiderRules, GrauForceTargetFollowsTheStickAndTheWheelieAngle) {
  // With throttle, the rows fit a pull that fades evenly from -0.8 at 15 degrees to 0 at 90: at
  // 52.5, (90 - 52.5) / 75 = 0.5, which halves it to -0.4. Past 90 the full -0.8 is back. Without
  // throttle the fade shows at speed 12 but not at 10.
  struct Case {
    const char* what;
    float v;
    bool pulling;
    float throttle, angle, speed, target;
  } cases[] = {
      {"-0.2 counts as pulling back", -0.2f, false, 0.0f, 0.0f, 0.0f, -0.8f},
      {"0.2 is the neutral band", 0.2f, false, 0.0f, 0.0f, 0.0f, 0.0f},
      {"full forward", 1.0f, false, 0.0f, 0.0f, 0.0f, 0.8f},
      {"half forward", 0.6f, false, 0.0f, 0.0f, 0.0f, 0.65f},
      {"15 degrees with throttle", -1.0f, false, 1.0f, 15.0f, 20.0f, -0.8f},
      {"52.5 degrees with throttle", -1.0f, false, 1.0f, 52.5f, 20.0f, -0.4f},
      {"90 degrees with throttle", -1.0f, false, 1.0f, 90.0f, 20.0f, 0.0f},
      {"91 degrees is outside the window", -1.0f, false, 1.0f, 91.0f, 20.0f, -0.8f},
      {"clutch phase with throttle, any angle", -1.0f, true, 1.0f, 60.0f, 20.0f, -0.8f},
      {"no throttle, fast: (90 - 50) / 80", -1.0f, false, 0.0f, 50.0f, 12.0f, -0.4f},
      {"no throttle, slow", -1.0f, false, 0.0f, 50.0f, 10.0f, -0.8f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GrauForceTarget(c.v, c.pulling, c.throttle, c.angle, c.speed), c.target, 1e-5f)
        << c.what;
}

TEST(RiderRules, LimbWeightToggle) {
  // Exactly 1 always switches off; anything else switches on only when seated.
  EXPECT_EQ(ToggleIKWeight(1.0f, true), 0.0f);
  EXPECT_EQ(ToggleIKWeight(1.0f, false), 0.0f);
  EXPECT_EQ(ToggleIKWeight(0.0f, true), 1.0f);
  EXPECT_EQ(ToggleIKWeight(0.0f, false), 0.0f);
  // Nearly 1 is not 1: a seated rider's limb goes on to full weight instead of switching off.
  EXPECT_EQ(ToggleIKWeight(0.999f, true), 1.0f);
  EXPECT_EQ(ToggleIKWeight(0.999f, false), 0.0f);
}

TEST(RiderRules, ThrottleHandBlendsTowardsTheTwistAndBack) {
  const HandOffsets rest{Vec3(0.0f, 0.0f, 0.01f), Vec3(2.0f, 0.0f, 0.0f)};
  // 25 x 0.02 = half the way each physics step.
  HandOffsets h = ThrottleHandStep(rest, true, rest, 0.02f);
  // Half way from the rest depth 0.01 to the twisted 0.05 is 0.03, and half way from 2 to -26
  // degrees is -12.
  EXPECT_NEAR(h.position.z, 0.03f, 1e-6f);
  EXPECT_NEAR(h.position.y, -0.005f, 1e-6f);
  EXPECT_NEAR(h.rotation.x, -12.0f, 1e-5f);
  // Once released, the rest pose is the target: half way from -12 back to 2 is -5.
  h = ThrottleHandStep(h, false, rest, 0.02f);
  EXPECT_NEAR(h.rotation.x, -5.0f, 1e-5f);
  // A long step lands exactly on the target.
  h = ThrottleHandStep(h, true, rest, 1.0f);
  // 25 x 1.0 would be 25 times the way, so the blend has to be capped at the whole way or the hand
  // would fly past.
  EXPECT_NEAR(h.rotation.x, -26.0f, 1e-6f);
  EXPECT_NEAR(h.position.z, 0.05f, 1e-6f);
}

TEST(RiderRules, SpeedometerText) {
  // A bike's gear counts from 0 and is shown one higher, a car's is shown as given. Car speeds
  // lose their sign and round halves to the even number, so 1.5 and 2.5 both read 2. At 0.5 the
  // car reads N although its gear is 2.
  struct Case {
    bool car;
    float speed;
    bool reversing;
    int gear;
    const char* text;
  } cases[] = {
      {false, 37.0f, false, 3, "37 (4)"}, {false, 0.0f, false, 0, "0 (N)"},
      {false, 4.0f, true, 0, "4 (R)"},    {true, 0.5f, false, 2, "0 (N)"},
      {true, 1.5f, false, 2, "2 (2)"},    {true, 2.5f, false, 3, "2 (3)"},
      {true, -6.0f, true, 1, "6 (R)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.car ? CarSpeedText(c.speed, c.reversing, c.gear)
                    : BikeSpeedText(c.speed, c.reversing, c.gear),
              c.text);
}

}  // namespace
}  // namespace rs
