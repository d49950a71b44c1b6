/*
 * Checks the limits for tyre smoke, the brake lamp and landing dust by calling plain functions
 * with values close to either side of them, so no scene is needed.
 */
#include "bike/ride_effects.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(RideEffects, TheRearTyreSmokesOnlyUnderAHardStopWithItOnTheRoad) {
  struct Case {
    float pedal, speed;
    bool reversing, rearDown, wheelie, smokes;
    const char* why;
  };
  // Each row that must not smoke differs from the first in a single input, so a failure points at
  // the one condition that broke.
  const Case cases[] = {
      {-2.0f, 15.0f, false, true, false, true, "brake held at speed"},
      {-0.6f, 7.0f, false, true, false, true, "just past half, just fast enough"},
      {-0.4f, 15.0f, false, true, false, false, "a light touch of the brake"},
      {-2.0f, 6.9f, false, true, false, false, "too slow to smoke"},
      {-2.0f, 15.0f, true, true, false, false, "reversing"},
      {-2.0f, 15.0f, false, false, false, false, "rear tyre in the air"},
      {-2.0f, 15.0f, false, true, true, false, "on a wheelie"},
      {1.0f, 15.0f, false, true, false, false, "throttle"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrakeSmokes(c.pedal, c.speed, c.reversing, c.rearDown, c.wheelie), c.smokes) << c.why;
}

TEST(RideEffects, TheBrakeLampShowsAnyBrakingWhileRollingForwards) {
  EXPECT_TRUE(BrakeLampLit(-0.1f, 3.0f, false));
  EXPECT_FALSE(BrakeLampLit(0.0f, 3.0f, false)) << "coasting";
  EXPECT_FALSE(BrakeLampLit(-2.0f, 0.2f, false)) << "standing";
  EXPECT_FALSE(BrakeLampLit(-2.0f, 3.0f, true)) << "the pedal reverses";
}

TEST(RideEffects, HarderLandingsRaiseMoreDustUpToTheBudget) {
  // Dust starts with a step, not from nothing: 3.4 raises none, 3.5 already gives 16 of the 48
  // allowed, and 40 is held at 48.
  EXPECT_EQ(DustFor(3.4f, 48), 0);
  EXPECT_EQ(DustFor(3.5f, 48), 16);
  EXPECT_GT(DustFor(6.0f, 48), DustFor(4.0f, 48));
  EXPECT_EQ(DustFor(40.0f, 48), 48);
}

}  // namespace
}  // namespace rs
