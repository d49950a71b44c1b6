// The wheelie records from a bike's wheelie as seen step by step: how long it stayed up, the
// angle held for a whole second, what it paid, and which records it beat.

#include <gtest/gtest.h>

#include <vector>

#include "records/wheelie_record_tracker.h"

namespace rs {
namespace {

constexpr float kStep = 0.02f;

// Feeds a wheelie: `pitches` one per physics step on the rear wheel (negative nose up),
// the reward growing as the bike's does, then the step that pays it out.
FinishedWheelie Ride(WheelieRecordTracker& t, const std::vector<float>& pitches) {
  float reward = 0.0f;
  for (float p : pitches) {
    reward += kStep * std::fabs(p) * 0.15f;
    EXPECT_FALSE(t.Step(true, p, reward, kStep));
  }
  auto done = t.Step(false, 0.0f, 0.0f, kStep);
  EXPECT_TRUE(done);
  return done.value_or(FinishedWheelie{});
}

std::vector<float> Hold(float pitch, float seconds) {
  return std::vector<float>(size_t(std::lround(seconds / kStep)), pitch);
}

std::vector<float> Then(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WheelieRecordTracker, MeasuresTimeHeldAngleAndPay) {
  struct Case {
    const char* what;
    std::vector<float> pitches;
    int ms, heldAngle, reais;
  };
  const std::vector<Case> cases = {
      // 2 s at 30 degrees: 0.15 x 30 x 2 = R$ 9.0 (floats make it a hair under: 8).
      {"steady", Hold(-30.0f, 2.0f), 2000, 40, 8},
      // The held angle is the best whole second: 45 degrees for 1.2 s beats 60 for 0.5 s.
      {"best second", Then(Then(Hold(-30.0f, 0.8f), Hold(-45.0f, 1.2f)), Hold(-60.0f, 0.5f)), 2500,
       55, 16},
      // Shorter than a second holds no angle.
      {"short", Hold(-50.0f, 0.9f), 900, 0, 6},
  };
  for (const Case& c : cases) {
    WheelieRecordTracker t;
    const FinishedWheelie w = Ride(t, c.pitches);
    EXPECT_EQ(w.ms, c.ms) << c.what;
    EXPECT_EQ(w.heldAngle, c.heldAngle) << c.what;
    float reward = 0.0f;
    for (float p : c.pitches) reward += kStep * std::fabs(p) * 0.15f;
    EXPECT_EQ(w.reais, int(std::floor(reward))) << c.what << ": the whole reais, as paid";
    EXPECT_NEAR(w.reais, c.reais, 1) << c.what;
  }
}

TEST(WheelieRecordTracker, StepsOffTheRearWheelOrWithoutRewardDoNotCount) {
  WheelieRecordTracker t;
  // Nothing pending: nothing ends.
  EXPECT_FALSE(t.Step(false, 0.0f, 0.0f, kStep));
  // A wheelie paused (rider off, the reward standing) counts only its ridden steps.
  EXPECT_FALSE(t.Step(true, -20.0f, 0.1f, kStep));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(t.Step(false, 0.0f, 0.1f, kStep));
  EXPECT_FALSE(t.Step(true, -20.0f, 0.2f, kStep));
  const auto w = t.Step(false, 0.0f, 0.0f, kStep);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->ms, 40);
  EXPECT_EQ(w->reais, 0);
  EXPECT_FALSE(t.inWheelie());
}

TEST(WheelieRecords, OnlyBetterValuesCountAndTheFirstIsSetQuietly) {
  WheelieRecords r;
  BeatenRecords b = ApplyWheelie(r, {3000, 40, 12});
  EXPECT_FALSE(b.any()) << "nothing to beat yet";
  EXPECT_EQ(r.longestMs, 3000);
  b = ApplyWheelie(r, {3000, 41, 5});  // equal time, a better angle, less money
  EXPECT_FALSE(b.longest);
  EXPECT_TRUE(b.angle);
  EXPECT_FALSE(b.money);
  EXPECT_EQ(r.heldAngle, 41);
  EXPECT_EQ(r.mostReais, 12);
  EXPECT_EQ(BeatenText(r, b), "Maior ângulo por 1 s: 41°");
}

TEST(WheelieRecords, Texts) {
  EXPECT_EQ(LongestText(0), "—");
  EXPECT_EQ(LongestText(4240), "4,2 s");
  EXPECT_EQ(LongestText(950), "1,0 s");
  EXPECT_EQ(AngleText(63), "63°");
  EXPECT_EQ(MoneyRecordText(0), "—");
}

}  // namespace
}  // namespace rs
