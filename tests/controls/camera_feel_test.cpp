/*
 * Feeds made-up velocities, frame by frame, to the effects that make the camera feel alive: a view
 * that widens with speed, a shake on landing and an eye that trails changes of speed. CameraFeel
 * and LandingGauge both carry state from one Step to the next, so the number and order of steps
 * are part of what each test checks. Reset cuts that history, which lets one object serve several
 * scenes. Velocities are in m/s, with y up and z as the direction of travel.
 */
#include "controls/bike_camera_feel.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(CameraFeel, TheViewWidensWithSpeedBetweenTheTwoSpeeds) {
  struct Case {
    float speed, degrees;
  };
  // The widening is linear between 8 and 30 m/s: 19 is half way, so it gives 6 of the 12 degrees.
  for (const Case c : {Case{-5.0f, 0.0f}, Case{0.0f, 0.0f}, Case{8.0f, 0.0f}, Case{19.0f, 6.0f},
                       Case{30.0f, 12.0f}, Case{80.0f, 12.0f}})
    EXPECT_NEAR(SpeedWidening(c.speed), c.degrees, 1e-4f) << c.speed << " m/s";
  for (float v = 8.0f; v < 30.0f; v += 0.5f)
    EXPECT_LE(SpeedWidening(v), SpeedWidening(v + 0.5f)) << "never narrows going faster";

  // The camera eases towards it and back, never beyond.
  CameraFeel feel;
  float widest = 0.0f;
  // Four seconds of frames. The largest value is kept, not the last, so that an overshoot on the
  // way would show.
  for (int i = 0; i < 240; ++i) widest = std::max(widest, feel.Step(kFrame, {0, 0, 30}).widening);
  EXPECT_NEAR(widest, 12.0f, 0.1f);
  EXPECT_LE(widest, 12.0f);
  float now = widest;
  for (int i = 0; i < 240; ++i) now = feel.Step(kFrame, {0, 0, 5}).widening;
  EXPECT_NEAR(now, 0.0f, 0.1f);
}

TEST(CameraFeel, TheLandingGaugeTellsASuddenStopOfAFallOnce) {
  // A fall from two metres (6.3 m/s), stopped by the springs over five frames.
  LandingGauge gauge;
  float told = 0.0f;
  int times = 0;
  // The fall reaches 9.81 x 38 / 60 = 6.2 m/s in its last frame, and nothing may be told while it
  // still speeds up.
  for (int i = 0; i < 39; ++i) EXPECT_EQ(gauge.Step(-9.81f * kFrame * float(i), kFrame), 0.0f);
  // The zeros at the end matter: they give the gauge frames in which it could wrongly tell the
  // same landing again.
  for (float v : {-4.5f, -2.5f, -1.0f, -0.2f, 0.0f, 0.0f, 0.0f}) {
    const float stopped = gauge.Step(v, kFrame);
    times += stopped > 0.0f;
    told = std::max(told, stopped);
  }
  EXPECT_EQ(times, 1);
  EXPECT_GT(told, 4.0f);
  EXPECT_LE(told, 6.3f);

  // Rolling down a slope at 5 m/s and levelling out over half a second is no landing; nor
  // is a bump that only slows the fall by a little.
  gauge.Reset();
  for (int i = 0; i < 30; ++i) gauge.Step(-5.0f, kFrame);
  for (int i = 0; i <= 30; ++i)
    EXPECT_EQ(gauge.Step(-5.0f + 5.0f * float(i) / 30.0f, kFrame), 0.0f);
  gauge.Reset();
  gauge.Step(-6.0f, kFrame);
  EXPECT_EQ(gauge.Step(-3.0f, kFrame), 0.0f);
  // The answer is 5.5, not the 3 m/s lost in this last frame: the fall before the bump still
  // counts, slightly reduced.
  EXPECT_NEAR(gauge.Step(0.0f, kFrame), 5.5f, 0.01f) << "but its end is";
}

TEST(CameraFeel, AHardLandingShakesBrieflyAndASoftOneDoesNot) {
  CameraFeel feel;
  feel.Step(kFrame, {0, -3.5f, 10});
  feel.Step(kFrame, {0, 0, 10});
  EXPECT_EQ(feel.shake(), 0.0f) << "a kerb's drop is no landing";

  // A third of a second of level riding keeps the soft drop apart from the hard one.
  for (int i = 0; i < 20; ++i) feel.Step(kFrame, {0, 0, 10});
  feel.Step(kFrame, {0, -9.0f, 10});
  feel.Step(kFrame, {0, 0, 10});
  const float start = feel.shake();
  EXPECT_GT(start, 0.5f);
  feel.Land(4.5f);
  EXPECT_EQ(feel.shake(), start) << "a softer landing does not weaken it";
  float moved = 0.0f, last = start;
  for (int i = 0; i < 12; ++i) {
    const CameraFeel::View v = feel.Step(kFrame, {0, 0, 10});
    // The knock may tip the view either way, so only its size counts.
    moved = std::max(moved, std::abs(v.shakeAngles.x));
    EXPECT_LT(feel.shake(), last);
    last = feel.shake();
  }
  EXPECT_GT(moved, 0.5f) << "the view visibly knocks";
  EXPECT_LT(moved, 3.0f) << "but only a little";
  for (int i = 0; i < 60; ++i) feel.Step(kFrame, {0, 0, 10});
  // Compared exactly: the shake must really end, not just become too small to see.
  EXPECT_EQ(feel.shake(), 0.0f) << "gone within a second";
  EXPECT_EQ(feel.Step(kFrame, {0, 0, 10}).shakeAngles, Vec3(0.0f));
}

TEST(CameraFeel, TheEyeTrailsChangesOfSpeedOnlyAndALittle) {
  CameraFeel feel;
  CameraFeel::View v = feel.Step(kFrame, {0, 0, 12});
  EXPECT_EQ(v.lag, Vec3(0.0f)) << "the first frame after a cut trails nothing";
  for (int i = 0; i < 300; ++i) v = feel.Step(kFrame, {0, 0, 12});
  EXPECT_LT(glm::length(v.lag), 0.01f) << "at a steady speed the eye sits where it was put";
  // Pulling away hard: the eye drops back, within its bound.
  float most = 0.0f;
  for (int i = 0; i < 60; ++i) {
    // Gains 0.2 m/s a frame, which is 12 m/s each second. Travel is along +z, so a lag below zero
    // puts the eye further behind.
    v = feel.Step(kFrame, {0, 0, 12.0f + 0.2f * float(i)});
    EXPECT_LE(v.lag.z, 0.0f);
    most = std::max(most, glm::length(v.lag));
  }
  EXPECT_GT(most, 0.2f);
  EXPECT_LE(most, 0.6f + 1e-4f);
  // Braking, it closes in.
  for (int i = 0; i < 20; ++i) v = feel.Step(kFrame, {0, 0, 24.0f - 0.3f * float(i)});
  EXPECT_GT(v.lag.z, 0.0f);
  // Paused, it holds.
  const CameraFeel::View held = feel.Step(0.0f, {0, 0, 18.0f});
  EXPECT_EQ(feel.Step(0.0f, {0, 0, 18.0f}).lag, held.lag);
  // Without the reset, the jump from 18 to 40 m/s would count as a violent pull-away. After it,
  // the next step is a first frame again and trails nothing.
  feel.Reset();
  EXPECT_EQ(feel.Step(kFrame, {0, 0, 40}).lag, Vec3(0.0f));
}

}  // namespace
}  // namespace rs
