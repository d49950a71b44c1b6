#include "props/bass_grave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/random.h"
#include "platform/audio/audio_fixture.h"

namespace rs {
namespace {

using testing_audio::AudioWorld;

TEST(BassBand, TwentyToNinetyHertzOf256Bins) {
  struct Case {
    int rate, first, last;
  };
  // Bins are R / 512 wide: 93.75 Hz at 48 kHz holds the whole band in bin 0; 86.13 Hz at
  // 44.1 kHz puts 90 Hz in bin 1.
  for (Case c : {Case{48000, 0, 0}, Case{44100, 0, 1}}) {
    const BassBins b = BassBand(c.rate, BassGrave::kBins);
    EXPECT_EQ(b.first, c.first) << c.rate;
    EXPECT_EQ(b.last, c.last) << c.rate;
  }
}

// A loudspeaker: a source on one object, the cone on another, the shaker beside them.
class Loudspeaker : public AudioWorld {
 protected:
  explicit Loudspeaker(int rate = 48000) : AudioWorld(rate) {}
  void Build(std::shared_ptr<const AudioClip> clip, bool withSource = true, bool withCone = true) {
    Random::Seed(7);
    source = MakeSource(std::move(clip), true);
    cone = scene_.CreateGameObject("cone")->transform();
    cone->SetLocalPosition(kRest);
    grave = scene_.CreateGameObject("speaker")->AddComponent<BassGrave>();
    if (withSource) grave->audioSource = source;
    if (withCone) grave->targetBone = cone;
  }
  static constexpr Vec3 kRest{1.0f, 2.0f, 3.0f};
  AudioSource* source = nullptr;
  Transform* cone = nullptr;
  BassGrave* grave = nullptr;
};

class LoudspeakerAt : public Loudspeaker,
                      public ::testing::WithParamInterface<std::tuple<int, float, bool>> {
 protected:
  LoudspeakerAt() : Loudspeaker(std::get<0>(GetParam())) {}
};

// A loud tone at a given pitch shakes the cone only if it lands in the watched band: 140 Hz
// is bin 1 at both rates, inside the band at 44.1 kHz and outside it at 48 kHz.
TEST_P(LoudspeakerAt, ShakesOnlyForTheBassBand) {
  const auto [rate, hz, shakes] = GetParam();
  Build(ToneClip(hz, 2.0f, rate, 0.8f));
  source->Play();
  Frames(20);
  EXPECT_EQ(cone->localPosition() != kRest, shakes) << rate << " Hz out, tone " << hz;
}

INSTANTIATE_TEST_SUITE_P(Rates, LoudspeakerAt,
                         ::testing::Values(std::make_tuple(48000, 60.0f, true),
                                           std::make_tuple(48000, 140.0f, false),
                                           std::make_tuple(44100, 60.0f, true),
                                           std::make_tuple(44100, 140.0f, true)));

TEST_F(Loudspeaker, SilenceOrNoClipNeverMovesTheCone) {
  struct Case {
    const char* what;
    bool clip, play;
  };
  for (Case c :
       {Case{"a clip that is not playing", true, false}, Case{"no clip at all", false, true}}) {
    Build(c.clip ? ToneClip(60.0f, 2.0f, 48000, 0.8f) : nullptr);
    if (c.play) source->Play();
    Frames(30);
    EXPECT_EQ(cone->localPosition(), kRest) << c.what;
  }
  // Digital silence playing in a loop reads zeros.
  Build(AudioClip::Create("silence", std::vector<float>(48000, 0.0f), 48000, 1));
  source->Play();
  Frames(30);
  EXPECT_EQ(cone->localPosition(), kRest);
  EXPECT_EQ(grave->lastBass(), 0.0f);
}

TEST_F(Loudspeaker, OneLoudBassFrameMovesTheConeAndItStays) {
  Build(ToneClip(60.0f, 2.0f, 48000, 0.8f));
  Frame();  // Start, nothing playing yet
  ASSERT_EQ(cone->localPosition(), kRest);
  // One frame of a looping tone: the spectrum's window wraps round the loop, so it is all tone.
  source->Play();
  Frame();
  source->Stop();
  const float bass = grave->lastBass();
  ASSERT_GT(bass, 0.5f);  // the 0.8 tone, read through the window
  const Vec3 moved = cone->localPosition();
  // Every axis off by the range times 0.15 per unit of bass, to either side.
  const Vec3 offset = glm::abs(moved - kRest);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(offset[axis], 0.1f * bass * BassGrave::kGain, 1e-5f) << axis;
  Frames(60);  // a second of silence leaves the cone where the beat threw it
  EXPECT_EQ(cone->localPosition(), moved);
}

TEST_F(Loudspeaker, AMissingReferenceLogsOnceAndStaysInert) {
  const std::string message = "Por favor, configure todas as referências no inspector.";
  for (bool withSource : {false, true}) {
    Log::Clear();
    Build(ToneClip(60.0f, 2.0f, 48000, 0.8f), withSource, !withSource);
    source->Play();
    Frames(30);
    // That one line and no other error: the later frames do nothing, not fail.
    std::vector<std::string> errors;
    for (const LogLine& l : Log::Lines())
      if (l.level == LogLevel::Error) errors.push_back(l.text);
    EXPECT_EQ(errors, std::vector<std::string>{message}) << "with the source: " << withSource;
    EXPECT_EQ(cone->localPosition(), kRest);
    EXPECT_EQ(grave->lastBass(), 0.0f);
  }
}

}  // namespace
}  // namespace rs
