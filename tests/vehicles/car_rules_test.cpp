// The engine note's virtual gear, pitch goal and volume goal, and the motor's fade at the top
// speed, with the default four gears over 120 km/h (a gear every 30 km/h).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vehicles/car_rules.h"

namespace rs {
namespace {

TEST(CarRules, GearAndPitchGoalClimbWithinEachGearAndDropAtTheChange) {
  struct Case {
    float speed;  // km/h
    int gear;
    float pitch;
  };
  const Case cases[] = {
      {0.0f, 1, 1.0f},     // standing: the bottom of first
      {15.0f, 1, 1.6f},    // half way through first: 1 + 1.2 x 0.5
      {29.9f, 1, 2.196f},  // the top of first
      {30.0f, 2, 1.0f},    // the change: the note drops back to 1
      {45.0f, 2, 1.6f},    // 1 + 1.2 x (15 / 30)
      {60.0f, 3, 1.0f},   {90.0f, 4, 1.0f}, {150.0f, 4, 2.2f},  // above the top: held at 2.2
      {-5.0f, 1, 1.0f},  // a speed below the gear's floor keeps the goal at 1
  };
  for (const Case& c : cases) {
    const int gear = CarGear(c.speed, 4, 120.0f);
    EXPECT_EQ(gear, c.gear) << c.speed << " km/h";
    EXPECT_NEAR(CarPitchGoal(c.speed, gear, 4, 120.0f), c.pitch, 1e-3f) << c.speed << " km/h";
  }
}

TEST(CarRules, ABadSpeedOrGearCountStaysInFirst) {
  EXPECT_EQ(CarGear(std::numeric_limits<float>::quiet_NaN(), 4, 120.0f), 1);
  EXPECT_EQ(CarGear(1e30f, 4, 120.0f), 4);
  EXPECT_EQ(CarGear(50.0f, 0, 120.0f), 1);
}

TEST(CarRules, VolumeGoalIsFullOnTheThrottleElseGrowsWithSpeed) {
  struct Case {
    bool throttle;
    float speed;  // km/h
    float goal, rate;
  };
  const Case cases[] = {
      {true, 0.0f, 1.0f, 1.4f},    {true, 100.0f, 1.0f, 1.4f},
      {false, 20.0f, 0.5f, 4.0f},  // 20 / 80 = 0.25, held up at one half
      {false, 60.0f, 0.75f, 4.0f}, {false, 100.0f, 1.0f, 4.0f},  // 1.25, held at full
  };
  for (const Case& c : cases) {
    const VolumeGoal v = CarVolumeGoal(c.throttle, c.speed);
    EXPECT_FLOAT_EQ(v.goal, c.goal) << c.throttle << " " << c.speed;
    EXPECT_FLOAT_EQ(v.rate, c.rate) << c.throttle << " " << c.speed;
  }
}

TEST(CarRules, TheMotorFadesOverTheLastPartOfTheTopSpeed) {
  EXPECT_FLOAT_EQ(MotorShare(100.0f, 140.0f), 1.0f);
  EXPECT_FLOAT_EQ(MotorShare(119.0f, 140.0f), 1.0f);  // 85 % of 140
  EXPECT_NEAR(MotorShare(129.5f, 140.0f), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(MotorShare(150.0f, 140.0f), 0.0f);
  EXPECT_FLOAT_EQ(MotorShare(500.0f, 0.0f), 1.0f);  // no top speed: the motor is whole
}

TEST(CarRules, ADrivenWheelThatOutrunsTheRoadLosesTheMotor) {
  EXPECT_FLOAT_EQ(TractionShare(-4.0f), 1.0f);  // slower than the road: all of it
  EXPECT_FLOAT_EQ(TractionShare(1.5f), 1.0f);
  EXPECT_NEAR(TractionShare(2.25f), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(TractionShare(3.0f), 0.0f);
}

}  // namespace
}  // namespace rs
