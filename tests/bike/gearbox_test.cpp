#include "bike/gearbox.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rs
