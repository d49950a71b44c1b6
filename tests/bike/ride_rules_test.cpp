/*
 * Pins the riding formulas to worked values, mostly at their band edges, by calling plain
 * functions that take all their state as arguments.
 */
#include "bike/ride_rules.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(RideRules, SpeedIsTruncatedNeverRounded) {
  EXPECT_EQ(SpeedUnits(0.39f), 0.0f);
  // One unit is 0.4 m/s: 0.39 x 2.5 = 0.975 drops to 0, while 0.4 just reaches 1.
  EXPECT_EQ(SpeedUnits(0.4f), 1.0f);
  EXPECT_EQ(SpeedUnits(1.19f), 2.0f);  // 2.975
  EXPECT_EQ(SpeedUnits(40.0f), 100.0f);
}

TEST(RideRules, LinearDampingByPedalAndKilometresPerHour) {
  struct Case {
    float kmh;
    bool pedal;
    float expected;
  };
  const float previous = 0.1f;  // as left by riding with the throttle
  // Only the rows off the pedal at 5 km/h and below 1 km/h set a new damping; the rest must hand
  // back the previous value.
  const Case cases[] = {
      {5.0f, false, 2.0f},  {0.5f, false, 12.0f},
      {0.0f, false, 12.0f}, {1.0f, false, 0.1f},  // exactly 1 km/h keeps the previous value
      {10.0f, false, 0.1f}, {60.0f, false, 0.1f},
      {5.0f, true, 0.1f},   {0.5f, true, 0.1f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(LinearDamping(previous, c.kmh / 3.6f, c.pedal), c.expected)
        << c.kmh << " km/h, pedal " << c.pedal;
}

TEST(RideRules, CentreOfMassShiftFollowsTheBandUnlessSteering) {
  // Without steering the shift is 1 less half the first argument, so 0.5 gives 0.75.
  EXPECT_FLOAT_EQ(CenterOfMassShift(0.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(CenterOfMassShift(0.5f, 0.0f), 0.75f);
  EXPECT_FLOAT_EQ(CenterOfMassShift(1.0f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(CenterOfMassShift(0.3f, 1e-6f), 0.0f) << "any steering at all";
  EXPECT_FLOAT_EQ(CenterOfMassShift(0.3f, -0.5f), 0.0f);
}

TEST(RideRules, BurnoutTurnsSixtySixDegreesASecondSlowAndFortyTwoFast) {
  EXPECT_FLOAT_EQ(BurnoutTurnRate(1.0f, 1.0f), 66.0f);
  EXPECT_FLOAT_EQ(BurnoutTurnRate(5.0f, 1.0f), 66.0f);
  EXPECT_FLOAT_EQ(BurnoutTurnRate(27.5f, 1.0f), 54.0f);  // halfway: 55 - 10 = 45 x 1.2
  EXPECT_FLOAT_EQ(BurnoutTurnRate(50.0f, 1.0f), 42.0f);
  // The second argument scales and signs the rate, and speeds past 50 keep the rate of 50.
  EXPECT_FLOAT_EQ(BurnoutTurnRate(80.0f, -1.0f), -42.0f);
  EXPECT_FLOAT_EQ(BurnoutTurnRate(3.0f, 0.5f), 33.0f);
}

}  // namespace
}  // namespace rs
