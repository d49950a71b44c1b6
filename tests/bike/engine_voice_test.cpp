#include "bike/engine_voice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct RevRun {
  float maxPitch = 0.0f;
  float minAfterPeak = 10.0f;
  int cuts = 0;            // cuts started
  int cutFrames = 0;       // frames spent in a cut
  float firstDrop = 0.0f;  // pitch right after the first cut started
};

RevRun Rev(EngineVoice& v, const EngineVoiceInputs& in, int frames) {
  EngineVoiceSettings s;
  RevRun r;
  bool wasCut = false;
  for (int f = 0; f < frames; ++f) {
    const EngineVoiceMode m = v.Step(s, in, kDt);
    const bool cut = m == EngineVoiceMode::Cut;
    if (cut) {
      ++r.cutFrames;
      if (!wasCut && ++r.cuts == 1) r.firstDrop = v.pitch;
    }
    wasCut = cut;
    r.maxPitch = std::max(r.maxPitch, v.pitch);
  }
  return r;
}

TEST(EngineVoice, ClutchAndThrottleOnSixGearsStuttersOnTheLimiter) {
  EngineVoice v;
  EngineVoiceInputs in;
  in.clutch = in.throttle = true;
  in.numOfGears = 6;  // target 3.1, clamped to 3: passes 2.9
  const RevRun r = Rev(v, in, 600);
  EXPECT_GE(r.cuts, 3);
  EXPECT_FLOAT_EQ(r.firstDrop, 2.5f);
  EXPECT_LT(r.maxPitch, 2.9f + 0.05f);
  // Each cut holds the pitch for 0.1 s: 6 frames at 60 Hz (the last partial frame ends it).
  EXPECT_NEAR(float(r.cutFrames) / r.cuts, 6.0f, 1.0f);
}

TEST(EngineVoice, FiveGearBikeSettlesAtTwoPointEightAndIsNeverCut) {
  EngineVoice v;
  EngineVoiceInputs in;
  in.clutch = in.throttle = true;
  in.numOfGears = 5;
  const RevRun r = Rev(v, in, 900);
  EXPECT_EQ(r.cuts, 0);
  EXPECT_NEAR(v.pitch, 2.8f, 1e-3f);
  EXPECT_NEAR(v.volume, 1.2f, 1e-3f);  // the platform clamps to 1 when it plays
}

TEST(EngineVoice, WithoutTheClutchTheLimiterCutsAtThreePointSevenSeven) {
  struct Case {
    bool clutch;
    float start;
    bool cuts;
    float dropTo;
    float holdSeconds;
  };
  const Case cases[] = {
      {true, 2.9f, true, 2.5f, 0.1f},      {true, 2.89f, false, 0, 0},
      {false, 3.77f, true, 3.375f, 0.07f}, {false, 3.76f, false, 0, 0},
      {false, 2.95f, false, 0, 0},  // a clutch-held limit means nothing off the clutch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clutch " << c.clutch << " start " << c.start);
    EngineVoice v;
    v.pitch = v.prevPitch = c.start;
    EngineVoiceInputs in;
    in.clutch = c.clutch;
    in.throttle = true;
    in.numOfGears = 9;
    const EngineVoiceSettings s;
    const EngineVoiceMode m = v.Step(s, in, 0.01f);
    EXPECT_EQ(m == EngineVoiceMode::Cut, c.cuts);
    if (!c.cuts) continue;
    EXPECT_FLOAT_EQ(v.pitch, c.dropTo);
    EXPECT_NEAR(v.revCutTimer, c.holdSeconds - 0.01f, 1e-6f);
    // The cut leaves pitch and volume alone until its time is up.
    const float vol = v.volume;
    float held = 0.01f;
    while (v.Step(s, in, 0.01f) == EngineVoiceMode::Cut) held += 0.01f;
    EXPECT_NEAR(held, c.holdSeconds, 0.011f);
    EXPECT_NE(v.volume, vol);  // the frame that ends the cut runs its mode again
  }
}

TEST(EngineVoice, ModesTakePrecedenceInOrder) {
  struct Case {
    bool changing, wheelie, clutch, throttle;
    EngineVoiceMode mode;
    float pitchTarget, volumeTarget;
  };
  // A bike in gear 3 of 5; engineRPM absent (0), standing still.
  const Case cases[] = {
      {true, true, true, true, EngineVoiceMode::GearChange, 1.0f, 0.2f},
      {false, true, true, true, EngineVoiceMode::WheelieClutch, 0.8f, 0.3f},
      {false, false, true, true, EngineVoiceMode::Revving, 2.8f, 1.2f},
      {false, false, false, true, EngineVoiceMode::Driving, 1.0f, 1.2f},
      {false, false, true, false, EngineVoiceMode::ClutchOnly, 1.0f, 0.4f},
      {false, false, false, false, EngineVoiceMode::Idle, 1.6f, 0.4f},  // 0.2 x gear 3 + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EngineVoiceModeName(c.mode));
    EngineVoice v;
    v.pitch = v.prevPitch = 1.5f;
    v.volume = 0.5f;
    EngineVoiceInputs in{c.clutch, c.throttle, c.changing, c.wheelie, 5, 3, 0.0f, 0.0f, nullptr};
    EngineVoiceSettings s;
    EXPECT_EQ(v.Step(s, in, kDt), c.mode);
    for (int f = 0; f < 2000; ++f) v.Step(s, in, kDt);
    EXPECT_NEAR(v.pitch, c.pitchTarget, 1e-3f);
    EXPECT_NEAR(v.volume, c.volumeTarget, 1e-3f);
  }
}

TEST(EngineVoice, DrivingPitchFollowsTheCurveAndTheRoadSpeed) {
  const KeyedCurve rpm = KeyedCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
  EngineVoice v;
  EngineVoiceInputs in;
  in.throttle = true;
  in.numOfGears = 5;
  in.currentGear = 2;
  in.gearRatio = 0.6f;  // curve input 0.6 + 0.4 = 1: offset 0.5
  in.bodySpeed = 10.0f;
  in.engineRPM = &rpm;
  EngineVoiceSettings s;
  for (int f = 0; f < 3000; ++f) v.Step(s, in, kDt);
  EXPECT_NEAR(v.pitch, 0.5f + 1.0f + 0.5f, 1e-3f);
}

TEST(EngineVoice, DrivingStartsFromLastFramesPitchNotTheCurrentOne) {
  // Something else (the start routine) moved the pitch between frames: driving ignores it.
  EngineVoice v;
  v.prevPitch = 1.0f;
  v.pitch = 2.0f;
  EngineVoiceInputs in;
  in.throttle = true;
  EngineVoiceSettings s;
  v.Step(s, in, 0.5f);  // target 1: from prevPitch 1 it stays at 1
  EXPECT_FLOAT_EQ(v.pitch, 1.0f);
}

}  // namespace
}  // namespace rs
