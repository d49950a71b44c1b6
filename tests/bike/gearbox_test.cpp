#include "bike/gearbox.h"

#include <gtest/gtest.h>

#include "bike/input_smoothing.h"

namespace rs {
namespace {

// topSpeed 100 over 5 gears: bands of 20 speed units.
TEST(Gearbox, BandsAndRatioForFiveGears) {
  struct Case {
    float speed;
    int prevGear;
    int gear;
    float ratio;
    bool changed;
  };
  const Case cases[] = {
      {0, 0, 0, 0.0f, false},   {10, 0, 0, 0.5f, false},  {19, 0, 0, 0.95f, false},
      {20, 0, 1, 1.0f, true},   // upshift: measured against the band being left
      {20, 1, 1, 0.0f, false},  // next step: against the new band
      {35, 2, 1, 0.0f, true},   // downshift from 45 to 35: against band 2, clamped
      {35, 1, 1, 0.75f, false}, {80, 4, 4, 0.0f, false},  {99, 4, 4, 0.95f, false},
      {100, 4, 4, 1.0f, false}, {250, 4, 4, 1.0f, false}, {-3, 0, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " prev " << c.prevGear);
    const GearReading r = ReadGear(c.speed, 100.0f, 5, c.prevGear);
    EXPECT_EQ(r.gear, c.gear);
    EXPECT_NEAR(r.ratio, c.ratio, 1e-6f);
    EXPECT_EQ(r.changed, c.changed);
  }
}

TEST(Gearbox, OneGearCoversTheWholeRange) {
  EXPECT_EQ(ReadGear(500.0f, 60.0f, 1, 0).gear, 0);
  EXPECT_NEAR(ReadGear(30.0f, 60.0f, 1, 0).ratio, 0.5f, 1e-6f);
}

TEST(Gearbox, ChangeTimingAddsUpToAQuarterSecond) {
  const GearChangeTimes t = GearChangeTiming(kGearChangeTime);
  EXPECT_NEAR(t.soundDrop, 0.154f, 1e-6f);
  EXPECT_NEAR(t.clutchBefore, 0.066f, 1e-6f);
  EXPECT_NEAR(t.clutchAfter, 0.0286f, 1e-6f);
  EXPECT_NEAR(t.soundDrop + t.clutchBefore + t.clutchAfter, 0.2486f, 1e-6f);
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
