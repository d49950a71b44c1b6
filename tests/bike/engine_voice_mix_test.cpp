#include "bike/engine_voice_mix.h"

#include <gtest/gtest.h>

#include <numeric>

namespace rs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(EngineMix, EachModeAimsForItsLoop) {
  const EngineMixSettings s;
  struct Case {
    EngineVoiceMode mode;
    float speed;  // m/s
    EngineLayer previous;
    EngineLayer expected;
  };
  const Case cases[] = {
      {EngineVoiceMode::Idle, 0.0f, EngineLayer::OnThrottle, EngineLayer::Idle},
      {EngineVoiceMode::Idle, 8.0f, EngineLayer::OnThrottle, EngineLayer::Overrun},
      {EngineVoiceMode::ClutchOnly, 0.2f, EngineLayer::Revving, EngineLayer::Idle},
      {EngineVoiceMode::ClutchOnly, 8.0f, EngineLayer::Revving, EngineLayer::Overrun},
      {EngineVoiceMode::Driving, 0.0f, EngineLayer::Idle, EngineLayer::OnThrottle},
      {EngineVoiceMode::Revving, 0.0f, EngineLayer::Idle, EngineLayer::Revving},
      {EngineVoiceMode::GearChange, 12.0f, EngineLayer::OnThrottle, EngineLayer::Overrun},
      {EngineVoiceMode::WheelieClutch, 6.0f, EngineLayer::Revving, EngineLayer::Overrun},
      // A limiter cut holds whatever was playing, rev or loaded.
      {EngineVoiceMode::Cut, 0.0f, EngineLayer::Revving, EngineLayer::Revving},
      {EngineVoiceMode::Cut, 30.0f, EngineLayer::OnThrottle, EngineLayer::OnThrottle},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseEngineLayer(c.mode, c.speed, s, c.previous), c.expected)
        << EngineVoiceModeName(c.mode) << " at " << c.speed << " m/s";
}

TEST(EngineMix, ThrottleAnswersQuicklyIdleSettlesSlowlyLoudnessHoldsEven) {
  const EngineMixSettings s;
  EngineMix mix;  // starts idling
  auto run = [&](EngineVoiceMode mode, float speed, float seconds) {
    for (int f = 0; f < int(seconds / kDt + 0.5f); ++f) {
      mix.Step(mode, speed, s, kDt);
      const float sum = std::accumulate(mix.share.begin(), mix.share.end(), 0.0f);
      ASSERT_NEAR(sum, 1.0f, 1e-4f);
      // Equal power: the gains' squares sum to one whatever the blend.
      float power = 0.0f;
      for (int i = 0; i < kEngineLayers; ++i)
        power += mix.Gain(EngineLayer(i)) * mix.Gain(EngineLayer(i));
      ASSERT_NEAR(power, 1.0f, 1e-4f);
    }
  };
  EXPECT_EQ(mix.Share(EngineLayer::Idle), 1.0f);
  // A snap of throttle from rest answers within a tenth of a second.
  run(EngineVoiceMode::Driving, 0.0f, 0.1f);
  EXPECT_GT(mix.Share(EngineLayer::OnThrottle), 0.6f);
  run(EngineVoiceMode::Driving, 2.0f, 0.6f);
  EXPECT_GT(mix.Share(EngineLayer::OnThrottle), 0.95f);
  // Rolling, the throttle shut: most of the way to the overrun within a tenth of a second.
  run(EngineVoiceMode::Idle, 10.0f, 0.1f);
  EXPECT_GT(mix.Share(EngineLayer::Overrun), 0.6f);
  EXPECT_GT(mix.Share(EngineLayer::OnThrottle), 0.1f);  // a fade, not a switch
  run(EngineVoiceMode::Idle, 10.0f, 0.3f);
  EXPECT_GT(mix.Share(EngineLayer::Overrun), 0.97f);
  // Stopped, it settles into its idle over a good part of a second.
  run(EngineVoiceMode::Idle, 0.0f, 0.2f);
  EXPECT_LT(mix.Share(EngineLayer::Idle), 0.6f);
  run(EngineVoiceMode::Idle, 0.0f, 1.0f);
  EXPECT_GT(mix.Share(EngineLayer::Idle), 0.97f);
  // The catch on the starter is the loaded loop at once.
  mix.Snap(EngineLayer::OnThrottle);
  EXPECT_EQ(mix.Gain(EngineLayer::OnThrottle), 1.0f);
  EXPECT_EQ(mix.Gain(EngineLayer::Idle), 0.0f);
}

}  // namespace
}  // namespace rs
